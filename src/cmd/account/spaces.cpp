// `spaces` and `space`: the spaces of an organisation, and one space with its apps, services, quota and
// security groups.
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "commands/util/security_group_rows.hpp"
#include "common/jsonrec/fields.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"

namespace cmd::account {
namespace {

using i18n::T;

struct spaceOutput {
  std::string Name;
  std::string Org;
  std::optional<std::vector<std::string>> Apps;
  std::optional<std::vector<std::string>> Services;
  std::string SpaceQuota;
  std::optional<std::vector<std::string>> RunningSecurityGroups;
  std::optional<std::vector<std::string>> StagingSecurityGroups;

  static constexpr auto JSONFields() {
    using S = spaceOutput;
    return jsonrec::Fields{jsonrec::Field{"Name", &S::Name},
                           jsonrec::Field{"Org", &S::Org},
                           jsonrec::Field{"Apps", &S::Apps},
                           jsonrec::Field{"Services", &S::Services},
                           jsonrec::Field{"SpaceQuota", &S::SpaceQuota},
                           jsonrec::Field{"RunningSecurityGroups", &S::RunningSecurityGroups},
                           jsonrec::Field{"StagingSecurityGroups", &S::StagingSecurityGroups}};
  }
};

// A list written as null when it has no members.
std::optional<std::vector<std::string>> orNull(std::vector<std::string> names) {
  if (names.empty()) return std::nullopt;
  return names;
}

std::string join(const std::optional<std::vector<std::string>>& names) {
  std::string out;
  if (names) {
    for (const auto& n : *names) out += (out.empty() ? "" : ", ") + n;
  }
  return out;
}

struct Spaces {
  DepPtr dep;
  std::shared_ptr<zido::SpaceRepository> SpaceRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  account::OrgOption OrgOption;
  zido::OrganizationFields Org;
  cli::OutputFormat OutputFormat;

  errs::Result<> RunE(const std::vector<std::string>&) {
    auto resolved = DetermineRegionAndOrg(*dep, RegionOption, OrgOption);
    if (!resolved) return errs::Fail(resolved.error());
    SpaceRepository = resolved->Clients.ZIDO->Spaces();
    Org = std::move(resolved->Org);
    return Run();
  }

  errs::Result<> Run() {
    auto& ui = dep->UI();
    ui.Say(T("Getting spaces under organization {{.OrgName}} in region {{.RegionName}} as {{.UserEmail}}...",
             text::Map{{"OrgName", entity(OrgOption.OrgName)},
                       {"RegionName", entity(RegionOption.RegionName)},
                       {"UserEmail", entity(dep->CoreConfig()->UserEmail())}}));
    std::vector<models::SpaceFields> spaces;
    auto listed = SpaceRepository->ListInOrg(Org.OrgID, [&spaces](const models::SpaceFields& space) {
      spaces.push_back(space);
      return true;
    });
    if (!listed) return listed;
    ui.Ok();
    ui.Say("");
    if (OutputFormat == "JSON") return uihelpers::PrintPrettyJSON(ui, spaces);
    if (spaces.empty()) {
      ui.Say(T("No space is found"));
      return {};
    }
    auto table = ui.Table({T("Name")});
    for (const auto& s : spaces) table->Add({s.Name});
    table->Print();
    return {};
  }
};

struct Space {
  DepPtr dep;
  std::shared_ptr<zido::SpaceRepository> SpaceRepository;
  std::shared_ptr<cloudcontroller::AppRepository> AppRepository;
  std::shared_ptr<cloudcontroller::ServiceInstanceRepository> ServiceInstanceRepository;
  std::shared_ptr<cloudcontroller::QuotaRepository> QuotaRepository;
  std::shared_ptr<cloudcontroller::SecurityGroupRepository> SecurityGroupRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  account::OrgOption OrgOption;
  bool ShowIDOnly = false;
  bool ShowSecurityGroupRules = false;
  cli::OutputFormat OutputFormat;
  zido::OrganizationFields Org;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto resolved = DetermineRegionAndOrg(*dep, RegionOption, OrgOption);
    if (!resolved) return errs::Fail(resolved.error());
    const auto& clients = resolved->Clients;
    SpaceRepository = clients.ZIDO->Spaces();
    AppRepository = clients.CC->Apps();
    ServiceInstanceRepository = clients.CC->ServiceInstances();
    QuotaRepository = clients.CC->Quotas();
    SecurityGroupRepository = clients.CC->SecurityGroups();
    Org = std::move(resolved->Org);
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    if (!ShowIDOnly) {
      ui.Say(T("Getting info for space {{.Space}} in org {{.Org}} as {{.User}}...",
               text::Map{{"Space", entity(name)},
                         {"Org", entity(OrgOption.OrgName)},
                         {"User", entity(dep->CoreConfig()->UserEmail())}}));
    }
    auto space = SpaceRepository->FindInOrg(Org.OrgID, name);
    if (!space) return errs::Fail(space.error());
    if (ShowIDOnly) {
      ui.Say(space->GUID);
      return {};
    }
    auto apps = AppRepository->ListAppsUnderSpace(space->GUID);
    if (!apps) return errs::Fail(errs::Wrap(T("Could not get apps under space: "), apps.error()));
    auto services = ServiceInstanceRepository->ListServiceInstanceUnderSpace(space->GUID);
    if (!services) {
      return errs::Fail(errs::Wrap(T("Could not get service instances under space: "), services.error()));
    }
    std::string quotaName;
    if (!space->SpaceQuotaGUID.empty()) {
      auto quota = QuotaRepository->GetSpaceQuota(space->SpaceQuotaGUID);
      if (!quota) return errs::Fail(errs::Wrap(T("Could not get space quota: "), quota.error()));
      quotaName = quota->Name;
    }
    auto running = SecurityGroupRepository->ListRunningSecurityGroupUnderSpace(space->GUID);
    if (!running) {
      return errs::Fail(errs::Wrap(T("Could not get running security groups under space: "), running.error()));
    }
    auto staging = SecurityGroupRepository->ListStagingSecurityGroupUnderSpace(space->GUID);
    if (!staging) {
      return errs::Fail(errs::Wrap(T("Could not get staging security groups under space: "), staging.error()));
    }
    auto names = [](const auto& items) {
      std::vector<std::string> out;
      for (const auto& item : items) out.push_back(item.Name);
      return orNull(std::move(out));
    };
    const spaceOutput output{space->Name,         Org.Name,        names(*apps),   names(*services),
                             quotaName,           names(*running), names(*staging)};
    if (OutputFormat == "JSON") return uihelpers::PrintPrettyJSON(ui, output);

    dep->UI().DisplayKeyValueTable({{T("name:"), output.Name},
                                    {T("org:"), output.Org},
                                    {T("apps:"), join(output.Apps)},
                                    {T("services:"), join(output.Services)},
                                    {T("space quota:"), output.SpaceQuota},
                                    {T("running security groups:"), join(output.RunningSecurityGroups)},
                                    {T("staging security groups:"), join(output.StagingSecurityGroups)}});
    if (ShowSecurityGroupRules) {
      auto table = ui.Table({"", T("security group"), T("destination"), T("ports"), T("protocol"), T("lifecycle"),
                             T("description")});
      for (auto& row : commands::util::SecurityGroupRuleRows(*running, *staging)) table->Add(row);
      table->Print();
    }
    return {};
  }
};

}  // namespace

CommandPtr NewSpacesCommand(const DepPtr& dep) {
  auto record = newRecord<Spaces>(dep);
  auto command = newCommand(dep, "spaces", T("List all spaces"),
                            T("${COMMAND_FULL_NAME} [-o ORG] [-r, --region REGION] [--output FORMAT]"), cli::NoArgs,
                            checkOrgSpaceCommandsRequirement);
  cli::AddOutputFormatFlag(*command, &record->OutputFormat);
  record->RegionOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewSpaceCommand(const DepPtr& dep) {
  auto record = newRecord<Space>(dep);
  auto command = newCommand(dep, "space", T("Show the info of specified space"),
                            "${COMMAND_FULL_NAME} SPACE [-o, --org ORG] [-r, --region REGION] [--guid | --output "
                            "FORMAT] [--security-group-rules]",
                            cli::ExactArgs(1), checkOrgSpaceCommandsRequirement);
  command->Flags().BoolVar(&record->ShowSecurityGroupRules, "security-group-rules", false,
                           T("Retrieve the rules for all the security groups associated with the space"));
  cli::AddShowGUIDFlag(*command, &record->ShowIDOnly);
  cli::AddOutputFormatFlag(*command, &record->OutputFormat);
  record->RegionOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::account
