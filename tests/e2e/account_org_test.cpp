// End-to-end runs of the organisation commands of the account tree: detail, changes, roles and users.
#include "account_fixture.hpp"

namespace account_e2e {
namespace account_org_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class OrgE2E : public AccountE2E {
 protected:
  void SetUp() override {
    // Organisations by name: "alpha" in us-south, and in eu-gb too when every region is asked.
    const auto byName = [](const RecordedRequest& r) {
      if (r.Query.find("name%3Aalpha") == std::string::npos) return JSONReply(Page({}));
      if (r.Query.find("region=all") != std::string::npos) {
        return JSONReply(Page({OrgResource("org-1", "alpha", "us-south"), OrgResource("org-9", "alpha", "eu-gb")}));
      }
      if (r.Query.find("region=eu-gb") != std::string::npos) return JSONReply(Page({}));
      return JSONReply(Page({OrgResource("org-1", "alpha", "us-south")}));
    };
    region_.Route("GET", "/v2/organizations", byName);
    global_.Route("GET", "/v2/organizations", byName);
    for (FakeServer* proxy : {&global_, &region_}) {
      proxy->Route("GET", "/v2/quota_definitions/quota-1", [](const RecordedRequest&) {
        return JSONReply({{"metadata", {{"guid", "quota-1"}}},
                          {"entity", {{"name", "free"}, {"memory_limit", -1}, {"instance_memory_limit", -1},
                                      {"total_routes", 10}, {"total_services", 4}, {"non_basic_services_allowed", true}}}});
      });
      for (const char* org : {"/v2/organizations/org-1", "/v2/organizations/org-9"}) {
        proxy->Route("GET", std::string(org) + "/spaces", [](const RecordedRequest&) { return JSONReply(Page({})); });
        proxy->Route("GET", std::string(org) + "/private_domains", [](const RecordedRequest&) { return JSONReply(Page({})); });
        proxy->Route("GET", std::string(org) + "/space_quota_definitions",
                     [](const RecordedRequest&) { return JSONReply(Page({})); });
      }
    }
  }
};

TEST_F(OrgE2E, OrgDetailInOneRegion) {
  region_.Route("GET", "/v2/organizations/org-1/spaces", [](const RecordedRequest& r) {
    if (r.Query.find("page=2") != std::string::npos) return JSONReply(Page({SpaceResource("s2", "prod")}));
    return JSONReply(Page({SpaceResource("s1", "dev")}, "/v2/organizations/org-1/spaces?page=2&region=us-south"));
  });
  region_.Route("GET", "/v2/organizations/org-1/private_domains", [](const RecordedRequest&) {
    return JSONReply(Page({{{"metadata", {{"guid", "d1"}}}, {"entity", {{"name", "example.com"}, {"owning_organization_guid", "org-1"}}}}}));
  });
  auto r = Run({"account", "org", "alpha"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out),
            "Getting info for org 'alpha' as user@example.com...\n"
            "OK\n"
            "alpha:\n"
            "         domains:        example.com\n"
            "         quota:          free (-1M memory limit, Unlimited instance memory limit, 10 routes, 4 services, "
            "paid services allowed)\n"
            "         spaces:         dev, prod\n"
            "         space quotas:\n"
            "         region:         us-south\n"
            "         status:         active\n"
            "\n");
  EXPECT_EQ(Lines(region_),
            "GET /v2/info?region=us-south\n"
            "GET /v2/organizations?q=name%3Aalpha&region=us-south\n"
            "GET /v2/organizations/org-1/spaces?region=us-south\n"
            "GET /v2/organizations/org-1/spaces?page=2&region=us-south\n"
            "GET /v2/quota_definitions/quota-1?region=us-south\n"
            "GET /v2/organizations/org-1/private_domains?region=us-south\n"
            "GET /v2/organizations/org-1/space_quota_definitions?region=us-south\n");
}

TEST_F(OrgE2E, OrgJSONKeepsEmptyListsAndNullDomains) {
  auto r = Run({"account", "org", "alpha", "--output", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(r.out,
            "{\n"
            "    \"guid\": \"org-1\",\n"
            "    \"region\": \"us-south\",\n"
            "    \"name\": \"alpha\",\n"
            "    \"billing_enabled\": false,\n"
            "    \"status\": \"active\",\n"
            "    \"quota_definition_guid\": \"quota-1\",\n"
            "    \"Quota\": {\n"
            "        \"Guid\": \"quota-1\",\n"
            "        \"Name\": \"free\",\n"
            "        \"NonBasicServicesAllowed\": true,\n"
            "        \"ServicesLimit\": 4,\n"
            "        \"RoutesLimit\": 10,\n"
            "        \"MemoryLimitInMB\": -1,\n"
            "        \"InstanceMemoryLimitInMB\": -1,\n"
            "        \"TrialDBAllowed\": false,\n"
            "        \"AppInstanceLimit\": -1,\n"
            "        \"PrivateDomainsLimit\": -1,\n"
            "        \"AppTaskLimit\": -1\n"
            "    },\n"
            "    \"Spaces\": [],\n"
            "    \"SpaceQuotas\": [],\n"
            "    \"Domains\": null\n"
            "}\n");
}

TEST_F(OrgE2E, OrgInAllRegions) {
  WriteConfig({.region = ""});
  auto guid = Run({"account", "org", "alpha", "--guid"});
  ASSERT_EQ(guid.exitCode, 0) << guid.err << AllRequests();
  EXPECT_EQ(guid.out, "org-1  us-south\norg-9  eu-gb\n");
  auto doc = Run({"account", "org", "alpha", "--output", "json"});
  ASSERT_EQ(doc.exitCode, 0) << doc.err;
  auto parsed = json::parse(doc.out);
  ASSERT_TRUE(parsed.is_array());
  EXPECT_EQ(parsed.size(), 2u);
  auto table = Run({"account", "org", "alpha"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const std::string text = Trimmed(table.out);
  EXPECT_EQ(text.substr(0, text.find("alpha:")), "Getting info for org 'alpha' as user@example.com...\nOK\n");
  EXPECT_THAT(text, HasSubstr("region:         us-south\n"));
  EXPECT_THAT(text, HasSubstr("region:         eu-gb\n"));
  EXPECT_EQ(text.find("OK"), text.rfind("OK"));
  auto missing = Run({"account", "org", "nothing", "--guid"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "FAILED\nOrganization 'nothing' was not found.\n\n");
}

TEST_F(OrgE2E, OrgAccount) {
  platform_.Route("POST", "/coe/v2/getaccounts", [](const RecordedRequest&) {
    return JSONReply({{"resources", json::array({V2AccountResource("acc-1", "owner@example.com", json::array())})}});
  });
  auto r = Run({"account", "org-account", "alpha"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out),
            "Getting account of organization alpha...\n"
            "OK\n"
            "\n"
            "Account ID   Account Name   Type    State    Owner\n"
            "acc-1        Acc acc-1      TRIAL   ACTIVE   owner@example.com\n");
  auto body = json::parse(Requests(platform_, "POST", "/coe/v2/getaccounts").at(0).Body);
  EXPECT_THAT(body.dump(), HasSubstr("org-1"));
  EXPECT_EQ(Run({"account", "org-account", "alpha", "--guid"}).out, "acc-1\n");

  platform_.Route("POST", "/coe/v2/getaccounts", [](const RecordedRequest&) { return JSONReply({{"resources", json::array()}}); });
  auto none = Run({"account", "org-account", "alpha"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "FAILED\nAccount of organization alpha is not found.\n\n");
}

TEST_F(OrgE2E, OrgCreateChecksTheOwnerOfTheTargetedAccount) {
  region_.Route("POST", "/v2/organizations", Reply{201, {}, "{}"});
  platform_.Route("GET", "/coe/v2/accounts", [](const RecordedRequest&) {
    return JSONReply(Page({V2AccountResource("acc-1", "someone@example.com", json::array())}));
  });
  auto refused = Run({"account", "org-create", "new-org"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "Creating org new-org as user@example.com...\n");
  EXPECT_EQ(refused.err, "FAILED\nCannot create an org under the account you don't own.\n\n");
  EXPECT_TRUE(Requests(region_, "POST", "/v2/organizations").empty());

  platform_.Route("GET", "/coe/v2/accounts", [](const RecordedRequest&) {
    return JSONReply(Page({V2AccountResource("acc-1", kEmail, json::array())}));
  });
  auto created = Run({"account", "org-create", "new-org"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(created.out, "Creating org new-org as user@example.com...\nOK\n\nTIP: Use '" + Exe() +
                             " target -o new-org' to target new org\n");
  auto posts = Requests(region_, "POST", "/v2/organizations");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].Query, "region=us-south");
  EXPECT_EQ(json::parse(posts[0].Body), json({{"name", "new-org"}}));
}

TEST_F(OrgE2E, OrgRenameUpdatesOnlyTheTargetedOrganization) {
  region_.Route("PUT", "/v2/organizations/org-1", Reply{201, {}, "{}"});
  WriteConfig({.cfTargeted = true});  // the Cloud Foundry document targets org-1 "my-org"
  auto r = Run({"account", "org-rename", "alpha", "omega"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(r.out, "Renaming org alpha to omega as user@example.com...\nOK\n");
  auto put = Requests(region_, "PUT", "/v2/organizations/org-1");
  ASSERT_EQ(put.size(), 1u);
  EXPECT_EQ(put[0].Query, "region=us-south");
  EXPECT_EQ(json::parse(put[0].Body), json({{"name", "omega"}}));
  EXPECT_EQ(CF()["OrganizationFields"]["Name"], "omega");
  EXPECT_EQ(CF()["OrganizationFields"]["GUID"], "org-1");

  region_.Route("GET", "/v2/organizations", [](const RecordedRequest&) {
    return JSONReply(Page({OrgResource("org-5", "alpha", "us-south")}));
  });
  region_.Route("PUT", "/v2/organizations/org-5", Reply{201, {}, "{}"});
  ASSERT_EQ(Run({"account", "org-rename", "alpha", "zeta"}).exitCode, 0);
  EXPECT_EQ(CF()["OrganizationFields"]["Name"], "omega");
}

TEST_F(OrgE2E, OrgReplicate) {
  auto same = Run({"account", "org-replicate", "alpha", "us-south"});
  EXPECT_EQ(same.exitCode, 1);
  EXPECT_EQ(same.out, "");
  EXPECT_EQ(same.err,
            "FAILED\nRegion specified or targeted is already 'us-south'. Organization can only be replicated to another "
            "region.\n\n");

  region_.Route("PUT", "/v2/organizations/org-1/regions/eu-gb", Reply{201, {}, "{}"});
  auto done = Run({"account", "org-replicate", "alpha", "eu-gb"});
  ASSERT_EQ(done.exitCode, 0) << done.err << AllRequests();
  EXPECT_EQ(done.out,
            "Replicating organization 'alpha' to region 'eu-gb'\nOK\nOrganization 'alpha' was replicated to region "
            "'eu-gb'.\n");
  EXPECT_EQ(Requests(region_, "PUT", "/v2/organizations/org-1/regions/eu-gb").at(0).Query, "region=us-south");

  // The proxy's error is not shown.
  region_.Route("PUT", "/v2/organizations/org-1/regions/eu-gb", JSONReply({{"description", "secret detail"}, {"code", 1}}, 500));
  auto failed = Run({"account", "org-replicate", "alpha", "eu-gb"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.err,
            "FAILED\nFailed to replicate organization 'alpha' to region 'eu-gb'. Try again later. If problem continues, "
            "go to support.\n\n");

  auto unknown = Run({"account", "org-replicate", "alpha", "mars"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("FAILED\nCould not get region: "));
}

TEST_F(OrgE2E, OrgRoleSetGrantsMembershipFirstAndStopsAtAFailure) {
  auto refused = Run({"account", "org-role-set", "bob", "alpha", "OrgUser"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "FAILED\nUnrecognized role, only 'OrgManager, BillingManager, OrgAuditor' is supported.\n\n");
  EXPECT_EQ(Run({"account", "org-role-set", "bob", "alpha", "orgmanager"}).err, refused.err);
  EXPECT_TRUE(Requests(region_, "PUT", "/v2/organizations/org-1/users").empty());

  region_.Route("PUT", "/v2/organizations/org-1/users", Reply{201, {}, "{}"});
  region_.Route("PUT", "/v2/organizations/org-1/managers", JSONReply({{"description", "not allowed"}, {"code", 10003}}, 403));
  auto partial = Run({"account", "org-role-set", "bob", "alpha", "OrgManager"});
  EXPECT_EQ(partial.exitCode, 1);
  EXPECT_EQ(partial.out, "Assigning role OrgManager to user bob in org alpha as user@example.com...\n");
  EXPECT_THAT(partial.err, HasSubstr("not allowed"));
  auto member = Requests(region_, "PUT", "/v2/organizations/org-1/users");
  ASSERT_EQ(member.size(), 1u);
  EXPECT_EQ(member[0].Query, "region=us-south");
  EXPECT_EQ(json::parse(member[0].Body), json({{"username", "bob"}}));

  region_.Route("PUT", "/v2/organizations/org-1/billing_managers", Reply{201, {}, "{}"});
  auto granted = Run({"account", "org-role-set", "bob", "alpha", "BillingManager"});
  ASSERT_EQ(granted.exitCode, 0) << granted.err << AllRequests();
  EXPECT_EQ(granted.out, "Assigning role BillingManager to user bob in org alpha as user@example.com...\nOK\n");
  EXPECT_EQ(Requests(region_, "PUT", "/v2/organizations/org-1/users").size(), 2u);
  EXPECT_EQ(json::parse(Requests(region_, "PUT", "/v2/organizations/org-1/billing_managers").at(0).Body),
            json({{"username", "bob"}}));

  region_.Route("DELETE", "/v2/organizations/org-1/users", Reply{204, {}, ""});
  auto unset = Run({"account", "org-role-unset", "bob", "alpha", "OrgUser"});
  ASSERT_EQ(unset.exitCode, 0) << unset.err << AllRequests();
  EXPECT_EQ(unset.out, "Removing role OrgUser from user bob in org alpha as user@example.com...\nOK\n");
}

TEST_F(OrgE2E, OrgRolesOfTheCurrentAndOfAnotherUser) {
  const auto orgs = [](std::vector<json> list) {
    return [list](const RecordedRequest&) { return JSONReply(Page(list)); };
  };
  for (const char* guid : {"uaa-guid-1", "uaa-bob"}) {
    const std::string base = std::string("/v2/users/") + guid;
    region_.Route("GET", base + "/audited_organizations", orgs({OrgResource("o2", "zeta", "us-south")}));
    region_.Route("GET", base + "/billing_managed_organizations", orgs({}));
    region_.Route("GET", base + "/managed_organizations",
                  orgs({OrgResource("o2", "zeta", "us-south"), OrgResource("o1", "alpha", "us-south")}));
  }
  auto mine = Run({"account", "org-roles"});
  ASSERT_EQ(mine.exitCode, 0) << mine.err << AllRequests();
  EXPECT_EQ(Trimmed(mine.out),
            "Retrieving all organization roles of user@example.com...\n"
            "OK\n"
            "Organization   Role\n"
            "alpha          OrgManager\n" +
                std::string(Trimmed(mine.out).find("zeta           OrgAuditor\nzeta           OrgManager") != std::string::npos
                                ? "zeta           OrgAuditor\nzeta           OrgManager\n"
                                : "zeta           OrgManager\nzeta           OrgAuditor\n"));
  EXPECT_EQ(Requests(region_, "GET", "/v2/users/uaa-guid-1/managed_organizations").at(0).Query, "region=us-south");

  platform_.Route("GET", "/v1/accounts/acc-1/users", [](const RecordedRequest&) {
    return JSONReply(Page({{{"metadata", {{"guid", "u1"}, {"linkages", json::array({{{"origin", "UAA"}, {"id", "uaa-bob"}}})}}},
                            {"entity", {{"email", "bob@example.com"}}}}}));
  });
  auto bob = Run({"account", "org-roles", "-u", "bob@example.com"});
  ASSERT_EQ(bob.exitCode, 0) << bob.err << AllRequests();
  EXPECT_THAT(bob.out, HasSubstr("Retrieving all organization roles of bob@example.com...\nOK\n"));
  EXPECT_EQ(Requests(region_, "GET", "/v2/users/uaa-bob/managed_organizations").size(), 1u);
  auto unknown = Run({"account", "org-roles", "-u", "Bob@example.com"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "FAILED\nUnknown user ID Bob@example.com\n\n");
  EXPECT_EQ(Run({"account", "org-roles", "extra"}).exitCode, 2);
}

TEST_F(OrgE2E, OrgUsersByRoleWithPaging) {
  region_.Route("GET", "/v2/organizations/org-1/managers", [](const RecordedRequest& r) {
    if (r.Query.find("page=2") != std::string::npos) return JSONReply(Page({UserResource("u2", "")}));
    return JSONReply(Page({UserResource("u1", "ann")}, "/v2/organizations/org-1/managers?page=2&region=us-south"));
  });
  region_.Route("GET", "/v2/organizations/org-1/billing_managers", JSONReply(Page({})));
  region_.Route("GET", "/v2/organizations/org-1/auditors", JSONReply(Page({UserResource("u3", "carl")})));
  region_.Route("GET", "/v2/organizations/org-1/users", JSONReply(Page({UserResource("u3", "carl")})));
  auto r = Run({"account", "org-users", "alpha"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out),
            "Getting users in org 'alpha' as user@example.com...\n"
            "MANAGERS\n"
            "ann\n"
            "unknown username (GUID:u2)\n"
            "\n"
            "BILLING MANAGERS\n"
            "\n"
            "\n"
            "AUDITORS\n"
            "carl\n");
  auto all = Run({"account", "org-users", "alpha", "-a"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(Trimmed(all.out), "Getting users in org 'alpha' as user@example.com...\nUSERS\ncarl\n");
}

TEST_F(OrgE2E, OrgUserRemoveAsksAndTakesRolesAwayFirst) {
  region_.Route("GET", "/v2/organizations/org-1/managers", JSONReply(Page({UserResource("u1", "bob")})));
  region_.Route("GET", "/v2/organizations/org-1/billing_managers", JSONReply(Page({UserResource("u1", "Bob")})));
  region_.Route("GET", "/v2/organizations/org-1/auditors", JSONReply(Page({})));
  region_.Route("DELETE", "/v2/organizations/org-1/managers", Reply{204, {}, ""});
  region_.Route("DELETE", "/v2/organizations/org-1/users", Reply{204, {}, ""});
  const std::string question =
      "Do you really want to remove user bob from org alpha and all spaces belonging to the org?[y/N]";
  for (const char* answer : {"n\n", "\n"}) {
    auto r = Run({"account", "org-user-remove", "bob", "alpha"}, answer);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(question));
    EXPECT_THAT(r.out + r.err, HasSubstr("Delete cancelled"));
  }
  auto maybe = Run({"account", "org-user-remove", "bob", "alpha"}, "maybe\n");
  EXPECT_EQ(maybe.exitCode, 1);
  EXPECT_THAT(maybe.err, HasSubstr("input must be 'y', 'n', 'yes' or 'no'"));
  // Only the region's resolution ran: not even the organisation was looked up.
  EXPECT_EQ(Lines(region_), "GET /v2/info?region=us-south\nGET /v2/info?region=us-south\nGET /v2/info?region=us-south\n");

  auto yes = Run({"account", "org-user-remove", "bob", "alpha"}, "y\n");
  ASSERT_EQ(yes.exitCode, 0) << yes.err << AllRequests();
  EXPECT_THAT(yes.out, HasSubstr("Removing user bob from org alpha and all spaces belonging to the org...\n"
                                 "Removing all org roles...\nOK\n"
                                 "Removing user from the org and all spaces belonging to the org...\nOK\n"));
  // Only the exact user name loses a role; the removal is sent with the name as typed.
  EXPECT_EQ(Requests(region_, "DELETE", "/v2/organizations/org-1/managers").size(), 1u);
  EXPECT_TRUE(Requests(region_, "DELETE", "/v2/organizations/org-1/billing_managers").empty());
  auto removal = Requests(region_, "DELETE", "/v2/organizations/org-1/users");
  ASSERT_EQ(removal.size(), 1u);
  EXPECT_EQ(removal[0].Query, "region=us-south&removeFromSpaces=true");
  EXPECT_EQ(json::parse(removal[0].Body), json({{"username", "bob"}}));

  auto forced = Run({"account", "org-user-remove", "bob", "alpha", "-f"});
  EXPECT_EQ(forced.exitCode, 0);
  EXPECT_THAT(forced.out, Not(HasSubstr(question)));
}

TEST_F(OrgE2E, OrgUserAdd) {
  region_.Route("PUT", "/v2/organizations/org-1/users", Reply{201, {}, "{}"});
  auto added = Run({"account", "org-user-add", "bob", "alpha", "-r", "us-south"});
  ASSERT_EQ(added.exitCode, 0) << added.err << AllRequests();
  EXPECT_EQ(added.out, "Adding user bob into org alpha as user@example.com...\nOK\n");
  auto put = Requests(region_, "PUT", "/v2/organizations/org-1/users");
  ASSERT_EQ(put.size(), 1u);
  EXPECT_EQ(put[0].Query, "region=us-south");
  EXPECT_EQ(json::parse(put[0].Body), json({{"username", "bob"}}));
}

TEST_F(OrgE2E, OrgUserAddOfAMissingOrganization) {
  auto r = Run({"account", "org-user-add", "bob", "nothing"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Adding user bob into org nothing as user@example.com...\n");
  EXPECT_THAT(r.err, HasSubstr("FAILED\n"));
  EXPECT_THAT(r.err, HasSubstr("nothing"));
}

}  // namespace
}  // namespace account_org_test
}  // namespace account_e2e
