// `space-create`, `space-rename` and `space-delete`, keeping the targeted space of the Cloud Foundry
// document in step.
#include <vector>

#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "commands/space_delete.hpp"
#include "configuration/core_config/token_info.hpp"
#include "i18n/i18n.hpp"

namespace cmd::account {

namespace {

using i18n::T;

struct SpaceCreate {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  std::shared_ptr<zido::SpaceRepository> SpaceRepository;
  std::shared_ptr<zido::QuotaRepository> QuotaRepository;
  account::RegionOption RegionOption;
  account::OrgOption OrgOption;
  std::string SpaceQuotaName;
  std::string CurrentUAAUser;
  zido::OrganizationFields Org;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    SpaceRepository = clients->ZIDO->Spaces();
    QuotaRepository = clients->ZIDO->Quotas();
    auto user = currentUAAUser(*dep, *clients->ZIDO);
    if (!user) return errs::Fail(user.error());
    if (user->Username.empty() && user->Email.empty() && user->UserGUID.empty()) {
      return errs::Fail(T("Invalid UAA token. Could not get user's GUID."));
    }
    CurrentUAAUser = user->Username;
    auto org = OrgOption.DetermineOrg(*dep->CoreConfig(), *OrgRepository, RegionOption.RegionName);
    if (!org) return errs::Fail(org.error());
    Org = std::move(*org);
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    const std::string email = dep->CoreConfig()->UserEmail();
    std::string quotaGUID;
    if (!SpaceQuotaName.empty()) {
      auto quota = QuotaRepository->FindSpaceQuotaByName(Org.OrgID, SpaceQuotaName);
      if (!quota) return errs::Fail(quota.error());
      quotaGUID = quota->GUID;
    }
    ui.Say(T("Creating space {{.Space}} in org {{.Org}} as {{.User}}...",
             text::Map{{"Space", entity(name)}, {"Org", entity(Org.Name)}, {"User", entity(email)}}));
    auto space = SpaceRepository->Create(zido::CreateSpaceParams{Org.OrgID, name, quotaGUID});
    if (!space) return errs::Fail(space.error());
    ui.Ok();
    if (auto added = OrgRepository->SetRole(Org.OrgID, CurrentUAAUser, "OrgUser"); !added) return added;
    for (const char* role : {"SpaceManager", "SpaceDeveloper"}) {
      ui.Say(T("Assigning role {{.Role}} to user {{.UAAUser}} in org {{.Org}} / space {{.Space}} as {{.User}}...",
               text::Map{{"Role", role}, {"UAAUser", CurrentUAAUser}, {"Org", Org.Name}, {"Space", space->Name},
                         {"User", email}}));
      if (auto set = SpaceRepository->SetRole(Org.OrgID.Region, space->GUID, CurrentUAAUser, role); !set) return set;
      ui.Ok();
    }
    return {};
  }
};

struct SpaceRename {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::SpaceRepository> SpaceRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  account::OrgOption OrgOption;
  zido::OrganizationFields Org;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto resolved = DetermineRegionAndOrg(*dep, RegionOption, OrgOption);
    if (!resolved) return errs::Fail(resolved.error());
    SpaceRepository = resolved->Clients.CC->Spaces();
    Org = std::move(resolved->Org);
    return Run(args.at(0), args.at(1));
  }

  errs::Result<> Run(const std::string& oldName, const std::string& newName) {
    auto config = dep->CoreConfig();
    dep->UI().Say(T("Renaming space {{.OldName}} to {{.NewName}} in org {{.Org}} as {{.User}}...",
                    text::Map{{"OldName", entity(oldName)}, {"NewName", entity(newName)}, {"Org", entity(Org.Name)},
                              {"User", entity(config->UserEmail())}}));
    auto space = SpaceRepository->FindByNameInOrg(Org.OrgID.GUID, oldName);
    if (!space) return errs::Fail(space.error());
    if (auto renamed = SpaceRepository->RenameSpace(space->GUID, newName); !renamed) return renamed;
    auto cf = config->CFConfig();
    if (cf->CurrentSpace().GUID == space->GUID) cf->SetSpace({space->GUID, newName, space->AllowSSH});
    dep->UI().Ok();
    return {};
  }
};

struct SpaceDelete {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::SpaceRepository> SpaceRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  account::OrgOption OrgOption;
  bool Force = false;
  zido::OrganizationFields Org;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto resolved = DetermineRegionAndOrg(*dep, RegionOption, OrgOption);
    if (!resolved) return errs::Fail(resolved.error());
    SpaceRepository = resolved->Clients.CC->Spaces();
    Org = std::move(resolved->Org);
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto config = dep->CoreConfig();
    return commands::DeleteSpaceInOrg(dep->UI(), *config, *SpaceRepository, Org.OrgID.GUID, Org.Name, name, Force,
                                      [&config](const std::string& guid) {
                                        auto cf = config->CFConfig();
                                        if (cf->CurrentSpace().GUID == guid) cf->SetSpace({});
                                      });
  }
};

}  // namespace

errs::Result<core_config::UAATokenInfo> currentUAAUser(dependency::Dependency& dep, zido::Client& client) {
  auto token = client.TokenProvider->GetToken(dep.RESTClient());
  if (!token) return errs::Fail(errs::Wrap(T("Could not get UAA token: "), token.error()));
  return core_config::NewUAATokenInfo(*token);
}

CommandPtr NewSpaceCreateCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceCreate>(dep);
  auto command = newCommand(
      dep, "space-create", T("Create a new space (org manager required)"),
      T("${COMMAND_FULL_NAME} SPACE_NAME [-o, --org ORG_NAME] [-r, --region REGION] [-q, --quota SPACE_QUOTA]"),
      cli::ExactArgs(1), checkOrgSpaceCommandsRequirement);
  command->Flags().StringVarP(&record->SpaceQuotaName, "quota", "q", "",
                              T("Quota to assign to the newly created space (excluding this option results in "
                                "assignment of default quota)"));
  record->RegionOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewSpaceRenameCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceRename>(dep);
  auto command = newCommand(
      dep, "space-rename", T("Rename a space in an org (space manager required)"),
      T("${COMMAND_FULL_NAME} OLD_SPACE_NAME NEW_SPACE_NAME [-o, --org ORG] [-r, --region REGION]"), cli::ExactArgs(2),
      checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewSpaceDeleteCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceDelete>(dep);
  auto command = newCommand(dep, "space-delete", T("Delete a space in an org (org manager required)"),
                            T("${COMMAND_FULL_NAME} SPACE_NAME [-o, --org ORG] [-r, --region REGION] [-f, --force]"),
                            cli::ExactArgs(1), checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  cli::AddForceDeleteFlag(*command, &record->Force);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::account
