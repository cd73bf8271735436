// The report helpers of the billing commands.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <tuple>

#include "commands/billing/billing.hpp"
#include "commands/cf_wrapper.hpp"
#include "common/platform/local_time.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/uihelpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::billing {

using i18n::T;

namespace {

// Supplies the steps the billing commands have in common: reading the format and month flags,
// turning names into organisations, accounts and resource groups, and laying out the text reports.
// Lookups and parsers return an errs::Result, so a command stops at the first failure and passes
// the message on. The printing helpers build on each other: printResources writes the summary,
// splits the plans by their billable mark and gives each half to printResourcesDetail. The
// aggregated functions flatten the nested v2 organisation usage into records that repeat the
// organisation, space, region and currency. Nothing here keeps state between calls; the present
// month is read from the clock each time.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

command_registry::Namespace Namespace() {
  command_registry::Namespace ns;
  ns.Name = "billing";
  ns.Description = T("Retrieve usage and billing information");
  return ns;
}

errs::Result<std::string> reportFormat(const command_registry::Context& context, terminal::UI& ui) {
  if (context.IsSet("json") && context.IsSet("output")) {
    return errs::Fail(errors::NewInvalidUsageError(T("Cannot specify both --json and output format (--output).")));
  }
  // An absent --output stays nullopt, which keeps it distinct from an --output given with an empty
  // value.
  std::optional<std::string> output;
  if (context.IsSet("output")) output = context.String("output");
  auto format = uihelpers::CheckOutputFormat(output, ui);
  if (!format) return format;
  // The value decides here, not the mere presence of the flag: a --json set to false keeps the
  // format that CheckOutputFormat returned.
  if (context.Bool("json")) return std::string("JSON");
  return format;
}

std::vector<command_registry::Flag> reportFlags(std::vector<command_registry::Flag> own) {
  own.push_back(command_registry::StringFlag("d", T("Year month (e.g. 2014-06)")));
  own.push_back(command_registry::Hidden(command_registry::BoolFlag("json", T("Output result in JSON format"))));
  own.push_back(commands::OutputFlag());
  return own;
}

namespace {

// tm_year counts from 1900 and tm_mon from 0, so 114 and 5 become year 2014, month 6. A failed
// conversion falls back to a default LocalTm instead of reporting an error.
MonthDate localMonth(std::time_t at) {
  const std::tm local = platform::LocalTime(at).value_or(platform::LocalTm{}).parts;
  return MonthDate{local.tm_year + 1900, local.tm_mon + 1};
}

}  // namespace

MonthDate currentMonth() { return localMonth(std::time(nullptr)); }

errs::Result<MonthDate> parseMonthDate(std::string_view text) { return parseMonthDate(text, std::time(nullptr)); }

errs::Result<MonthDate> parseMonthDate(std::string_view text, std::time_t now) {
  // The default month returns before the UTC test below, so leaving out -d works even in the hours
  // when the local month is ahead of UTC.
  if (text.empty()) return localMonth(now);
  // The size test comes first so that the indexing after it stays within the text. "2014-6" fails
  // on its size and "2014/06" on its separator. Because only digits pass, the std::stoi calls
  // below can neither throw nor overflow.
  const bool shaped = text.size() == 7 && text[4] == '-' &&
                      std::all_of(text.begin(), text.begin() + 4, isDigit) && isDigit(text[5]) && isDigit(text[6]);
  if (!shaped) return errs::Fail(T("Invalid date format: should be 'YYYY-MM'."));
  MonthDate month{std::stoi(std::string(text.substr(0, 4))), std::stoi(std::string(text.substr(5, 2)))};
  // "2014-00" and "2014-13" have the right shape and are stopped here, before a calendar date is
  // built from them.
  if (month.Month < 1 || month.Month > 12) {
    return errs::Fail("parsing time \"" + std::string(text) + "\": month out of range");
  }
  // The month's first instant in UTC must not lie ahead: east of UTC, right after midnight on the
  // 1st, the new local month is still a future month.
  using namespace std::chrono;
  const sys_seconds first{sys_days{year{month.Year} / month.Month / 1}};
  // For "2014-06" the value of first is 2014-06-01 00:00:00 UTC. The comparison is strict, so the
  // month is accepted from that very second on.
  if (first > sys_seconds{seconds{now}}) {
    return errs::Fail(T("Invalid date: should not later than current month."));
  }
  return month;
}

std::string header(std::string_view title) {
  const std::string rule(70, '=');
  return rule + "\n" + terminal::HeaderColor(title) + "\n" + rule;
}

std::string subHeader(std::string_view title) { return terminal::HeaderColor(title) + "\n" + std::string(70, '-'); }

// Zero padding turns year 2014 and month 6 into "2014-06", the same shape parseMonthDate reads.
// The commands also pass this text to the usage repositories as the month to fetch, so a change of
// layout reaches the requests too.
std::string formattedMonthDate(MonthDate month) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d", month.Year, month.Month);
  return buf;
}

std::string formattedDay(const jsonrec::Time& t) {
  using namespace std::chrono;
  // The offset in seconds is added before the time is cut to a day, so the date is the one on the
  // wall clock there: 23:30 UTC on 2014-06-30 with an offset of 3600 gives 2014-07-01.
  const sys_seconds at{seconds{t.Unix + t.Offset}};
  // floor rounds towards the past, so one second before the epoch falls on 1969-12-31; a
  // truncating cast would give 1970-01-01.
  const year_month_day day{floor<days>(at)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return buf;
}

std::string formattedCharge(double amount, std::string_view currency) {
  return formattedQuantity(amount) + " " + std::string(currency);
}

std::string formattedQuantity(double quantity) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0.2f", quantity);
  return buf;
}

std::string monthName(MonthDate month) {
  static constexpr const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  // Month 6 reads names[5]. A month outside 1..12, such as the 0 of a default MonthDate, gives an
  // empty string instead of reading past the table.
  return month.Month >= 1 && month.Month <= 12 ? names[month.Month - 1] : "";
}

bool isCurMonth(MonthDate month) {
  const MonthDate now = currentMonth();
  return month.Year == now.Year && month.Month == now.Month;
}

void printResourcesSummary(terminal::UI& ui, const std::vector<usagev4::Resource>& resources,
                           std::string_view currency) {
  ui.Say(subHeader("Resource Usage Summary"));
  if (resources.empty()) {
    ui.Say(kNoUsage);
    return;
  }
  auto table = ui.Table({"Type", "Billable Charges", "Non Billable Charges"});
  for (const auto& r : resources) {
    table->Add({r.ResourceName, formattedCharge(r.BillableCost, currency), formattedCharge(r.NonBillableCost, currency)});
  }
  table->Print();
  ui.Say("");
}

// Writes one row per metric, with the resource and plan names repeated on each. The "no usage"
// line depends on the groups alone: plans without metrics add no rows, but the table is still
// printed.
void printResourcesDetail(terminal::UI& ui, std::string_view title, const PlanGroups& groups,
                          std::string_view currency) {
  ui.Say(subHeader(title));
  if (groups.empty()) {
    ui.Say(kNoUsage);
    return;
  }
  auto table = ui.Table({"Resource Type", "Plan", "Unit", "Usage", "Charges"});
  for (const auto& [name, plans] : groups) {
    for (const auto& plan : plans) {
      for (const auto& metric : plan.Usage) {
        table->Add({name, plan.PlanName, metric.Unit, formattedQuantity(metric.Quantity),
                    formattedCharge(metric.Cost, currency)});
      }
    }
  }
  table->Print();
  ui.Say("");
}

// The summary has one row per resource, while the two detail tables work per plan, so a resource
// with both kinds of plan appears in both of them. One currency applies to all three tables.
void printResources(terminal::UI& ui, const std::vector<usagev4::Resource>& resources, std::string_view currency) {
  printResourcesSummary(ui, resources, currency);
  PlanGroups billable;
  PlanGroups nonBillable;
  auto append = [](PlanGroups& groups, const std::string& name, const usagev4::Plan& plan) {
    // A linear search keeps the groups in order of first appearance, which a sorted map would
    // lose. Billable plans of resources A, B and A again give the groups A, with two plans, and B.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == name; });
    // The insertion can move the vector's storage, so the iterator it returns replaces the old one
    // before it is used below.
    if (it == groups.end()) it = groups.insert(groups.end(), {name, {}});
    it->second.push_back(plan);
  };
  for (const auto& r : resources) {
    for (const auto& plan : r.Plans) append(plan.Billable ? billable : nonBillable, r.ResourceName, plan);
  }
  printResourcesDetail(ui, "Billable Resource Usage", billable, currency);
  printResourcesDetail(ui, "Non Billable Resource Usage", nonBillable, currency);
}

errs::Result<std::vector<models::OrganizationFields>> findOrgsInAllRegions(api::OrgRepository& orgRepo,
                                                                           const std::string& name) {
  auto found = orgRepo.FindByNameInAllRegions(name);
  const text::Map values{{"Org", terminal::EntityNameColor(name)}};
  // The lookup result carries items and an error side by side. The error is tested first, so items
  // that came with one are dropped rather than taken as the full answer.
  if (found.Error) return errs::Fail(errs::Wrap(T("Could not get org '{{.Org}}'. Error: ", values), *found.Error));
  if (found.Items.empty()) return errs::Fail(T("Org '{{.Org}}' was not found.", values));
  return std::move(found.Items);
}

errs::Result<models::V2Account> findOrgAccount(api::AccountRepository& accountRepo,
                                               const models::OrganizationFields& org) {
  auto account = accountRepo.V2AccountByOrg(org.Guid, org.Region);
  const text::Map values{{"OrgName", terminal::EntityNameColor(org.Name)}};
  if (!account) {
    return errs::Fail(
        errs::Wrap(T("Could not get account of organization {{.OrgName}}. Error: ", values), account.error()));
  }
  // Here the request itself succeeded but the optional inside is empty, which gets its own "not
  // found" message. Past this line the double dereference has a value.
  if (!account->has_value()) return errs::Fail(T("Account of organization {{.OrgName}} was not found.", values));
  return std::move(**account);
}

errs::Result<std::vector<models::ResourceGroup>> findResourceGroup(api::ResourceGroupRepository& groupRepo,
                                                                   const std::string& accountID,
                                                                   const std::string& name) {
  api::ResourceGroupQuery query;
  // The query confines the search to this account; the name is handed over separately.
  query.AccountID = accountID;
  auto groups = groupRepo.FindByName(query, name);
  if (!groups) {
    const text::Map colored{{"Group", terminal::EntityNameColor(name)}};
    return errs::Fail(errs::Wrap(T("Could not find resource group '{{.Group}}'. Error: ", colored), groups.error()));
  }
  if (groups->empty()) return errs::Fail(T("Resource group {{.Group}} was not found.", text::Map{{"Group", name}}));
  return std::move(*groups);
}

namespace {

// Takes the plain UnitUsage out of each richer unit entry of applications and service instances.
// Container units need no such step and are copied directly.
std::vector<usagev2::UnitUsage> units(const auto& list) {
  std::vector<usagev2::UnitUsage> out;
  out.reserve(list.size());
  for (const auto& u : list) out.push_back(u.UnitUsage);
  return out;
}

// Returns a reference into the given usage, so it is valid only as long as that object lives.
const usagev2::OrgUsageFields& part(const usagev2::OrgUsage& usage, bool billable) {
  return billable ? usage.BillableUsage : usage.NonBillableUsage;
}

}  // namespace

std::vector<instanceUsage> aggregatedRuntimesUsage(const std::vector<usagev2::OrgUsage>& usages, bool billable) {
  std::vector<instanceUsage> out;
  for (const auto& org : usages) {
    for (const auto& space : part(org, billable).Spaces) {
      for (const auto& app : space.Applications) {
        if (app.Units.empty()) continue;
        // planID stays empty for applications and for container instances; only the service
        // records fill it.
        out.push_back({app.ApplicationName, "", org.OrgName, space.SpaceName, org.Region, org.CurrencyCode,
                       units(app.Units)});
      }
    }
  }
  return out;
}

std::vector<containerUsage> aggregatedContainerUsage(const std::vector<usagev2::OrgUsage>& usages, bool billable) {
  std::vector<containerUsage> out;
  for (const auto& org : usages) {
    for (const auto& space : part(org, billable).Spaces) {
      for (const auto& container : space.Containers) {
        // A container is left out only if it has neither units of its own nor instances; either
        // one is enough to keep it, and the other list then stays empty.
        if (container.Units.empty() && container.Instances.empty()) continue;
        containerUsage c;
        c.containerID = container.ID;
        c.overall = {org.OrgName, space.SpaceName, org.Region, org.CurrencyCode, container.Units};
        for (const auto& instance : container.Instances) {
          c.instances.push_back(
              {instance.InstanceName, "", org.OrgName, space.SpaceName, org.Region, org.CurrencyCode, instance.Units});
        }
        out.push_back(std::move(c));
      }
    }
  }
  return out;
}

// Records are not merged by offering: the same service used in two spaces gives two entries, each
// holding the instances of its own space. A service without instances gives none.
std::vector<serviceUsage> aggregatedServicesUsage(const std::vector<usagev2::OrgUsage>& usages, bool billable) {
  std::vector<serviceUsage> out;
  for (const auto& org : usages) {
    for (const auto& space : part(org, billable).Spaces) {
      for (const auto& service : space.Services) {
        if (service.Instances.empty()) continue;
        serviceUsage s{service.ServiceOfferingName, {}};
        for (const auto& instance : service.Instances) {
          s.instances.push_back({instance.InstanceName, instance.PlanID, org.OrgName, space.SpaceName, org.Region,
                                 org.CurrencyCode, units(instance.Units)});
        }
        out.push_back(std::move(s));
      }
    }
  }
  return out;
}

}  // namespace commands::billing
