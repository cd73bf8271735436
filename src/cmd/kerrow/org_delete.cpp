// `kerrow org-delete`: an organisation and everything in it, clearing the target when it was targeted.
#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

bool orgTargeted(const std::string& guid, const core_config::CFConfig& cf) {
  if (!cf.HasAPIEndpoint()) return false;
  return cf.CurrentOrganization().GUID == guid;
}

void clearOrgAndSpace(core_config::CFConfig& cf) {
  cf.SetOrganization({});
  cf.SetSpace({});
}

struct OrgDelete {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository;
  kerrow::EnvOption EnvOption;
  bool Force = false;
  std::string envID;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    envID = env->envID;
    CCOrgRepository = env->cc->Orgs();
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    if (!Force) {
      auto yes = commands::util::ConfirmDeleteWithAssociations(ui, T("org"), name);
      if (!yes) return errs::Fail(yes.error());
      if (!*yes) {
        ui.Say(T("Delete cancelled"));
        return {};
      }
    }
    ui.Say(T("Deleting org {{.OrgName}} as {{.UserEmail}}...",
             text::Map{{"OrgName", entity(name)}, {"UserEmail", entity(config->UserEmail())}}));
    auto org = CCOrgRepository->FindByName(name);
    if (!org) {
      if (!org.error().Is<errors::ModelNotFoundError>()) return errs::Fail(org.error());
      ui.Say(T("Org {{.OrgName}} does not exist.", text::Map{{"OrgName", name}}));
      ui.Ok();
      return {};
    }
    if (auto deleted = CCOrgRepository->Delete(org->Guid, true); !deleted) return deleted;
    auto cf = config->CFConfig();
    if (orgTargeted(org->Guid, *cf)) clearOrgAndSpace(*cf);
    ui.Ok();
    return {};
  }
};

}  // namespace

CommandPtr NewOrgDeleteCommand(const DepPtr& dep) {
  auto record = newRecord<OrgDelete>(dep);
  auto command = newChild("org-delete", T("Delete an org"),
                          T("${COMMAND_NAME} kerrow org-delete ORG [-f, --force] [--env ENV]"), cli::ExactArgs(1));
  record->EnvOption.AddFlag(*command);
  command->Flags().BoolVarP(&record->Force, "force", "f", false, T("Force deletion without confirmation"));
  setRun(*command, record);
  return command;
}

}  // namespace cmd::kerrow
