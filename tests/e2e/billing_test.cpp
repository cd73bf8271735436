// End-to-end runs of the billing commands against a fake usage service, resource manager and proxy.
#include <ctime>

#include "e2e/resource_fixture.hpp"

namespace resource_e2e {
namespace billing_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The unit name also yields the metric id, so "GB" gives "GB_ID". The rateable quantity repeats
// the plain quantity, which means a report reading either of the two prints the same number.
json metric(const std::string& unit, double quantity, double cost) {
  return json{{"metric", unit + "_ID"}, {"unit", unit}, {"quantity", quantity}, {"cost", cost}, {"rateable_quantity", quantity}};
}

// The plan's own cost is fixed at 1.5 whatever its metrics cost. The expected tables show metric
// costs instead, such as 2.35 for "lite", so code that printed the plan cost by mistake would fail
// the text comparisons.
json plan(const std::string& name, bool billable, const json& usage) {
  return json{{"plan_id", name + "-id"}, {"plan_name", name}, {"pricing_region", "us-south"},
              {"billable", billable},   {"cost", 1.5},          {"usage", usage}};
}

json resource(const std::string& name, double billable, double nonBillable, const json& plans) {
  return json{{"resource_id", name + "-id"}, {"resource_name", name}, {"billable_cost", billable},
              {"non_billable_cost", nonBillable}, {"plans", plans}};
}

// Two resources; "cloudant" twice so its plans share one group.
json resources() {
  // The values probe formatting as well: 2.345 has to print as 2.35, and 1234.567 as 1234.57 with
  // no thousands separator. The kafka metric that costs 0 must still get its row. Any change here
  // has to be carried into kResourceSections, which spells out the rendered result.
  return json::array({resource("cloudant", 12.5, 0, json::array({plan("lite", true, json::array({metric("GB", 1, 2.345)}))})),
                      resource("kafka", 0, 3, json::array({plan("std", false, json::array({metric("HOURS", 10, 3), metric("GB", 0.5, 0)}))})),
                      resource("cloudant", 1, 0, json::array({plan("large", true, json::array({metric("GB", 2, 1234.567)}))}))});
}

// Uses local time, because the command takes its default month from the local clock too; UTC could
// name a different month near a month boundary. The result has the form the -d flag takes, such as
// "2014-06".
std::string thisMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m", &local);
  return buf;
}

// Gives the nearest month that the date check must refuse as lying in the future. Like thisMonth()
// it works in local time, so both helpers agree on what the present month is.
std::string nextMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0, so adding 2 gives the following month counted from 1: June is 5 and
  // becomes 7.
  int year = local.tm_year + 1900, month = local.tm_mon + 2;
  // December is 11 and becomes 13, which has to wrap to January of the next year.
  if (month == 13) month = 1, ++year;
  // Months below 10 need the padding zero, as "2014-7" would be refused for its format and the
  // future-date check would not be reached.
  return std::to_string(year) + (month < 10 ? "-0" : "-") + std::to_string(month);
}

// Expected text for resources(), shared by the account, resource group and organisation reports.
// The summary keeps three rows in service order and doesn't merge the two "cloudant" entries. The
// plan's billable flag decides which detail table a plan lands in. Columns are as wide as their
// widest cell plus three spaces, so a longer name in the data shifts the whole column.
constexpr const char* kResourceSections =
    "Resource Usage Summary\n"
    "----------------------------------------------------------------------\n"
    "Type       Billable Charges   Non Billable Charges\n"
    "cloudant   12.50 USD          0.00 USD\n"
    "kafka      0.00 USD           3.00 USD\n"
    "cloudant   1.00 USD           0.00 USD\n"
    "\n"
    "Billable Resource Usage\n"
    "----------------------------------------------------------------------\n"
    "Resource Type   Plan    Unit   Usage   Charges\n"
    "cloudant        lite    GB     1.00    2.35 USD\n"
    "cloudant        large   GB     2.00    1234.57 USD\n"
    "\n"
    "Non Billable Resource Usage\n"
    "----------------------------------------------------------------------\n"
    "Resource Type   Plan   Unit    Usage   Charges\n"
    "kafka           std    HOURS   10.00   3.00 USD\n"
    "kafka           std    GB      0.50    0.00 USD\n"
    "\n";

// Expected text for an empty resource list: the three headings stay, and the sentence stands under
// each in place of a table.
constexpr const char* kNoUsageSections =
    "Resource Usage Summary\n"
    "----------------------------------------------------------------------\n"
    "No reported usage at the end of the billing cycle.\n"
    "\n"
    "Billable Resource Usage\n"
    "----------------------------------------------------------------------\n"
    "No reported usage at the end of the billing cycle.\n"
    "\n"
    "Non Billable Resource Usage\n"
    "----------------------------------------------------------------------\n"
    "No reported usage at the end of the billing cycle.\n"
    "\n";

// A std::string and not a char pointer, so that the expected texts can be joined with + to string
// literals on both sides.
const std::string kRule(70, '=');

// Fixture for the commands that talk to the /v4 usage service. A test registers replies on
// server_, runs a command through billing(), then compares the output and, where it matters, the
// recorded requests. Both server_ and cli_ come from the base fixture.
class Billing : public ResourceE2E {
 protected:
  // The three services share one fake server, so replies are told apart by method and path alone,
  // and a single request log shows the order of calls across services.
  Billing() {
    for (const char* name : {"USAGE_V4_ENDPOINT", "ZIDO_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT"}) {
      cli_.SetEnv(name, server_.URL());
    }
  }

  // Takes the arguments by value because it puts "billing" in front of them: {"org-usage", "shop"}
  // runs as "billing org-usage shop". Tests can go on using their own vector unchanged.
  test_support::ProcessResult billing(std::vector<std::string> args) {
    args.insert(args.begin(), "billing");
    return cli_.Run(args, "");
  }

  // Replaces one top-level key of the stored configuration and keeps the others. The file must
  // already exist and hold valid JSON, or the parse throws. The change counts for commands run
  // afterwards, so call it before billing().
  void setCore(const std::string& key, const json& value) {
    auto path = cli_.ConfigHome() / "config.json";
    // The temporary input stream is gone at the end of this statement, so the file is closed
    // before the write below truncates it.
    json core = json::parse(std::ifstream(path));
    core[key] = value;
    // This stream is a temporary too: it is flushed and closed when the statement ends, so the
    // next command finds the complete file.
    std::ofstream(path) << core.dump();
  }

  // Account summary in EUR, whereas accountUsage() is in USD, so a text report that took the
  // currency from the wrong reply would be caught. The subscription has two terms and must give
  // two rows under the one id "sub-1", each with the term's total of 250 and not the amount of
  // 500. Lists are wrapped in json::array because a bare brace list of string-keyed pairs would
  // turn into an object.
  json summary() const {
    return json{{"account_id", kAccountGUID},
                {"month", "2014-06"},
                {"billing_currency_code", "EUR"},
                {"billing_country_code", "DEU"},
                {"resources", {{"billable_cost", 13.5}, {"non_billable_cost", 3}}},
                {"offers", json::array({{{"offer_id", "offer-1"},
                                         {"credits_total", 100},
                                         {"offer_template", "tmpl"},
                                         {"valid_from", "2014-06-01T00:00:00Z"},
                                         {"expires_on", "2014-07-30T23:00:00+02:00"},
                                         {"credits", {{"starting_balance", 100}, {"used", 25.5}, {"balance", 74.5}}}}})},
                {"subscription",
                 {{"overage", 0},
                  {"subscriptions",
                   json::array({{{"subscription_id", "sub-1"},
                                 {"type", "PAYG"},
                                 {"subscription_amount", 500},
                                 {"start", "2014-01-01T00:00:00Z"},
                                 {"end", "2015-01-01T00:00:00Z"},
                                 {"credits_total", 500},
                                 {"charge_agreement_number", "can"},
                                 {"terms", json::array({{{"start", "2014-01-01T00:00:00Z"},
                                                         {"end", "2014-06-30T00:00:00Z"},
                                                         {"credits", {{"starting_balance", 250}, {"used", 10}, {"balance", 240}, {"total", 250}}}},
                                                        {{"start", "2014-07-01T00:00:00Z"},
                                                         {"end", "2014-12-31T00:00:00Z"},
                                                         {"credits", {{"starting_balance", 250}, {"used", 0}, {"balance", 250}, {"total", 250}}}}})}}})}}},
                {"support", json::array({{{"cost", 20}, {"type", "BASIC"}, {"overage", 1.25}}})}};
  }
  json accountUsage() const {
    return json{{"account_id", kAccountGUID}, {"pricing_country", "USA"}, {"currency_code", "USD"},
                {"month", "2014-06"}, {"resources", resources()}};
  }
  // Registers both replies that a public account-usage run needs. The month only picks the paths;
  // the bodies keep "2014-06" whatever is passed.
  void serveAccount(const std::string& month = "2014-06") {
    server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/summary/" + month, JSONReply(summary()));
    server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/usage/" + month, JSONReply(accountUsage()));
  }
};

// Compares the whole text report, so headings, column widths, row order and blank lines are all
// pinned down.
TEST_F(Billing, AccountUsageTextReport) {
  serveAccount();
  // The extra argument "stray" must be ignored: account-usage takes no name and still exits with
  // 0.
  auto r = billing({"account-usage", "-d", "2014-06", "stray"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Trimmed(r.out),
            "Retrieving usage for account My Account...\n"
            "OK\n"
            "\n" +
                kRule + "\nTalvane Cloud Monthly Account Usage On June 2014\n" + kRule + "\n\n" + kResourceSections +
                "Subscription\n"
                "----------------------------------------------------------------------\n"
                "Subscription   Start Date   End Date     Total        Starting Balance   Balance Used   Remaining Balance\n"
                "sub-1          2014-01-01   2014-06-30   250.00 EUR   250.00 EUR         10.00 EUR      240.00 EUR\n"
                "sub-1          2014-07-01   2014-12-31   250.00 EUR   250.00 EUR         0.00 EUR       250.00 EUR\n"
                "\n"
                "Offer\n"
                "----------------------------------------------------------------------\n"
                "Offer     Start Date   Expiration Date   Starting Balance   Balance Used   Remaining Balance\n"
                "offer-1   2014-06-01   2014-07-30        100.00 EUR         25.50 EUR      74.50 EUR\n"
                "\n"
                "Support\n"
                "----------------------------------------------------------------------\n"
                "Type    Charges     Overage\n"
                "BASIC   20.00 EUR   1.25 EUR\n"
                "\n");
  // Exactly two requests, the summary before the usage. The order matters because a failing
  // summary has to stop the run before the usage is fetched.
  const auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Path, "/v4/accounts/acc-guid/summary/2014-06");
  EXPECT_EQ(sent[1].Path, "/v4/accounts/acc-guid/usage/2014-06");
}

TEST_F(Billing, AccountUsageJSONAndItsFlags) {
  serveAccount();
  // The short flag and the --output form must give the same result, so both go through the same
  // checks.
  for (const auto& form : std::vector<std::vector<std::string>>{{"--json"}, {"--output", "json"}}) {
    std::vector<std::string> args{"account-usage", "-d", "2014-06"};
    args.insert(args.end(), form.begin(), form.end());
    auto r = billing(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json got = json::parse(r.out);
    // Comparing parsed values ignores whitespace, which is why the raw text is examined separately
    // below.
    EXPECT_EQ(got, (json{{"Summary", summary()}, {"Usage", accountUsage()}}));
    // The first 17 characters fix the indent at four spaces and put "Summary" ahead of "Usage".
    EXPECT_EQ(r.out.substr(0, 17), "{\n    \"Summary\": ");
    // Key order as the records declare it; times in their own offset.
    EXPECT_LT(r.out.find("\"account_id\""), r.out.find("\"billing_currency_code\""));
    EXPECT_THAT(r.out, HasSubstr("\"expires_on\": \"2014-07-30T23:00:00+02:00\""));
  }

  // One refused call: the arguments added after "account-usage", the exit code, and a part of the
  // message that must appear.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  // Wrong use of the output flags exits with 2, a bad date with 1. "--json=false" still conflicts
  // with --output, so it is the presence of the flag that counts and not its value. "2014-13" has
  // the right shape and is refused later, with a message about the month and not the format.
  const std::vector<Case> cases = {
      {{"--json", "--output", "json"}, 2, "Cannot specify both --json and output format (--output)."},
      {{"--json=false", "--output", "json"}, 2, "Cannot specify both --json and output format (--output)."},
      {{"--output", "yaml"}, 2, "Invalid output format, only JSON is supported now."},
      {{"-d", "2014-6"}, 1, "Invalid date format: should be 'YYYY-MM'."},
      {{"-d", "2014-06-01"}, 1, "Invalid date format: should be 'YYYY-MM'."},
      {{"-d", "2014-13"}, 1, "month out of range"},
      {{"-d", nextMonth()}, 1, "Invalid date: should not later than current month."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"account-usage"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = billing(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    // Both streams are joined, so the check doesn't depend on which of them carries the message.
    EXPECT_THAT(r.err + r.out, HasSubstr(c.err)) << c.args.back();
  }
}

// A list missing from the reply must come out as null and an empty one as [], so someone reading
// the JSON can tell the two apart. "offers" and "resources" are removed here, while "support" is
// present but empty.
TEST_F(Billing, ListsTheServiceLeftOutAreNullAndEmptyOnesStayEmpty) {
  json sparse = summary();
  sparse.erase("offers");
  sparse["support"] = json::array();
  json usage = accountUsage();
  usage.erase("resources");
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/summary/2014-06", JSONReply(sparse));
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/usage/2014-06", JSONReply(usage));
  auto r = billing({"account-usage", "-d", "2014-06", "--output", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json got = json::parse(r.out);
  // got is const, so indexing can't insert a null by itself: the key has to be written out with a
  // null value.
  EXPECT_TRUE(got["Summary"]["offers"].is_null()) << r.out;
  EXPECT_EQ(got["Summary"]["support"], json::array()) << r.out;
  EXPECT_TRUE(got["Usage"]["resources"].is_null()) << r.out;
  // The untouched subscription guards against the sparse reply upsetting the fields next to it.
  EXPECT_EQ(got["Summary"]["subscription"]["subscriptions"].size(), 1u) << r.out;
}

// Covers the default month, a report without any data, and a summary request that fails.
TEST_F(Billing, AccountUsagePresentMonthAndFailures) {
  // No -d: the present month in local time; no subscription, offer or support headings.
  const std::string month = thisMonth();
  json bare = summary();
  bare["offers"] = json::array();
  bare["support"] = json::array();
  bare["subscription"]["subscriptions"] = json::array();
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/summary/" + month, JSONReply(bare));
  json empty = accountUsage();
  empty["resources"] = json::array();
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/usage/" + month, JSONReply(empty));
  // The run with the month spelled out comes first and serves as the reference; the run without -d
  // must then print exactly the same.
  auto r = billing({"account-usage", "-d", month});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Ending on the no-usage sections proves that nothing follows them, so the empty lists produce
  // no headings of their own.
  EXPECT_THAT(Trimmed(r.out), ::testing::EndsWith("\n\n" + std::string(kNoUsageSections)));
  auto absent = billing({"account-usage"});
  ASSERT_EQ(absent.exitCode, 0) << absent.err;
  EXPECT_EQ(absent.out, r.out);

  // A failing summary: the usage is not asked.
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/summary/2014-05",
                JSONReply(json{{"errors", json::array({{{"message", "no access"}, {"code", "403"}}})}}, 403));
  auto failed = billing({"account-usage", "-d", "2014-05"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_THAT(failed.err, HasSubstr("Could not get account usage summary. Error: "));
  EXPECT_THAT(failed.err, HasSubstr("no access"));
  EXPECT_TRUE(requests("GET", std::string("/v4/accounts/") + kAccountGUID + "/usage/2014-05").empty());
  // The progress line is out before the first request, but "OK" must not follow when that request
  // fails.
  EXPECT_EQ(Trimmed(failed.out), "Retrieving usage for account My Account...\n");
}

// No replies are registered here, as these commands have to stop before they reach a service. What
// differs between them is which check comes first, and the exit code tells: 1 for an unmet
// precondition, 2 for wrong usage.
TEST_F(Billing, RequirementSetsPerCloudType) {
  // Legacy account usage wants a logged-in public Cloud Foundry; the preconditions come before the flag conflict.
  setCore("CloudType", "dedicated");
  // An empty account object stands for having no account targeted, and it stays in force for the
  // rest of the test.
  setCore("Account", json::object());
  // The same clashing flags exit with 1 here and with 2 for org-usage below, under the same
  // configuration.
  auto legacy = billing({"account-usage", "--json", "--output", "json"});
  EXPECT_EQ(legacy.exitCode, 1);
  EXPECT_THAT(legacy.err, HasSubstr("No account targeted"));
  // Org usage checks the flag conflict first.
  auto conflict = billing({"org-usage", "o", "--json", "--output", "json"});
  EXPECT_EQ(conflict.exitCode, 2);
  EXPECT_THAT(conflict.err, HasSubstr("Cannot specify both"));
  for (const char* cmd : {"resource-group-usage", "resource-instances-usage"}) {
    std::vector<std::string> args{cmd};
    // resource-group-usage needs a name; without one it would fail as a usage error with exit code
    // 2 and the precondition would go untested.
    if (std::string(cmd) == "resource-group-usage") args.push_back("dev");
    auto r = billing(args);
    EXPECT_EQ(r.exitCode, 1) << cmd;
    EXPECT_TRUE(server_.Requests().empty()) << cmd;
  }
  // Usage errors come first for the commands that take a name, even on another cloud.
  auto noName = billing({"resource-group-usage"});
  // A missing name and a surplus one are both usage errors, so the command doesn't quietly take
  // the first of two.
  EXPECT_EQ(noName.exitCode, 2);
  auto twoNames = billing({"org-usage", "a", "b"});
  EXPECT_EQ(twoNames.exitCode, 2);
}

// Names are matched by exact case: "dev" finds g1 and g3 but not "Dev", which is g2 and has no
// usage reply registered. Both matches must be reported, in the order the service lists them.
TEST_F(Billing, ResourceGroupUsageOfTwoGroupsOfOneName) {
  server_.Route("GET", "/v1/resource_groups",
                JSONReply(json{{"resources", json::array({{{"id", "g1"}, {"name", "dev"}, {"account_id", kAccountGUID}},
                                                          {{"id", "g2"}, {"name", "Dev"}, {"account_id", kAccountGUID}},
                                                          {{"id", "g3"}, {"name", "dev"}, {"account_id", kAccountGUID}}})}}));
  auto groupUsage = [](const std::string& id, const json& res) {
    return json{{"account_id", kAccountGUID}, {"resource_group_id", id}, {"resource_group_name", "dev"},
                {"pricing_country", "USA"}, {"currency_code", "USD"}, {"month", "2014-06"}, {"resources", res}};
  };
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/resource_groups/g1/usage/2014-06",
                JSONReply(groupUsage("g1", resources())));
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/resource_groups/g3/usage/2014-06",
                JSONReply(groupUsage("g3", json::array())));
  auto r = billing({"resource-group-usage", "dev", "-d", "2014-06"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The two groups share a name, so the id in the heading is what tells the sections apart. g3 has
  // no resources and shows the no-usage text under its own heading.
  EXPECT_EQ(Trimmed(r.out), "Retrieving usage for resource group dev under account My Account...\nOK\n\n" + kRule +
                                "\nTalvane Cloud Monthly Resource Group Usage On June 2014\n" + kRule + "\n\n" +
                                "Resource Group dev (ID g1)\n\n" + kResourceSections +
                                "Resource Group dev (ID g3)\n\n" + kNoUsageSections);
  // The lookup has to be limited to the targeted account.
  EXPECT_EQ(requests("GET", "/v1/resource_groups").back().Query, "account_id=acc-guid");

  // The output format is accepted in upper case as well. The result is an array with one record
  // per matching group.
  auto asJSON = billing({"resource-group-usage", "dev", "-d", "2014-06", "--output", "JSON"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  EXPECT_EQ(json::parse(asJSON.out), json::array({groupUsage("g1", resources()), groupUsage("g3", json::array())}));

  // "DEV" differs from the three listed names in case alone and must count as not found.
  auto missing = billing({"resource-group-usage", "DEV"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Resource group DEV was not found."));

  // The second group failing: only the failure after the progress line.
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/resource_groups/g3/usage/2014-05",
                JSONReply(json{{"errors", json::array({{{"message", "boom"}, {"code", "500"}}})}}, 500));
  server_.Route("GET", std::string("/v4/accounts/") + kAccountGUID + "/resource_groups/g1/usage/2014-05",
                JSONReply(groupUsage("g1", resources())));
  // g1 answers and g3 fails, yet nothing of g1 may appear: the usage of the matching groups has to
  // be gathered before any of the report is printed.
  auto failed = billing({"resource-group-usage", "dev", "-d", "2014-05"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(Trimmed(failed.out), "Retrieving usage for resource group dev under account My Account...\n");
  EXPECT_THAT(failed.err, HasSubstr("Could not get resource group usage data. Error: "));
}

// An instance belongs either to a resource group or to an organisation. With an empty group the
// organisation name becomes "org", otherwise it stays empty; the text report picks its lines by
// this. Ids come from the names, so "i1" gives "i1-id".
json instance(const std::string& name, const std::string& resourceName, const std::string& region, bool billable,
              const std::string& group, const json& usage) {
  return json{{"account_id", kAccountGUID}, {"resource_instance_id", name + "-id"}, {"resource_instance_name", name},
              {"resource_id", resourceName + "-id"}, {"resource_name", resourceName}, {"plan_id", "p"},
              {"plan_name", "lite"}, {"region", region}, {"resource_group_id", group.empty() ? "" : group + "-id"},
              {"resource_group_name", group}, {"organization_id", ""}, {"organization_name", group.empty() ? "org" : ""},
              {"space_id", ""}, {"space_name", ""}, {"consumer_id", ""}, {"pricing_json", ""},
              {"pricing_country", "USA"}, {"currency_code", "USD"}, {"billable", billable}, {"usage", usage},
              {"month", "2014-06"}};
}

// Three instances over two pages, chosen so that the arrival order, the printed order and the
// billable split all differ.
TEST_F(Billing, ResourceInstancesUsagePagesSortsAndSplits) {
  const std::string path = std::string("/v4/accounts/") + kAccountGUID + "/resource_instances/usage/2014-06";
  const json first = json::array({instance("i1", "b-db", "us-south", true, "dev", json::array({metric("GB", 1, 2), metric("HOURS", 3, 4)})),
                                  instance("i2", "B-db", "us-south", false, "", json::array())});
  const json second = json::array({instance("i3", "b-db", "eu-de", true, "", json::array({metric("GB", 0.25, 0.5)}))});
  // One route serves both pages and looks at the query to choose. The first reply links to the
  // second through "next", and a client that didn't follow the link would miss i3. Capturing by
  // copy gives the handler its own data.
  server_.Route("GET", path, [=](const RecordedRequest& req) {
    if (req.Query.find("_start=2") != std::string::npos) return JSONReply(json{{"resources", second}});
    return JSONReply(json{{"resources", first}, {"next", {{"href", path + "?_names=true&_start=2"}}}});
  });
  // A stray argument is ignored here too.
  auto r = billing({"resource-instances-usage", "-d", "2014-06", "extra"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // i3 arrived on the last page but prints before i1, so sorting has to wait until the pages are
  // joined. i1 has a group and shows it; i2 and i3 have none and show Org and Space. The second
  // metric of i1 leaves the label blank, and i2 without metrics has no Unit line. Label width is
  // worked out per part: "Resource Group" makes it 14 + 3 = 17 above, "Resource Type" 13 + 3 = 16
  // below.
  EXPECT_EQ(Trimmed(r.out),
            "Retrieving resource instances usage under account My Account on 2014-06..\n"
            "OK\n"
            "\n"
            "Billable Usage\n"
            "----------------------------------------------------------------------\n"
            "                            Usage   Charges\n"
            "Instance         i3\n"
            "Resource Type    b-db\n"
            "Plan             lite\n"
            "Region           eu-de\n"
            "Org              org\n"
            "Space\n"
            "Unit             GB         0.25    0.50 USD\n"
            "\n"
            "Instance         i1\n"
            "Resource Type    b-db\n"
            "Plan             lite\n"
            "Region           us-south\n"
            "Resource Group   dev\n"
            "Unit             GB         1.00    2.00 USD\n"
            "                 HOURS      3.00    4.00 USD\n"
            "\n"
            "\n"
            "Non Billable Usage\n"
            "----------------------------------------------------------------------\n"
            "                           Usage   Charges\n"
            "Instance        i2\n"
            "Resource Type   B-db\n"
            "Plan            lite\n"
            "Region          us-south\n"
            "Org             org\n"
            "Space\n"
            "\n"
            "\n");

  // JSON keeps the service's order and mixes the parts.
  auto asJSON = billing({"resource-instances-usage", "-d", "2014-06", "--json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  // Expected order is i1, i2, i3: the first page followed by the second, with the non-billable i2
  // left in its place.
  json all = first;
  all.push_back(second[0]);
  EXPECT_EQ(json::parse(asJSON.out), all);

  // The two filters exclude each other. The command exits with 1 and just the message, and the
  // check for "USAGE:" makes sure that the help text isn't printed along with it.
  auto both = billing({"resource-instances-usage", "-o", "org", "-g", "dev"});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_THAT(both.err, HasSubstr("Incorrect usage. Cannot specify both org(-o) and resource group(-g)."));
  EXPECT_THAT(both.out + both.err, Not(HasSubstr("USAGE:")));
}

// An empty result differs from the account report: the text has the sentence once and no headings,
// and the JSON is null and not an empty array.
TEST_F(Billing, ResourceInstancesUsageEmptyAndFailingPage) {
  const std::string path = std::string("/v4/accounts/") + kAccountGUID + "/resource_instances/usage/2014-04";
  server_.Route("GET", path, JSONReply(json{{"resources", json::array()}}));
  auto asJSON = billing({"resource-instances-usage", "-d", "2014-04", "--output", "json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  // The exact match also shows that JSON mode keeps the progress line out of standard output, so
  // the output can be parsed as it is.
  EXPECT_EQ(asJSON.out, "null\n");
  auto text = billing({"resource-instances-usage", "-d", "2014-04"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(Trimmed(text.out),
            "Retrieving resource instances usage under account My Account on 2014-04..\nOK\n\n"
            "No reported usage at the end of the billing cycle.\n\n");

  const std::string failing = std::string("/v4/accounts/") + kAccountGUID + "/resource_instances/usage/2014-03";
  // The first page succeeds and links on, the second answers with 500, so the failure comes when
  // one instance is already in hand.
  server_.Route("GET", failing, [=](const RecordedRequest& req) {
    if (req.Query.find("_start=1") != std::string::npos) {
      return JSONReply(json{{"errors", json::array({{{"message", "page gone"}, {"code", "500"}}})}}, 500);
    }
    return JSONReply(json{{"resources", json::array({instance("i1", "db", "us-south", true, "", json::array())})},
                          {"next", {{"href", failing + "?_names=true&_start=1"}}}});
  });
  auto failed = billing({"resource-instances-usage", "-d", "2014-03", "--json"});
  EXPECT_EQ(failed.exitCode, 1);
  // A partial list would look complete to a script, so a failing page must leave standard output
  // empty.
  EXPECT_EQ(failed.out, "");
  EXPECT_THAT(failed.err, HasSubstr("page gone"));
}

// Two organisations named "shop" in different regions. One run covers looking up the name, finding
// the owning account, and fetching the usage of each organisation.
TEST_F(Billing, OrgUsageOfOneNameInTwoRegions) {
  auto org = [](const std::string& guid, const std::string& region) {
    return json{{"metadata", {{"guid", guid}}}, {"entity", {{"name", "shop"}, {"region", region}}}};
  };
  server_.Route("GET", "/v2/organizations",
                JSONReply(json{{"total_results", 2}, {"resources", json::array({org("o1", "us-south"), org("o2", "eu-de")})}}));
  // The owner found here takes the place of the targeted account: the usage paths below start with
  // owner-acc.
  server_.Route("POST", "/coe/v2/getaccounts",
                JSONReply(json{{"resources", json::array({{{"metadata", {{"guid", "owner-acc"}}},
                                                           {"entity", {{"name", "Owner"}}}}})}}));
  auto orgUsage = [](const std::string& id, const json& res) {
    return json{{"account_id", "owner-acc"}, {"organization_id", id}, {"organization_name", "shop"},
                {"pricing_country", "USA"}, {"currency_code", "USD"}, {"month", "2014-06"}, {"resources", res}};
  };
  // The organisation is addressed as region and guid joined by a colon, here "us-south:o1".
  server_.Route("GET", "/v4/accounts/owner-acc/organizations/us-south:o1/usage/2014-06",
                JSONReply(orgUsage("us-south:o1", resources())));
  // An organisation id that does not split in two gives an empty region.
  server_.Route("GET", "/v4/accounts/owner-acc/organizations/eu-de:o2/usage/2014-06",
                JSONReply(orgUsage("o2", json::array({resource("kafka", 0, 3, json::array())}))));
  auto r = billing({"org-usage", "shop", "-d", "2014-06"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The region in the heading comes from the organisation id in the usage reply, not from the
  // lookup: o2 was listed under eu-de, yet its heading is blank after REGION. Its kafka resource
  // has a total but no plans, so it gets a summary row while both detail sections say there is no
  // usage.
  EXPECT_EQ(Trimmed(r.out),
            "Retrieving usage for org shop...\nOK\n\n" + kRule + "\nTalvane Cloud Monthly Organization Usage On June 2014\n" +
                kRule + "\n\nORG shop | REGION us-south\n\n" + kResourceSections +
                "ORG shop | REGION\n\n"
                "Resource Usage Summary\n"
                "----------------------------------------------------------------------\n"
                "Type    Billable Charges   Non Billable Charges\n"
                "kafka   0.00 USD           3.00 USD\n"
                "\n"
                "Billable Resource Usage\n"
                "----------------------------------------------------------------------\n"
                "No reported usage at the end of the billing cycle.\n"
                "\n"
                "Non Billable Resource Usage\n"
                "----------------------------------------------------------------------\n"
                "No reported usage at the end of the billing cycle.\n"
                "\n");
  const auto lookups = requests("GET", "/v2/organizations");
  ASSERT_FALSE(lookups.empty());
  // Without a region given, the search has to span all regions, or the second "shop" would be
  // missed.
  EXPECT_THAT(lookups.front().Query, HasSubstr("region=all"));
  const auto accountQuery = requests("POST", "/coe/v2/getaccounts");
  // The owner is asked for once, with the first organisation alone, and the answer is used for
  // both.
  ASSERT_EQ(accountQuery.size(), 1u);
  EXPECT_EQ(json::parse(accountQuery[0].Body),
            (json{{"organizations_region", json::array({{{"guid", "o1"}, {"region", "us-south"}}})}}));

  auto asJSON = billing({"org-usage", "shop", "-d", "2014-06", "--json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  EXPECT_EQ(json::parse(asJSON.out),
            json::array({orgUsage("us-south:o1", resources()),
                         orgUsage("o2", json::array({resource("kafka", 0, 3, json::array())}))}));

  // The second organisation failing: its error, nothing of the report.
  server_.Route("GET", "/v4/accounts/owner-acc/organizations/eu-de:o2/usage/2014-05",
                JSONReply(json{{"errors", json::array({{{"message", "gone"}, {"code", "500"}}})}}, 500));
  server_.Route("GET", "/v4/accounts/owner-acc/organizations/us-south:o1/usage/2014-05",
                JSONReply(orgUsage("us-south:o1", resources())));
  auto failed = billing({"org-usage", "shop", "-d", "2014-05", "--output", "json"});
  EXPECT_EQ(failed.exitCode, 1);
  // o1 has a valid reply for this month, but since o2 fails the JSON output has to stay empty.
  EXPECT_EQ(failed.out, "");
  // The error reply names no region, so the 'eu-de' in this message can only come from the lookup.
  EXPECT_THAT(failed.err, HasSubstr("Could not get usage data for org 'shop' in region 'eu-de'.Error: "));

  // Registering the path again relies on the newer reply taking over from the earlier one.
  server_.Route("GET", "/v2/organizations", JSONReply(json{{"total_results", 0}, {"resources", json::array()}}));
  auto missing = billing({"org-usage", "nope"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Org 'nope' was not found."));
}

// The legacy rated-usage service has no endpoint override: an API endpoint without a dot makes every
// derived endpoint that host, here the HTTPS fake on loopback.
class LegacyBilling : public Billing {
 protected:
  // The fake starts in the initialiser list, so its port is known when the body writes it into the
  // configuration. The base fixture is built earlier still, which setCore() needs.
  LegacyBilling() : legacy_(FakeServer::Scheme::HTTPS) {
    setCore("CloudType", "dedicated");
    setCore("APIEndpoint", "https://localhost:" + std::to_string(legacy_.Port()));
    setCore("SSLDisabled", true);
  }
  // Kept apart from server_, so a test can show that the legacy path leaves the other services
  // alone.
  FakeServer legacy_;
};

// The legacy service names its fields differently from metric(): the id is under "unitId" and
// there is no rateable quantity.
json unit(const std::string& name, double quantity, double cost) {
  return json{{"unit", name}, {"unitId", name + "_ID"}, {"quantity", quantity}, {"cost", cost}};
}

// With withBillable false the usage lists are empty but the summary still carries costs such as
// 1.5 and 10.5. The no-usage sentence must therefore follow from the lists and not from the
// totals.
json legacyUsage(bool withBillable) {
  // The same two plans go under runtimes, containers and services, so that the report's different
  // handling shows: runtimes and containers print the first plan alone, services print both.
  const json twoPlans = json::array({{{"id", "p1"}, {"name", "first"}, {"usage", json::array({unit("GB-HOURS", 2, 1.5)})}},
                                     {{"id", "p2"}, {"name", "second"}, {"usage", json::array({unit("HOURS", 1, 9)})}}});
  json billable{{"runtimes", json::array({{{"id", "rt-id"}, {"name", "node"}, {"plans", twoPlans}}})},
                {"containers", json::array({{{"id", "ctr-id"}, {"name", "ctr"}, {"plans", twoPlans}}})},
                {"services", json::array({{{"id", "svc-id"}, {"name", "db"}, {"plans", twoPlans}}})}};
  json empty{{"runtimes", json::array()}, {"containers", json::array()}, {"services", json::array()}};
  // The costs match what gets printed: 1.5 is the first plan, 10.5 is 1.5 + 9 for the two service
  // plans. The third-party cost of 7 and the support cost of 0 must give no row in the text
  // summary.
  auto summary = [](double support, double subscription) {
    return json{{"runtime_cost", 1.5}, {"services_cost", 10.5}, {"containers_cost", 1.5}, {"third_party_services_cost", 7},
                {"support", {{"cost", support}, {"type", "basic"}, {"overage", {{"cost", 0}, {"quantity", 0}}}}},
                {"subscription", {{"cost", subscription}, {"overage", {{"cost", 0}, {"quantity", 0}}}}}};
  };
  return json{{"id", kAccountGUID},
              {"billable_usage", withBillable ? billable : empty},
              {"non_billable_usage", empty},
              {"currency_code", "USD"},
              {"country_code", "USA"},
              {"summary", {{"billable_usage", summary(0, 5)}, {"non_billable_usage", summary(0, 0)}}}};
}

// A dedicated cloud takes account usage from the metering path in a single reply, with sections of
// its own.
TEST_F(LegacyBilling, AccountUsageFromTheRatedUsageService) {
  legacy_.Route("GET", std::string("/v2/metering/accounts/") + kAccountGUID + "/usage/2014-06",
                JSONReply(legacyUsage(true)));
  auto r = billing({"account-usage", "-d", "2014-06"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Runtimes and services are listed by name ("node", "db"), containers by id ("ctr-id").
  // Non-billable usage is empty and gets no section, although its summary holds non-zero costs.
  EXPECT_EQ(Trimmed(r.out),
            "Retrieving usage for account My Account...\nOK\n\n" + kRule +
                "\nTalvane Cloud Monthly Account Usage On June 2014\n" + kRule + "\n\n" +
                "Billable Usage Summary\n"
                "----------------------------------------------------------------------\n"
                "Type           Charges\n"
                "Runtimes       1.50 USD\n"
                "Containers     1.50 USD\n"
                "Services       10.50 USD\n"
                "Subscription   5.00 USD\n"
                "\n"
                "Billable Runtime Usage\n"
                "----------------------------------------------------------------------\n"
                "Item   Unit       Usage   Charges\n"
                "node   GB-HOURS   2.00    1.50 USD\n"
                "\n"
                "Billable Container Usage\n"
                "----------------------------------------------------------------------\n"
                "Item     Unit       Usage   Charges\n"
                "ctr-id   GB-HOURS   2.00    1.50 USD\n"
                "\n"
                "Billable Service Usage\n"
                "----------------------------------------------------------------------\n"
                "Item   Plan     Unit       Usage   Charges\n"
                "db     first    GB-HOURS   2.00    1.50 USD\n"
                "db     second   HOURS      1.00    9.00 USD\n"
                "\n");
  // Nothing may reach the /v4 fake on this path.
  EXPECT_TRUE(server_.Requests().empty());

  auto asJSON = billing({"account-usage", "-d", "2014-06", "--json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  // JSON passes on the full reply, including the third-party cost that the text leaves out.
  EXPECT_EQ(json::parse(asJSON.out), legacyUsage(true));
  EXPECT_EQ(asJSON.out.substr(0, 12), "{\n    \"id\": ");

  // The present month heads the charges "Current Charges"; nothing at all gives the no-usage sentence.
  const std::string now = thisMonth();
  legacy_.Route("GET", std::string("/v2/metering/accounts/") + kAccountGUID + "/usage/" + now,
                JSONReply(legacyUsage(false)));
  auto empty = billing({"account-usage"});
  ASSERT_EQ(empty.exitCode, 0) << empty.err;
  // The sentence follows the title rule directly, so an empty legacy report has no section
  // headings.
  EXPECT_THAT(Trimmed(empty.out), ::testing::EndsWith(kRule + "\nNo reported usage at the end of the billing cycle.\n\n"));
  json current = legacyUsage(true);
  // The same path now answers with billable usage, so the next run has a charges column whose
  // heading can be checked.
  legacy_.Route("GET", std::string("/v2/metering/accounts/") + kAccountGUID + "/usage/" + now, JSONReply(current));
  auto present = billing({"account-usage"});
  ASSERT_EQ(present.exitCode, 0) << present.err;
  EXPECT_THAT(present.out, HasSubstr("Current Charges"));
}

}  // namespace
}  // namespace billing_test
}  // namespace resource_e2e
