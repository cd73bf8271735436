// End-to-end runs of the space commands and the account user commands of the account tree.
#include "account_fixture.hpp"

namespace account_e2e {
namespace account_space_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Serves lookups on two proxies. The region's proxy tells org and space lookups apart by the name
// filter in the query, and an empty page stands for not found. alpha and my-org share the GUID
// org-1, so one set of space routes serves both. The Cloud Controller routes, under /cc, know dev
// and also other, a name the region's proxy does not find.
class SpaceE2E : public AccountE2E {
 protected:
  void SetUp() override {
    region_.Route("GET", "/v2/organizations", [](const RecordedRequest& r) {
      // %3A is the encoded colon of the name filter, so the match is against the form the query
      // takes on the wire. Names other than these two fall through to the empty page.
      if (r.Query.find("name%3Aalpha") != std::string::npos) return JSONReply(Page({OrgResource("org-1", "alpha", "us-south")}));
      if (r.Query.find("name%3Amy-org") != std::string::npos) return JSONReply(Page({OrgResource("org-1", "my-org", "us-south")}));
      return JSONReply(Page({}));
    });
    region_.Route("GET", "/v2/organizations/org-1/spaces", [](const RecordedRequest& r) {
      // The order of these tests matters. A filter for dev is answered first, and a filter for
      // another name then gets an empty page, so a lookup of ghost cannot receive dev from the
      // plain listing below. The filtered dev carries the quota GUID sq-1, which the space detail
      // test relies on; the listed one has none.
      if (r.Query.find("name%3Adev") != std::string::npos) return JSONReply(Page({SpaceResource("space-1", "dev", "org-1", "sq-1")}));
      if (r.Query.find("q=") != std::string::npos) return JSONReply(Page({}));
      if (r.Query.find("page=2") != std::string::npos) return JSONReply(Page({SpaceResource("space-2", "alpha-space")}));
      return JSONReply(Page({SpaceResource("space-1", "dev")}, "/v2/organizations/org-1/spaces?page=2&region=us-south"));
    });
    cc_.Route("GET", "/cc/v2/organizations/org-1/spaces", [](const RecordedRequest& r) {
      // Rename and delete find their space here. other leads to space-7, which differs from the
      // targeted space-1, so tests can tell a change to the target from a change to some other
      // space.
      if (r.Query.find("dev") != std::string::npos) return JSONReply(Page({SpaceResource("space-1", "dev")}));
      if (r.Query.find("other") != std::string::npos) return JSONReply(Page({SpaceResource("space-7", "other")}));
      return JSONReply(Page({}));
    });
  }
};

TEST_F(SpaceE2E, SpacesPageAndPrintJSON) {
  auto table = Run({"account", "spaces", "-o", "alpha"});
  ASSERT_EQ(table.exitCode, 0) << table.err << AllRequests();
  // Rows keep the order in which the pages deliver them: dev stays ahead of alpha-space, so the
  // names are not sorted.
  EXPECT_EQ(Trimmed(table.out),
            "Getting spaces under organization alpha in region us-south as user@example.com...\n"
            "OK\n"
            "\n"
            "Name\n"
            "dev\n"
            "alpha-space\n");
  auto doc = Run({"account", "spaces", "-o", "alpha", "--output", "json"});
  ASSERT_EQ(doc.exitCode, 0) << doc.err;
  // The listed spaces have no quota, yet the key is still written with an empty string, so both
  // rows have the same five keys.
  EXPECT_EQ(doc.out,
            "[\n"
            "    {\n"
            "        \"guid\": \"space-1\",\n"
            "        \"name\": \"dev\",\n"
            "        \"organization_guid\": \"org-1\",\n"
            "        \"space_quota_definition_guid\": \"\",\n"
            "        \"allow_ssh\": true\n"
            "    },\n"
            "    {\n"
            "        \"guid\": \"space-2\",\n"
            "        \"name\": \"alpha-space\",\n"
            "        \"organization_guid\": \"org-1\",\n"
            "        \"space_quota_definition_guid\": \"\",\n"
            "        \"allow_ssh\": true\n"
            "    }\n"
            "]\n");
  region_.Route("GET", "/v2/organizations/org-1/spaces", JSONReply(Page({})));
  auto empty = Run({"account", "spaces", "-o", "alpha", "--output", "json"});
  // An empty list prints as [] here, where orgs prints null for an empty result.
  EXPECT_EQ(empty.out, "[]\n");
  // The table form still reports OK and puts a sentence where the heading and rows would be.
  auto none = Run({"account", "spaces", "-o", "alpha"});
  EXPECT_EQ(Trimmed(none.out),
            "Getting spaces under organization alpha in region us-south as user@example.com...\nOK\n\nNo space is found\n");
}

TEST_F(SpaceE2E, SpacesNeedsAnOrganization) {
  // Neither -o nor a targeted org is present, so there is no org to list. The message names both
  // ways to supply one.
  auto r = Run({"account", "spaces"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "FAILED\nOrg required. Either use '-o, --org' to specify an org or use '" + Exe() +
                       " target -o ORG' to target an org.\n\n");
  // A targeted public Cloud Foundry names the organisation.
  WriteConfig({.cfTargeted = true});
  // The stored target is my-org, which is why the fixture answers that name as well as alpha.
  auto targeted = Run({"account", "spaces"});
  EXPECT_EQ(targeted.exitCode, 0) << targeted.err;
  EXPECT_THAT(targeted.out, HasSubstr("Getting spaces under organization my-org in region us-south"));
}

// The detail view gathers one space from several requests. The region's proxy resolves the org and
// the space, and its reply brings the quota GUID sq-1; the Cloud Controller then supplies the
// apps, services, quota name and the running and staging groups.
TEST_F(SpaceE2E, SpaceDetailFromTheCloudController) {
  cc_.Route("GET", "/cc/v2/spaces/space-1/apps", [](const RecordedRequest& r) {
    if (r.Query.find("page=2") != std::string::npos) {
      return JSONReply(Page({{{"metadata", {{"guid", "a2"}}}, {"entity", {{"name", "worker"}}}}}));
    }
    // The next address lacks the /cc prefix, yet the second page must be asked for under /cc. A
    // relative address is therefore joined to the controller's base address, path included. Joined
    // to the host alone, the request would miss this route.
    return JSONReply(Page({{{"metadata", {{"guid", "a1"}}}, {"entity", {{"name", "web"}}}}}, "/v2/spaces/space-1/apps?page=2"));
  });
  // A space without services leaves the cell blank in the table and gives null in the JSON form.
  cc_.Route("GET", "/cc/v2/spaces/space-1/service_instances", JSONReply(Page({})));
  cc_.Route("GET", "/cc/v2/space_quota_definitions/sq-1",
            JSONReply({{"metadata", {{"guid", "sq-1"}}}, {"entity", {{"name", "small"}}}}));
  // Puts the rules into an array even when there is just one, and makes the group's GUID from its
  // name.
  const auto group = [](const std::string& name, std::vector<json> rules) {
    json r = json::array();
    for (auto& rule : rules) r.push_back(rule);
    return json{{"metadata", {{"guid", "g-" + name}}}, {"entity", {{"name", name}, {"rules", r}}}};
  };
  // The groups arrive as b before a, and the rules of b with port 443 before port 53. Neither is
  // in sorted order, so the output below shows where the client sorts and where it does not.
  cc_.Route("GET", "/cc/v2/spaces/space-1/security_groups",
            JSONReply(Page({group("b", {{{"destination", "10.0.0.2"}, {"protocol", "tcp"}, {"ports", "443"}},
                                        {{"destination", "10.0.0.1"}, {"protocol", "udp"}, {"ports", "53"}}}),
                            group("a", {{{"destination", "0.0.0.0/0"}, {"protocol", "all"}}})})));
  // Group a is also a staging group, so its one rule must appear twice in the table, once for each
  // lifecycle.
  cc_.Route("GET", "/cc/v2/spaces/space-1/staging_security_groups",
            JSONReply(Page({group("a", {{{"destination", "0.0.0.0/0"}, {"protocol", "all"}}})})));

  auto r = Run({"account", "space", "dev", "-o", "alpha", "--security-group-rules"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  // The summary lines keep the served order b, a, while the rule table sorts by group name and
  // then by destination. The numbers count groups, not rows: #0 covers both rows of a, and #1 both
  // rows of b.
  EXPECT_EQ(Trimmed(r.out),
            "Getting info for space dev in org alpha as user@example.com...\n"
            "name:                      dev\n"
            "org:                       alpha\n"
            "apps:                      web, worker\n"
            "services:\n"
            "space quota:               small\n"
            "running security groups:   b, a\n"
            "staging security groups:   a\n"
            "     security group   destination   ports   protocol   lifecycle   description\n"
            "#0   a                0.0.0.0/0             all        running\n"
            "     a                0.0.0.0/0             all        stagging\n"
            "#1   b                10.0.0.1      53      udp        running\n"
            "     b                10.0.0.2      443     tcp        running\n");
  // The controller is asked in a fixed order, with the second page of apps fetched before the
  // services. No space lookup appears, since the GUID came from the region's proxy.
  EXPECT_EQ(Lines(cc_),
            "GET /cc/v2/spaces/space-1/apps\nGET /cc/v2/spaces/space-1/apps?page=2\n"
            "GET /cc/v2/spaces/space-1/service_instances\nGET /cc/v2/space_quota_definitions/sq-1\n"
            "GET /cc/v2/spaces/space-1/security_groups\nGET /cc/v2/spaces/space-1/staging_security_groups\n");

  auto doc = Run({"account", "space", "dev", "-o", "alpha", "--output", "json", "--security-group-rules"});
  ASSERT_EQ(doc.exitCode, 0) << doc.err;
  // The JSON form lists group names and carries no rules, even with --security-group-rules on the
  // command line.
  EXPECT_EQ(doc.out,
            "{\n"
            "    \"Name\": \"dev\",\n"
            "    \"Org\": \"alpha\",\n"
            "    \"Apps\": [\n"
            "        \"web\",\n"
            "        \"worker\"\n"
            "    ],\n"
            "    \"Services\": null,\n"
            "    \"SpaceQuota\": \"small\",\n"
            "    \"RunningSecurityGroups\": [\n"
            "        \"b\",\n"
            "        \"a\"\n"
            "    ],\n"
            "    \"StagingSecurityGroups\": [\n"
            "        \"a\"\n"
            "    ]\n"
            "}\n");

  // The count is taken after two full runs so that the next check sees just what --guid adds. It
  // adds nothing here, because the region's proxy already supplies the GUID.
  const size_t ccBefore = cc_.Requests().size();
  auto guid = Run({"account", "space", "dev", "-o", "alpha", "--guid"});
  EXPECT_EQ(guid.out, "space-1\n");
  EXPECT_EQ(cc_.Requests().size(), ccBefore);

  // One failed part fails the whole command, and the message says which part it was.
  cc_.Route("GET", "/cc/v2/spaces/space-1/service_instances", JSONReply({{"description", "down"}, {"code", 10001}}, 500));
  auto failed = Run({"account", "space", "dev", "-o", "alpha"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_THAT(failed.err, HasSubstr("FAILED\nCould not get service instances under space: "));
  // Leaving out the space name is a usage error, hence 2 and not 1.
  EXPECT_EQ(Run({"account", "space", "-o", "alpha"}).exitCode, 2);
}

// A run resolves the quota, posts the space, makes the user a member of the org and then grants
// SpaceManager before SpaceDeveloper. Nothing is rolled back when a later step fails.
TEST_F(SpaceE2E, SpaceCreateGrantsTheCreatorItsRoles) {
  // The quota is stored as Small and asked for as small, so its name is matched without regard to
  // case. The post must then carry its GUID, sq-9.
  region_.Route("GET", "/v2/organizations/org-1/space_quota_definitions",
                JSONReply(Page({{{"metadata", {{"guid", "sq-9"}}}, {"entity", {{"name", "Small"}}}}})));
  // The role requests have to use the GUID from this reply; the managers and developers routes
  // below exist for space-new.
  region_.Route("POST", "/v2/spaces", [](const RecordedRequest&) {
    return JSONReply(SpaceResource("space-new", "web", "org-1"), 201);
  });
  region_.Route("PUT", "/v2/organizations/org-1/users", Reply{201, {}, "{}"});
  region_.Route("PUT", "/v2/spaces/space-new/managers", Reply{201, {}, "{}"});
  region_.Route("PUT", "/v2/spaces/space-new/developers", Reply{201, {}, "{}"});
  auto r = Run({"account", "space-create", "web", "-o", "alpha", "-q", "small"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(r.out,
            "Creating space web in org alpha as user@example.com...\nOK\n"
            "Assigning role SpaceManager to user me in org alpha / space web as user@example.com...\nOK\n"
            "Assigning role SpaceDeveloper to user me in org alpha / space web as user@example.com...\nOK\n");
  auto created = Requests(region_, "POST", "/v2/spaces");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].Query, "region=us-south");
  EXPECT_EQ(json::parse(created[0].Body)["space_quota_definition_guid"], "sq-9");
  // Org membership is requested by user name, not by GUID, and the body holds nothing else.
  EXPECT_EQ(json::parse(Requests(region_, "PUT", "/v2/organizations/org-1/users").at(0).Body), json({{"username", "me"}}));

  // The space stays when a role fails; the later role is not tried.
  region_.Route("PUT", "/v2/spaces/space-new/managers", JSONReply({{"description", "denied"}, {"code", 10003}}, 403));
  // The managers route now refuses with 403 while the others still accept, so the run breaks off
  // in the middle.
  auto partial = Run({"account", "space-create", "web", "-o", "alpha"});
  EXPECT_EQ(partial.exitCode, 1);
  // The last line has no OK after it, which marks the step that failed. The line for the space
  // keeps its own OK.
  EXPECT_EQ(partial.out,
            "Creating space web in org alpha as user@example.com...\nOK\n"
            "Assigning role SpaceManager to user me in org alpha / space web as user@example.com...\n");
  EXPECT_EQ(Requests(region_, "POST", "/v2/spaces").size(), 2u);
  // Without -q the quota key is left out altogether instead of being sent empty.
  EXPECT_FALSE(json::parse(Requests(region_, "POST", "/v2/spaces").at(1).Body).contains("space_quota_definition_guid"));
  // This is still the single request of the first run.
  EXPECT_EQ(Requests(region_, "PUT", "/v2/spaces/space-new/developers").size(), 1u);

  // An unknown quota stops the run before anything is printed or posted, so the number of posts
  // stays at two.
  auto noQuota = Run({"account", "space-create", "web", "-o", "alpha", "-q", "huge"});
  EXPECT_EQ(noQuota.exitCode, 1);
  EXPECT_EQ(noQuota.out, "");
  EXPECT_EQ(Requests(region_, "POST", "/v2/spaces").size(), 2u);
}

// The stored target holds the space's name as well as its GUID, so renaming the targeted space has
// to update that copy too. Otherwise the configuration would go on naming a space dev that is now
// called live.
TEST_F(SpaceE2E, SpaceRenameKeepsTheTargetedSpaceInStep) {
  WriteConfig({.cfTargeted = true});  // targets space-1 "dev"
  cc_.Route("PUT", "/cc/v2/spaces/space-1", Reply{201, {}, "{}"});
  cc_.Route("PUT", "/cc/v2/spaces/space-7", Reply{201, {}, "{}"});
  auto r = Run({"account", "space-rename", "dev", "live", "-o", "alpha"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(r.out, "Renaming space dev to live in org alpha as user@example.com...\nOK\n");
  // The body holds the new name alone; no other setting of the space is sent.
  EXPECT_EQ(json::parse(Requests(cc_, "PUT", "/cc/v2/spaces/space-1").at(0).Body), json({{"name", "live"}}));
  EXPECT_EQ(CF()["SpaceFields"]["GUID"], "space-1");
  EXPECT_EQ(CF()["SpaceFields"]["Name"], "live");
  EXPECT_EQ(CF()["SpaceFields"]["AllowSSH"], true);

  // other resolves to space-7, which is not the target, so the stored name keeps the value from
  // the first rename.
  ASSERT_EQ(Run({"account", "space-rename", "other", "renamed", "-o", "alpha"}).exitCode, 0);
  EXPECT_EQ(CF()["SpaceFields"]["Name"], "live");
  // The progress line is printed before the missing space is noticed, so the run fails with that
  // line on standard output and no OK.
  auto missing = Run({"account", "space-rename", "ghost", "x", "-o", "alpha"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "Renaming space ghost to x in org alpha as user@example.com...\n");
}

TEST_F(SpaceE2E, SpaceDeleteAsksAndForgetsTheTargetedSpace) {
  WriteConfig({.cfTargeted = true});
  cc_.Route("DELETE", "/cc/v2/spaces/space-1", Reply{204, {}, ""});
  cc_.Route("DELETE", "/cc/v2/spaces/space-7", Reply{204, {}, ""});
  // An empty answer counts as no. Declining is not an error, so both runs exit 0.
  for (const char* answer : {"n\n", "\n"}) {
    auto r = Run({"account", "space-delete", "dev", "-o", "alpha"}, answer);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Really delete the space dev?"));
    EXPECT_THAT(r.out + r.err, HasSubstr("Delete cancelled"));
  }
  // An answer that is neither yes nor no is an error with exit code 1, not a quiet cancellation.
  EXPECT_EQ(Run({"account", "space-delete", "dev", "-o", "alpha"}, "maybe\n").exitCode, 1);
  EXPECT_TRUE(Requests(cc_, "DELETE", "/cc/v2/spaces/space-1").empty());

  // Deleting space-7 must leave the stored target, space-1, alone.
  ASSERT_EQ(Run({"account", "space-delete", "other", "-o", "alpha"}, "yes\n").exitCode, 0);
  EXPECT_EQ(CF()["SpaceFields"]["GUID"], "space-1");

  auto r = Run({"account", "space-delete", "dev", "-o", "alpha"}, "y\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_THAT(r.out, HasSubstr("Deleting space dev in org alpha as user@example.com...\nOK\n"));
  // The recursive flag asks the controller to delete the contents along with the space.
  EXPECT_EQ(Requests(cc_, "DELETE", "/cc/v2/spaces/space-1").at(0).Query, "recursive=true");
  // The target is cleared for the space alone, since the org still exists and stays targeted.
  EXPECT_EQ(CF()["SpaceFields"]["GUID"], "");
  EXPECT_EQ(CF()["SpaceFields"]["Name"], "");
  EXPECT_EQ(CF()["OrganizationFields"]["GUID"], "org-1");

  // A space that does not exist counts as deleted: the run says so, prints OK and exits 0, where a
  // rename exits 1. -f skips the question, so no answer is supplied.
  auto ghost = Run({"account", "space-delete", "ghost", "-o", "alpha", "-f"});
  EXPECT_EQ(ghost.exitCode, 0);
  EXPECT_EQ(ghost.out, "Deleting space ghost in org alpha as user@example.com...\nSpace ghost does not exist.\nOK\n");
}

TEST_F(SpaceE2E, SpaceRolesAndUsers) {
  // Role names are matched with case, unlike quota names. The check comes before the "Assigning
  // role" line, so standard output stays empty.
  auto lower = Run({"account", "space-role-set", "bob", "alpha", "dev", "spacemanager"});
  EXPECT_EQ(lower.exitCode, 1);
  EXPECT_EQ(lower.out, "");
  EXPECT_EQ(lower.err,
            "FAILED\nUnrecognized role 'spacemanager', only 'SpaceManager, SpaceDeveloper, SpaceAuditor' is "
            "supported.\n\n");

  // Granting takes two requests, one for membership in the org and one for the role in the space.
  // The refusal of the second makes the command exit 1 although the first was accepted.
  region_.Route("PUT", "/v2/organizations/org-1/users", Reply{201, {}, "{}"});
  region_.Route("PUT", "/v2/spaces/space-1/auditors", JSONReply({{"description", "denied"}, {"code", 10003}}, 403));
  auto partial = Run({"account", "space-role-set", "bob", "alpha", "dev", "SpaceAuditor"});
  EXPECT_EQ(partial.exitCode, 1);
  EXPECT_EQ(Requests(region_, "PUT", "/v2/organizations/org-1/users").size(), 1u);
  EXPECT_EQ(Requests(region_, "PUT", "/v2/spaces/space-1/auditors").at(0).Query, "region=us-south");

  region_.Route("PUT", "/v2/spaces/space-1/managers", Reply{201, {}, "{}"});
  auto granted = Run({"account", "space-role-set", "bob", "alpha", "dev", "SpaceManager"});
  ASSERT_EQ(granted.exitCode, 0) << granted.err << AllRequests();
  EXPECT_EQ(granted.out,
            "Assigning role SpaceManager to user bob in org alpha / space dev as user@example.com...\nOK\n");
  // The role decides the last part of the path: SpaceManager goes to managers, SpaceAuditor to
  // auditors and SpaceDeveloper to developers.
  EXPECT_EQ(json::parse(Requests(region_, "PUT", "/v2/spaces/space-1/managers").at(0).Body), json({{"username", "bob"}}));

  region_.Route("DELETE", "/v2/spaces/space-1/developers", Reply{204, {}, ""});
  auto unset = Run({"account", "space-role-unset", "bob", "alpha", "dev", "SpaceDeveloper"});
  ASSERT_EQ(unset.exitCode, 0) << unset.err << AllRequests();
  EXPECT_EQ(unset.out,
            "Removing role SpaceDeveloper from user bob in org alpha / space dev as user@example.com...\nOK\n");
  // Taking away a space role leaves the org membership in place, although granting a role requests
  // it.
  EXPECT_EQ(Requests(region_, "DELETE", "/v2/organizations/org-1/users").size(), 0u);

  // The fixture answers ghost with an empty page, and a missing org ends the run whether or not
  // the space exists.
  auto noOrg = Run({"account", "space-users", "ghost", "dev"});
  EXPECT_EQ(noOrg.exitCode, 1);
  EXPECT_THAT(noOrg.err, HasSubstr("FAILED\nCould not get org: "));

  region_.Route("GET", "/v2/spaces/space-1/managers", JSONReply(Page({UserResource("u1", "ann")})));
  // This user has an empty name, so the output prints the GUID u2 in its place and the user can
  // still be identified.
  region_.Route("GET", "/v2/spaces/space-1/developers", JSONReply(Page({UserResource("u2", "")})));
  region_.Route("GET", "/v2/spaces/space-1/auditors", JSONReply(Page({})));
  auto users = Run({"account", "space-users", "alpha", "dev"});
  ASSERT_EQ(users.exitCode, 0) << users.err;
  // A heading is printed even if no user follows it, as with SPACE AUDITOR.
  EXPECT_EQ(Trimmed(users.out),
            "Getting users in org alpha / space dev as user@example.com\n"
            "\nSPACE MANAGER\nann\n"
            "\nSPACE DEVELOPER\nunknown username (GUID:u2)\n"
            "\nSPACE AUDITOR\n\n");

  // The three listings are merged into one table, and the listing a space comes from decides its
  // role: managed_spaces gives SpaceManager and spaces gives SpaceDeveloper. web is in both, so it
  // must get two rows.
  region_.Route("GET", "/v2/users/uaa-guid-1/managed_spaces", JSONReply(Page({SpaceResource("s1", "web")})));
  region_.Route("GET", "/v2/users/uaa-guid-1/audited_spaces", JSONReply(Page({})));
  region_.Route("GET", "/v2/users/uaa-guid-1/spaces",
                JSONReply(Page({SpaceResource("s3", "api"), SpaceResource("s1", "web")})));
  auto roles = Run({"account", "space-roles", "alpha"});
  ASSERT_EQ(roles.exitCode, 0) << roles.err << AllRequests();
  const std::string out = Trimmed(roles.out);
  // Rows are sorted by space name, so api comes ahead of web. The text is cut at the first web
  // because this test leaves the order of the two web rows open; they are checked one at a time
  // instead.
  EXPECT_EQ(out.substr(0, out.find("web")),
            "Retrieving all space roles of user@example.com under organization alpha...\nOK\n\n"
            "Space   Role\napi     SpaceDeveloper\n");
  EXPECT_THAT(out, HasSubstr("web     SpaceManager"));
  EXPECT_THAT(out, HasSubstr("web     SpaceDeveloper"));
  // The org filter goes out with a plain colon, unlike the name filters, which encode it as %3A.
  EXPECT_EQ(Requests(region_, "GET", "/v2/users/uaa-guid-1/spaces").at(0).Query, "q=organization_guid:org-1&region=us-south");
  // The org is already given as an argument, and adding -o as well ends as a usage error.
  EXPECT_EQ(Run({"account", "space-roles", "alpha", "-o", "alpha"}).exitCode, 2);
}

TEST_F(SpaceE2E, UserInvite) {
  platform_.Route("POST", "/v1/accounts/acc-1/users", Reply{202, {}, "{}"});
  // An org role without -o has no org to apply to, so BillingManager does not reach the request
  // and the run still succeeds.
  auto plain = Run({"account", "user-invite", "new@example.com", "--org-role", "BillingManager"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err << AllRequests();
  EXPECT_EQ(plain.out,
            "Sending invitation to new@example.com to join in account acc-1...\nOK\nInvitation is sent to "
            "new@example.com\n");
  // The whole body is compared, which also proves that organization_roles is absent.
  EXPECT_EQ(json::parse(Requests(platform_, "POST", "/v1/accounts/acc-1/users").at(0).Body),
            json({{"users", json::array({{{"email", "new@example.com"}, {"account_role", "MEMBER"}}})}}));
  // With no org to resolve, the region lookup is skipped.
  EXPECT_EQ(Lines(global_), "");

  auto full = Run({"account", "user-invite", "new@example.com", "-o", "alpha", "--org-role", "OrgAuditor", "-s", "dev",
                   "--space-role", "SpaceDeveloper"});
  ASSERT_EQ(full.exitCode, 0) << full.err << AllRequests();
  EXPECT_THAT(full.out, HasSubstr("Sending the invitation to new@example.com to join account acc-1 as OrgAuditor of "
                                  "org alpha and as SpaceDeveloper of dev...\nOK\n"));
  // OrgAuditor puts the address into both users and auditors, and SpaceDeveloper puts it into the
  // developers of space-1. Roles that were not asked for get no list. at(1) is the second post, as
  // the first came from the plain run.
  EXPECT_EQ(json::parse(Requests(platform_, "POST", "/v1/accounts/acc-1/users").at(1).Body)["organization_roles"],
            json::parse(R"([{"id":"org-1","region":"us-south","users":["new@example.com"],"auditors":["new@example.com"],
                            "spaces":[{"id":"space-1","developers":["new@example.com"]}]}])"));

  // The cases cover a space without a space role, a space without an org, and a role name in the
  // wrong case. They exit with 1 and a message, not with 2 and the help text.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-s", "dev"}, "You must specify both space and space role."},
      {{"-s", "dev", "--space-role", "SpaceManager"}, "Organization was not specified. Use '-o' to specify one."},
      {{"--org-role", "orgmanager"},
       "Unrecognized role 'orgmanager', only 'OrgManager, BillingManager, OrgAuditor, OrgUser' is supported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args{"account", "user-invite", "x@example.com"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "FAILED\n" + c.err + "\n\n");
  }
  // Still the two posts from above, so none of the three cases sent an invitation.
  EXPECT_EQ(Requests(platform_, "POST", "/v1/accounts/acc-1/users").size(), 2u);
  WriteConfig({.account = false});
  // An invitation is sent on behalf of an account, so without a configured one the command fails.
  EXPECT_EQ(Run({"account", "user-invite", "x@example.com"}).exitCode, 1);
}

TEST_F(SpaceE2E, UserReinviteAndRemove) {
  // %40 is the encoded at sign, and the query has to match as a whole. Another address gets an
  // empty page, which the command reports as an unknown user. The GUID au-7 from this reply then
  // forms the paths of the resend and remove requests.
  platform_.Route("GET", "/v1/accounts/acc-1/users", [](const RecordedRequest& r) {
    if (r.Query != "user_id=bob%40example.com") return JSONReply(Page({}));
    return JSONReply(Page({{{"metadata", {{"guid", "au-7"}}}, {"entity", {{"email", "bob@example.com"}}}}}));
  });
  platform_.Route("POST", "/v1/accounts/acc-1/users/au-7/invitation/emails", Reply{202, {}, "{}"});
  platform_.Route("DELETE", "/v1/accounts/acc-1/users/au-7", Reply{204, {}, ""});
  auto sent = Run({"account", "user-reinvite", "bob@example.com"});
  ASSERT_EQ(sent.exitCode, 0) << sent.err << AllRequests();
  EXPECT_EQ(sent.out,
            "Re-sending invitation to bob@example.com to join in account acc-1...\nOK\nInvitation is sent to "
            "bob@example.com\n");
  auto unknown = Run({"account", "user-reinvite", "eve@example.com"});
  EXPECT_EQ(unknown.err, "FAILED\nCould not find user eve@example.com under account acc-1\n\n");

  // Declining exits 0 and sends no DELETE, as with space-delete. The next run uses -f and gets no
  // question.
  auto no = Run({"account", "user-remove", "bob@example.com"}, "no\n");
  EXPECT_EQ(no.exitCode, 0);
  EXPECT_THAT(no.out, HasSubstr("Really remove the user bob@example.com and everything associated with it? [y/N]"));
  EXPECT_TRUE(Requests(platform_, "DELETE", "/v1/accounts/acc-1/users/au-7").empty());
  auto yes = Run({"account", "user-remove", "bob@example.com", "-f"});
  ASSERT_EQ(yes.exitCode, 0) << yes.err;
  EXPECT_EQ(yes.out,
            "Removing user bob@example.com from account acc-1 owned by owner@example.com...\nOK\n"
            "User bob@example.com was successfully removed from account acc-1\n");
  EXPECT_EQ(Requests(platform_, "DELETE", "/v1/accounts/acc-1/users/au-7").size(), 1u);

  WriteConfig({.account = false});
  // The answer y is ready, but the question is not put: the missing account is noticed first, so
  // nobody is asked to confirm a removal that cannot happen.
  auto none = Run({"account", "user-remove", "bob@example.com"}, "y\n");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_THAT(none.out, Not(HasSubstr("Really remove")));
}

// The iam tree runs the same commands as the account tree but leaves them out of its help. The
// message, exit codes and argument checks are expected to be the same as under account.
TEST_F(SpaceE2E, HiddenCopiesUnderIAMRunTheSameCommands) {
  auto r = Run({"iam", "spaces", "-o", "alpha"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Getting spaces under organization alpha in region us-south as user@example.com...\nOK\n"));
  auto help = Run({"help", "iam"});
  EXPECT_THAT(help.out, HasSubstr("api-keys"));
  EXPECT_THAT(help.out, Not(HasSubstr("space-create")));
  // The trailing space narrows the match to the word followed by a blank, as a command name would
  // stand in the help listing.
  EXPECT_THAT(help.out, Not(HasSubstr("accounts ")));
  // The hidden copy checks its arguments too: leaving out the org is a usage error.
  EXPECT_EQ(Run({"iam", "space-roles"}).exitCode, 2);
  // A hidden copy is found by the word that names it, also on a line the client does not parse first.
  auto completion = Run({"iam", "orgs", "--generate-bash-completion"});
  EXPECT_EQ(completion.exitCode, 0);
  // Completion for this hidden command offers nothing and still counts as a success.
  EXPECT_EQ(completion.out, "");
  auto copyHelp = Run({"iam", "help", "orgs"});
  EXPECT_EQ(copyHelp.exitCode, 0);
  // The help is headed by the bare command name, with neither account nor iam in front.
  EXPECT_THAT(copyHelp.out, ::testing::StartsWith("NAME:\n  orgs - List all orgs\n"));
}

}  // namespace
}  // namespace account_space_test
}  // namespace account_e2e
