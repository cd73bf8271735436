// The billing report helpers: month parsing, money and quantity texts, headings, resource tables,
// the instance order and the flattening of legacy organisation usage.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

#include "commands/billing/billing.hpp"
#include "support/scoped_env.hpp"
#include "terminal/color.hpp"

namespace commands::billing {
namespace {

// 2026-03-15 12:00:00 UTC, the 31st of March 12:00 UTC and the 1st of April 00:00 UTC.
constexpr std::time_t kMidMarch = 1773576000;
// Noon UTC lies twelve hours before kApril1, so a clock 14 hours ahead of UTC already shows 02:00
// on 1 April at this instant.
constexpr std::time_t kMarch31Noon = 1774958400;
// The month boundary itself: this second belongs to April in UTC and kApril1 - 1 is the last
// second of March.
constexpr std::time_t kApril1 = 1775001600;

// The clock is fixed in the middle of a month, so no time zone offset on the machine running the
// test can move the present month away from March 2026.
TEST(BillingMonth, ParseMonthDate) {
  const std::time_t now = kMidMarch;
  struct Case {
    std::string text;
    bool ok;
    MonthDate want;
    std::string error;
  };
  // The rows go from absent text through accepted months and months that are too late to malformed
  // text. The last two have the right shape but no such month, and they get a different error that
  // quotes the text.
  const std::vector<Case> cases = {
      {"", true, {2026, 3}, ""},
      {"2014-06", true, {2014, 6}, ""},
      // The present month is accepted whatever the hour; only a later month is refused.
      {"2026-03", true, {2026, 3}, ""},
      {"2026-04", false, {}, "Invalid date: should not later than current month."},
      {"2027-01", false, {}, "Invalid date: should not later than current month."},
      {"2014-6", false, {}, "Invalid date format: should be 'YYYY-MM'."},
      {"14-06", false, {}, "Invalid date format: should be 'YYYY-MM'."},
      {"2014-06-01", false, {}, "Invalid date format: should be 'YYYY-MM'."},
      {"201406", false, {}, "Invalid date format: should be 'YYYY-MM'."},
      {" 2014-06", false, {}, "Invalid date format: should be 'YYYY-MM'."},
      {"2014-13", false, {}, "parsing time \"2014-13\": month out of range"},
      {"2014-00", false, {}, "parsing time \"2014-00\": month out of range"},
  };
  for (const auto& c : cases) {
    auto got = parseMonthDate(c.text, now);
    // The assertion has to come before got is read: the branches below use the value or the error
    // according to c.ok, and each is there only if has_value agrees with it.
    ASSERT_EQ(got.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got->Year, c.want.Year) << c.text;
      EXPECT_EQ(got->Month, c.want.Month) << c.text;
      // Formatting has to give back the text that was parsed. Empty text has nothing to give back,
      // so the month taken from now is expected instead.
      EXPECT_EQ(formattedMonthDate(*got), c.text.empty() ? "2026-03" : c.text);
    } else {
      EXPECT_EQ(got.error().Text(), c.error) << c.text;
    }
  }
}

TEST(BillingMonth, FutureMonthIsJudgedByItsFirstInstantInUTC) {
  // 14 hours east of UTC, at 02:00 on the 1st of April local time, April's first UTC instant still
  // lies ahead: -d naming April is a future month, while no -d is April, the local present month.
  {
    // In a POSIX TZ value the sign counts westwards, so UTC-14 means 14 hours ahead of UTC. Noon
    // on 31 March then reads 02:00 on 1 April.
    test_support::ScopedEnv tz("TZ", "UTC-14");
    // Makes the C library take up the TZ value just set before any local time is worked out.
    tzset();
    auto absent = parseMonthDate("", kMarch31Noon);
    ASSERT_TRUE(absent.has_value());
    EXPECT_EQ(formattedMonthDate(*absent), "2026-04");
    auto april = parseMonthDate("2026-04", kMarch31Noon);
    ASSERT_FALSE(april.has_value());
    EXPECT_EQ(april.error().Text(), "Invalid date: should not later than current month.");
    // March stays acceptable although the local month is already April, because a named month is
    // refused only when it starts after now.
    EXPECT_TRUE(parseMonthDate("2026-03", kMarch31Noon).has_value());
    // From that instant on the month is accepted.
    EXPECT_TRUE(parseMonthDate("2026-04", kApril1).has_value());
    // One second earlier the same text is refused, which fixes the boundary as inclusive: a month
    // counts from its first second.
    EXPECT_FALSE(parseMonthDate("2026-04", kApril1 - 1).has_value());
  }
  // Placed after the block, when tz is gone, so that the checks below don't go on using the zone
  // of the block.
  tzset();
  const MonthDate local = currentMonth();
  EXPECT_TRUE(isCurMonth(local));
  // The same month number a year earlier must not count as current, so the year has to be compared
  // as well as the month.
  EXPECT_FALSE(isCurMonth(MonthDate{local.Year - 1, local.Month}));
}

// Amounts get two decimals, no thousands separator, then a space and the currency.
TEST(BillingText, ChargesQuantitiesAndDays) {
  EXPECT_EQ(formattedCharge(0, "USD"), "0.00 USD");
  EXPECT_EQ(formattedCharge(12.5, "USD"), "12.50 USD");
  EXPECT_EQ(formattedCharge(1234.567, "USD"), "1234.57 USD");
  // Rounding to two decimals leaves zero but the sign survives, so a tiny credit reads -0.00.
  EXPECT_EQ(formattedCharge(-0.001, "USD"), "-0.00 USD");
  EXPECT_EQ(formattedCharge(-3, "EUR"), "-3.00 EUR");
  // The separating space is written even when the currency is empty.
  EXPECT_EQ(formattedCharge(1, ""), "1.00 ");
  EXPECT_EQ(formattedQuantity(1), "1.00");
  // The day in the value's own offset.
  EXPECT_EQ(formattedDay(jsonrec::Time{1404165600, 0, 7200}), "2014-07-01");  // 2014-06-30T22:00Z at +02:00
  // The same instant with offset 0 stays on 30 June at 22:00, while 7200 seconds more reach
  // midnight and so the next day.
  EXPECT_EQ(formattedDay(jsonrec::Time{1404165600, 0, 0}), "2014-06-30");
  EXPECT_EQ(monthName(MonthDate{2014, 6}), "June");
  EXPECT_EQ(monthName(MonthDate{2014, 12}), "December");
}

// Both helpers return text without a final newline, and their rules are 70 characters wide
// whatever the title.
TEST(BillingText, HeaderAndSubHeader) {
  // Colour is a setting that outlasts a call, so it is fixed first; otherwise colour codes could
  // get into the texts compared here.
  terminal::SetNoColor(true);
  const std::string eq(70, '='), dash(70, '-');
  EXPECT_EQ(header("Talvane Cloud Monthly Account Usage On June 2014"),
            eq + "\nTalvane Cloud Monthly Account Usage On June 2014\n" + eq);
  // A title longer than the rule is neither cut nor wrapped, and the rule doesn't grow with it.
  EXPECT_EQ(header(std::string(100, 'x')), eq + "\n" + std::string(100, 'x') + "\n" + eq);
  EXPECT_EQ(subHeader("Offer"), "Offer\n" + dash);
  terminal::SetNoColor(false);
  // With colour on, only the title is coloured; the dashes stay plain.
  EXPECT_EQ(subHeader("Offer"), terminal::HeaderColor("Offer") + "\n" + dash);
  // Turns colour off again so that tests run later in the same process don't inherit it.
  terminal::SetNoColor(true);
}

// Builds a plan from the three fields the table tests depend on; the others keep their defaults.
usagev4::Plan plan(std::string name, bool billable, std::vector<usagev4::Metric> usage) {
  usagev4::Plan p;
  p.PlanName = std::move(name);
  p.Billable = billable;
  p.Usage = std::move(usage);
  return p;
}

// The two zeta entries stand on either side of alpha. Sorting by name would put alpha first, and
// printing entry by entry would split zeta, so the expected order a, c, b comes only from grouping
// by first appearance.
TEST(BillingTables, ResourcesGroupByNameInOrderOfFirstAppearance) {
  terminal::SetNoColor(true);
  std::istringstream in;
  std::ostringstream out, err;
  auto ui = terminal::NewUI(in, out, err);
  usagev4::Metric gb{"m", "GB", 1, 2, 1};
  std::vector<usagev4::Resource> resources(3);
  resources[0].ResourceName = "zeta";
  resources[0].Plans = {plan("a", true, {gb}), plan("empty", true, {})};
  resources[1].ResourceName = "alpha";
  resources[1].Plans = {plan("b", true, {gb})};
  resources[2].ResourceName = "zeta";
  resources[2].Plans = {plan("c", true, {gb})};
  printResources(*ui, resources, "USD");
  const std::string text = out.str();
  const auto billable = text.find("Billable Resource Usage");
  // Must stop the test on failure, since substr throws when it is given npos as its start.
  ASSERT_NE(billable, std::string::npos);
  // Drops what was printed before the heading, so names in an earlier table can't satisfy the
  // order checks.
  const std::string detail = text.substr(billable);
  // One zeta group holding a and c, before alpha; the plan without metrics gives no row.
  EXPECT_LT(detail.find("zeta            a"), detail.find("zeta            c"));
  // Also catches a missing second zeta row: find would then give npos, the largest value, which is
  // never less than another position.
  EXPECT_LT(detail.find("zeta            c"), detail.find("alpha           b"));
  EXPECT_EQ(detail.find("empty"), std::string::npos);
  // Nothing non-billable: its section says the no-usage sentence.
  EXPECT_NE(text.find("Non Billable Resource Usage\n" + std::string(70, '-') +
                      "\nNo reported usage at the end of the billing cycle.\n\n"),
            std::string::npos);
}

usagev4::InstanceUsage inst(std::string resource, std::string region, std::string group, std::string org,
                            std::string space, std::string name) {
  usagev4::InstanceUsage i;
  i.ResourceName = std::move(resource);
  i.Region = std::move(region);
  i.GroupName = std::move(group);
  i.OrgName = std::move(org);
  i.SpaceName = std::move(space);
  i.InstanceName = std::move(name);
  return i;
}

// Instances are ordered by resource, region, group, organisation and space, in that order of
// weight. Comparison is by bytes, so capital B comes before a, and an empty field comes before a
// filled one.
TEST(BillingTables, SortInstancesUsage) {
  std::vector<usagev4::InstanceUsage> list = {
      inst("a", "us-south", "", "", "", "1"), inst("B", "us-south", "", "", "", "2"),
      inst("a", "eu-de", "", "", "", "3"),    inst("a", "eu-de", "g", "", "", "4"),
      inst("a", "eu-de", "", "o2", "", "5"),  inst("a", "eu-de", "", "o1", "s2", "6"),
      inst("a", "eu-de", "", "o1", "s1", "7"), inst("a", "eu-de", "", "o1", "s1", "8"),
  };
  sortInstancesUsage(list);
  std::string order;
  for (const auto& i : list) order += i.InstanceName;
  // Instance 2 leads through its resource B. Among the a entries in eu-de, 3 has no other field,
  // 7, 8 and 6 are in o1, 5 is in o2 and 4 has a group; 1 comes last through us-south. Instances 7
  // and 8 tie on all five fields and stay in input order.
  EXPECT_EQ(order, "23786541");
}

// Nested usage of organisation, space and resource becomes flat lists, in which entries without
// any units are dropped and entries from different spaces are not merged.
TEST(BillingLegacy, FlatteningOfOrgUsage) {
  usagev2::UnitUsage gb{"GB", "gb-id", 1, 2};
  usagev2::OrgUsage org;
  org.OrgName = "o";
  org.Region = "us-south";
  org.CurrencyCode = "USD";
  usagev2::SpaceUsage space;
  space.SpaceName = "dev";
  space.Applications = {{"a1", "app1", {{gb, "bp", {}}}}, {"a2", "idle", {}}};
  // Three container shapes: c1 has units only on its instance, c2 only on itself, and c3 has none
  // and must vanish.
  space.Containers = {{"c1", "cname", {{"i1", "inst1", "p", {gb}}}, {}},
                      {"c2", "cname2", {}, {gb}},
                      {"c3", "none", {}, {}}};
  space.Services = {{"s", "db", {{"si", "db1", "plan-1", {{gb, "", ""}}}}}, {"s2", "unused", {}}};
  // The same space is entered twice, so each expected count below is twice what one space yields.
  org.BillableUsage.Spaces = {space, space};
  const std::vector<usagev2::OrgUsage> usages{org};

  const auto apps = aggregatedRuntimesUsage(usages, true);
  ASSERT_EQ(apps.size(), 2u);  // the same app in two spaces; the app without units left out
  EXPECT_EQ(apps[0].instanceName, "app1");
  // The bp text beside the units is not carried over as a plan.
  EXPECT_EQ(apps[0].planID, "");
  EXPECT_EQ(apps[0].spaceName, "dev");
  EXPECT_EQ(apps[0].region, "us-south");
  ASSERT_EQ(apps[0].usage.size(), 1u);
  EXPECT_EQ(apps[0].usage[0].UnitID, "gb-id");

  const auto containers = aggregatedContainerUsage(usages, true);
  // c1 and c2 survive in each of the two spaces, which makes four; c3 is left out.
  ASSERT_EQ(containers.size(), 4u);
  EXPECT_EQ(containers[0].containerID, "c1");  // the ID, not the name
  ASSERT_EQ(containers[0].instances.size(), 1u);
  EXPECT_EQ(containers[0].instances[0].instanceName, "inst1");
  // The container instance was given p, yet its plan stays empty, unlike service instances, which
  // keep theirs.
  EXPECT_EQ(containers[0].instances[0].planID, "");
  EXPECT_TRUE(containers[0].overall.usage.empty());
  EXPECT_EQ(containers[1].containerID, "c2");
  EXPECT_EQ(containers[1].overall.usage.size(), 1u);

  const auto services = aggregatedServicesUsage(usages, true);
  // One offering with units in each of two spaces; the unused one is dropped.
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].serviceOfferingName, "db");
  ASSERT_EQ(services[0].instances.size(), 1u);
  EXPECT_EQ(services[0].instances[0].planID, "plan-1");

  // Only BillableUsage was filled in, so asking for the other side yields nothing.
  EXPECT_TRUE(aggregatedRuntimesUsage(usages, false).empty());
}

}  // namespace
}  // namespace commands::billing

namespace commands::billing {
namespace {

// Dates that were never set print as the first day of year 1, not as 1970, and formattedDay
// accepts such a value too.
TEST(BillingJSON, MissingDatesAreTheZeroTime) {
  const usagev4::Offer offer;
  EXPECT_EQ(offer.StartDate.String(), "0001-01-01T00:00:00Z");
  EXPECT_EQ(formattedDay(offer.ExpirationDate), "0001-01-01");
  const usagev4::Term term;
  EXPECT_EQ(term.EndDate.String(), "0001-01-01T00:00:00Z");
}

}  // namespace
}  // namespace commands::billing
