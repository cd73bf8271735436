// Tests of the usage reports repository: report paths, instance filters and paging, error replies.
#include "api/bss/metering/usagev4/usagev4.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace usagev4 {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

// Region and id of the organisation; in the paths they appear as "us-south:g1".
const models::OrganizationID kOrg{"us-south", "g1"};

// Points the client at the fake server through the environment, not by replacing BaseURL, so the
// endpoint override is exercised by every test that uses this fixture.
class UsageV4Test : public ::testing::Test {
 protected:
  UsageV4Test() {
    // Set before the client is built, so that the override is in place whether the address is read
    // at construction or at the first request.
    env_.Set("USAGE_V4_ENDPOINT", server_.URL());
    config_->SetIAMToken("bearer tok");
    repo_ = NewUsageRepository(NewUsageAPIClient(config_.get(), rest::NewClient()));
  }

  // Flattens the recorded requests to "METHOD path?query" in order of arrival. The question mark
  // is added even when the query is empty, which is why the expected summary line ends in one.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) out.push_back(r.Method + " " + r.Path + "?" + r.Query);
    return out;
  }

  // The server, the environment and the configuration are declared first so that they outlive the
  // repository, whose client was given a plain pointer to the configuration.
  FakeServer server_;
  test_support::ScopedEnv env_;
  test_support::TempConfig config_;
  std::shared_ptr<UsageRepository> repo_;
};

TEST_F(UsageV4Test, ReportsGetTheirPathAndDecode) {
  // Four routes, one for each kind of report. The bodies hold just the members the checks below
  // read plus a few neighbours, so absent members must not make decoding fail.
  server_.Route("GET", "/v4/accounts/a1/summary/2024-01",
                Reply{200, {}, R"({"account_id":"a1","month":"2024-01","billing_currency_code":"EUR",
                  "resources":{"billable_cost":1.5,"non_billable_cost":2},
                  "offers":[{"offer_id":"o","credits_total":10,"valid_from":"2024-01-01T00:00:00Z",
                             "expires_on":"2024-02-01T10:00:00+02:00","credits":{"balance":3.25}}],
                  "subscription":{"overage":4,"subscriptions":[{"subscription_id":"s","terms":[
                    {"start":"2024-01-01T00:00:00Z","end":"2024-12-31T00:00:00Z","credits":{"total":9}}]}]},
                  "support":[{"cost":5,"type":"basic","overage":0.5}]})"});
  server_.Route("GET", "/v4/accounts/a1/usage/2024-01",
                Reply{200, {}, R"({"account_id":"a1","resources":[{"resource_id":"r","billable_cost":7,
                  "plans":[{"plan_id":"p","pricing_region":"eu","billable":true,
                  "usage":[{"metric":"GB","unit":"GB","quantity":3,"cost":7,"rateable_quantity":2.5}]}]}]})"});
  server_.Route("GET", "/v4/accounts/a1/organizations/us-south:g1/usage/2024-01",
                Reply{200, {}, R"({"organization_id":"g1","organization_name":"org"})"});
  server_.Route("GET", "/v4/accounts/a1/resource_groups/rg/usage/2024-01",
                Reply{200, {}, R"({"resource_group_id":"rg","resource_group_name":"group"})"});

  auto summary = repo_->AccountUsageSummary("a1", "2024-01");
  ASSERT_TRUE(summary) << summary.error().Text();
  // The currency is read from the key billing_currency_code, not from a key named like the member.
  EXPECT_EQ(summary->CurrencyCode, "EUR");
  EXPECT_EQ(summary->Resources.NonBillableCost, 2);
  ASSERT_EQ(summary->Offers.size(), 1u);
  // The time is printed with the offset it came with; converting it to UTC would give 08:00 and
  // fail here.
  EXPECT_EQ(summary->Offers[0].ExpirationDate.String(), "2024-02-01T10:00:00+02:00");
  EXPECT_EQ(summary->Offers[0].Credits.Balance, 3.25);
  ASSERT_EQ(summary->Subscription.Subscriptions.size(), 1u);
  ASSERT_EQ(summary->Subscription.Subscriptions[0].Terms.size(), 1u);
  EXPECT_EQ(summary->Subscription.Subscriptions[0].Terms[0].Credits.Total, 9);
  ASSERT_EQ(summary->Support.size(), 1u);
  EXPECT_EQ(summary->Support[0].Type, "basic");

  auto account = repo_->AccountUsage("a1", "2024-01");
  ASSERT_TRUE(account) << account.error().Text();
  ASSERT_EQ(account->Resources.size(), 1u);
  ASSERT_EQ(account->Resources[0].Plans.size(), 1u);
  const Plan& plan = account->Resources[0].Plans[0];
  EXPECT_EQ(plan.PricingRegion, "eu");
  EXPECT_TRUE(plan.Billable);
  ASSERT_EQ(plan.Usage.size(), 1u);
  EXPECT_EQ(plan.Usage[0].RateableQuantity, 2.5);

  auto org = repo_->OrgUsage("a1", kOrg, "2024-01");
  ASSERT_TRUE(org) << org.error().Text();
  EXPECT_EQ(org->OrgName, "org");
  auto group = repo_->ResourceGroupUsage("a1", "rg", "2024-01");
  ASSERT_TRUE(group) << group.error().Text();
  EXPECT_EQ(group->GroupName, "group");

  // Compares the whole list, so an extra, missing or reordered request fails too. The summary is
  // requested without _names, while the other three reports ask for it.
  EXPECT_EQ(requests(), (std::vector<std::string>{
                            "GET /v4/accounts/a1/summary/2024-01?",
                            "GET /v4/accounts/a1/usage/2024-01?_names=true",
                            "GET /v4/accounts/a1/organizations/us-south:g1/usage/2024-01?_names=true",
                            "GET /v4/accounts/a1/resource_groups/rg/usage/2024-01?_names=true",
                        }));
  for (const auto& r : server_.Requests()) EXPECT_EQ(r.Header("Authorization"), "bearer tok");
}

// The three listing methods take different leading arguments, so each is wrapped in a lambda of
// one common signature. The same loop can then check path, query and delivered records for all of
// them.
TEST_F(UsageV4Test, InstanceListingsSendTheirFilters) {
  using Listing =
      std::function<errs::Result<>(UsageRepository&, const InstanceStep&, const std::vector<InstanceUsageFilter>&)>;
  const Listing account = [](UsageRepository& r, const InstanceStep& s, const std::vector<InstanceUsageFilter>& f) {
    return r.InstancesUsage("a1", "2024-01", s, f);
  };
  const Listing inOrg = [](UsageRepository& r, const InstanceStep& s, const std::vector<InstanceUsageFilter>& f) {
    return r.InstancesUsageInOrganization("a1", kOrg, "2024-01", s, f);
  };
  const Listing inGroup = [](UsageRepository& r, const InstanceStep& s, const std::vector<InstanceUsageFilter>& f) {
    return r.InstancesUsageInResourceGroup("a1", "rg", "2024-01", s, f);
  };
  struct Case {
    std::string name;
    Listing listing;
    // The braces in the rows fill a filter in the order region, resource, plan, instance, as the
    // row "every field" shows: "r", "res", "p" and "i" end up under region, resource_id, plan_id
    // and resource_instance_id.
    std::vector<InstanceUsageFilter> filters;
    std::string path;
    std::string query;
  };
  const std::string accountPath = "/v4/accounts/a1/resource_instances/usage/2024-01";
  // Empty filter fields send nothing. Keys come out in alphabetical order whatever the field
  // order, a space is encoded as a plus, and repeated keys keep the order of the filters, so "zz"
  // stays ahead of "aa".
  const std::vector<Case> cases = {
      {"no filter", account, {}, accountPath, "_names=true"},
      {"empty filter", account, {InstanceUsageFilter{}}, accountPath, "_names=true"},
      {"region and plan",
       account,
       {{"us-south", "", "p 1", ""}},
       accountPath,
       "_names=true&plan_id=p+1&region=us-south"},
      {"every field",
       account,
       {{"r", "res", "p", "i"}},
       accountPath,
       "_names=true&plan_id=p&region=r&resource_id=res&resource_instance_id=i"},
      {"two regions in filter order",
       account,
       {{"zz", "", "", ""}, {"aa", "", "", ""}},
       accountPath,
       "_names=true&region=zz&region=aa"},
      {"organisation",
       inOrg,
       {},
       "/v4/accounts/a1/organizations/us-south:g1/resource_instances/usage/2024-01",
       "_names=true"},
      {"resource group",
       inGroup,
       {{"", "", "", "i"}},
       "/v4/accounts/a1/resource_groups/rg/resource_instances/usage/2024-01",
       "_names=true&resource_instance_id=i"},
  };
  // The indexes 5 and 6 are the organisation and resource group rows; a row inserted before them
  // must move these numbers. The other rows share accountPath.
  for (const std::string& path : {accountPath, std::string(cases[5].path), std::string(cases[6].path)}) {
    // The reply has no "next" member, so the listing must end after this page.
    server_.Route("GET", path, Reply{200, {}, R"({"resources":[{"resource_instance_id":"x"}]})"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server's record of requests grows over the rows, so the count is taken first and exactly
    // one more is expected afterwards.
    const size_t before = server_.Requests().size();
    std::vector<std::string> seen;
    auto done = c.listing(
        *repo_,
        [&](const InstanceUsage& u) {
          seen.push_back(u.InstanceID);
          // True asks for the next record; false would end the listing.
          return true;
        },
        c.filters);
    ASSERT_TRUE(done) << done.error().Text();
    // Every row gets the same single record, which shows that the step is called once whichever
    // method is used.
    EXPECT_EQ(seen, std::vector<std::string>{"x"});
    const auto got = server_.Requests();
    ASSERT_EQ(got.size(), before + 1);
    EXPECT_EQ(got.back().Path, c.path);
    EXPECT_EQ(got.back().Query, c.query);
  }
}

TEST_F(UsageV4Test, InstanceListingFollowsNextPagesUntilTheStepStops) {
  const std::string first = "/v4/accounts/a1/resource_instances/usage/2024-01";
  // The last page: an empty href ends the listing just as an absent "next" does.
  server_.Route("GET", "/v4/accounts/a1/resource_instances/usage/2024-01/more",
                Reply{200, {}, R"({"resources":[{"resource_instance_id":"4"}],"next":{"href":""}})"});

  // The first page links to a relative path on the same path with another query; that page links to
  // an absolute URL.
  server_.Route("GET", first, [&](const RecordedRequest& r) {
    // The handler tells the pages apart by the exact query. The first request carries
    // "_names=true" alone; the link adds "_start=b", so the second request falls through to the
    // reply below.
    if (r.Query == "_names=true") {
      return Reply{200, {}, R"({"resources":[{"resource_instance_id":"1","pricing_json":"eu",
        "usage":[{"metric":"m","quantity":2}]},{"resource_instance_id":"2"}],
        "next":{"href":"/v4/accounts/a1/resource_instances/usage/2024-01?_names=true&_start=b"}})"};
    }
    // The absolute link is built at request time from the server's own address and leads to the
    // route with "/more".
    return Reply{200,
                 {},
                 R"({"resources":[{"resource_instance_id":"3"}],"next":{"href":")" + server_.URL() +
                     R"(/v4/accounts/a1/resource_instances/usage/2024-01/more"}})"};
  });

  std::vector<InstanceUsage> seen;
  auto done = repo_->InstancesUsage("a1", "2024-01",
                                    [&](const InstanceUsage& u) {
                                      // Copies the record, because the vector is read after the
                                      // listing has returned.
                                      seen.push_back(u);
                                      return true;
                                    },
                                    {});
  ASSERT_TRUE(done) << done.error().Text();
  std::vector<std::string> ids;
  for (const auto& u : seen) ids.push_back(u.InstanceID);
  // Records arrive in page order and, within a page, in reply order, with none repeated at the
  // page borders.
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4"}));
  // For an instance the region is read from the key "pricing_json", unlike the plans of the
  // account report, which use "pricing_region".
  EXPECT_EQ(seen[0].PricingRegion, "eu");
  ASSERT_EQ(seen[0].Usage.size(), 1u);
  EXPECT_EQ(seen[0].Usage[0].Quantity, 2);
  // One request for each of the three pages; the empty href causes no fourth.
  EXPECT_EQ(server_.Requests().size(), 3u);

  int calls = 0;
  // The first call makes calls 1, and 1 > 5 is false, so the step stops the listing at once.
  // Record 2 of the same page is not delivered and the next page is not fetched, which leaves 3 +
  // 1 = 4 requests in all. Stopping early is a success, not an error.
  done = repo_->InstancesUsage("a1", "2024-01", [&](const InstanceUsage&) { return ++calls > 5; }, {});
  ASSERT_TRUE(done) << done.error().Text();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(server_.Requests().size(), 4u);
}

TEST_F(UsageV4Test, UnreadablePagesEndTheListingWithAnError) {
  struct Case {
    std::string body;
    std::string prefix;  // the error text up to the decoder's own message
  };
  // Two stages can fail. A body that is not a JSON object fails while the page is read; an object
  // whose resources are absent or not a list fails while the records are read. The prefixes tell
  // the two apart.
  const std::vector<Case> cases = {
      {"not json", "Error parsing JSON: Error reading paginated resources: "},
      {"[1]", "Error parsing JSON: Error reading paginated resources: "},
      {R"({"next":{"href":""}})", "Error parsing JSON: Error parsing resource: "},
      {R"({"resources":{"a":1}})", "Error parsing JSON: Error parsing resource: "},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.body);
    // A group name per row gives each body its own route.
    const std::string group = "rg" + std::to_string(i);
    server_.Route("GET", "/v4/accounts/a1/resource_groups/" + group + "/resource_instances/usage/2024-01",
                  Reply{200, {}, c.body});
    int calls = 0;
    // The step would count any record handed to it, so calls staying 0 proves that nothing was
    // delivered before the error.
    auto done = repo_->InstancesUsageInResourceGroup("a1", group, "2024-01",
                                                     [&](const InstanceUsage&) { return ++calls > 0; }, {});
    ASSERT_FALSE(done);
    EXPECT_EQ(calls, 0);
    const std::string text = done.error().Text();
    EXPECT_TRUE(text.starts_with(c.prefix)) << text;
    // Requires some detail after the prefix without fixing its wording, which belongs to the JSON
    // decoder.
    EXPECT_GT(text.size(), c.prefix.size()) << text;
  }
}

// The page's "resources" is found as the records' members are (letter case aside) and decoded from the parsed page.
TEST_F(UsageV4Test, PageResourcesAreReadAsTheirKeyAndNullRead) {
  // Pairs of a page body and the ids it should deliver. A null list reads as an empty one, so the
  // listing succeeds without calling the step.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {R"({"RESOURCES":[{"resource_instance_id":"x"}]})", {"x"}},
      {R"({"resources":null,"next":{"href":""}})", {}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    const std::string group = "read" + std::to_string(i);
    server_.Route("GET", "/v4/accounts/a1/resource_groups/" + group + "/resource_instances/usage/2024-01",
                  Reply{200, {}, cases[i].first});
    std::vector<std::string> ids;
    auto done = repo_->InstancesUsageInResourceGroup("a1", group, "2024-01",
                                                     [&](const InstanceUsage& u) {
                                                       ids.push_back(u.InstanceID);
                                                       return true;
                                                     },
                                                     {});
    ASSERT_TRUE(done) << done.error().Text();
    EXPECT_EQ(ids, cases[i].second);
  }
  // Absent is not the same as null: without the key the listing fails. This body is the one whose
  // full error text is fixed, detail included.
  server_.Route("GET", "/v4/accounts/a1/resource_groups/none/resource_instances/usage/2024-01",
                Reply{200, {}, R"({"next":{"href":""}})"});
  auto missing = repo_->InstancesUsageInResourceGroup("a1", "none", "2024-01", [](const InstanceUsage&) { return true; }, {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Error parsing JSON: Error parsing resource: unexpected end of JSON input");
}

TEST_F(UsageV4Test, ErrorRepliesAreServerErrorsWithTheEntries) {
  // The placeholder in the message must survive literally, so the text may not pass through
  // formatting on its way into the error.
  server_.Route("GET", "/v4/accounts/a1/organizations/us-south:g1/usage/2024-01",
                Reply{404, {}, R"({"errors":[{"code":"not_found","message":"no %s org"}]})"});
  server_.Route("GET", "/v4/accounts/a1/organizations/us-south:g1/resource_instances/usage/2024-01",
                Reply{500, {}, "<html>down</html>"});

  auto org = repo_->OrgUsage("a1", kOrg, "2024-01");
  ASSERT_FALSE(org);
  // As gives null for another kind of error, so the pointer is asserted before the status and
  // message are read.
  const auto* notFound = org.error().As<errors::ServerError>();
  ASSERT_NE(notFound, nullptr) << org.error().Text();
  EXPECT_EQ(notFound->StatusCode, 404);
  // The message is composed from the entry's code and message, not copied from the body.
  EXPECT_EQ(notFound->Message, "error: {code: not_found, message: no %s org}");

  // A failing first page ends the listing with the same kind of error as a plain report. The HTML
  // body is not JSON, so it becomes the message as it stands.
  auto listed =
      repo_->InstancesUsageInOrganization("a1", kOrg, "2024-01", [](const InstanceUsage&) { return true; }, {});
  ASSERT_FALSE(listed);
  const auto* down = listed.error().As<errors::ServerError>();
  ASSERT_NE(down, nullptr) << listed.error().Text();
  EXPECT_EQ(down->StatusCode, 500);
  EXPECT_EQ(down->Message, "<html>down</html>");
}

}  // namespace
}  // namespace usagev4
