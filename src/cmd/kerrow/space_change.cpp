// `kerrow space-create`, `space-rename` and `space-delete`, keeping the targeted space in step.
#include "api/cfadmin/cfadmin.hpp"
#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "commands/space_delete.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

bool spaceTargeted(const std::string& guid, const core_config::CFConfig& cf) {
  return cf.HasAPIEndpoint() && cf.CurrentSpace().GUID == guid;
}

void clearSpace(core_config::CFConfig& cf) { cf.SetSpace({}); }

// What the three share: the environment, its cloud controller and the organisation.
struct SpaceFrame {
  DepPtr dep;
  kerrow::EnvOption EnvOption;
  kerrow::OrgOption OrgOption;
  std::string envID;
  models::OrganizationFields org;
  std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository;

  errs::Result<> resolve() {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    envID = env->envID;
    CCSpaceRepository = env->cc->Spaces();
    auto found = OrgOption.GetOrg(*dep->CoreConfig(), *env->cc->Orgs());
    if (!found) return errs::Fail(found.error());
    org = std::move(*found);
    return {};
  }
};

struct SpaceCreate : SpaceFrame {
  errs::Result<> RunE(const std::vector<std::string>& args) {
    if (auto resolved = resolve(); !resolved) return resolved;
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    const std::string email = dep->CoreConfig()->UserEmail();
    dep->UI().Say(T("Creating space {{.Space}} in org {{.Org}} as {{.User}}...",
                    text::Map{{"Space", entity(name)}, {"Org", entity(org.Name)}, {"User", entity(email)}}));
    cfadmin::CreateSpaceParams params;
    params.OrgGUID = org.Guid;
    params.SpaceName = name;
    params.SpaceUsers.Managers = std::vector<std::string>{email};
    auto created = dep->RepositoryLocator()->KerrowSpaceRepository()->CreateSpace(envID, params);
    if (!created) return created;
    dep->UI().Ok();
    return {};
  }
};

struct SpaceRename : SpaceFrame {
  errs::Result<> RunE(const std::vector<std::string>& args) {
    if (auto resolved = resolve(); !resolved) return resolved;
    return Run(args.at(0), args.at(1));
  }

  errs::Result<> Run(const std::string& oldName, const std::string& newName) {
    auto config = dep->CoreConfig();
    dep->UI().Say(T("Renaming space {{.OldName}} to {{.NewName}} in org {{.Org}} as {{.User}}...",
                    text::Map{{"OldName", entity(oldName)}, {"NewName", entity(newName)}, {"Org", entity(org.Name)},
                              {"User", entity(config->UserEmail())}}));
    auto space = CCSpaceRepository->FindByNameInOrg(org.Guid, oldName);
    if (!space) return errs::Fail(space.error());
    if (auto renamed = CCSpaceRepository->RenameSpace(space->GUID, newName); !renamed) return renamed;
    auto cf = config->CFConfig();
    if (spaceTargeted(space->GUID, *cf)) cf->SetSpace({space->GUID, newName, space->AllowSSH});
    dep->UI().Ok();
    return {};
  }
};

struct SpaceDelete : SpaceFrame {
  bool Force = false;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    if (auto resolved = resolve(); !resolved) return resolved;
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto config = dep->CoreConfig();
    return commands::DeleteSpaceInOrg(dep->UI(), *config, *CCSpaceRepository, org.Guid, org.Name, name, Force,
                                      [&config](const std::string& guid) {
                                        auto cf = config->CFConfig();
                                        if (spaceTargeted(guid, *cf)) clearSpace(*cf);
                                      });
  }
};

}  // namespace

CommandPtr NewSpaceCreateCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceCreate>(dep);
  auto command = newChild("space-create", T("Create a new space"),
                          T("${COMMAND_NAME} kerrow space-create SPACE [-o, --org ORG] [--env ENV]"),
                          cli::ExactArgs(1));
  record->EnvOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewSpaceRenameCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceRename>(dep);
  auto command = newChild("space-rename", T("Rename a space"),
                          T("${COMMAND_NAME} kerrow space-rename OLD_NAME NEW_NAME [-o, --org ORG] [--env ENV]"),
                          cli::ExactArgs(2));
  record->EnvOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewSpaceDeleteCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceDelete>(dep);
  auto command = newChild("space-delete", T("Delete a space"),
                          T("${COMMAND_NAME} kerrow space-delete SPACE [-f, --force] [-o, --org ORG] [--env ENV]"),
                          cli::ExactArgs(1));
  record->EnvOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  command->Flags().BoolVarP(&record->Force, "force", "f", false, T("Force deletion without confirmation"));
  return command;
}

}  // namespace cmd::kerrow
