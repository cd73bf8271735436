// Tests of the proxy's organisation, space, user, quota and domain repositories: the paths and raw
// queries of each table, region present, empty or absent, bodies, not-found texts and role checks.
#include <gtest/gtest.h>

#include "api/zido/zido.hpp"
#include "errors/errors.hpp"
#include "models/json.hpp"
#include "src/api/cf/cf_fixture.hpp"
#include "support/ports.hpp"

namespace zido {
namespace {

using namespace cf_test;

// Region handling is what most needs care here: depending on the request, an empty region is
// either left out of the query or sent as "region=". The routes are keyed by raw query, so a
// request that uses the wrong form misses its route.
class ZIDOTest : public CFFixture {
 protected:
  ZIDOTest() : client_(NewClient([this] { return base_; }, config_.get(), rest_)) {}

  // Declared before client_ so that it is initialised first; the getter given to the client
  // returns its current value.
  std::string base_ = server_.URL();
  std::shared_ptr<Client> client_;
};

TEST_F(ZIDOTest, OrganisationListingsCarryTheirRegions) {
  // Keys are exact raw queries, so both escaping and parameter order count: "name:my org" must
  // arrive as "name%3Amy+org", with q ahead of region. The second argument of page is the link to
  // the next page, which the client requests as given.
  serve("GET", "/v2/organizations",
        {{"", json(page({org("o1", "one", "us-south")}))},
         {"region=all", json(page({org("o1", "one", "us-south")}, "/v2/organizations?region=all&page=2"))},
         {"region=all&page=2", json(page({org("o1", "one", "eu-de")}))},
         {"q=name%3Amy+org&region=all", json(page({org("o1", "my org", "us-south"), org("o1", "my org", "eu-de"),
                                                   org("o1", "my org", "eu-gb")}))},
         {"q=name%3Amy+org", json(page({org("o9", "my org", "us-south")}))},
         {"q=name%3Aa%26b+%25&region=eu-de", json(page({}))}});
  std::vector<std::string> seen;
  // Returning true asks for more. The listing then follows the link from the first page to the
  // second, and the callback sees entries from both.
  auto listed = client_->Orgs()->ListInAllRegions([&](const OrganizationFields& o) {
    seen.push_back(o.String());
    return true;
  });
  ASSERT_TRUE(listed) << listed.error().Text();
  // The same GUID in two regions stays as two entries. String() joins region and GUID with a
  // colon, which keeps them apart.
  EXPECT_EQ(seen, (std::vector<std::string>{"us-south:o1", "eu-de:o1"}));
  // A callback that returns false ends the listing early, and this is still a success, not an
  // error.
  EXPECT_TRUE(client_->Orgs()->List("", [](const OrganizationFields&) { return false; }));

  // This call returns Items and an optional Error side by side instead of a Result, since one name
  // can match in several regions and a partial answer is worth keeping.
  auto three = client_->Orgs()->FindByNameInAllRegions("my org");
  ASSERT_FALSE(three.Error) << three.Error->Text();
  ASSERT_EQ(three.Items.size(), 3u);
  EXPECT_EQ(three.Items[2].OrgID.Region, "eu-gb");
  EXPECT_EQ(three.Items[0].Name, "my org");
  EXPECT_TRUE(three.Items[0].BillingEnabled);
  EXPECT_EQ(three.Items[0].QuotaGUID, "q-o1");

  // Without a region the query is just q, which is served o9; a stray "region=all" would have
  // returned o1 instead.
  auto found = client_->Orgs()->FindByName("", "my org");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->OrgID.GUID, "o9");
  // The "&" has to travel as %26, or it would end the q parameter and begin another. "a&b %"
  // therefore becomes "a%26b+%25". The error text shows the name unescaped, with the region in
  // brackets directly after it.
  auto missing = client_->Orgs()->FindByName("eu-de", "a&b %");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Organization 'a&b %(region: eu-de)' was not found.");

  // Order matters too: the second page is fetched straight after the first, before the next call's
  // request.
  EXPECT_EQ(sent(), (std::vector<std::string>{"GET /v2/organizations?region=all",
                                              "GET /v2/organizations?region=all&page=2", "GET /v2/organizations",
                                              "GET /v2/organizations?q=name%3Amy+org&region=all",
                                              "GET /v2/organizations?q=name%3Amy+org",
                                              "GET /v2/organizations?q=name%3Aa%26b+%25&region=eu-de"}));
}

TEST_F(ZIDOTest, FindByNameInAllRegionsKeepsWhatCameBeforeAFailure) {
  // The first page succeeds and links to a second that fails with 502. The link has no region
  // parameter, and the client must follow it as it stands for the "page=2" route to match.
  serve("GET", "/v2/organizations",
        {{"q=name%3Ax&region=all", json(page({org("o1", "x", "us-south")}, "/v2/organizations?page=2"))},
         {"page=2", json("down", 502)}});
  auto partial = client_->Orgs()->FindByNameInAllRegions("x");
  // Error and Items are both set. A caller that looks at Items alone would take this partial list
  // for a complete one.
  ASSERT_TRUE(partial.Error);
  EXPECT_EQ(partial.Error->Text(), "Error response from server. Status code: 502; description: down.");
  ASSERT_EQ(partial.Items.size(), 1u);
  EXPECT_EQ(partial.Items[0].String(), "us-south:o1");
}

TEST_F(ZIDOTest, SingleOrganisationRequestsSendTheRegionAsTheTablesSay) {
  // Get with an empty region sends "region=", whereas Create below leaves the parameter out. Both
  // forms are pinned because the routes match on the raw query.
  serve("GET", "/v2/organizations/o1", {{"region=", json(org("o1", "one", "us-south"))},
                                        {"region=eu-de", json(R"({"code":30003,"description":"gone"})", 404)}});
  serve("POST", "/v2/organizations", {{"", json("{}")}, {"region=eu-de", json("{}")}});
  serve("PUT", "/v2/organizations/o1", "region=", json("{}"));
  // Two regions are in play: the target is part of the path, and the organisation's own region
  // goes in the query.
  serve("PUT", "/v2/organizations/o1/regions/eu-gb", "region=us-south", json("{}"));
  serve("DELETE", "/v2/organizations/o1/regions/eu-gb", "region=us-south", json("{}"));
  serve("GET", "/v2/organizations/o1/regions", "region=us-south",
        json(R"([{"id":"public:us-south","name":"us-south"},{"id":"public:eu-gb","name":"eu-gb"}])"));
  // Here the last path segment itself is "region=us-south:o1", the region and GUID joined as
  // OrgID::String() does, while the query carries "region=all". The recursive value comes from the
  // bool argument.
  serve("DELETE", "/v2/organizations/region=us-south:o1", "recursive=true&region=all", json(""));
  // The flag adds removeFromSpaces=true when set and adds nothing when unset;
  // "removeFromSpaces=false" is not sent and would match no route.
  serve("DELETE", "/v2/organizations/o1/users",
        {{"region=us-south", json("")}, {"region=us-south&removeFromSpaces=true", json("")}});

  // The id goes out with no region, and the answer's region replaces it, so the returned
  // organisation prints as us-south:o1.
  auto got = client_->Orgs()->Get(OrgID{"o1", ""});
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->String(), "us-south:o1");
  auto gone = client_->Orgs()->Get(OrgID{"o1", "eu-de"});
  ASSERT_FALSE(gone);
  // The 404 is reworded with the region and GUID that were asked for; the server's own "gone" is
  // not shown.
  EXPECT_EQ(gone.error().Text(), "Organization 'eu-de:o1' was not found.");
  EXPECT_TRUE(client_->Orgs()->Create("", "new"));
  EXPECT_TRUE(client_->Orgs()->Create("eu-de", "new"));
  EXPECT_TRUE(client_->Orgs()->Rename(OrgID{"o1", ""}, "renamed"));
  const OrgID home{"o1", "us-south"};
  EXPECT_TRUE(client_->Orgs()->ReplicateToRegion(home, "eu-gb"));
  EXPECT_TRUE(client_->Orgs()->RemoveFromRegion(home, "eu-gb"));
  auto regions = client_->Orgs()->OrgRegions(home);
  ASSERT_TRUE(regions) << regions.error().Text();
  ASSERT_EQ(regions->size(), 2u);
  EXPECT_EQ((*regions)[1].Name, "eu-gb");
  EXPECT_TRUE(client_->Orgs()->DeleteInAllRegions(home, true));
  EXPECT_TRUE(client_->Orgs()->RemoveUser(home, "u@example.com", false));
  EXPECT_TRUE(client_->Orgs()->RemoveUser(home, "u@example.com", true));

  // Indexes follow call order: 0 and 1 are Get, 2 and 3 Create, 4 Rename, 5 to 7 the region calls,
  // 8 the delete, 9 and 10 RemoveUser. A call inserted above shifts the ones after it.
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 11u) << ::testing::PrintToString(sent());
  EXPECT_EQ(requests[2].Query, "");
  EXPECT_EQ(requests[2].Body, R"({"name":"new"})");
  EXPECT_EQ(requests[3].Query, "region=eu-de");
  EXPECT_EQ(requests[4].Body, R"({"name":"renamed"})");
  // Replication is a PUT without a body; path and query say everything.
  EXPECT_EQ(requests[5].Body, "");
  // The user is named in the body of the DELETE, not in its path or query.
  EXPECT_EQ(requests[10].Body, R"({"username":"u@example.com"})");
}

TEST_F(ZIDOTest, RolesUseTheirPathWordsAndOthersAreRefused) {
  // Each path answers with a user named after its own path word, so the Username read back proves
  // which path a listing method used.
  for (const char* word : {"users", "managers", "billing_managers", "auditors"}) {
    serve("GET", std::string("/v2/organizations/o1/") + word, "region=", json(page({user("u1", word)})));
  }
  serve("PUT", "/v2/organizations/o1/users", "region=eu-de", json("{}"));
  serve("DELETE", "/v2/organizations/o1/managers", "region=eu-de", json("{}"));
  const OrgID noRegion{"o1", ""};
  EXPECT_EQ(client_->Orgs()->ListUsers(noRegion)->at(0).Username, "users");
  EXPECT_EQ(client_->Orgs()->ListManagers(noRegion)->at(0).Username, "managers");
  EXPECT_EQ(client_->Orgs()->ListBillingManagers(noRegion)->at(0).Username, "billing_managers");
  EXPECT_EQ(client_->Orgs()->ListAuditors(noRegion)->at(0).Username, "auditors");
  const OrgID eu{"o1", "eu-de"};
  // The raw string is the name quote"d. It must be escaped inside the JSON body, and "OrgUser" has
  // to turn into the path word "users".
  EXPECT_TRUE(client_->Orgs()->SetRole(eu, R"(quote"d)", "OrgUser"));
  EXPECT_TRUE(client_->Orgs()->UnsetRole(eu, "u", "OrgManager"));
  // The four listings above took indexes 0 to 3, so the two role changes are 4 and 5.
  EXPECT_EQ(server_.Requests()[4].Body, R"({"username":"quote\"d"})");
  EXPECT_EQ(server_.Requests()[5].Body, R"({"username":"u"})");

  // Remembered in order to show that a bad role is refused before anything is sent.
  const size_t before = server_.Requests().size();
  // A space role, a role in the wrong case and an empty one: the organisation calls accept none of
  // them, so matching is case-sensitive and separate from the space roles.
  for (const char* role : {"SpaceManager", "orgmanager", ""}) {
    auto set = client_->Orgs()->SetRole(eu, "u", role);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error().Text(), std::string("Unrecognized role: \"") + role + "\".");
    EXPECT_FALSE(client_->Orgs()->UnsetRole(eu, "u", role));
  }
  for (const char* role : {"OrgManager", "spacemanager", ""}) {
    EXPECT_FALSE(client_->Spaces()->SetRole("eu-de", "s1", "u", role)) << role;
    EXPECT_FALSE(client_->Spaces()->UnsetRole("eu-de", "s1", "u", role)) << role;
  }
  // Twelve refused calls, three roles times two calls on each of two repositories, must leave the
  // request count unchanged.
  EXPECT_EQ(server_.Requests().size(), before);
}

TEST_F(ZIDOTest, SpacesAndTheirRoles) {
  serve("POST", "/v2/spaces", "region=eu-de", json(space("s1", "dev")));
  // The organisation is in the path and the name filter in q. An empty region is sent as "region="
  // here.
  serve("GET", "/v2/organizations/o1/spaces",
        {{"q=name%3Amy+space&region=eu-de", json(page({space("s1", "my space")}))},
         {"q=name%3Anone&region=", json(page({}))},
         {"region=eu-de", json(page({space("s1", "a"), space("s2", "b")}))}});
  // The region is escaped like any other query value: "a b" arrives as "a+b".
  serve("GET", "/v2/spaces/s1/developers", "region=a+b", json(page({user("u1", "d")})));
  // For space roles an empty region drops the parameter, and "all" is passed through like a region
  // name.
  serve("PUT", "/v2/spaces/s1/managers", {{"", json("{}")}, {"region=all", json("{}")}});
  serve("DELETE", "/v2/spaces/s1/auditors", "", json("{}"));

  // The region half of the OrgID goes to the query and the GUID half to the body. The empty third
  // field leaves its key out of the JSON; the next call fills it with "sq" and the key appears.
  auto created = client_->Spaces()->Create(CreateSpaceParams{OrgID{"o1", "eu-de"}, "dev", ""});
  ASSERT_TRUE(created) << created.error().Text();
  EXPECT_EQ(created->GUID, "s1");
  EXPECT_EQ(server_.Requests()[0].Body, R"({"name":"dev","organization_guid":"o1"})");
  ASSERT_TRUE(client_->Spaces()->Create(CreateSpaceParams{OrgID{"o1", "eu-de"}, "dev", "sq"}));
  EXPECT_EQ(server_.Requests()[1].Body, R"({"name":"dev","organization_guid":"o1","space_quota_definition_guid":"sq"})");

  auto found = client_->Spaces()->FindInOrg(OrgID{"o1", "eu-de"}, "my space");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->Name, "my space");
  // An empty page is a successful reply, so the not-found error comes from the client. Unlike the
  // one for organisations, its text does not mention the region.
  auto none = client_->Spaces()->FindInOrg(OrgID{"o1", ""}, "none");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().Text(), "Space 'none' was not found.");
  std::vector<std::string> names;
  ASSERT_TRUE(client_->Spaces()->ListInOrg(OrgID{"o1", "eu-de"}, [&](const models::SpaceFields& s) {
    names.push_back(s.Name);
    return true;
  }));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));

  // The region comes first and the space GUID second; both are strings, so the compiler will not
  // catch a swap.
  auto developers = client_->Spaces()->ListDevelopers("a b", "s1");
  ASSERT_TRUE(developers) << developers.error().Text();
  EXPECT_EQ(developers->at(0).Guid, "u1");
  EXPECT_TRUE(client_->Spaces()->SetRole("", "s1", "u", "SpaceManager"));
  EXPECT_TRUE(client_->Spaces()->SetRole("all", "s1", "u", "SpaceManager"));
  EXPECT_TRUE(client_->Spaces()->UnsetRole("", "s1", "u", "SpaceAuditor"));
}

TEST_F(ZIDOTest, UserOrganisationsAndSpaces) {
  serve("GET", "/v2/users/U/managed_organizations", "region=all",
        json(page({org("o1", "one", "us-south"), org("o1", "one", "eu-de")})));
  serve("GET", "/v2/users/U/billing_managed_organizations", "", json(page({})));
  // In this filter the colon stays raw, "organization_guid:O", while the name filters above send
  // it as %3A. The routes compare raw text, so the two styles cannot be exchanged.
  serve("GET", "/v2/users/U/spaces", "q=organization_guid:O&region=", json(page({space("s1", "dev")})));
  serve("GET", "/v2/users/U/audited_spaces", "q=organization_guid:O&region=eu-de", json(page({})));
  // "all" returns one entry per region, so o1 appears twice and the region tells the entries
  // apart.
  auto managed = client_->Users()->ListUserManagedOrgs("all", "U");
  ASSERT_TRUE(managed) << managed.error().Text();
  ASSERT_EQ(managed->size(), 2u);
  EXPECT_EQ((*managed)[1].String(), "eu-de:o1");
  // No organisations is a success with an empty list. The empty region is dropped from this query,
  // unlike in the space listing by organisation that follows.
  EXPECT_TRUE(client_->Users()->ListUserBillingManagedOrgs("", "U")->empty());
  auto developed = client_->Users()->ListUserDevelopedSpacesByOrg("U", OrgID{"O", ""});
  ASSERT_TRUE(developed) << developed.error().Text();
  EXPECT_EQ(developed->at(0).GUID, "s1");
  EXPECT_TRUE(client_->Users()->ListUserAuditedSpacesByOrg("U", OrgID{"O", "eu-de"})->empty());
}

TEST_F(ZIDOTest, QuotasAndDomains) {
  const std::string quota = resource("q1", R"({"name":"gold","memory_limit":1024,"app_instance_limit":25})");
  serve("GET", "/v2/quota_definitions/q1", {{"", json(quota)}, {"region=eu-de", json(quota)}});
  serve("GET", "/v2/quota_definitions",
        {{"q=name%3Agold+plan&region=eu-de", json(page({quota}))}, {"q=name%3Anone", json(page({}))}});
  // No q is served here: space quotas are fetched as a whole list and the name is compared in the
  // client.
  serve("GET", "/v2/organizations/o1/space_quota_definitions",
        {{"region=eu-de", json(page({resource("sq1", R"({"name":"Small","app_instance_limit":2.5})")}))},
         {"region=", json(page({}))}});
  serve("GET", "/v2/organizations/o1/private_domains",
        {{"region=", json(page({}))},
         {"region=eu-de", json(page({resource("d1", R"({"name":"p.example","owning_organization_guid":"o1"})")}))}});
  // The colon stays raw while "&" becomes %26 and "#" becomes %23. Unescaped, "#" would start a
  // fragment and cut the name short.
  serve("GET", "/v2/shared_domains",
        {{"", json(page({resource("d2", R"({"name":"s.example"})")}))},
         {"q=name:a%26b%23c", json(page({}))}});

  auto got = client_->Quotas()->Get("", "q1");
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->MemoryLimitInMB, 1024);
  EXPECT_EQ(got->AppInstanceLimit, 25);
  EXPECT_TRUE(client_->Quotas()->Get("eu-de", "q1"));
  auto gone = client_->Quotas()->Get("", "gone");  // no route: 404
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().Text(), "Quota 'gone' was not found.");
  EXPECT_EQ(client_->Quotas()->FindByName("eu-de", "gold plan")->Guid, "q1");
  // This absence comes from an empty page and the one above from a 404, yet both read "Quota '...'
  // was not found."
  auto noQuota = client_->Quotas()->FindByName("", "none");
  ASSERT_FALSE(noQuota);
  EXPECT_EQ(noQuota.error().Text(), "Quota 'none' was not found.");

  // The comparison ignores case, so "SMALL" finds the quota named "Small".
  auto small = client_->Quotas()->FindSpaceQuotaByName(OrgID{"o1", "eu-de"}, "SMALL");
  ASSERT_TRUE(small) << small.error().Text();
  EXPECT_EQ(small->GUID, "sq1");
  // The reply holds 2.5, which is not a whole number. It is neither rounded nor reported as an
  // error; the field comes out as -1.
  EXPECT_EQ(small->AppInstanceLimit, -1);
  auto noSpaceQuota = client_->Quotas()->FindSpaceQuotaByName(OrgID{"o1", "eu-de"}, "large");
  ASSERT_FALSE(noSpaceQuota);
  EXPECT_EQ(noSpaceQuota.error().Text(), "Space quota 'large' was not found.");

  // No private domains is no list (null); no space quotas is an empty one ([]).
  Organization organization;
  organization.Domains = *client_->Domains()->PrivateDomainsByOrg(OrgID{"o1", ""});
  organization.SpaceQuotas = *client_->Quotas()->ListSpaceQuotas(OrgID{"o1", ""});
  const std::string written = jsonrec::Marshal(organization);
  // The two keys are matched as one piece of text, which pins their order as well as the
  // difference between [] and null.
  EXPECT_NE(written.find(R"("SpaceQuotas":[],"Domains":null)"), std::string::npos) << written;
  // The name follows the GUID directly: an empty region leaves its key out, while an empty GUID or
  // name is still written.
  EXPECT_TRUE(written.starts_with(R"({"guid":"","name":"")")) << written;

  auto privateDomains = client_->Domains()->PrivateDomainsByOrg(OrgID{"o1", "eu-de"});
  // Two checks: the request succeeded, and the optional list inside it is present.
  ASSERT_TRUE(privateDomains && *privateDomains);
  // Neither served body states whether a domain is shared, so the client sets this itself: false
  // for d1, which names an owning organisation, and true for d2, which does not.
  EXPECT_FALSE((*privateDomains)->at(0).Shared);
  auto shared = client_->Domains()->ListSharedDomains();
  ASSERT_TRUE(shared);
  EXPECT_TRUE(shared->at(0).Shared);
  auto byName = client_->Domains()->FindSharedDomainByName("a&b#c");
  ASSERT_TRUE(byName) << byName.error().Text();
  // No match here is a success with an empty optional, unlike the quota lookups, which return an
  // error.
  EXPECT_FALSE(byName->has_value());
}

TEST_F(ZIDOTest, OrganizationIsWrittenInItsKeyOrder) {
  Organization organization;
  // The fields held in this member are written flat at the top level of the JSON, ahead of
  // "Quota", and not under a key of their own.
  organization.OrganizationFields = OrganizationFields{OrgID{"g", "r"}, "n", true, "active", "q"};
  const std::string written = jsonrec::Marshal(organization);
  EXPECT_TRUE(written.starts_with(
      R"({"guid":"g","region":"r","name":"n","billing_enabled":true,"status":"active","quota_definition_guid":"q","Quota":{)"))
      << written;
  // Lists that were never set are written as null, and these three close the object.
  EXPECT_NE(written.find(R"("Spaces":null,"SpaceQuotas":null,"Domains":null})"), std::string::npos) << written;
  // The colon stays even when the region is empty.
  EXPECT_EQ((OrgID{"g", ""}.String()), ":g");
}

}  // namespace
}  // namespace zido
