// Tests of the cloud controller client and its repositories against a fake cloud controller: paging,
// the lookups by name and by GUID, deletions, role lists and bodies.
#include "api/cf/cloudcontroller/cloudcontroller.hpp"

#include <gtest/gtest.h>

#include "errors/errors.hpp"
#include "src/api/cf/cf_fixture.hpp"
#include "support/ports.hpp"

namespace cloudcontroller {
namespace {

using namespace cf_test;

// Fixture for a client whose base address is read through a callable on each use, not fixed at
// construction. The tests register answers for exact path and query pairs, call a repository taken
// from the client, then check both the result and the requests the fake server recorded. An answer
// registered for a different query therefore does not satisfy a lookup.
class CloudControllerTest : public CFFixture {
 protected:
  // The getter captures the fixture and returns the current base_, so a test can redirect this
  // client by assigning to base_ after it has been built.
  CloudControllerTest() : client_(NewClient([this] { return base_; }, config_.get(), rest_)) {}

  /// The base URL has a path of its own, so relative next pages must keep it.
  std::string base_ = server_.URL() + "/cc";
  // Declared after base_ because members are initialised in declaration order, so the string the
  // getter reads already exists when the client is built.
  std::shared_ptr<Client> client_;
};

TEST_F(CloudControllerTest, ListFollowsRelativeAndSameHostPagesAndStreams) {
  // Page one links to "/v2/organizations?page=2", which must be requested below "/cc". Page two
  // links with an absolute URL that already contains "/cc", so the prefix must not be added twice.
  // Page three has no link and ends the walk.
  serve("GET", "/cc/v2/organizations",
        {{"", json(page({org("o1", "one")}, "/v2/organizations?page=2"))},
         {"page=2", json(page({org("o2", "two"), org("o3", "three")}, server_.URL() + "/cc/v2/organizations?page=3"))},
         {"page=3", json(page({org("o4", "four", "eu-de")}))}});
  std::vector<models::OrganizationFields> seen;
  // The callback's return value steers the walk: true asks for the next organisation, false stops
  // it.
  auto listed = client_->Orgs()->List([&](const models::OrganizationFields& o) {
    seen.push_back(o);
    return true;
  });
  ASSERT_TRUE(listed) << listed.error().Text();
  // An ASSERT, because the indexing below would be out of bounds on a shorter list.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].Guid, "o1");
  EXPECT_EQ(seen[0].Name, "one");
  EXPECT_TRUE(seen[0].BillingEnabled);
  EXPECT_EQ(seen[0].Status, "active");
  EXPECT_EQ(seen[0].QuotaGUID, "q-o1");
  EXPECT_EQ(seen[3].Region, "eu-de");
  EXPECT_EQ(sent(), (std::vector<std::string>{"GET /cc/v2/organizations", "GET /cc/v2/organizations?page=2",
                                              "GET /cc/v2/organizations?page=3"}));
  EXPECT_EQ(server_.Requests()[0].Header("Authorization"), "bearer uaa-token");

  // A step that stops at the first organisation ends the walk after one request, without error.
  size_t before = server_.Requests().size();
  int calls = 0;
  // The comma operator counts the call and then yields false, so the walk is told to stop at its
  // first item.
  auto stopped = client_->Orgs()->List([&](const models::OrganizationFields&) { return ++calls, false; });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(calls, 1);
  // Page one still links to page two, so a single extra request shows that a next page is fetched
  // only once the current one has been delivered.
  EXPECT_EQ(server_.Requests().size(), before + 1);
}

TEST_F(CloudControllerTest, PagingRefusesOtherOriginsAndReportsBrokenPages) {
  // A second fake server is a different origin from the base URL. It has a valid answer ready, so
  // following the link would succeed and add "stolen" to the names instead of failing by accident.
  FakeServer other;
  other.Route("GET", "/v2/organizations/o1/spaces", json(page({space("s9", "stolen")})));
  serve("GET", "/cc/v2/organizations/o1/spaces", "",
        json(page({space("s1", "dev")}, other.URL() + "/v2/organizations/o1/spaces")));
  std::vector<std::string> names;
  auto listed = client_->Spaces()->ListSpacesInOrg("o1", [&](const models::SpaceFields& s) {
    names.push_back(s.Name);
    return true;
  });
  ASSERT_FALSE(listed);
  // Items delivered before the error stay delivered: the callback has already seen "dev" when the
  // next link is refused, so callers must expect partial output together with a failure.
  EXPECT_EQ(names, std::vector<std::string>{"dev"});
  // The link is refused before anything is sent, so the bearer token never reaches the other
  // server.
  EXPECT_TRUE(other.Requests().empty());

  // "resources" missing after a delivered page.
  serve("GET", "/cc/v2/organizations/o2/spaces",
        {{"", json(page({space("s1", "dev")}, "/v2/organizations/o2/spaces?page=2"))},
         {"page=2", json(R"({"next_url":null})")}});
  // Both callbacks append to the same vector, so it is emptied to keep the first listing's "dev"
  // out of the second check.
  names.clear();
  listed = client_->Spaces()->ListSpacesInOrg("o2", [&](const models::SpaceFields& s) {
    names.push_back(s.Name);
    return true;
  });
  ASSERT_FALSE(listed);
  // Only the prefix is compared, which leaves the wording of the parser's detail free to change.
  EXPECT_TRUE(listed.error().Text().starts_with("Error parsing JSON: ")) << listed.error().Text();
  EXPECT_EQ(names, std::vector<std::string>{"dev"});
}

TEST_F(CloudControllerTest, LookupsByNameFilterOnceAndReadOnePage) {
  // Names are form-encoded inside the filter: the colon becomes %3A and a space becomes +, while
  // "a&b%c#d" becomes a%26b%25c%23d. Left raw, the & would start a new parameter and the # would
  // cut off the query.
  serve("GET", "/cc/v2/organizations",
        {{"q=name%3Amy+org", json(page({org("o1", "my org"), org("o2", "other")}, "/v2/organizations?page=2"))},
         {"q=name%3Aa%26b%25c%23d", json(page({}))}});
  auto found = client_->Orgs()->FindByName("my org");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->Guid, "o1");
  auto missing = client_->Orgs()->FindByName("a&b%c#d");
  ASSERT_FALSE(missing);
  // An empty page is a successful answer from the server, and the lookup itself turns it into a
  // typed not-found error carrying the unencoded name.
  EXPECT_TRUE(missing.error().Is<errors::ModelNotFoundError>());
  EXPECT_EQ(missing.error().Text(), "Organization 'a&b%c#d' was not found.");

  serve("GET", "/cc/v2/organizations/o1/spaces",
        {{"q=name%3Adev", json(page({space("s1", "dev")}))}, {"q=name%3Anone", json(page({}))}});
  auto dev = client_->Spaces()->FindByNameInOrg("o1", "dev");
  ASSERT_TRUE(dev) << dev.error().Text();
  EXPECT_EQ(dev->GUID, "s1");
  EXPECT_EQ(dev->Name, "dev");  // read from "NAME"
  EXPECT_EQ(dev->OrgGUID, "o1");
  EXPECT_EQ(dev->SpaceQuotaGUID, "sq");
  EXPECT_TRUE(dev->AllowSSH);
  auto none = client_->Spaces()->FindByNameInOrg("o1", "none");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().Text(), "Space 'none' was not found.");
  // Two organisation and two space lookups make four requests. The "my org" page links to a second
  // page, so a lookup that read on would raise this count.
  EXPECT_EQ(server_.Requests().size(), 4u);

  serve("GET", "/cc/v2/quota_definitions", "q=name%3Agold", json(page({})));
  auto quota = client_->Quotas()->FindQuotaByName("gold");
  ASSERT_FALSE(quota);
  EXPECT_EQ(quota.error().Text(), "Quota 'gold' was not found.");
  EXPECT_EQ(server_.Requests().size(), 5u);
}

TEST_F(CloudControllerTest, LookupsByGUIDTurn404IntoNotFound) {
  // Builds a quota resource with extra limits spliced in after the last fixed field. A non-empty
  // argument must therefore start with a comma to keep the JSON valid.
  auto quota = [&](const std::string& limits) {
    std::string e = R"({"name":"gold","non_basic_services_allowed":true,"total_services":10,"total_routes":20,)"
                    R"("memory_limit":2048,"instance_memory_limit":-1,"trial_db_allowed":true)" +
                    limits + "}";
    return resource("q1", e);
  };
  serve("GET", "/cc/v2/quota_definitions/q1", "",
        json(quota(R"(,"app_instance_limit":25,"total_private_domains":2.5)")));
  // The body has its own code and description, yet the expected message below uses neither: on a
  // 404 the text is built from the requested GUID.
  serve("GET", "/cc/v2/quota_definitions/gone", "", json(R"({"code":10,"description":"whatever"})", 404));
  auto got = client_->Quotas()->GetQuota("q1");
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->Guid, "q1");
  EXPECT_EQ(got->Name, "gold");
  EXPECT_TRUE(got->NonBasicServicesAllowed);
  EXPECT_EQ(got->ServicesLimit, 10);
  EXPECT_EQ(got->RoutesLimit, 20);
  EXPECT_EQ(got->MemoryLimitInMB, 2048);
  // This -1 was sent by the server and is passed through, unlike the two below, where -1 stands in
  // for a limit that is not a whole number or is absent.
  EXPECT_EQ(got->InstanceMemoryLimitInMB, -1);
  EXPECT_TRUE(got->TrialDBAllowed);
  EXPECT_EQ(got->AppInstanceLimit, 25);
  EXPECT_EQ(got->PrivateDomainsLimit, -1);  // 2.5
  EXPECT_EQ(got->AppTaskLimit, -1);         // absent
  auto gone = client_->Quotas()->GetQuota("gone");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().Text(), "Quota 'gone' was not found.");

  serve("GET", "/cc/v2/space_quota_definitions/sq", "", json("{}", 404));
  auto spaceQuota = client_->Quotas()->GetSpaceQuota("sq");
  ASSERT_FALSE(spaceQuota);
  EXPECT_EQ(spaceQuota.error().Text(), "Space quota 'sq' was not found.");

  // Nothing answers: status 0, so the 404 rule does not apply.
  base_ = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
  // The client is the same one as before. Its getter reads base_ again for this call and now gets
  // a closed port, so there is no HTTP status at all.
  auto unreachable = client_->Quotas()->GetQuota("q1");
  ASSERT_FALSE(unreachable);
  EXPECT_FALSE(unreachable.error().Is<errors::ModelNotFoundError>()) << unreachable.error().Text();
}

TEST_F(CloudControllerTest, ChangesSendTheirQueriesAndBodies) {
  // Every path answers all four queries, so a wrong flag would not fail the call itself. It shows
  // up in the comparison of sent requests below, which is what really checks the queries.
  for (const char* path : {"/cc/v2/organizations/o1", "/cc/v2/spaces/s1", "/cc/v2/organizations/o1/users"}) {
    serve("DELETE", path, {{"recursive=false", json("")}, {"recursive=true", json("")}, {"", json("")},
                           {"removeFromSpaces=true", json("")}});
  }
  serve("PUT", "/cc/v2/spaces/s1", "", json("{}"));
  EXPECT_TRUE(client_->Orgs()->Delete("o1", false));
  EXPECT_TRUE(client_->Spaces()->DeleteSpace("s1", true));
  // With false the parameter is left out entirely, whereas the recursive flag of the deletions
  // above is written out as "recursive=false".
  EXPECT_TRUE(client_->Orgs()->RemoveOrgUserByUsername("o1", R"(a"b)", false));
  EXPECT_TRUE(client_->Orgs()->RemoveOrgUserByUsername("o1", "c", true));
  EXPECT_TRUE(client_->Spaces()->RenameSpace("s1", "new"));
  const auto requests = server_.Requests();
  EXPECT_EQ(sent(), (std::vector<std::string>{"DELETE /cc/v2/organizations/o1?recursive=false",
                                              "DELETE /cc/v2/spaces/s1?recursive=true",
                                              "DELETE /cc/v2/organizations/o1/users",
                                              "DELETE /cc/v2/organizations/o1/users?removeFromSpaces=true",
                                              "PUT /cc/v2/spaces/s1"}));
  EXPECT_EQ(requests[0].Body, "");
  // The quote in the user name a"b arrives as a\"b, so the body has to be built with JSON escaping
  // and not by joining strings.
  EXPECT_EQ(requests[2].Body, R"({"username":"a\"b"})");
  EXPECT_EQ(requests[4].Body, R"({"name":"new"})");

  serve("PUT", "/cc/v2/spaces/s2", "", json(R"({"code":20,"error_code":"CF-X","description":"taken"})", 400));
  auto refused = client_->Spaces()->RenameSpace("s2", "x");
  ASSERT_FALSE(refused);
  // The code and description of the error body are joined to "20 taken", while "error_code" does
  // not appear in the message.
  EXPECT_EQ(refused.error().Text(), "Error response from server. Status code: 400; description: 20 taken.");
}

TEST_F(CloudControllerTest, RoleListsCollectEveryPageOrFail) {
  serve("GET", "/cc/v2/organizations/o1/users",
        {{"", json(page({user("u1", "a")}, "/v2/organizations/o1/users?page=2"))},
         {"page=2", json(page({user("u2", "b")}))}});
  // The first page is good and the second fails with a body that is not JSON, so this list breaks
  // only after one auditor has been read.
  serve("GET", "/cc/v2/organizations/o1/auditors",
        {{"", json(page({user("u1", "a")}, "/v2/organizations/o1/auditors?page=2"))},
         {"page=2", json("boom", 500)}});
  serve("GET", "/cc/v2/spaces/s1/developers", "", json(page({user("u3", "c")})));
  serve("GET", "/cc/v2/users/U/managed_spaces", "q=organization_guid%3AO", json(page({space("s1", "dev")})));
  serve("GET", "/cc/v2/users/U/spaces", "q=organization_guid%3AO", json(page({})));

  auto users = client_->Orgs()->OrgUsers("o1");
  ASSERT_TRUE(users) << users.error().Text();
  ASSERT_EQ(users->size(), 2u);
  EXPECT_EQ((*users)[0].Guid, "u1");
  EXPECT_EQ((*users)[0].Name, "N u1");
  EXPECT_EQ((*users)[0].Username, "a");
  EXPECT_TRUE((*users)[0].IsActive);
  EXPECT_FALSE((*users)[0].IsAdmin);
  EXPECT_EQ((*users)[1].Username, "b");
  auto auditors = client_->Orgs()->OrgAuditors("o1");
  // Unlike the streaming lists, a collected list is all or nothing: u1 from the first page is not
  // handed back alongside the error.
  ASSERT_FALSE(auditors);
  EXPECT_EQ(auditors.error().Text(), "Error response from server. Status code: 500; description: boom.");
  auto developers = client_->Spaces()->ListSpaceDevelopers("s1");
  ASSERT_TRUE(developers);
  EXPECT_EQ(developers->at(0).Username, "c");
  auto managed = client_->Users()->ListUserManagedSpacesUnderOrg("U", "O");
  ASSERT_TRUE(managed) << managed.error().Text();
  EXPECT_EQ(managed->at(0).GUID, "s1");
  auto developed = client_->Users()->ListUserDevelopedSpacesUnderOrg("U", "O");
  ASSERT_TRUE(developed);
  // No matching spaces is a success with an empty list, not a not-found error as in the lookups by
  // name.
  EXPECT_TRUE(developed->empty());
}

TEST_F(CloudControllerTest, GetterAndTokenSwappedLaterAreUsedByTakenRepositories) {
  // Taken before the client's getter and token provider are replaced. The test holds only if a
  // repository looks both up in the client at request time instead of keeping copies.
  auto orgs = client_->Orgs();
  FakeServer other;
  other.Route("GET", "/v2/organizations", json(page({org("x", "x")})));
  client_->BaseURL = [&] { return other.URL(); };
  auto memory = std::make_shared<clients::UAATokenMemoryCache>();
  memory->SetUAAToken("bearer swapped");
  client_->TokenProvider = clients::NewUAATokenProvider(memory, [] { return std::string(); });
  auto found = orgs->FindByName("x");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->Guid, "x");
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_EQ(other.Requests()[0].Header("Authorization"), "bearer swapped");
  // The original server saw nothing, so no part of the lookup used the old address.
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
}  // namespace cloudcontroller
