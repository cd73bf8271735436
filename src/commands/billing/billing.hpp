// The billing commands: monthly usage of the account, an organisation, a resource group and the
// resource instances, and the report helpers they share.
#pragma once

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/accounts.hpp"
#include "api/bss/metering/usagev2/usagev2.hpp"
#include "api/bss/metering/usagev4/usagev4.hpp"
#include "api/orgs.hpp"
#include "api/resource_groups.hpp"
#include "command_registry/command.hpp"
#include "command_registry/context.hpp"
#include "command_registry/flag.hpp"
#include "command_registry/namespace.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/codec.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/account.hpp"
#include "models/cf.hpp"
#include "terminal/ui.hpp"

namespace commands::billing {

/// "billing": "Retrieve usage and billing information".
command_registry::Namespace Namespace();

/// The line of a report with nothing to show.
inline constexpr std::string_view kNoUsage = "No reported usage at the end of the billing cycle.\n";
/// The product named in report titles.
inline constexpr std::string_view kProduct = "Talvane Cloud";

/// The month of a report. Months are compared by year and month number only.
struct MonthDate {
  int Year = 0;
  int Month = 0;  // 1..12
};

/// One fetched report: text through Print, the same data as JSON.
class Usage {
 public:
  virtual ~Usage() = default;
  virtual errs::Result<> Print(terminal::UI& ui) const = 0;
  /// The report as pretty JSON (nothing written when it cannot be encoded).
  virtual errs::Result<> PrintJSON(terminal::UI& ui) const = 0;
};

/// The present month in local time.
MonthDate currentMonth();

/// The value of -d: empty is the present month in local time; else exactly "YYYY-MM", a month from 01
/// to 12 whose first instant (00:00 UTC on day 1) is not after the present moment.
errs::Result<MonthDate> parseMonthDate(std::string_view text);
/// As above, at the given present moment.
errs::Result<MonthDate> parseMonthDate(std::string_view text, std::time_t now);

/// Title block: a rule of 70 '=', the bold title, a second rule (no final line break).
std::string header(std::string_view title);
/// Section heading: the bold title, a rule of 70 '-' (no final line break).
std::string subHeader(std::string_view title);

/// "2014-06".
std::string formattedMonthDate(MonthDate month);
/// "2014-06-30", in the time's own offset.
std::string formattedDay(const jsonrec::Time& t);
/// "%0.2f %s".
std::string formattedCharge(double amount, std::string_view currency);
/// "%0.2f".
std::string formattedQuantity(double quantity);
/// The English name of the month ("June").
std::string monthName(MonthDate month);
/// The month is the present one in local time.
bool isCurMonth(MonthDate month);

/// The resource names of the detail tables, each with its plans, in order of first appearance.
using PlanGroups = std::vector<std::pair<std::string, std::vector<usagev4::Plan>>>;

void printResources(terminal::UI& ui, const std::vector<usagev4::Resource>& resources, std::string_view currency);
void printResourcesSummary(terminal::UI& ui, const std::vector<usagev4::Resource>& resources,
                           std::string_view currency);
void printResourcesDetail(terminal::UI& ui, std::string_view title, const PlanGroups& groups,
                          std::string_view currency);

/// Every organisation of the name in all regions; at least one.
errs::Result<std::vector<models::OrganizationFields>> findOrgsInAllRegions(api::OrgRepository& orgRepo,
                                                                           const std::string& name);
/// The account that owns the organisation.
errs::Result<models::V2Account> findOrgAccount(api::AccountRepository& accountRepo,
                                               const models::OrganizationFields& org);
/// The account's groups of exactly that name; at least one.
errs::Result<std::vector<models::ResourceGroup>> findResourceGroup(api::ResourceGroupRepository& groupRepo,
                                                                   const std::string& accountID,
                                                                   const std::string& name);

/// Stable sort by resource name, region, resource group, organisation and space name (bytewise), of usage
/// records or of any record with those members.
template <class Instance>
void sortInstancesUsage(std::vector<Instance>& instances) {
  std::stable_sort(instances.begin(), instances.end(), [](const Instance& a, const Instance& b) {
    return std::tie(a.ResourceName, a.Region, a.GroupName, a.OrgName, a.SpaceName) <
           std::tie(b.ResourceName, b.Region, b.GroupName, b.OrgName, b.SpaceName);
  });
}

/// The records of the legacy organisation report, flattened line by line.
struct instanceUsage {
  std::string instanceName;
  std::string planID;
  std::string orgName;
  std::string spaceName;
  std::string region;
  std::string currencyCode;
  std::vector<usagev2::UnitUsage> usage;
};
struct overallUsage {
  std::string orgName;
  std::string spaceName;
  std::string region;
  std::string currencyCode;
  std::vector<usagev2::UnitUsage> usage;
};
struct containerUsage {
  std::string containerID;
  overallUsage overall;
  std::vector<instanceUsage> instances;
};
struct serviceUsage {
  std::string serviceOfferingName;
  std::vector<instanceUsage> instances;
};
std::vector<instanceUsage> aggregatedRuntimesUsage(const std::vector<usagev2::OrgUsage>& usages, bool billable);
std::vector<containerUsage> aggregatedContainerUsage(const std::vector<usagev2::OrgUsage>& usages, bool billable);
std::vector<serviceUsage> aggregatedServicesUsage(const std::vector<usagev2::OrgUsage>& usages, bool billable);

/// The format of a report: "" for text or "JSON". --json with --output, or an --output other than
/// JSON, is wrong usage.
errs::Result<std::string> reportFormat(const command_registry::Context& context, terminal::UI& ui);
/// The flags of a billing report: its own, then -d, the hidden --json and --output.
std::vector<command_registry::Flag> reportFlags(std::vector<command_registry::Flag> own = {});

// The commands, in the order of their slots.
std::shared_ptr<command_registry::Command> NewAccountUsage(terminal::UI& ui,
                                                           std::shared_ptr<core_config::ReadWriter> config,
                                                           std::shared_ptr<usagev2::UsageRepository> v2UsageRepo,
                                                           std::shared_ptr<usagev4::UsageRepository> v4UsageRepo);
std::shared_ptr<command_registry::Command> NewOrgUsage(terminal::UI& ui,
                                                       std::shared_ptr<core_config::ReadWriter> config,
                                                       std::shared_ptr<usagev2::UsageRepository> v2UsageRepo,
                                                       std::shared_ptr<usagev4::UsageRepository> v4UsageRepo,
                                                       std::shared_ptr<api::OrgRepository> orgRepo,
                                                       std::shared_ptr<api::AccountRepository> accountRepo);
std::shared_ptr<command_registry::Command> NewResourceGroupUsage(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<usagev4::UsageRepository> usageRepo, std::shared_ptr<api::ResourceGroupRepository> groupRepo);
std::shared_ptr<command_registry::Command> NewResourceInstancesUsage(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<usagev4::UsageRepository> usageRepo, std::shared_ptr<api::AccountRepository> accountRepo,
    std::shared_ptr<api::OrgRepository> orgRepo, std::shared_ptr<api::ResourceGroupRepository> groupRepo);

}  // namespace commands::billing
