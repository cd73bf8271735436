// Tests of the rated-usage repository: its endpoint and token, paths, organisation filtering and errors.
#include "api/bss/metering/usagev2/usagev2.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"

namespace usagev2 {
namespace {

using test_support::FakeServer;
using test_support::Reply;

// Path of the account report for account a1 and month 2024-01; the test that reads it expects the
// same path for all of its calls.
constexpr const char* kAccountPath = "/v2/metering/accounts/a1/usage/2024-01";

// The organisations are chosen for the region filter: o1 and o4 are in us-south, o2 is elsewhere,
// and o3 differs from us-south in letter case alone. The reply has no non-billable part, which the
// test expects to decode as empty.
constexpr const char* kAccountReply = R"({"id":"a1","currency_code":"USD","country_code":"USA",
  "billable_usage":{"runtimes":[{"id":"rt","name":"node","plans":[{"id":"p","name":"free",
    "usage":[{"unit":"GB-HOURS","unitId":"u","quantity":1.5,"cost":3}]}]}]},
  "summary":{"billable_usage":{"runtime_cost":3,"support":{"type":"basic","overage":{"cost":1,"quantity":2}}},
    "organizations":[
      {"id":"o1","name":"one","region":"us-south","billable_usage":{"applications":2,"GB_HOURS":1.25,
        "containers_IPS":3,"containers_STORAGE_cost":0.5}},
      {"id":"o2","name":"two","region":"eu-gb"},
      {"id":"o3","name":"three","region":"US-South"},
      {"id":"o4","name":"four","region":"us-south"}]}})";

// Runs the repository against a local fake server. The client is built as usual and then has its
// BaseURL replaced, so the tests cover the real paths, headers and decoding without needing an API
// endpoint in the configuration.
class UsageV2Test : public ::testing::Test {
 protected:
  UsageV2Test() {
    // The tests expect this value, with its "bearer" prefix, unchanged in the Authorization
    // header.
    config_->CFConfig()->SetUAAToken("bearer uaa");
    client_ = NewUsageAPIClient(config_.get(), rest::NewClient());
    // BaseURL is a callable, so the address is asked for when it is called. The lambda holds a
    // pointer to the fixture and must not be called after server_ is gone.
    client_->BaseURL = [this] { return server_.URL(); };
    repo_ = NewUsageRepository(client_);
  }

  // Members are destroyed in reverse order, so the server and the configuration are declared
  // before the client and repository that refer to them.
  FakeServer server_;
  test_support::TempConfig config_;
  std::shared_ptr<clients::APIClient> client_;
  std::shared_ptr<UsageRepository> repo_;
};

// The same client answers "" before an API endpoint is set and the new host afterwards, so the
// address follows the configuration instead of being fixed at construction. The leading "api" of
// the host becomes "rated-usage", and http becomes https.
TEST(UsageV2ClientTest, TheEndpointIsTheRatedUsageHostOfTheAPIEndpoint) {
  test_support::TempConfig config;
  auto client = NewUsageAPIClient(config.get(), rest::NewClient());
  EXPECT_EQ(client->BaseURL(), "");
  config->SetAPIEndpoint("http://api.eu.example.com");
  EXPECT_EQ(client->BaseURL(), "https://rated-usage.eu.example.com");
}

TEST_F(UsageV2Test, AccountUsageAndOrganisationSummariesReadTheSameReport) {
  // One route serves the four repository calls of this test, since the summaries come out of the
  // account report too.
  server_.Route("GET", kAccountPath, Reply{200, {}, kAccountReply});

  auto usage = repo_->AccountUsage("a1", "2024-01");
  ASSERT_TRUE(usage) << usage.error().Text();
  EXPECT_EQ(usage->CountryCode, "USA");
  ASSERT_EQ(usage->BillableUsage.Runtimes.size(), 1u);
  ASSERT_EQ(usage->BillableUsage.Runtimes[0].Plans.size(), 1u);
  ASSERT_EQ(usage->BillableUsage.Runtimes[0].Plans[0].Units.size(), 1u);
  EXPECT_EQ(usage->BillableUsage.Runtimes[0].Plans[0].Units[0].UnitID, "u");
  EXPECT_EQ(usage->BillableUsage.Runtimes[0].Plans[0].Units[0].Quantity, 1.5);
  EXPECT_FALSE(usage->BillableUsage.Empty());
  EXPECT_TRUE(usage->NonBillableUsage.Empty());
  // The quantity sits three levels down in the reply, under support and overage, so this covers
  // the nested decoding of the summary.
  EXPECT_EQ(usage->Summary.BillableUsage.Support.Overage.Quantity, 2);

  auto all = repo_->OrgsUsageSummariesInAllRegions("a1", "2024-01");
  ASSERT_TRUE(all) << all.error().Text();
  ASSERT_EQ(all->Organizations.size(), 4u);
  EXPECT_EQ(all->CurrencyCode, "USD");
  EXPECT_EQ(all->CountryCode, "USA");
  // The first organisation has flat keys that the record names differently: applications is read
  // as AppInstanceCount, GB_HOURS as RuntimeGBHours and containers_IPS as ContainersIPCount.
  const auto& fields = all->Organizations[0].BillableUsage;
  EXPECT_EQ(fields.AppInstanceCount, 2);
  EXPECT_EQ(fields.RuntimeGBHours, 1.25);
  EXPECT_EQ(fields.ContainersIPCount, 3);
  EXPECT_EQ(fields.ContainersStorageCost, 0.5);

  auto inRegion = repo_->OrgsUsageSummariesInRegion("a1", "2024-01", "us-south");
  ASSERT_TRUE(inRegion) << inRegion.error().Text();
  std::vector<std::string> ids;
  for (const auto& org : inRegion->Organizations) ids.push_back(org.OrgID);
  // The region is matched exactly, so o3 with "US-South" is left out, and the order of the reply
  // is kept.
  EXPECT_EQ(ids, (std::vector<std::string>{"o1", "o4"}));
  EXPECT_EQ(inRegion->CurrencyCode, "USD");
  EXPECT_EQ(inRegion->CountryCode, "USA");

  // A region without organisations is a success with an empty list, and the currency of the
  // account is still filled in.
  auto none = repo_->OrgsUsageSummariesInRegion("a1", "2024-01", "jp-tok");
  ASSERT_TRUE(none) << none.error().Text();
  EXPECT_TRUE(none->Organizations.empty());
  EXPECT_EQ(none->CurrencyCode, "USD");

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.Method, "GET");
    EXPECT_EQ(r.Path, kAccountPath);
    // The query stays empty even for the calls that name a region, which shows that the filtering
    // is done on the received report.
    EXPECT_EQ(r.Query, "");
    EXPECT_EQ(r.Header("Authorization"), "bearer uaa");
  }
}

// The reply holds a list although one organisation was asked for. An empty or absent list gives a
// default record, one entry gives that entry, and two entries give an error instead of a silent
// choice.
TEST_F(UsageV2Test, OrgUsageWantsExactlyOneOrganisation) {
  struct Case {
    std::string body;
    std::string error;  // "" when the call succeeds
    // Empty for the rows that expect a default record; the loop then skips the detailed checks.
    std::string orgID;
  };
  const std::vector<Case> cases = {
      {R"({"organizations":[]})", "", ""},
      {R"({})", "", ""},
      {R"({"organizations":[{"id":"g1"},{"id":"g2"}]})", "Multiple org usage info returned from server. Expect one.",
       ""},
      {R"({"organizations":[{"id":"g1","name":"org","region":"eu-gb","currency_code":"GBP",
         "billable_usage":{"spaces":[{"id":"s","name":"dev",
           "applications":[{"id":"app","name":"web","usage":[{"unit":"GB","quantity":2,"buildpack":"go",
             "runtime":{"id":"r","name":"go1"}}]}],
           "containers":[{"id":"c","instances":[{"id":"ci","plan_id":"cp","usage":[{"cost":1}]}]}],
           "services":[{"id":"svc","name":"db","instances":[{"id":"si","plan_id":"sp",
             "usage":[{"unitId":"x","applicationId":"app","name":"web"}]}]}]}]}}]})",
       "", "g1"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.body);
    // Gives every row a month, and so a route, of its own: row 0 asks for 2024-01 and row 3 for
    // 2024-04. The "0" prefix suits up to nine rows.
    const std::string month = "2024-0" + std::to_string(i + 1);
    // The path joins region and organisation id with a colon, while OrgUsage takes the id first
    // and the region last.
    const std::string path = "/v2/metering/organizations/eu-gb:g1/usage/" + month;
    server_.Route("GET", path, Reply{200, {}, c.body});
    auto org = repo_->OrgUsage("g1", month, "eu-gb");
    ASSERT_FALSE(server_.Requests().empty());
    EXPECT_EQ(server_.Requests().back().Path, path);
    if (!c.error.empty()) {
      ASSERT_FALSE(org);
      EXPECT_EQ(org.error().Text(), c.error);
      continue;
    }
    ASSERT_TRUE(org) << org.error().Text();
    EXPECT_EQ(org->OrgID, c.orgID);
    // The default records have no spaces, so the indexing below would have nothing to read.
    if (c.orgID.empty()) continue;
    EXPECT_EQ(org->CurrencyCode, "GBP");
    ASSERT_EQ(org->BillableUsage.Spaces.size(), 1u);
    const SpaceUsage& space = org->BillableUsage.Spaces[0];
    ASSERT_EQ(space.Applications.size(), 1u);
    ASSERT_EQ(space.Applications[0].Units.size(), 1u);
    // The JSON entry is flat, but the common unit fields land in the UnitUsage member while
    // buildpack and runtime stay beside it.
    const ApplicationUnitUsage& appUnit = space.Applications[0].Units[0];
    EXPECT_EQ(appUnit.UnitUsage.Unit, "GB");
    EXPECT_EQ(appUnit.UnitUsage.Quantity, 2);
    EXPECT_EQ(appUnit.Buildpack, "go");
    EXPECT_EQ(appUnit.Runtime.Name, "go1");
    ASSERT_EQ(space.Containers.size(), 1u);
    ASSERT_EQ(space.Containers[0].Instances.size(), 1u);
    EXPECT_EQ(space.Containers[0].Instances[0].PlanID, "cp");
    ASSERT_EQ(space.Services.size(), 1u);
    ASSERT_EQ(space.Services[0].Instances.size(), 1u);
    ASSERT_EQ(space.Services[0].Instances[0].Units.size(), 1u);
    const ServiceInstanceUnitUsage& serviceUnit = space.Services[0].Instances[0].Units[0];
    EXPECT_EQ(serviceUnit.UnitUsage.UnitID, "x");
    EXPECT_EQ(serviceUnit.ApplicationID, "app");
    // In a service instance's usage entry the key "name" holds the application's name, not that of
    // the service.
    EXPECT_EQ(serviceUnit.ApplicationName, "web");
  }
}

TEST_F(UsageV2Test, ErrorRepliesCarryTheMessageOrTheBody) {
  struct Case {
    std::string body;
    std::string message;
  };
  // The "%s" must come through literally, so the message may not be used as a format string. An
  // empty message counts as none and gives the whole body, as does a body that is not JSON.
  const std::vector<Case> cases = {
      {R"({"message":"no usage for %s"})", "no usage for %s"},
      {R"({"message":""})", R"({"message":""})"},
      {"plain failure", "plain failure"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.body);
    const std::string account = "a" + std::to_string(i);
    server_.Route("GET", "/v2/metering/accounts/" + account + "/usage/2024-01", Reply{404, {}, c.body});
    // The error has to pass through the region filter unchanged, since this call post-processes
    // the account report.
    auto usage = repo_->OrgsUsageSummariesInRegion(account, "2024-01", "us-south");
    ASSERT_FALSE(usage);
    const auto* server_error = usage.error().As<errors::ServerError>();
    ASSERT_NE(server_error, nullptr) << usage.error().Text();
    EXPECT_EQ(server_error->StatusCode, 404);
    EXPECT_EQ(server_error->Message, c.message);
  }
}

TEST(AccountUsageFieldsTest, EmptyOnlyWithoutRuntimesContainersAndServices) {
  // A single entry in any one of the three lists is enough to make the fields non-empty; the lines
  // below put it in each list in turn.
  const ResourceUsage one{"id", "name", {}};
  EXPECT_TRUE(AccountUsageFields{}.Empty());
  EXPECT_FALSE((AccountUsageFields{{one}, {}, {}}.Empty()));
  EXPECT_FALSE((AccountUsageFields{{}, {one}, {}}.Empty()));
  EXPECT_FALSE((AccountUsageFields{{}, {}, {one}}.Empty()));
}

}  // namespace
}  // namespace usagev2
