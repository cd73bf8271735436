// End-to-end runs of "resource search" against a fake global search service.
#include "e2e/resource_fixture.hpp"

namespace resource_e2e {
namespace resource_search_test {
namespace {

using ::testing::HasSubstr;

class SearchCommand : public ResourceE2E {};

TEST_F(SearchCommand, PagesArePrintedAsTheyArriveWithTheRowsOfEachHitType) {
  // Three pages chained by their tokens; the third says there is no more data.
  server_.Route("POST", "/v2/resources/search", [](const RecordedRequest& r) {
    // The token in the body picks the page. The first answer hands out t1, which brings the second
    // page; that one hands out t2, which falls through to the last. A client that did not pass
    // tokens on would never reach the end.
    const std::string token = json::parse(r.Body).value("token", "");
    if (token.empty()) {
      // The two hits keep their space in different places. A cf-space is itself the space, so its
      // resource_id is shown and the space_guid in doc is not; a service instance takes the space
      // from doc.
      return JSONReply({{"items",
                         {{{"name", "my-space"},
                           {"type", "cf-space"},
                           {"family", "cloud_foundry"},
                           {"region", "us-south"},
                           {"organization_guid", "org1"},
                           {"resource_id", "space1"},
                           {"doc", {{"space_guid", "ignored"}}},
                           {"crn", "crn:v1:a"},
                           {"tags", {"a", "b"}}},
                          {{"name", "db"},
                           {"type", "cf-service-instance"},
                           {"organization_guid", "org1"},
                           {"doc", {{"space_guid", "space2"}}},
                           {"crn", "crn:v1:b"}}}},
                        {"more_data", true},
                        {"token", "t1"}});
    }
    if (token == "t1") {
      // The same holds for groups: a resource-group shows its own resource_id, rg1, while an
      // instance shows the resource_group_id from doc, rg2.
      return JSONReply({{"items",
                         {{{"name", "default"}, {"type", "resource-group"}, {"resource_id", "rg1"}},
                          {{"name", "inst"},
                           {"type", "resource-instance"},
                           {"doc", {{"resource_group_id", "rg2"}}}}}},
                        {"more_data", true},
                        {"token", "t2"}});
    }
    return JSONReply({{"items", json::array()}, {"more_data", false}});
  });
  auto found = run({"search", "name:*", "-s", "crn", "-o", "0"});
  ASSERT_EQ(found.exitCode, 0) << found.err;
  // Each hit is aligned by itself. The longest label of the first two is "Organization ID:", 16
  // characters plus 3 spaces, so values start at column 19; "Resource Group ID:" moves them to 21.
  // A missing value leaves its label standing.
  EXPECT_EQ(Trimmed(found.out),
            "\n"
            "Name:              my-space\n"
            "Location:          us-south\n"
            "Family:            cloud_foundry\n"
            "Resource Type:     cf-space\n"
            "Organization ID:   org1\n"
            "Space ID:          space1\n"
            "CRN:               crn:v1:a\n"
            "Tags:              a,b\n"
            "\n"
            "Name:              db\n"
            "Location:\n"
            "Family:\n"
            "Resource Type:     cf-service-instance\n"
            "Organization ID:   org1\n"
            "Space ID:          space2\n"
            "CRN:               crn:v1:b\n"
            "Tags:\n"
            "\n"
            "Name:                default\n"
            "Location:\n"
            "Family:\n"
            "Resource Type:       resource-group\n"
            "Resource Group ID:   rg1\n"
            "CRN:\n"
            "Tags:\n"
            "\n"
            "Name:                inst\n"
            "Location:\n"
            "Family:\n"
            "Resource Type:       resource-instance\n"
            "Resource Group ID:   rg2\n"
            "CRN:\n"
            "Tags:\n");
  auto sent = requests("POST", "/v2/resources/search");
  ASSERT_EQ(sent.size(), 3u);
  // The limit of 100 and the provider are defaults, as the command line gave neither.
  EXPECT_EQ(sent[0].Query, "limit=100&offset=0&provider=diror&sort=crn");
  EXPECT_EQ(json::parse(sent[0].Body), (json{{"query", "name:*"}, {"token", ""}}));
  // The offset grows by the number of hits received, 0 + 2, and not by the limit of 100. The sort
  // option is repeated for every page checked here.
  EXPECT_EQ(sent[1].Query, "limit=100&offset=2&provider=diror&sort=crn");
}

TEST_F(SearchCommand, ClassicInfrastructureHitsAndNoHits) {
  server_.Route("POST", "/v2/resources/search", [](const RecordedRequest& r) {
    // One route serves both runs of this test: the search with the classic provider gets the hit,
    // and the plain search gets an empty page.
    if (r.Query.find("provider=orvid") == std::string::npos) {
      return JSONReply({{"items", json::array()}, {"more_data", false}});
    }
    // These hits have a shape of their own, with the fields inside resource. The numeric id must
    // come out as plain digits, without an exponent.
    return JSONReply({{"items",
                       {{{"resourceType", "Dravine_Virtual_Guest"},
                         {"resource",
                          {{"id", 12345678},
                           {"name", "vs1"},
                           {"fullyQualifiedDomainName", "vs1.example.com"},
                           {"datacenter", {{"longName", "Dallas 10"}}}}}}}},
                      {"more_data", false}});
  });
  // Blanks around the provider name are ignored, and 1000 is the largest limit accepted.
  auto classic = run({"search", "id:12345678", "-p", "  classic-infrastructure ", "-l", "1000"});
  ASSERT_EQ(classic.exitCode, 0) << classic.err;
  EXPECT_EQ(Trimmed(classic.out),
            "\n"
            "Id:                         12345678\n"
            "Name:                       vs1\n"
            "FullyQualifiedDomainName:   vs1.example.com\n"
            "Resource Type:              Dravine_Virtual_Guest\n"
            "Datacenter:                 Dallas 10\n"
            "TAG:\n");
  auto none = run({"search", "nothing"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(Trimmed(none.out), "No resources found\n");
}

TEST_F(SearchCommand, BadOptionsFailBeforeAnyRequest) {
  // The limits 0 and 1001 lie just outside the accepted range of 1 to 1000. Sort names and the
  // provider are case-sensitive, so Name and the provider in capitals are refused.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-l", "0"}, "Invalid limit, expect a positive integer not greater than 1000."},
      {{"-l", "1001"}, "Invalid limit, expect a positive integer not greater than 1000."},
      {{"-o", "-1"}, "Invalid offset, expect a non-negative integer."},
      {{"-s", "Name"}, "Unrecognized sort option 'Name'. Valid options are 'name, type, family, region, crn'."},
      {{"-p", "CLASSIC-INFRASTRUCTURE"}, "Invalid provider, expect the value: classic-infrastructure"},
  };
  for (const auto& [options, message] : cases) {
    std::vector<std::string> args{"search", "q"};
    args.insert(args.end(), options.begin(), options.end());
    auto refused = run(args);
    EXPECT_EQ(refused.exitCode, 1) << message;
    EXPECT_THAT(refused.err, HasSubstr(message));
  }
  // A missing query is a usage error with code 2, while a bad option value gives 1. The request
  // log checked next covers every run of this test.
  EXPECT_EQ(run({"search"}).exitCode, 2);
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
}  // namespace resource_search_test
}  // namespace resource_e2e
