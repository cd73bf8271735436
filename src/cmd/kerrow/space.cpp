// `kerrow space`: a space's details and, on request, the rules of its security groups.
#include <algorithm>

#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "commands/util/security_group_rows.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

struct Space {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository;
  std::shared_ptr<cloudcontroller::AppRepository> CCAppRepository;
  std::shared_ptr<cloudcontroller::ServiceInstanceRepository> CCServiceInstanceRepository;
  std::shared_ptr<cloudcontroller::QuotaRepository> CCQuotaRepository;
  std::shared_ptr<cloudcontroller::SecurityGroupRepository> CCSecurityGroupRepository;
  kerrow::EnvOption EnvOption;
  kerrow::OrgOption OrgOption;
  bool ShowIDOnly = false;
  bool ShowSecurityGroupRules = false;
  models::OrganizationFields org;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    auto found = OrgOption.GetOrg(*dep->CoreConfig(), *env->cc->Orgs());
    if (!found) return errs::Fail(found.error());
    org = std::move(*found);
    CCSpaceRepository = env->cc->Spaces();
    CCAppRepository = env->cc->Apps();
    CCServiceInstanceRepository = env->cc->ServiceInstances();
    CCQuotaRepository = env->cc->Quotas();
    CCSecurityGroupRepository = env->cc->SecurityGroups();
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    if (!ShowIDOnly) {
      ui.Say(T("Getting info for space {{.Space}} in org {{.Org}} as {{.User}}...",
               text::Map{{"Space", entity(name)}, {"Org", entity(org.Name)},
                         {"User", entity(dep->CoreConfig()->UserEmail())}}));
    }
    auto found = CCSpaceRepository->FindByNameInOrg(org.Guid, name);
    if (!found) return errs::Fail(found.error());
    if (ShowIDOnly) {
      ui.Say(found->GUID);
      return {};
    }
    models::Space space;
    space.SpaceFields = *found;
    auto quota = CCQuotaRepository->GetSpaceQuota(found->SpaceQuotaGUID);
    if (quota) {
      space.SpaceQuota = std::move(*quota);
    } else if (!quota.error().Is<errors::ModelNotFoundError>()) {
      return errs::Fail(errs::Wrap(T("Could not get space quota: "), quota.error()));
    }
    const std::string& guid = found->GUID;
    auto apps = CCAppRepository->ListAppsUnderSpace(guid);
    if (!apps) return errs::Fail(errs::Wrap(T("Could not get apps under space: "), apps.error()));
    space.Apps = std::move(*apps);
    auto services = CCServiceInstanceRepository->ListServiceInstanceUnderSpace(guid);
    if (!services) return errs::Fail(errs::Wrap(T("Could not get service instances under space: "), services.error()));
    space.ServiceInstances = std::move(*services);
    auto running = CCSecurityGroupRepository->ListRunningSecurityGroupUnderSpace(guid);
    if (!running) {
      return errs::Fail(errs::Wrap(T("Could not get running security groups under space: "), running.error()));
    }
    space.SecurityGroups = std::move(*running);
    auto staging = CCSecurityGroupRepository->ListStagingSecurityGroupUnderSpace(guid);
    if (!staging) {
      return errs::Fail(errs::Wrap(T("Could not get staging security groups under space: "), staging.error()));
    }
    space.StagingSecurityGroups = std::move(*staging);
    ui.Say("");
    printSpace(space);
    return {};
  }

  void printSpace(const models::Space& space) {
    auto& ui = dep->UI();
    ui.DisplayKeyValueTable({{T("name:"), space.SpaceFields.Name},
                             {T("org:"), org.Name},
                             {T("apps:"), joinNames(space.Apps)},
                             {T("services:"), joinNames(space.ServiceInstances)},
                             {T("space quota:"), space.SpaceQuota.Name},
                             {T("running security groups:"), joinNames(space.SecurityGroups)},
                             {T("staging security groups:"), joinNames(space.StagingSecurityGroups)}});
    if (!ShowSecurityGroupRules) return;
    auto table = ui.Table({"", T("security group"), T("destination"), T("ports"), T("protocol"), T("lifecycle"),
                           T("description")});
    for (auto& row : commands::util::SecurityGroupRuleRows(space.SecurityGroups, space.StagingSecurityGroups)) {
      table->Add(row);
    }
    table->Print();
  }
};

}  // namespace

CommandPtr NewSpaceCommand(const DepPtr& dep) {
  auto record = newRecord<Space>(dep);
  auto command = newChild("space", T("Show the info of specified space"),
                          T("${COMMAND_NAME} kerrow space SPACE [--guid] [--security-group-rules] [-o,--org ORG] [--env ENV]"),
                          cli::ExactArgs(1));
  record->EnvOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  command->Flags().BoolVar(&record->ShowIDOnly, "guid", false,
                           T("Retrieve and display the given space's guid. All other output for the space is suppressed."));
  command->Flags().BoolVar(&record->ShowSecurityGroupRules, "security-group-rules", false,
                           T("Retrieve the rules for all the security groups associated with the space"));
  setRun(*command, record);
  return command;
}

}  // namespace cmd::kerrow
