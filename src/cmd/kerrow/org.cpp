// `kerrow org`: one organisation's details, members, resource usage and application counts.
#include <array>
#include <cstdio>

#include "api/cfadmin/cfadmin.hpp"
#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

constexpr double kMB = 1024.0 * 1024.0;

std::string memoryText(double usedMB, double totalMB) {
  return percentage(usedMB, totalMB) + " (" + byteSize(usedMB * kMB) + "/" + byteSize(totalMB * kMB) + ")";
}

std::string countText(std::int64_t used, std::int64_t total, const std::string& label) {
  return percentage(static_cast<double>(used), static_cast<double>(total)) +
         " (" + std::to_string(used) + "/" + std::to_string(total) + ") " + label;
}

void printOrgSummary(dependency::UI& ui, const models::Organization& org, const cfadmin::OrgStats& stats) {
  ui.DisplayKeyValueTable({{T("GUID:"), org.OrganizationFields.Guid},
                           {T("Name:"), org.OrganizationFields.Name},
                           {T("Quota:"), org.Quota.Name},
                           {T("Memory limit:"), byteSize(stats.MemoryQuotaInMB * kMB)},
                           {T("Services limit:"), std::to_string(stats.ServiceQuota)},
                           {T("Routes limit:"), std::to_string(stats.RoutesQuota)},
                           {T("Domains:"), joinNames(org.Domains)},
                           {T("Spaces:"), joinNames(org.Spaces)}});
}

void printOrgUserStats(dependency::UI& ui, const cfadmin::OrgStats& stats) {
  ui.Say(terminal::HeaderColor(T("Members")));
  ui.DisplayKeyValueTable({{T("Managers:"), std::to_string(stats.ManagersCount)},
                           {T("Billing managers:"), std::to_string(stats.BillingManagersCount)},
                           {T("Auditors:"), std::to_string(stats.AuditorsCount)},
                           {T("Users:"), std::to_string(stats.UsersCount)}});
}

void printOrgResourceUsageStats(dependency::UI& ui, const cfadmin::OrgStats& stats) {
  ui.Say(terminal::HeaderColor(T("Resource Usage")));
  ui.DisplayKeyValueTable(
      {{T("Application memory usage"),
        T("Reserved: {{.Reserved}}\nPhysical: {{.Physical}}",
          text::Map{{"Reserved", memoryText(stats.ReservedMemoryUsedInMB, stats.MemoryQuotaInMB)},
                    {"Physical", memoryText(stats.PhysicalMemoryUsedInMB, stats.ReservedMemoryUsedInMB)}})},
       {T("Routes"), T("Used: {{.Used}}", text::Map{{"Used", countText(stats.RoutesCount, stats.RoutesQuota, T("Routes"))}})}});
}

void printOrgAppStats(dependency::UI& ui, const cfadmin::OrgStats& stats) {
  ui.Say(terminal::HeaderColor(T("Applications")));
  const auto counts = [](std::int64_t running, std::int64_t stopped) {
    return T("{{.RunningCount}} running {{.StoppedCount}} stopped",
             text::Map{{"RunningCount", std::to_string(running)}, {"StoppedCount", std::to_string(stopped)}});
  };
  ui.DisplayKeyValueTable({{T("Applications:"), counts(stats.AppStartedCount, stats.AppStoppedCount)},
                           {T("Application instances:"), counts(stats.AppInstanceRunningCount, stats.AppInstanceStoppedCount)},
                           {T("Services:"), std::to_string(stats.ServiceInstanceCount)},
                           {T("Spaces:"), std::to_string(stats.SpacesCount)}});
}

struct Org {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository;
  std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository;
  std::shared_ptr<cloudcontroller::QuotaRepository> CCQuotaRepository;
  std::shared_ptr<cloudcontroller::DomainRepository> CCDomainRepository;
  kerrow::EnvOption EnvOption;
  bool ShowIDOnly = false;
  std::string envID;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    envID = env->envID;
    CCOrgRepository = env->cc->Orgs();
    CCQuotaRepository = env->cc->Quotas();
    CCDomainRepository = env->cc->Domains();
    CCSpaceRepository = env->cc->Spaces();
    return Run(args.at(0));
  }

  errs::Result<models::Organization> FillInOrg(const models::OrganizationFields& fields) {
    models::Organization org;
    org.OrganizationFields = fields;
    auto quota = CCQuotaRepository->GetQuota(fields.QuotaGUID);
    if (!quota) return errs::Fail(errs::Wrap(T("Could not get org quota: "), quota.error()));
    org.Quota = std::move(*quota);
    auto listed = CCSpaceRepository->ListSpacesInOrg(fields.Guid, [&org](const models::SpaceFields& space) {
      org.Spaces.push_back(space);
      return true;
    });
    if (!listed) return errs::Fail(errs::Wrap(T("Could not get spaces under org: "), listed.error()));
    auto shared = CCDomainRepository->ListSharedDomains();
    if (!shared) return errs::Fail(errs::Wrap(T("Could not get shared domains: "), shared.error()));
    auto owned = CCDomainRepository->ListPrivateDomainsUnderOrg(fields.Guid);
    if (!owned) return errs::Fail(errs::Wrap(T("Could not get private domains under org: "), owned.error()));
    org.Domains = std::move(*shared);
    org.Domains.insert(org.Domains.end(), owned->begin(), owned->end());
    return org;
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    if (!ShowIDOnly) {
      ui.Say(T("Getting info for org {{.OrgName}} as {{.UserEmail}}...",
               text::Map{{"OrgName", entity(name)}, {"UserEmail", entity(dep->CoreConfig()->UserEmail())}}));
    }
    auto found = CCOrgRepository->FindByName(name);
    if (!found) return errs::Fail(found.error());
    if (ShowIDOnly) {
      ui.Say(found->Guid);
      return {};
    }
    auto org = FillInOrg(*found);
    if (!org) return errs::Fail(org.error());
    auto stats = dep->RepositoryLocator()->KerrowOrgRepository()->GetOrgStats(envID, found->Guid);
    if (!stats) return errs::Fail(stats.error());
    ui.Ok();
    ui.Say("");
    printOrgSummary(ui, *org, *stats);
    printOrgUserStats(ui, *stats);
    printOrgResourceUsageStats(ui, *stats);
    printOrgAppStats(ui, *stats);
    return {};
  }
};

}  // namespace

std::string formatNumber(double x) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.1f", x);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string byteSize(double bytes) {
  static constexpr std::array<const char*, 7> kUnits = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
  size_t unit = 0;
  // Past the last unit the amount stays in EB.
  while (bytes >= 1024 && unit + 1 < kUnits.size()) {
    bytes /= 1024;
    ++unit;
  }
  return formatNumber(bytes) + " " + kUnits[unit];
}

std::string percentage(double used, double total) {
  if (total == 0) return T("N/A");
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", used * 100 / total);
  return buffer;
}

CommandPtr NewOrgCommand(const DepPtr& dep) {
  auto record = newRecord<Org>(dep);
  auto command = newChild("org", T("Display details of an org"), T("${COMMAND_NAME} kerrow org ORG [--guid] [--env ENV]"),
                          cli::ExactArgs(1));
  record->EnvOption.AddFlag(*command);
  command->Flags().BoolVar(&record->ShowIDOnly, "guid", false, T("Display org GUID only. All other output for the org is suppressed."));
  setRun(*command, record);
  return command;
}

}  // namespace cmd::kerrow
