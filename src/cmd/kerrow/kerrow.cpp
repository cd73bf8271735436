// The `kerrow` node and its pre-run, the narrowed dependency, the environment and organisation options
// and the environment's cloud controller client.
#include <algorithm>

#include "api/accounts.hpp"
#include "api/cfadmin/cfadmin.hpp"
#include "api/clients/token_providers.hpp"
#include "api/endpoints/endpoints.hpp"
#include "api/repository_locator.hpp"
#include "cmd/cli/root.hpp"
#include "cmd/kerrow/internal.hpp"
#include "commands/requirements.hpp"
#include "common/text/strings.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

class locatorView : public kerrow::RepositoryLocator {
 public:
  explicit locatorView(std::shared_ptr<dependency::Dependency> core) : core_(std::move(core)) {}
  std::shared_ptr<api::AccountRepository> AccountRepository() const override {
    return core_->RepositoryLocator()->AccountRepository();
  }
  std::shared_ptr<cfadmin::KerrowInstanceRepository> KerrowInstanceRepository() const override {
    return core_->RepositoryLocator()->KerrowInstanceRepository();
  }
  std::shared_ptr<cfadmin::OrgRepository> KerrowOrgRepository() const override {
    return core_->RepositoryLocator()->KerrowOrgRepository();
  }
  std::shared_ptr<cfadmin::SpaceRepository> KerrowSpaceRepository() const override {
    return core_->RepositoryLocator()->KerrowSpaceRepository();
  }
  std::shared_ptr<cfadmin::UserRepository> KerrowUserRepository() const override {
    return core_->RepositoryLocator()->KerrowUserRepository();
  }

 private:
  std::shared_ptr<dependency::Dependency> core_;
};

class wrapper : public Dependency {
 public:
  explicit wrapper(std::shared_ptr<dependency::Dependency> core) : core_(std::move(core)) {}
  std::shared_ptr<core_config::Repository> CoreConfig() const override { return core_->CoreConfig(); }
  std::shared_ptr<rest::Client> RESTClient() const override { return core_->RESTClient(); }
  std::shared_ptr<kerrow::RepositoryLocator> RepositoryLocator() const override {
    return std::make_shared<locatorView>(core_);
  }
  dependency::UI& UI() const override { return core_->UI(); }

 private:
  std::shared_ptr<dependency::Dependency> core_;
};

// Scheme and host folded to lower case, trailing slashes dropped.
std::string endpointKey(std::string_view endpoint) {
  std::string key(endpoint);
  while (!key.empty() && key.back() == '/') key.pop_back();
  const size_t scheme = key.find("://");
  const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t hostEnd = std::min(key.find('/', hostStart), key.size());
  return text::ToLowerASCII(std::string_view(key).substr(0, hostEnd)) + key.substr(hostEnd);
}

errs::Result<std::string> checkedID(std::string id) {
  if (id.empty() || id == "." || id == "..") {
    return errs::Fail(T("Invalid Kerrow environment ID '{{.ID}}'.", text::Map{{"ID", id}}));
  }
  return id;
}

struct found {
  cfadmin::KerrowInstance instance;
  bool ok = false;
};

errs::Result<found> findKerrowByAPIEndpoint(cfadmin::KerrowInstanceRepository& instances, const std::string& endpoint) {
  auto listed = instances.ListKerrowInstances();
  if (!listed) return errs::Fail(listed.error());
  for (auto& instance : *listed) {
    if (sameEndpoint(instance.APIEndpoint, endpoint)) return found{instance, true};
  }
  return found{};
}

}  // namespace

bool sameEndpoint(std::string_view a, std::string_view b) { return endpointKey(a) == endpointKey(b); }

std::string envPathSegment(const std::string& envID) { return net::url::PathEscape(envID); }

std::string commandText(std::string_view rest) { return terminal::CommandColor(veltric::ClientName() + std::string(rest)); }

DepPtr dependencyWrapper(std::shared_ptr<dependency::Dependency> core) { return std::make_shared<wrapper>(std::move(core)); }

void EnvOption::AddFlag(cmdtree::Command& command) {
  command.Flags().StringVar(&EnvName, "env", "", T("Kerrow environment name. Default to current Kerrow environment if not specified."));
}

errs::Result<std::string> EnvOption::GetEnvID(core_config::Repository& config,
                                              cfadmin::KerrowInstanceRepository& instances) {
  return getEnvID(EnvName, config, instances);
}

void OrgOption::AddFlag(cmdtree::Command& command) {
  command.Flags().StringVarP(&OrgName, "org", "o", "", T("Organization name. Default to current organization if not specified."));
}

errs::Result<models::OrganizationFields> OrgOption::GetOrg(core_config::Repository& config,
                                                           cloudcontroller::OrgRepository& orgs) {
  return getOrg(OrgName, config, orgs);
}

errs::Result<std::string> getEnvID(const std::string& name, core_config::Repository& config,
                                   cfadmin::KerrowInstanceRepository& instances) {
  const std::string prefix = T("Could not get Kerrow environment: ");
  if (!name.empty()) {
    auto instance = instances.FindKerrowInstanceByName(name);
    if (!instance) return errs::Fail(errs::Wrap(prefix, instance.error()));
    return checkedID(instance->ID);
  }
  if (!config.HasTargetedKerrow()) {
    return errs::Fail(T("Kerrow environment required. Either use '--env' flag to specify a Kerrow environment or use "
                        "'{{.Command}}' to target a Kerrow environment.",
                        text::Map{{"Command", commandText(" target --cf")}}));
  }
  if (auto cached = config.KerrowEnvID(); !cached.empty()) return checkedID(cached);

  auto cf = config.CFConfig();
  const std::string endpoint = cf->APIEndpoint();
  auto match = findKerrowByAPIEndpoint(instances, endpoint);
  if (!match) return errs::Fail(errs::Wrap(prefix, match.error()));
  if (match->ok) {
    auto id = checkedID(match->instance.ID);
    if (!id) return id;
    config.SetKerrowEnvID(*id);
    return id;
  }
  cf->UnsetAPI();
  config.SetKerrowTargeted(false);
  return errs::Fail(T("The target Kerrow environment (API endpoint: {{.Endpoint}}) was not found.\nUse '{{.Command}}' "
                      "to list Kerrow environments.",
                      text::Map{{"Endpoint", endpoint}, {"Command", commandText(" kerrow environments")}}));
}

errs::Result<models::OrganizationFields> getOrg(const std::string& name, core_config::Repository& config,
                                                cloudcontroller::OrgRepository& orgs) {
  if (!name.empty()) {
    auto org = orgs.FindByName(name);
    if (!org) return errs::Fail(errs::Wrap(T("Could not get org: "), org.error()));
    return org;
  }
  auto cf = config.CFConfig();
  if (config.HasTargetedKerrow() && cf->HasTargetedOrganization()) {
    const auto current = cf->CurrentOrganization();
    models::OrganizationFields org;
    org.Guid = current.GUID;
    org.Name = current.Name;
    org.QuotaGUID = current.QuotaDefinition.GUID;
    return org;
  }
  return errs::Fail(T("Org required. Either use '-o, --org' to specify an org or use '{{.Command}}' to target an org.",
                      text::Map{{"Command", commandText(" target -o ORG")}}));
}

std::shared_ptr<cloudcontroller::Client> SetupCCClient(const std::string& envID,
                                                       std::shared_ptr<core_config::Repository> config,
                                                       std::shared_ptr<rest::Client> restClient) {
  auto locator = endpoints::NewEndpointLocator(config);
  const std::string segment = envPathSegment(envID);
  auto client = cloudcontroller::NewClient(
      [locator, segment]() -> std::string {
        const std::string admin = locator->CFAdminEndpoint();
        if (admin.empty()) return {};
        return admin + "/api/v1-beta/environments/" + segment + "/cf";
      },
      config, std::move(restClient));
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  return client;
}

errs::Result<Resolved> resolveEnv(Dependency& dep, EnvOption& env) {
  auto config = dep.CoreConfig();
  // Nothing is sent without the admin service's address: a request would go out with its path alone.
  if (endpoints::NewEndpointLocator(config)->CFAdminEndpoint().empty()) {
    return errs::Fail(T("Could not find the Kerrow environment admin endpoint of the targeted API endpoint."));
  }
  auto id = env.GetEnvID(*config, *dep.RepositoryLocator()->KerrowInstanceRepository());
  if (!id) return errs::Fail(id.error());
  return Resolved{*id, SetupCCClient(*id, config, dep.RESTClient())};
}

CommandPtr newChild(std::string use, std::string shortText, std::string longText, cmdtree::Command::RunFunc args) {
  auto command = std::make_shared<cmdtree::Command>();
  command->Use = std::move(use);
  command->Short = std::move(shortText);
  command->Long = std::move(longText);
  command->Args = std::move(args);
  return command;
}

CommandPtr NewKerrowCommand(std::shared_ptr<dependency::Dependency> dep) {
  auto command = std::make_shared<cmdtree::Command>();
  command->Use = "kerrow";
  command->Short = T("Manage Kerrow Environments");
  command->PersistentPreRunE = [dep](cmdtree::Command& invoked, const std::vector<std::string>&) -> errs::Result<> {
    if (auto pre = cli::rootPreRun(*dep, invoked); !pre) return pre;
    return commands::Requirements{.HasIAMToken = true, .HasAccount = true}.Check(*dep->CoreConfig());
  };
  for (auto make : {NewOrgsCommand, NewOrgCommand, NewOrgCreateCommand, NewOrgDeleteCommand, NewOrgRoleSetCommand,
                    NewOrgRoleUnsetCommand, NewOrgUsersCommand, NewSpacesCommand, NewSpaceCommand,
                    NewSpaceCreateCommand, NewSpaceRenameCommand, NewSpaceDeleteCommand, NewSpaceRoleSetCommand,
                    NewSpaceRoleUnSetCommand, NewSpaceRolesCommand, NewSpaceUsersCommand}) {
    command->AddCommand(make(dependencyWrapper(dep)));
  }
  return command;
}

}  // namespace cmd::kerrow
