// The kerrow tree's environment and organisation resolution, run through `kerrow orgs` and `kerrow spaces`.
#include <sstream>

#include "kerrow_fixture.hpp"

namespace kerrow_e2e {
namespace kerrow_env_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The tests reach the code that picks an environment and organisation through two short commands.
// WriteConfig() sets the saved state before a run, and CF() and Core() read back what the run
// left, so a test can tell a resolved environment from a saved one.
class KerrowEnvE2E : public KerrowE2E {
 protected:
  KerrowEnvE2E() {
    // Two pages of organisations; the next page is relative to the cloud controller's base, which has a path.
    CC("GET", "/v2/organizations", [](const RecordedRequest& r) {
      // The match is on the whole query, so a request with a name filter gets the first page.
      if (r.Query == "page=2") return JSONReply(Page({OrgResource("org-3", "gamma", "", "")}));
      return JSONReply(Page({OrgResource("org-1", "alpha", ""), OrgResource("org-2", "beta", "", "suspended")},
                            "/v2/organizations?page=2"));
    });
  }

  // Also pins the status column: an organisation built without a status is shown as active, and
  // gamma, whose status is empty, has a row that ends after its name.
  static constexpr const char* kOrgsOut =
      "Getting orgs as user@example.com...\n"
      "OK\n"
      "\n"
      "GUID    Name    Status\n"
      "org-1   alpha   active\n"
      "org-2   beta    suspended\n"
      "org-3   gamma\n";
};

TEST_F(KerrowEnvE2E, CachedIdSendsNoEnvironmentRequestAndPagesAreJoined) {
  auto r = Run({"kerrow", "orgs"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out), kOrgsOut);
  // The full log is compared, so a request for the environment list, or a third page, would fail
  // the test.
  EXPECT_EQ(Lines(admin_), "GET /api/v1-beta/environments/E1/cf/v2/organizations\n"
                           "GET /api/v1-beta/environments/E1/cf/v2/organizations?page=2\n");
  EXPECT_TRUE(platform_.Requests().empty());
  ExpectIAMTokenOnly();
}

TEST_F(KerrowEnvE2E, FirstRunFindsTheEnvironmentByEndpointAndCachesItsId) {
  // The targeted endpoint differs from the listed one by a trailing slash and the host's letter case.
  std::string endpoint = E1Endpoint() + "/";
  endpoint.replace(0, 4, "HTTP");
  // With no cached id the command has to read the environment list and compare endpoints.
  WriteConfig({.kerrow = true, .envID = "", .org = true, .endpoint = endpoint});
  auto first = Run({"kerrow", "orgs"});
  ASSERT_EQ(first.exitCode, 0) << first.err << AllRequests();
  EXPECT_EQ(Trimmed(first.out), kOrgsOut);
  EXPECT_EQ(Core()["KerrowEnvID"], "E1");
  EXPECT_EQ(Core()["KerrowTargeted"], true);
  // The endpoint is normalised for the comparison alone; the configuration keeps it as it was
  // written.
  EXPECT_EQ(CF()["Target"], endpoint);
  EXPECT_EQ(Requests(admin_, "GET", "/api/v1-beta/environments").size(), 1u);

  auto second = Run({"kerrow", "orgs"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Requests(admin_, "GET", "/api/v1-beta/environments").size(), 1u) << "the cached id is used";
  ExpectIAMTokenOnly();
}

TEST_F(KerrowEnvE2E, ATargetNoEnvironmentHasIsClearedAndTheNextRunNeedsAnEnvironment) {
  // The list can be read but holds no such endpoint. This is a definite "not found", so the saved
  // target is dropped.
  WriteConfig({.kerrow = true, .envID = "", .org = true, .endpoint = admin_.URL() + "/elsewhere"});
  auto r = Run({"kerrow", "orgs"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "FAILED\nThe target Kerrow environment (API endpoint: " + admin_.URL() +
                       "/elsewhere) was not found.\nUse '" + account_e2e::Exe() +
                       " kerrow environments' to list Kerrow environments.\n\n");
  EXPECT_EQ(CF().value("Target", ""), "");
  EXPECT_EQ(CF().value("APIVersion", ""), "");
  EXPECT_EQ(CF()["OrganizationFields"]["GUID"], "org-1") << "the organisation stays";
  EXPECT_EQ(Core().value("KerrowEnvID", ""), "");
  // The default is true, the opposite of what is expected, so a missing key fails the check
  // instead of passing it.
  EXPECT_EQ(Core().value("KerrowTargeted", true), false);
  EXPECT_TRUE(Requests(admin_, "GET", std::string(kCC) + "/v2/organizations").empty());

  // The message differs from the first run because the target is now empty: there is no endpoint
  // left to search for, and the user must pick an environment.
  auto next = Run({"kerrow", "orgs"});
  EXPECT_EQ(next.exitCode, 1);
  EXPECT_EQ(next.err, "FAILED\nKerrow environment required. Either use '--env' flag to specify a Kerrow environment or "
                      "use '" + account_e2e::Exe() + " target --cf' to target a Kerrow environment.\n\n");
}

TEST_F(KerrowEnvE2E, EnvFlagFindsTheNameInAnyCaseAndLeavesTheConfigurationAlone) {
  // Nothing is targeted, yet an organisation is saved. That lets the test tell apart an
  // environment given by --env and one taken from the target.
  WriteConfig({.kerrow = false, .envID = "", .org = true, .endpoint = ""});
  // The route exists under E2, so a successful run shows which environment the name led to.
  admin_.Route("GET", "/api/v1-beta/environments/E2/cf/v2/organizations",
               JSONReply(Page({OrgResource("org-9", "other", "")})));
  auto r = Run({"kerrow", "orgs", "--env", "TEST-env"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_THAT(Trimmed(r.out), HasSubstr("org-9   other   active\n"));
  // The fallback "x" makes a missing key fail: the id must be present and empty, so --env has not
  // been cached.
  EXPECT_EQ(Core().value("KerrowEnvID", "x"), "");
  EXPECT_EQ(Core().value("KerrowTargeted", true), false);
  EXPECT_EQ(CF().value("Target", ""), "");
  EXPECT_EQ(CF()["OrganizationFields"]["GUID"], "org-1");

  // Reached only through --env, the environment does not take the configured organisation.
  auto spaces = Run({"kerrow", "spaces", "--env", "test-env"});
  EXPECT_EQ(spaces.exitCode, 1);
  EXPECT_EQ(spaces.err, "FAILED\nOrg required. Either use '-o, --org' to specify an org or use '" + account_e2e::Exe() +
                            " target -o ORG' to target an org.\n\n");

  auto missing = Run({"kerrow", "orgs", "--env", "nope"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "FAILED\nCould not get Kerrow environment: Kerrow instance 'nope' was not found.\n\n");
}

TEST_F(KerrowEnvE2E, AnEnvironmentIdIsSentAsOnePathSegmentAndDotIdsAreRefusedUnsent) {
  // The slash becomes %2F and the space %20, which keeps "a/b c" a single path segment. Sent raw,
  // the slash would split the id and address another path.
  environments_["resources"].push_back(Environment("a/b c", "slashed", "x"));
  environments_["resources"].push_back(Environment("..", "dots", "y"));
  admin_.Route("GET", "/api/v1-beta/environments/a%2Fb%20c/cf/v2/organizations", JSONReply(Page({})));
  auto r = Run({"kerrow", "orgs", "--env", "slashed"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out), "Getting orgs as user@example.com...\nOK\n\nNo organizations were found.\n");

  // Once its slash is encoded, "../x" is an ordinary segment and may be sent. The id ".." has
  // nothing to encode and would still mean the parent path, so it is refused instead.
  environments_["resources"].push_back(Environment("../x", "sneaky", "z"));
  admin_.Route("GET", "/api/v1-beta/environments/..%2Fx/cf/v2/organizations", JSONReply(Page({})));
  auto sneaky = Run({"kerrow", "orgs", "--env", "sneaky"});
  ASSERT_EQ(sneaky.exitCode, 0) << sneaky.err << AllRequests();
  // rfind() finds the last such request, and substr() runs from there to the end of the log, so
  // this also shows that nothing was sent after it.
  EXPECT_EQ(Lines(admin_).substr(Lines(admin_).rfind("GET /api/v1-beta/environments/")),
            "GET /api/v1-beta/environments/..%2Fx/cf/v2/organizations\n");

  const size_t sent = admin_.Requests().size();
  auto dots = Run({"kerrow", "orgs", "--env", "dots"});
  EXPECT_EQ(dots.exitCode, 1);
  EXPECT_EQ(dots.err, "FAILED\nInvalid Kerrow environment ID '..'.\n\n");
  EXPECT_EQ(admin_.Requests().size(), sent + 1) << "only the list was read";

  // A hand-edited cached id is refused the same way.
  WriteConfig({.kerrow = true, .envID = "..", .org = true, .endpoint = ""});
  auto cached = Run({"kerrow", "orgs"});
  EXPECT_EQ(cached.exitCode, 1);
  EXPECT_EQ(cached.err, "FAILED\nInvalid Kerrow environment ID '..'.\n\n");
  // The total hasn't moved since the previous run, so the cached id was refused before a single
  // request.
  EXPECT_EQ(admin_.Requests().size(), sent + 1);
}

// A failed list read doesn't tell whether the environment exists, so the target must survive it,
// unlike a list that lacks the endpoint. The second half covers a token refused by the cloud
// controller.
TEST_F(KerrowEnvE2E, AListFailureLeavesTheConfigurationAndAnExpiredTokenIsRefreshedOnce) {
  WriteConfig({.kerrow = true, .envID = "", .org = true, .endpoint = ""});
  admin_.Route("GET", "/api/v1-beta/environments", JSONReply({{"message", "admin down"}, {"code", 7}}, 503));
  auto r = Run({"kerrow", "orgs"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("FAILED\nCould not get Kerrow environment: "));
  EXPECT_THAT(r.err, HasSubstr("admin down"));
  EXPECT_EQ(CF()["Target"], E1Endpoint());
  EXPECT_EQ(Core().value("KerrowEnvID", ""), "");

  // Restores the default configuration with its cached id, so the 503 still registered for the
  // list isn't reached.
  WriteConfig();
  // The handler holds this by reference, so it must outlive the run that calls it.
  int calls = 0;
  CC("GET", "/v2/organizations", [&calls](const RecordedRequest&) {
    if (++calls == 1) return JSONReply({{"description", "expired"}, {"error_code", "CF-InvalidAuthToken"}, {"code", 1000}}, 401);
    return JSONReply(Page({OrgResource("org-1", "alpha", "")}));
  });
  platform_.Route("POST", "/identity/token", [](const RecordedRequest&) {
    return JSONReply({{"access_token", "new-iam"}, {"refresh_token", "new-refresh"}, {"token_type", "Bearer"}});
  });
  auto refreshed = Run({"kerrow", "orgs"});
  ASSERT_EQ(refreshed.exitCode, 0) << refreshed.err << AllRequests();
  // One refused call and one retry; a further retry or a second refresh would show up in these
  // counts.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Requests(platform_, "POST", "/identity/token").size(), 1u);
  EXPECT_EQ(Core()["IAMToken"], "Bearer new-iam");
  // Index 1 is the retry, which must carry the new token and not the one that was just refused.
  EXPECT_EQ(Requests(admin_, "GET", std::string(kCC) + "/v2/organizations").at(1).Header("Authorization"),
            "Bearer new-iam");
}

TEST_F(KerrowEnvE2E, TheNamespaceListsItsSixteenCommandsBesideThePlugins) {
  // Both ways of asking for the namespace's help must list the same commands in the same order.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"help", "kerrow"}, std::vector<std::string>{"kerrow"}}) {
    auto r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string listed;
    bool inCommands = false;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line == "COMMANDS:") {
        inCommands = true;
        continue;
      }
      // Command lines are indented by three spaces, so the first line without that indent ends the
      // section. Stopping here keeps later sections out of the list.
      if (inCommands && line.rfind("   ", 0) != 0) break;
      // A space in the fourth column marks a line that doesn't start with a command name. The
      // length check comes first so that line[3] is within the string.
      if (!inCommands || line.size() < 4 || line[3] == ' ') continue;
      // Takes the word from column 3 up to the next space, so "   orgs   ..." adds "orgs ". A
      // comma directly after a name is kept, which is why the expected text has "help, ". If no
      // space follows, the oversized count is cut at the end of the line.
      listed += line.substr(3, line.find(' ', 3) - 3) + " ";
    }
    EXPECT_EQ(listed,
              "orgs org org-create org-delete org-role-set org-role-unset org-users spaces space space-create "
              "space-rename space-delete space-role-set space-role-unset space-roles space-users "
              // The built-in admin plug-in's commands follow under the same namespace.
              "create create-locations create-permission-get, create-permission-set, create-status environment "
              "environments scale-down scale-status scale-up service-alias-create service-create help, ");
  }
}

TEST_F(KerrowEnvE2E, UsageErrorsComeBeforeAnyRequirementAndMissingLoginIsReported) {
  // Replaces the whole configuration, so no login or target is left, and the commands below would
  // fail on those if arguments weren't checked first.
  std::ofstream(cli_.ConfigHome() / "config.json") << json{{"CheckCLIVersionDisabled", true}}.dump();
  // Each case passes the wrong number of arguments, for example three to space-role-unset, which
  // takes four.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"kerrow", "orgs", "x"}, "command accepts no argument"},
      {{"kerrow", "org"}, "command accepts 1 arg(s)"},
      {{"kerrow", "space-rename", "a"}, "command accepts 2 arg(s)"},
      {{"kerrow", "org-role-set", "a", "b"}, "command accepts 3 arg(s)"},
      {{"kerrow", "space-role-unset", "a", "b", "c"}, "command accepts 4 arg(s)"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    // Exit code 2 marks a usage error; a missing login gives 1, as the run after the loop shows.
    EXPECT_EQ(r.exitCode, 2) << c.args[1];
    EXPECT_THAT(r.err, HasSubstr(std::string("Incorrect Usage: ") + c.message)) << c.args[1];
    EXPECT_THAT(r.out, HasSubstr("USAGE:")) << c.args[1];
  }
  auto loggedOut = Run({"kerrow", "orgs"});
  EXPECT_EQ(loggedOut.exitCode, 1);
  EXPECT_THAT(loggedOut.err, HasSubstr("FAILED\n"));
  // Covers the whole test: neither the usage errors nor the missing login may reach the admin
  // service.
  EXPECT_TRUE(admin_.Requests().empty());
}

TEST_F(KerrowEnvE2E, OrgFlagIsLookedUpAndTheTargetedOrganisationIsUsedWithoutOne) {
  // Each organisation lookup now finds nothing, so the first run can succeed only by using the
  // saved id without asking.
  CC("GET", "/v2/organizations", JSONReply(Page({})));
  admin_.Route("GET", std::string(kCC) + "/v2/organizations/org-1/spaces", [](const RecordedRequest& r) {
    if (r.Query == "page=2") return JSONReply(Page({SpaceResource("s2", "Prod")}));
    return JSONReply(Page({SpaceResource("s1", "dev")}, "/v2/organizations/org-1/spaces?page=2"));
  });
  auto targeted = Run({"kerrow", "spaces"});
  ASSERT_EQ(targeted.exitCode, 0) << targeted.err << AllRequests();
  EXPECT_EQ(Trimmed(targeted.out), "Getting spaces under organization my-org as user@example.com...\nOK\n\nName\ndev\nProd\n");
  EXPECT_TRUE(Requests(admin_, "GET", std::string(kCC) + "/v2/organizations").empty()) << "no lookup";

  auto named = Run({"kerrow", "spaces", "-o", "a&b #c"});
  EXPECT_EQ(named.exitCode, 1);
  EXPECT_EQ(named.err, "FAILED\nCould not get org: Organization 'a&b #c' was not found.\n\n");
  auto lookup = Requests(admin_, "GET", std::string(kCC) + "/v2/organizations");
  ASSERT_EQ(lookup.size(), 1u);
  // The name is encoded for the query: & becomes %26, the space + and # %23. Left raw, & would
  // start a new parameter and # would end the query.
  EXPECT_THAT(lookup[0].Query, HasSubstr("q=name%3Aa%26b+%23c"));

  // The environment is known this time, so the missing organisation is the one thing left to
  // report.
  WriteConfig({.kerrow = true, .envID = "E1", .org = false, .endpoint = ""});
  auto none = Run({"kerrow", "spaces"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_THAT(none.err, HasSubstr("Org required."));
}

}  // namespace
}  // namespace kerrow_env_test
}  // namespace kerrow_e2e
