// `org-create`, `org-rename` and `org-replicate`: changes of an organisation through the region's proxy.
#include <vector>

#include "api/accounts.hpp"
#include "api/repository_locator.hpp"
#include "cmd/account/account.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace cmd::account {
namespace {

using i18n::T;

errs::Result<bool> isAccountOwnedByCurrentUser(api::AccountRepository& repo, const std::string& accountGUID,
                                               const std::string& email) {
  auto accounts = repo.V2Accounts();
  if (accounts.Error) return errs::Fail(errs::Wrap(T("Could not get accounts.\n"), *accounts.Error));
  for (const auto& a : accounts.Items) {
    if (a.Guid == accountGUID && a.OwnerUserId == email) return true;
  }
  return false;
}

struct OrgCreate {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    const std::string email = config->UserEmail();
    ui.Say(T("Creating org {{.OrgName}} as {{.UserEmail}}...",
             text::Map{{"OrgName", entity(name)}, {"UserEmail", entity(email)}}));
    if (config->HasTargetedAccount()) {
      auto owned = isAccountOwnedByCurrentUser(*dep->RepositoryLocator()->AccountRepository(),
                                               config->CurrentAccount().GUID, email);
      if (!owned) return errs::Fail(owned.error());
      if (!*owned) return errs::Fail(T("Cannot create an org under the account you don't own."));
    }
    if (auto created = OrgRepository->Create(RegionOption.RegionName, name); !created) return created;
    ui.Ok();
    ui.Say(T("\nTIP: Use '{{.Command}}' to target new org",
             text::Map{{"Command", terminal::CommandColor(veltric::ClientName() + " target -o " + name)}}));
    return {};
  }
};

struct OrgRename {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    return Run(args.at(0), args.at(1));
  }

  errs::Result<> Run(const std::string& oldName, const std::string& newName) {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    ui.Say(T("Renaming org {{.OrgName}} to {{.NewName}} as {{.UserEmail}}...",
             text::Map{{"OrgName", entity(oldName)}, {"NewName", entity(newName)}, {"UserEmail", entity(config->UserEmail())}}));
    auto org = OrgRepository->FindByName(RegionOption.RegionName, oldName);
    if (!org) return errs::Fail(org.error());
    if (auto renamed = OrgRepository->Rename(org->OrgID, newName); !renamed) return renamed;
    ui.Ok();
    auto cf = config->CFConfig();
    auto current = cf->CurrentOrganization();
    if (current.GUID == org->OrgID.GUID) {
      current.Name = newName;
      cf->SetOrganization(current);
    }
    return {};
  }
};

struct OrgReplicate {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  std::shared_ptr<zido::RegionRepository> RegionRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    RegionRepository = clients->ZIDO->Regions();
    return Run(args.at(0), args.at(1));
  }

  errs::Result<> Run(const std::string& name, const std::string& destRegion) {
    auto& ui = dep->UI();
    const std::string source = RegionOption.RegionName;
    if (source == destRegion) {
      return errs::Fail(T("Region specified or targeted is already '{{.RegionName}}'. Organization can only be "
                          "replicated to another region.",
                          text::Map{{"RegionName", entity(source)}}));
    }
    const text::Map names{{"OrgName", entity(name)}, {"RegionName", entity(destRegion)}};
    ui.Say(T("Replicating organization '{{.OrgName}}' to region '{{.RegionName}}'", names));
    if (auto region = RegionRepository->FindByName(destRegion); !region) {
      return errs::Fail(errs::Wrap(T("Could not get region: "), region.error()));
    }
    auto org = OrgRepository->FindByName(source, name);
    if (!org) {
      return errs::Fail(errs::Wrap(T("Could not get organization in region {{.Name}}:\n", text::Map{{"Name", source}}),
                                   org.error()));
    }
    auto existing = OrgRepository->FindByName(destRegion, name);
    if (existing) {
      return errs::Fail(T("Organization '{{.OrgName}}' already exists in region '{{.RegionName}}'.", names));
    }
    if (!existing.error().Is<errors::ModelNotFoundError>()) return errs::Fail(existing.error());
    if (auto replicated = OrgRepository->ReplicateToRegion(org->OrgID, destRegion); !replicated) {
      return errs::Fail(T("Failed to replicate organization '{{.OrgName}}' to region '{{.RegionName}}'. Try again "
                          "later. If problem continues, go to support.",
                          names));
    }
    ui.Ok();
    ui.Say(T("Organization '{{.OrgName}}' was replicated to region '{{.RegionName}}'.", names));
    return {};
  }
};

template <class Record>
CommandPtr orgChangeCommand(const DepPtr& dep, std::string use, std::string shortText, std::string longText,
                            size_t args) {
  auto record = newRecord<Record>(dep);
  auto command = newCommand(dep, std::move(use), std::move(shortText), std::move(longText), cli::ExactArgs(args),
                            checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace

CommandPtr NewOrgCreateCommand(const DepPtr& dep) {
  return orgChangeCommand<OrgCreate>(dep, "org-create",
                                     T("Create a new org under account owned by the current user. This command is only "
                                       "available for public cloud."),
                                     T("${COMMAND_FULL_NAME} ORG_NAME [-r, --region REGION]"), 1);
}

CommandPtr NewOrgRenameCommand(const DepPtr& dep) {
  return orgChangeCommand<OrgRename>(dep, "org-rename", T("Rename an org (org manager required)"),
                                     T("${COMMAND_FULL_NAME} OLD_ORG_NAME NEW_ORG_NAME [-r, --region REGION]"), 2);
}

CommandPtr NewOrgReplicateCommand(const DepPtr& dep) {
  return orgChangeCommand<OrgReplicate>(dep, "org-replicate",
                                        T("Replicate an organization to another region (account owner only)"),
                                        T("${COMMAND_FULL_NAME} ORG_NAME DEST_REGION [-r, --region SOURCE_REGION]"), 2);
}

}  // namespace cmd::account
