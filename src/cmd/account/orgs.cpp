// `orgs`, `org` and `org-account`: organisations of one region or of all, with their accounts, children
// or owning account.
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "api/accounts.hpp"
#include "api/repository_locator.hpp"
#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "common/jsonrec/fields.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"

namespace cmd::account {
namespace {

using i18n::T;

struct orgAccountInfo {
  std::string OrgGuid;
  std::string OrgName;
  std::string Region;
  std::string AccountOwner;
  std::string AccountGuid;
  std::string Status;

  static constexpr auto JSONFields() {
    using O = orgAccountInfo;
    return jsonrec::Fields{jsonrec::Field{"OrgGuid", &O::OrgGuid},         jsonrec::Field{"OrgName", &O::OrgName},
                           jsonrec::Field{"Region", &O::Region},           jsonrec::Field{"AccountOwner", &O::AccountOwner},
                           jsonrec::Field{"AccountGuid", &O::AccountGuid}, jsonrec::Field{"Status", &O::Status}};
  }
};

struct Orgs {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  std::string AccountID;
  std::string AccountOwner;
  bool ShowIDOnly = false;
  cli::OutputFormat OutputFormat;
  account::RegionOption RegionOption;

  errs::Result<> RunE(const std::vector<std::string>&) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    return Run();
  }

  errs::Result<> Run() {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    const std::string email = config->UserEmail();
    // Rows are kept from the start, in a deque: long listings never hold a second copy.
    std::deque<orgAccountInfo> rows;
    const auto collect = [&rows](const zido::OrganizationFields& org) {
      rows.push_back({org.OrgID.GUID, org.Name, org.OrgID.Region, "", "", org.Status});
      return true;
    };
    if (RegionOption.RegionName == "all") {
      ui.Say(T("Getting orgs in all regions as {{.UserEmail}}...", text::Map{{"UserEmail", entity(email)}}));
      if (auto listed = OrgRepository->ListInAllRegions(collect); !listed) return listed;
    } else {
      ui.Say(T("Getting orgs in region '{{.RegionName}}' as {{.UserEmail}}...",
               text::Map{{"RegionName", entity(RegionOption.RegionName)}, {"UserEmail", entity(email)}}));
      if (auto listed = OrgRepository->List(RegionOption.RegionName, collect); !listed) return listed;
    }

    auto repo = dep->RepositoryLocator()->AccountRepository();
    std::vector<models::V2Account> accounts;
    bool keepUnmatched = true;
    const auto allAccounts = [&]() -> errs::Result<> {
      ui.Say(T("Retrieving all accounts of {{.UserEmail}}...", text::Map{{"UserEmail", entity(email)}}));
      auto listed = repo->V2Accounts();
      if (listed.Error) return errs::Fail(*listed.Error);
      accounts = std::move(listed.Items);
      return {};
    };
    const auto oneAccount = [&](const std::string& guid) -> errs::Result<> {
      auto found = repo->V2Account(guid);
      if (!found) return errs::Fail(found.error());
      accounts.push_back(std::move(*found));
      keepUnmatched = false;
      return {};
    };
    errs::Result<> chosen;
    if (AccountID == "all") {
      chosen = allAccounts();
    } else if (!AccountID.empty()) {
      ui.Say(T("Retrieving account {{.AccountGUID}}...", text::Map{{"AccountGUID", entity(AccountID)}}));
      chosen = oneAccount(AccountID);
    } else if (AccountOwner == "all") {
      chosen = allAccounts();
    } else if (!AccountOwner.empty()) {
      ui.Say(T("Retrieving all accounts owned by {{.AccountOwner}}...", text::Map{{"AccountOwner", entity(AccountOwner)}}));
      auto owned = repo->V2AccountsByOwner(AccountOwner);
      if (!owned) return errs::Fail(owned.error());
      accounts = std::move(*owned);
      keepUnmatched = false;
    } else if (const auto current = config->CurrentAccount().GUID; !current.empty()) {
      ui.Say(T("Retrieving current account..."));
      chosen = oneAccount(current);
    }
    if (!chosen) return chosen;

    const auto byOrg = getOrgToAccountMap(accounts);
    std::erase_if(rows, [&](orgAccountInfo& row) {
      auto hit = byOrg.find(row.OrgGuid);
      if (hit == byOrg.end()) return !keepUnmatched;
      row.AccountOwner = hit->second.OwnerUserId;
      row.AccountGuid = hit->second.Guid;
      return false;
    });
    if (OutputFormat == "JSON") {
      if (rows.empty()) return uihelpers::PrintPrettyJSON(ui, jsonrec::Json(nullptr));
      return uihelpers::PrintPrettyJSONList(ui, rows);
    }
    printResponse(rows);
    return {};
  }

  void printResponse(const std::deque<orgAccountInfo>& rows) {
    auto& ui = dep->UI();
    if (rows.empty()) {
      ui.Say(T("No organizations were found."));
      return;
    }
    std::vector<std::string> headers{T("Name"), T("Region"), T("Account owner"), T("Account ID"), T("Status")};
    if (ShowIDOnly) headers.insert(headers.begin(), T("GUID"));
    auto table = ui.Table(headers);
    for (const auto& r : rows) {
      std::vector<std::string> cells{r.OrgName, r.Region, r.AccountOwner, r.AccountGuid, r.Status};
      if (ShowIDOnly) cells.insert(cells.begin(), r.OrgGuid);
      table->Add(cells);
    }
    ui.Ok();
    ui.Say("");
    table->Print();
    ui.Say("");
  }
};

struct Org {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  std::shared_ptr<zido::SpaceRepository> SpaceRepository;
  std::shared_ptr<zido::QuotaRepository> QuotaRepository;
  std::shared_ptr<zido::DomainRepository> DomainRepository;
  bool ShowIDOnly = false;
  cli::OutputFormat OutputFormat;
  account::RegionOption RegionOption;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    SpaceRepository = clients->ZIDO->Spaces();
    QuotaRepository = clients->ZIDO->Quotas();
    DomainRepository = clients->ZIDO->Domains();
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    const bool all = RegionOption.RegionName == "all";
    if (ShowIDOnly) {
      if (all) {
        auto found = OrgRepository->FindByNameInAllRegions(name);
        if (found.Error) return errs::Fail(*found.Error);
        if (found.Items.empty()) return errs::Fail(errors::NewModelNotFoundError("Organization", name));
        for (const auto& org : found.Items) ui.Say(org.OrgID.GUID + "  " + org.OrgID.Region);
        return {};
      }
      auto org = OrgRepository->FindByName(RegionOption.RegionName, name);
      if (!org) return errs::Fail(org.error());
      ui.Say(org->OrgID.GUID);
      return {};
    }
    ui.Say(T("Getting info for org '{{.OrgName}}' as {{.UserEmail}}...",
             text::Map{{"OrgName", entity(name)}, {"UserEmail", entity(dep->CoreConfig()->UserEmail())}}));
    if (all) {
      auto found = OrgRepository->FindByNameInAllRegions(name);
      if (found.Error) return errs::Fail(*found.Error);
      if (found.Items.empty()) return errs::Fail(errors::NewModelNotFoundError(T("Organization"), name));
      std::vector<zido::Organization> filled;
      for (const auto& fields : found.Items) {
        auto org = fillInOrg(fields);
        if (!org) return errs::Fail(org.error());
        filled.push_back(std::move(*org));
      }
      if (OutputFormat == "JSON") return uihelpers::PrintPrettyJSON(ui, filled);
      ui.Ok();
      for (const auto& org : filled) printOrgDetail(org);
      return {};
    }
    auto fields = OrgRepository->FindByName(RegionOption.RegionName, name);
    if (!fields) return errs::Fail(fields.error());
    auto org = fillInOrg(*fields);
    if (!org) return errs::Fail(org.error());
    if (OutputFormat == "JSON") return uihelpers::PrintPrettyJSON(ui, *org);
    ui.Ok();
    printOrgDetail(*org);
    return {};
  }

  errs::Result<zido::Organization> fillInOrg(const zido::OrganizationFields& fields) {
    zido::Organization org;
    org.OrganizationFields = fields;
    const auto& id = fields.OrgID;
    org.Spaces.emplace();
    auto listed = SpaceRepository->ListInOrg(id, [&org](const models::SpaceFields& space) {
      org.Spaces->push_back(space);
      return true;
    });
    if (!listed) return errs::Fail(listed.error());
    auto quota = QuotaRepository->Get(id.Region, fields.QuotaGUID);
    if (!quota) return errs::Fail(quota.error());
    org.Quota = std::move(*quota);
    auto domains = DomainRepository->PrivateDomainsByOrg(id);
    if (!domains) return errs::Fail(domains.error());
    if (*domains && !(*domains)->empty()) org.Domains = std::move(*domains);
    auto spaceQuotas = QuotaRepository->ListSpaceQuotas(id);
    if (!spaceQuotas) return errs::Fail(spaceQuotas.error());
    org.SpaceQuotas = std::move(*spaceQuotas);
    return org;
  }

  void printOrgDetail(const zido::Organization& org) {
    auto& ui = dep->UI();
    auto joined = [](const auto& items) {
      std::string out;
      for (const auto& item : items) out += (out.empty() ? "" : ", ") + item.Name;
      return out;
    };
    const auto& q = org.Quota;
    const std::string quota = T("{{.QuotaName}} ({{.MemoryLimit}}M memory limit, {{.InstanceMemoryLimit}} instance memory "
                                "limit, {{.RoutesLimit}} routes, {{.ServicesLimit}} services, paid services "
                                "{{.NonBasicServicesAllowed}})",
                                text::Map{{"QuotaName", q.Name},
                                          {"MemoryLimit", std::to_string(q.MemoryLimitInMB)},
                                          {"InstanceMemoryLimit", formatInstanceMemoryLimit(q.InstanceMemoryLimitInMB)},
                                          {"RoutesLimit", std::to_string(q.RoutesLimit)},
                                          {"ServicesLimit", std::to_string(q.ServicesLimit)},
                                          {"NonBasicServicesAllowed", formatAllowed(q.NonBasicServicesAllowed)}});
    auto table = ui.Table({entity(org.OrganizationFields.Name) + ":", "", ""});
    table->Add({"", T("domains:"), entity(org.Domains ? joined(*org.Domains) : std::string())});
    table->Add({"", T("quota:"), entity(quota)});
    table->Add({"", T("spaces:"), entity(org.Spaces ? joined(*org.Spaces) : std::string())});
    table->Add({"", T("space quotas:"), entity(org.SpaceQuotas ? joined(*org.SpaceQuotas) : std::string())});
    table->Add({"", T("region:"), org.OrganizationFields.OrgID.Region});
    table->Add({"", T("status:"), org.OrganizationFields.Status});
    table->Print();
    ui.Say("");
  }
};

struct OrgAccount {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  bool ShowIDOnly = false;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    if (!ShowIDOnly) ui.Say(T("Getting account of organization {{.OrgName}}...", text::Map{{"OrgName", entity(name)}}));
    auto org = OrgRepository->FindByName(RegionOption.RegionName, name);
    if (!org) return errs::Fail(org.error());
    auto account = dep->RepositoryLocator()->AccountRepository()->V2AccountByOrg(org->OrgID.GUID, org->OrgID.Region);
    if (!account) {
      return errs::Fail(T("Failed to find account of organization {{.OrgName}}.\n{{.ErrorMessage}}",
                          text::Map{{"OrgName", entity(name)}, {"ErrorMessage", account.error().Text()}}));
    }
    if (!*account) {
      return errs::Fail(T("Account of organization {{.OrgName}} is not found.", text::Map{{"OrgName", entity(name)}}));
    }
    const auto& a = **account;
    if (ShowIDOnly) {
      ui.Say(a.Guid);
      return {};
    }
    ui.Ok();
    ui.Say("");
    auto table = ui.Table({T("Account ID"), T("Account Name"), T("Type"), T("State"), T("Owner")});
    table->Add({a.Guid, a.Name, a.Type, a.State, a.OwnerUserId});
    table->Print();
    return {};
  }
};

}  // namespace

std::map<std::string, models::V2Account> getOrgToAccountMap(const std::vector<models::V2Account>& accounts) {
  std::map<std::string, models::V2Account> out;
  for (const auto& a : accounts) {
    for (const auto& org : a.Organizations) out[org.GUID] = a;
  }
  return out;
}

std::string formatInstanceMemoryLimit(std::int64_t limit) {
  return limit == -1 ? T("Unlimited") : std::to_string(limit) + "M";
}

std::string formatAllowed(bool allowed) { return allowed ? T("allowed") : T("disallowed"); }

CommandPtr NewOrgsCommand(const DepPtr& dep) {
  auto record = newRecord<Orgs>(dep);
  auto command = newCommand(
      dep, "orgs", T("List all orgs"),
      T("${COMMAND_FULL_NAME} [-r, --region REGION] [-c , --account-id ACCOUNT_ID] [-u, --account-owner ACCOUNT_OWNER] "
        "[--guid | --output FORMAT]"),
      [record](cmdtree::Command& c, const std::vector<std::string>& args) -> errs::Result<> {
        if (auto none = cli::NoArgs(c, args); !none) return none;
        if (!record->AccountID.empty() && !record->AccountOwner.empty()) {
          return errs::Fail(errors::NewInvalidUsageError(T("cannot specify both account ID(-c) and account owner(-u).")));
        }
        return {};
      },
      checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  command->Flags().StringVarP(&record->AccountID, "account-id", "c", "",
                              T("Account ID. List the organizations under the given account. Default to current "
                                "account if not specified. If set to 'all', list organizations under all the "
                                "accounts. This flag cannot co-exist with '-u, --account-owner'."));
  command->Flags().StringVarP(&record->AccountOwner, "account-owner", "u", "",
                              T("Account owner name. List the organizations under the accounts owned by the given "
                                "user. Default to current account if not specified. If set to 'all', list "
                                "organizations under all the accounts. This flag cannot co-exist with '-c, "
                                "--account-id'."));
  cli::AddShowGUIDFlag(*command, &record->ShowIDOnly);
  cli::AddOutputFormatFlag(*command, &record->OutputFormat);
  setRun(*command, record);
  return command;
}

CommandPtr NewOrgCommand(const DepPtr& dep) {
  auto record = newRecord<Org>(dep);
  auto command = newCommand(dep, "org", T("Show the info of specified org"),
                            T("${COMMAND_FULL_NAME} ORG_NAME [-r, --region REGION] [--guid | --output FORMAT]"),
                            cli::ExactArgs(1), checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  cli::AddShowGUIDFlag(*command, &record->ShowIDOnly);
  cli::AddOutputFormatFlag(*command, &record->OutputFormat);
  setRun(*command, record);
  return command;
}

CommandPtr NewOrgAccountCommand(const DepPtr& dep) {
  auto record = newRecord<OrgAccount>(dep);
  auto command = newCommand(dep, "org-account", T("Display the account of specified organization(org user required)"),
                            T("${COMMAND_FULL_NAME} ORG_NAME [-r, --region REGION] [--guid]"), cli::ExactArgs(1),
                            checkOrgSpaceCommandsRequirement);
  command->Flags().BoolVar(&record->ShowIDOnly, "guid", false, T("Display account ID only"));
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::account
