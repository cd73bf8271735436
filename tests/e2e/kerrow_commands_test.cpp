// The kerrow tree's organisation, space, user and role commands against the loopback admin service.
#include "kerrow_fixture.hpp"

namespace kerrow_e2e {
namespace kerrow_commands_test {
namespace {

using ::testing::HasSubstr;

// Admin routes for environment E1 start with this prefix. The tests use it both to register a
// route and to count the requests it got, so the two can't drift apart.
constexpr const char* kAdmin = "/api/v1-beta/environments/E1";

// CC() takes a path relative to the cloud controller, but Requests() matches the full path the
// admin service saw, so a check on the request log needs the prefix added here.
std::string cc(const std::string& path) { return std::string(kCC) + path; }

// Each pair is an IAM id and an email. The id goes into metadata.identity.id, while the guid is
// "g-" plus the id, such as "g-IBMid-ann". Because the two differ, a command that matched users by
// guid would find no email for IBMid-ann.
json AccountUsersPage(const std::vector<std::pair<std::string, std::string>>& users) {
  std::vector<json> resources;
  for (const auto& [iamID, email] : users) {
    resources.push_back({{"metadata", {{"guid", "g-" + iamID}, {"identity", {{"id", iamID}}}}}, {"entity", {{"email", email}}}});
  }
  return Page(resources);
}

// The constructor answers the organisation lookup for all tests here, so each test registers just
// the routes its own command needs. Registering a path again replaces its earlier reply, which is
// how a test changes the server's answer between two runs; the order of steps within a test
// therefore matters.
class KerrowCommandsE2E : public KerrowE2E {
 protected:
  KerrowCommandsE2E() {
    // The filter "q=name:alpha" arrives URL-encoded, with the colon as %3A. The match is a
    // substring search, so a name such as "alphabet" would also get org-1. A request for an
    // unknown name, or without a filter, gets an empty page rather than a 404, and the commands
    // must turn that into their own "not found" handling.
    CC("GET", "/v2/organizations", [](const RecordedRequest& r) {
      if (r.Query.find("q=name%3Aalpha") != std::string::npos) {
        return JSONReply(Page({OrgResource("org-1", "alpha", "", "active", "quota-1")}));
      }
      if (r.Query.find("q=name%3Aother") != std::string::npos) return JSONReply(Page({OrgResource("org-2", "other", "")}));
      return JSONReply(Page({}));
    });
  }
};

// The full report runs first, since the last step replaces one of its routes with a failure that
// would break it.
TEST_F(KerrowCommandsE2E, OrgShowsDetailsStatsAndGuidOnly) {
  CC("GET", "/v2/quota_definitions/quota-1", JSONReply({{"metadata", {{"guid", "quota-1"}}}, {"entity", {{"name", "big"}}}}));
  CC("GET", "/v2/organizations/org-1/spaces", JSONReply(Page({SpaceResource("s1", "dev"), SpaceResource("s2", "prod")})));
  CC("GET", "/v2/shared_domains", JSONReply(Page({{{"metadata", {{"guid", "d1"}}}, {"entity", {{"name", "shared.example.com"}}}}})));
  CC("GET", "/v2/organizations/org-1/private_domains",
     JSONReply(Page({{{"metadata", {{"guid", "d2"}}}, {"entity", {{"name", "mine.example.com"}}}}})));
  // The figures exercise the derived lines of the report. Reserved memory is 1024 of 4096, which
  // gives 25.0%. Physical memory is measured against the reserved 1 GB, not the 4 GB quota, hence
  // "0 B/1 GB". A routes quota of 0 has no percentage, so the line shows N/A with 5/0.
  admin_.Route("GET", std::string(kAdmin) + "/organization/org-1/stats",
               JSONReply({{"org_id", "org-1"}, {"spaces", 2}, {"applications_started", 3}, {"applications_stopped", 1},
                          {"application_instances_running", 5}, {"application_instance_stopped", 2},
                          {"services_quota", 10}, {"service_instances", 4}, {"routes_quota", 0}, {"routes", 5},
                          {"memory_quota", 4096}, {"reserved_memory_used", 1024}, {"physical_memory_used", 0},
                          {"managers", 1}, {"billing_managers", 0}, {"auditors", 2}, {"users", 7}}));
  auto r = Run({"kerrow", "org", "alpha"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out),
            "Getting info for org alpha as user@example.com...\n"
            "OK\n"
            "\n"
            "GUID:             org-1\n"
            "Name:             alpha\n"
            "Quota:            big\n"
            "Memory limit:     4 GB\n"
            "Services limit:   10\n"
            "Routes limit:     0\n"
            "Domains:          shared.example.com, mine.example.com\n"
            "Spaces:           dev, prod\n"
            "Members\n"
            "Managers:           1\n"
            "Billing managers:   0\n"
            "Auditors:           2\n"
            "Users:              7\n"
            "Resource Usage\n"
            "Application memory usage   Reserved: 25.0% (1 GB/4 GB)\n"
            "                           Physical: 0.0% (0 B/1 GB)\n"
            "Routes                     Used: N/A (5/0) Routes\n"
            "Applications\n"
            "Applications:            3 running 1 stopped\n"
            "Application instances:   5 running 2 stopped\n"
            "Services:                4\n"
            "Spaces:                  2\n");
  ExpectIAMTokenOnly();

  // Taking the count just before the run isolates its requests: --guid may send the organisation
  // lookup but must not go on to the quota, spaces, domains or stats.
  const size_t sent = admin_.Requests().size();
  auto guid = Run({"kerrow", "org", "alpha", "--guid"});
  ASSERT_EQ(guid.exitCode, 0) << guid.err;
  EXPECT_EQ(guid.out, "org-1\n");
  EXPECT_EQ(admin_.Requests().size(), sent + 1) << "only the lookup";

  auto missing = Run({"kerrow", "org", "nope"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "FAILED\nOrganization 'nope' was not found.\n\n");

  // The other routes still answer well, so this 500 is the one cause of failure. The output must
  // then end after the heading: neither OK nor a partial report may appear before the domains have
  // been read.
  CC("GET", "/v2/organizations/org-1/private_domains", JSONReply({{"description", "boom"}, {"code", 10001}}, 500));
  auto failing = Run({"kerrow", "org", "alpha"});
  EXPECT_EQ(failing.exitCode, 1);
  EXPECT_THAT(failing.err, HasSubstr("FAILED\nCould not get private domains under org: "));
  EXPECT_EQ(Trimmed(failing.out), "Getting info for org alpha as user@example.com...\n");
}

// The first run goes without a quota, the second names one that doesn't exist, and the third is
// refused by the service.
TEST_F(KerrowCommandsE2E, OrgCreateSendsTheCallerAsOnlyManagerAndLooksUpTheQuotaFirst) {
  admin_.Route("POST", std::string(kAdmin) + "/cf/organizations", Reply{201, {}, "{}"});
  // The name holds a space, & and # to show that it is printed unchanged and reaches the JSON body
  // intact.
  auto r = Run({"kerrow", "org-create", "new org&#"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(r.out, "Creating org new org&# as user@example.com...\nOK\n");
  auto posted = Requests(admin_, "POST", std::string(kAdmin) + "/cf/organizations");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].Body,
            R"({"name":"new org\u0026#","quota_definition_guid":"","user_info":{"users":null,"managers":["user@example.com"],"auditors":null,"billing_managers":null}})");
  EXPECT_EQ(posted[0].Header("Authorization"), "Bearer " + IAMAccess());

  // An empty quota page must stop the command before it creates anything, so the POST count below
  // stays at the 1 left by the first run.
  CC("GET", "/v2/quota_definitions", JSONReply(Page({})));
  auto noQuota = Run({"kerrow", "org-create", "x", "-q", "gold"});
  EXPECT_EQ(noQuota.exitCode, 1);
  EXPECT_EQ(noQuota.err, "FAILED\nCould not get quota: Quota 'gold' was not found.\n\n");
  EXPECT_EQ(Requests(admin_, "POST", std::string(kAdmin) + "/cf/organizations").size(), 1u);

  // The conflict's message has to reach the user, not just a failing exit code.
  admin_.Route("POST", std::string(kAdmin) + "/cf/organizations", JSONReply({{"message", "name taken"}, {"code", 3}}, 409));
  auto refused = Run({"kerrow", "org-create", "x"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("name taken"));
}

// Organisation alpha is org-1, the one saved as the target, and other is org-2. The run on other
// comes first because deleting alpha clears the target that the check on other relies on.
TEST_F(KerrowCommandsE2E, OrgDeleteAsksAndClearsTheTargetOnlyForTheTargetedOrg) {
  CC("DELETE", "/v2/organizations/org-1", Reply{204, {}, ""});
  CC("DELETE", "/v2/organizations/org-2", Reply{204, {}, ""});
  // A bare Enter counts as no, the same as "n". Declining is not an error, so the exit code is 0.
  for (const std::string answer : {"n\n", "\n"}) {
    auto no = Run({"kerrow", "org-delete", "alpha"}, answer);
    EXPECT_EQ(no.exitCode, 0) << no.err;
    EXPECT_THAT(no.out, HasSubstr("Really delete the org alpha and everything associated with it?"));
    EXPECT_THAT(no.out, HasSubstr("Delete cancelled\nDelete cancelled\n"));
  }
  // Checked after both answers, so neither of them may have sent the delete.
  EXPECT_TRUE(Requests(admin_, "DELETE", cc("/v2/organizations/org-1")).empty());

  // With -f there is no question: the output starts straight at the "Deleting" line.
  auto other = Run({"kerrow", "org-delete", "other", "-f"});
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_EQ(other.out, "Deleting org other as user@example.com...\nOK\n");
  EXPECT_EQ(CF()["OrganizationFields"]["GUID"], "org-1");

  auto yes = Run({"kerrow", "org-delete", "alpha"}, "y\n");
  ASSERT_EQ(yes.exitCode, 0) << yes.err;
  auto deleted = Requests(admin_, "DELETE", cc("/v2/organizations/org-1"));
  ASSERT_EQ(deleted.size(), 1u);
  // Without this parameter the request would not ask the cloud controller to delete what the
  // organisation contains.
  EXPECT_EQ(deleted[0].Query, "recursive=true");
  // value() accepts a missing GUID as well as an empty one, so either way of clearing passes.
  // OrganizationFields itself must still be an object, as value() throws on null.
  EXPECT_EQ(CF()["OrganizationFields"].value("GUID", ""), "");
  EXPECT_EQ(CF()["SpaceFields"].value("GUID", ""), "");
  // Only the organisation and space are cleared. The endpoint and the cached environment id stay,
  // so the next command still goes to E1.
  EXPECT_EQ(CF()["Target"], E1Endpoint());
  EXPECT_EQ(Core()["KerrowEnvID"], "E1");

  // Deleting an organisation that doesn't exist succeeds with a notice, unlike `org nope`, which
  // fails with exit code 1.
  auto gone = Run({"kerrow", "org-delete", "nope", "-f"});
  EXPECT_EQ(gone.exitCode, 0);
  EXPECT_EQ(gone.out, "Deleting org nope as user@example.com...\nOrg nope does not exist.\nOK\n");
}

TEST_F(KerrowCommandsE2E, OrgUsersReadAccountUsersOnceAndNotAtAllForEmptySections) {
  // The managers come in two pages, and the second is recognised by a query of exactly "page=2".
  // The listing must hold users from both under one heading.
  CC("GET", "/v2/organizations/org-1/managers", [](const RecordedRequest& r) {
    if (r.Query == "page=2") return JSONReply(Page({UserResource("u2", "plain-user")}));
    return JSONReply(Page({UserResource("u1", "IBMid-ann")}, "/v2/organizations/org-1/managers?page=2"));
  });
  CC("GET", "/v2/organizations/org-1/billing_managers", JSONReply(Page({})));
  CC("GET", "/v2/organizations/org-1/auditors", JSONReply(Page({UserResource("u3", "IBMid-ann")})));
  // IBMid-ann is matched by IAM id and printed with her email. plain-user has no entry here and
  // falls back to the bare name, while IBMid-bob has an entry but no role, so he must not be
  // printed.
  platform_.Route("GET", "/v1/accounts/acc-1/users",
                  JSONReply(AccountUsersPage({{"IBMid-ann", "ann@example.com"}, {"IBMid-bob", "bob@example.com"}})));
  auto r = Run({"kerrow", "org-users", "alpha"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out),
            "Getting users in org 'alpha' as user@example.com...\n"
            "\n"
            "ORG MANAGER\n"
            "  ann@example.com (ID IBMid-ann)\n"
            "  plain-user\n"
            "\n"
            "BILLING MANAGER\n"
            "  No BILLING MANAGER found\n"
            "\n"
            "ORG AUDITOR\n"
            "  ann@example.com (ID IBMid-ann)\n");
  // Ann appears in two sections, yet the account list is read once and reused within the run.
  EXPECT_EQ(Requests(platform_, "GET", "/v1/accounts/acc-1/users").size(), 1u);

  // Billing managers are already empty, so now all three sections are. The account read count must
  // stay at the 1 from the first run.
  CC("GET", "/v2/organizations/org-1/managers", JSONReply(Page({})));
  CC("GET", "/v2/organizations/org-1/auditors", JSONReply(Page({})));
  auto empty = Run({"kerrow", "org-users", "alpha"});
  ASSERT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(Requests(platform_, "GET", "/v1/accounts/acc-1/users").size(), 1u) << "no user, no account read";

  // A failing load shows at the first section with a user; the sections before it stay printed.
  CC("GET", "/v2/organizations/org-1/auditors", JSONReply(Page({UserResource("u3", "x")})));
  platform_.Route("GET", "/v1/accounts/acc-1/users", JSONReply({{"message", "no access"}}, 403));
  auto failing = Run({"kerrow", "org-users", "alpha"});
  EXPECT_EQ(failing.exitCode, 1);
  EXPECT_THAT(Trimmed(failing.out), HasSubstr("BILLING MANAGER\n  No BILLING MANAGER found\n\n"));
  // Auditors are the first section with a user here. Its heading is missing because the account
  // list is loaded before the section is printed.
  EXPECT_THAT(failing.out, ::testing::Not(HasSubstr("ORG AUDITOR")));
  EXPECT_THAT(failing.err, HasSubstr("FAILED\nCould not get account users: "));

  // A 404 for the account's users shows every user by name.
  platform_.Route("GET", "/v1/accounts/acc-1/users", Reply{404, {}, "{}"});
  CC("GET", "/v2/organizations/org-1/users", JSONReply(Page({UserResource("u3", "IBMid-ann")})));
  // With -a the command reads the organisation's users and prints them under a single USERS
  // heading, so the role routes set above don't show in the output.
  auto all = Run({"kerrow", "org-users", "alpha", "-a"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(Trimmed(all.out), "Getting users in org 'alpha' as user@example.com...\n\nUSERS\n  IBMid-ann\n");
}

TEST_F(KerrowCommandsE2E, OrgRoleBodiesAndRoleErrors) {
  // Setting and removing a role are both a PUT to this path and differ just in the body, so the
  // log holds them in the order they were run.
  const std::string path = std::string(kAdmin) + "/cf/organizations/org-1/users/roles/by-id";
  admin_.Route("PUT", path, JSONReply({{"errors", json::array()}}));
  auto set = Run({"kerrow", "org-role-set", "a&b@example.com", "alpha", "BillingManager"});
  ASSERT_EQ(set.exitCode, 0) << set.err << AllRequests();
  EXPECT_EQ(set.out,
            "Assigning role BillingManager to user a&b@example.com in org alpha as user@example.com...\nOK\n");
  auto unset = Run({"kerrow", "org-role-unset", "a&b@example.com", "alpha", "BillingManager"});
  ASSERT_EQ(unset.exitCode, 0) << unset.err;
  auto sent = Requests(admin_, "PUT", path);
  ASSERT_EQ(sent.size(), 2u);
  // Setting a role also sends "user":true, which makes the person a member of the organisation.
  // Removing it sends just the role as false, so membership is left as it was.
  EXPECT_EQ(sent[0].Body, R"({"users":[{"user_email":"a\u0026b@example.com","user":true,"billing_manager":true}]})");
  EXPECT_EQ(sent[1].Body, R"({"users":[{"user_email":"a\u0026b@example.com","billing_manager":false}]})");

  // Each case must fail without a PUT. Role names are case-sensitive, so "orgmanager" is refused.
  // The out field pins how far the command got: removing OrgUser passes the first role check and
  // prints its progress line before it is refused, while the others print nothing.
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } cases[] = {
      {{"org-role-set", "u@x", "alpha", "OrgUser"}, "",
       "Unrecognized role, only 'OrgManager, BillingManager, OrgAuditor' is supported."},
      {{"org-role-set", "u@x", "alpha", "orgmanager"}, "",
       "Unrecognized role, only 'OrgManager, BillingManager, OrgAuditor' is supported."},
      {{"org-role-unset", "u@x", "alpha", "orgmanager"}, "",
       "Unrecognized role 'orgmanager', only 'OrgManager, BillingManager, OrgAuditor, OrgUser' is supported."},
      {{"org-role-unset", "u@x", "alpha", "OrgUser"},
       "Removing role OrgUser from user u@x in org alpha as user@example.com...\n", "Unrecognized role: OrgUser"},
      {{"org-role-set", "u@x", "nope", "OrgAuditor"}, "", "Organization 'nope' was not found."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"kerrow"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Run(args);
    // The role is at index 3 of each case, because the leading "kerrow" is added to args and not
    // to c.args. It labels the failing case.
    EXPECT_EQ(r.exitCode, 1) << c.args[3];
    EXPECT_EQ(r.out, c.out) << c.args[3];
    EXPECT_EQ(r.err, "FAILED\n" + c.err + "\n\n") << c.args[3];
  }
  // Still the two requests from the valid runs, so no refused case reached the service.
  EXPECT_EQ(Requests(admin_, "PUT", path).size(), 2u);

  // The reply carries its error in the body and no error status is set here, so the command must
  // read the errors list before it reports success.
  admin_.Route("PUT", path, JSONReply({{"errors", json::array({{{"message", "user unknown"}, {"code", 1}}})}}));
  auto inReply = Run({"kerrow", "org-role-set", "u@x", "alpha", "OrgAuditor"});
  EXPECT_EQ(inReply.exitCode, 1);
  EXPECT_THAT(inReply.err, HasSubstr("user unknown"));
}

// The steps build on one another: the rename changes the saved space, the delete of qa must leave
// it alone, and the delete of dev must clear it.
TEST_F(KerrowCommandsE2E, SpaceCreateRenameDeleteKeepTheTargetInStep) {
  // The space dev is space-1, the targeted one, and qa is space-2. This handler keeps answering to
  // "dev" after the rename below, so later runs still use the old name.
  CC("GET", "/v2/organizations/org-1/spaces", [](const RecordedRequest& r) {
    if (r.Query.find("q=name%3Adev") != std::string::npos) return JSONReply(Page({SpaceResource("space-1", "dev")}));
    if (r.Query.find("q=name%3Aqa") != std::string::npos) return JSONReply(Page({SpaceResource("space-2", "qa")}));
    return JSONReply(Page({}));
  });
  admin_.Route("POST", std::string(kAdmin) + "/cf/spaces", Reply{201, {}, "{}"});
  auto created = Run({"kerrow", "space-create", "new/space"});
  ASSERT_EQ(created.exitCode, 0) << created.err << AllRequests();
  // The name my-org comes from the saved target, since the organisation lookup in this fixture
  // calls org-1 alpha.
  EXPECT_EQ(created.out, "Creating space new/space in org my-org as user@example.com...\nOK\n");
  // The caller becomes the space's sole manager. The comparison is on text, so the key order and
  // the unescaped slash count too.
  EXPECT_EQ(Requests(admin_, "POST", std::string(kAdmin) + "/cf/spaces").at(0).Body,
            R"({"organization_guid":"org-1","name":"new/space","user_info":{"managers":["user@example.com"],"auditors":null,"developers":null}})");

  CC("PUT", "/v2/spaces/space-1", Reply{201, {}, "{}"});
  auto renamed = Run({"kerrow", "space-rename", "dev", "stage"});
  ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
  EXPECT_EQ(renamed.out, "Renaming space dev to stage in org my-org as user@example.com...\nOK\n");
  EXPECT_EQ(Requests(admin_, "PUT", cc("/v2/spaces/space-1")).at(0).Body, R"({"name":"stage"})");
  // The whole object is compared: the rename may change Name alone, and must keep the GUID and
  // AllowSSH as they were.
  EXPECT_EQ(CF()["SpaceFields"], json({{"GUID", "space-1"}, {"Name", "stage"}, {"AllowSSH", true}}));
  auto renameMissing = Run({"kerrow", "space-rename", "nope", "x"});
  EXPECT_EQ(renameMissing.exitCode, 1);
  EXPECT_EQ(renameMissing.err, "FAILED\nSpace 'nope' was not found.\n\n");

  CC("DELETE", "/v2/spaces/space-2", Reply{204, {}, ""});
  CC("DELETE", "/v2/spaces/space-1", Reply{204, {}, ""});
  // The full word "no" declines as well, and no "Deleting space" line may follow.
  auto no = Run({"kerrow", "space-delete", "dev"}, "no\n");
  EXPECT_EQ(no.exitCode, 0);
  EXPECT_THAT(no.out, HasSubstr("Really delete the space dev?"));
  EXPECT_THAT(no.out, ::testing::Not(HasSubstr("Deleting space")));
  // Deleting a space other than the target must leave the saved space in place.
  auto other = Run({"kerrow", "space-delete", "qa", "-f"});
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_EQ(CF()["SpaceFields"]["GUID"], "space-1");
  // The saved name is "stage" by now while the command is given "dev", so the target is cleared
  // only if the comparison goes by GUID and not by name.
  auto targeted = Run({"kerrow", "space-delete", "dev"}, "y\n");
  ASSERT_EQ(targeted.exitCode, 0) << targeted.err;
  EXPECT_EQ(Requests(admin_, "DELETE", cc("/v2/spaces/space-1")).at(0).Query, "recursive=true");
  EXPECT_EQ(CF()["SpaceFields"].value("GUID", ""), "");
  // Removing the space clears just the space; the organisation stays targeted.
  EXPECT_EQ(CF()["OrganizationFields"]["GUID"], "org-1");
  // The -o flag takes the place of the saved organisation, so the output says alpha instead of
  // my-org. As with organisations, a missing space is not a failure.
  auto gone = Run({"kerrow", "space-delete", "nope", "-f", "-o", "alpha"});
  EXPECT_EQ(gone.exitCode, 0);
  EXPECT_EQ(gone.out, "Deleting space nope in org alpha as user@example.com...\nSpace nope does not exist.\nOK\n");
}

TEST_F(KerrowCommandsE2E, SpaceDetailsAndSecurityGroupRules) {
  CC("GET", "/v2/organizations/org-1/spaces", JSONReply(Page({SpaceResource("space-1", "dev", "org-1", "sq-1")})));
  CC("GET", "/v2/spaces/space-1/apps", JSONReply(Page({{{"metadata", {{"guid", "a1"}}}, {"entity", {{"name", "web"}}}}})));
  CC("GET", "/v2/spaces/space-1/service_instances", JSONReply(Page({})));
  // Builds a security group with a single rule, so each group adds one line to the table for each
  // lifecycle it is listed under.
  const auto groupRes = [](const std::string& name, const std::string& destination) {
    return json{{"metadata", {{"guid", "g-" + name}}},
                {"entity", {{"name", name}, {"rules", json::array({{{"destination", destination}, {"protocol", "tcp"}, {"ports", "443"}}})}}}};
  };
  // The server lists beta before alpha. The summary line keeps that order, but the rules table is
  // sorted by group name, so alpha becomes #0.
  CC("GET", "/v2/spaces/space-1/security_groups", JSONReply(Page({groupRes("beta", "10.0.0.0/8"), groupRes("alpha", "0.0.0.0/0")})));
  // The group beta is both a running and a staging group, so its rule is printed twice under #1,
  // and the second line carries no number of its own.
  CC("GET", "/v2/spaces/space-1/staging_security_groups", JSONReply(Page({groupRes("beta", "10.0.0.0/8")})));
  auto r = Run({"kerrow", "space", "dev", "--security-group-rules"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out),
            "Getting info for space dev in org my-org as user@example.com...\n"
            "\n"
            "name:                      dev\n"
            "org:                       my-org\n"
            "apps:                      web\n"
            "services:\n"
            "space quota:\n"
            "running security groups:   beta, alpha\n"
            "staging security groups:   beta\n"
            "     security group   destination   ports   protocol   lifecycle   description\n"
            "#0   alpha            0.0.0.0/0     443     tcp        running\n"
            "#1   beta             10.0.0.0/8    443     tcp        running\n"
            "     beta             10.0.0.0/8    443     tcp        stagging\n");

  auto guid = Run({"kerrow", "space", "dev", "--guid"});
  EXPECT_EQ(guid.out, "space-1\n");
}

// Space roles are set by user guid, so each command first turns the given user into an id. The
// first half checks the role changes, the second the listing of the caller's own roles.
TEST_F(KerrowCommandsE2E, SpaceRolesAndSpaceRoleBodies) {
  CC("GET", "/v2/organizations/org-1/spaces", JSONReply(Page({SpaceResource("space-1", "dev")})));
  admin_.Route("GET", std::string(kAdmin) + "/cf/user", JSONReply({{"id", "uaa-7"}}));
  const std::string path = std::string(kAdmin) + "/cf/spaces/space-1/users/roles";
  admin_.Route("PUT", path, JSONReply({{"errors", json::array()}}));
  auto set = Run({"kerrow", "space-role-set", "a b@x", "alpha", "dev", "SpaceDeveloper"});
  ASSERT_EQ(set.exitCode, 0) << set.err << AllRequests();
  EXPECT_EQ(set.out,
            "Assigning role SpaceDeveloper to user a b@x in org alpha / space dev as user@example.com...\nOK\n");
  auto unset = Run({"kerrow", "space-role-unset", "a b@x", "alpha", "dev", "SpaceAuditor"});
  ASSERT_EQ(unset.exitCode, 0) << unset.err;
  auto sent = Requests(admin_, "PUT", path);
  ASSERT_EQ(sent.size(), 2u);
  // Unlike the organisation bodies, these name the user by guid and hold the one changed role,
  // with no "user" key.
  EXPECT_EQ(sent[0].Body, R"({"users":[{"user_guid":"uaa-7","developer":true}]})");
  EXPECT_EQ(sent[1].Body, R"({"users":[{"user_guid":"uaa-7","auditor":false}]})");
  // The user id is form-encoded in the query: "a b@x" becomes "a+b%40x", with the space as a plus
  // sign.
  EXPECT_EQ(Requests(admin_, "GET", std::string(kAdmin) + "/cf/user").at(0).Query, "userID=a+b%40x");

  // An empty role is refused like an unknown one, and the message shows it between quotes.
  auto empty = Run({"kerrow", "space-role-set", "u@x", "alpha", "dev", ""});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.err,
            "FAILED\nUnrecognized role '', only 'SpaceManager, SpaceDeveloper, SpaceAuditor' is supported.\n\n");
  // The user is looked up before the "Assigning role" line is printed, so a failed lookup leaves
  // the standard output empty.
  admin_.Route("GET", std::string(kAdmin) + "/cf/user", Reply{404, {}, "{}"});
  auto unknown = Run({"kerrow", "space-role-set", "u@x", "alpha", "dev", "SpaceManager"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("FAILED\nCould not get the user: "));
  EXPECT_EQ(unknown.out, "");

  // From here on the same route stands for the caller, whose role lists are registered under
  // uaa-me.
  admin_.Route("GET", std::string(kAdmin) + "/cf/user", JSONReply({{"id", "uaa-me"}}));
  const auto spaces = [](std::vector<json> list) { return JSONReply(Page(list)); };
  // The server gives zeta first, while the table is sorted by space name. Zeta appears once for
  // each role, with Space Manager before Space Developer.
  CC("GET", "/v2/users/uaa-me/managed_spaces", spaces({SpaceResource("s1", "zeta"), SpaceResource("s2", "Beta")}));
  CC("GET", "/v2/users/uaa-me/audited_spaces", spaces({}));
  // This path lists the spaces where the user is a developer, so it supplies the "Space Developer"
  // row.
  CC("GET", "/v2/users/uaa-me/spaces", spaces({SpaceResource("s1", "zeta")}));
  auto roles = Run({"kerrow", "space-roles", "alpha"});
  ASSERT_EQ(roles.exitCode, 0) << roles.err << AllRequests();
  EXPECT_EQ(Trimmed(roles.out),
            "Retrieving all space roles of user@example.com under organization alpha...\n"
            "OK\n"
            "\n"
            "Space   Role\n"
            "Beta    Space Manager\n"
            "zeta    Space Manager\n"
            "zeta    Space Developer\n");
  // The filter on org-1 keeps spaces of other organisations out of the listing.
  EXPECT_EQ(Requests(admin_, "GET", cc("/v2/users/uaa-me/managed_spaces")).at(0).Query,
            "q=organization_guid%3Aorg-1");
}

// Covers a section with a matched user, an empty one and one whose user has no account entry, then
// a failure halfway through.
TEST_F(KerrowCommandsE2E, SpaceUsersBySection) {
  CC("GET", "/v2/organizations/org-1/spaces", JSONReply(Page({SpaceResource("space-1", "dev")})));
  CC("GET", "/v2/spaces/space-1/managers", JSONReply(Page({UserResource("u1", "IBMid-ann")})));
  CC("GET", "/v2/spaces/space-1/developers", JSONReply(Page({})));
  CC("GET", "/v2/spaces/space-1/auditors", JSONReply(Page({UserResource("u2", "carl")})));
  platform_.Route("GET", "/v1/accounts/acc-1/users", JSONReply(AccountUsersPage({{"IBMid-ann", "ann@example.com"}})));
  auto r = Run({"kerrow", "space-users", "alpha", "dev"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out),
            "Getting users in org alpha / space dev as user@example.com\n"
            "\n"
            "SPACE MANAGER\n"
            "  ann@example.com (ID IBMid-ann)\n"
            "\n"
            "SPACE DEVELOPER\n"
            "  No SPACE DEVELOPER found\n"
            "\n"
            "SPACE AUDITOR\n"
            "  carl\n");
  EXPECT_EQ(Requests(platform_, "GET", "/v1/accounts/acc-1/users").size(), 1u);

  // Managers are read and printed before developers are requested, so this failure comes too late
  // to hold back the first section.
  CC("GET", "/v2/spaces/space-1/developers", JSONReply({{"description", "dev list down"}, {"code", 10001}}, 500));
  auto failing = Run({"kerrow", "space-users", "alpha", "dev"});
  EXPECT_EQ(failing.exitCode, 1);
  EXPECT_THAT(failing.out, HasSubstr("SPACE MANAGER\n  ann@example.com (ID IBMid-ann)\n"));
  EXPECT_THAT(failing.err, HasSubstr("dev list down"));

  // The organisation is resolved first, so the broken developers route plays no part in this
  // error.
  auto noOrg = Run({"kerrow", "space-users", "nope", "dev"});
  EXPECT_EQ(noOrg.err, "FAILED\nOrganization 'nope' was not found.\n\n");
}

}  // namespace
}  // namespace kerrow_commands_test
}  // namespace kerrow_e2e
