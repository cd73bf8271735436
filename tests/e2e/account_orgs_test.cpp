// End-to-end runs of the account tree's client resolution, `orgs`, `list` and `users` against fakes on
// 127.0.0.1.
#include "account_fixture.hpp"

namespace account_e2e {
namespace account_orgs_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Gives the OrgsE2E tests the same three listings, which are joined by organization GUID. The
// region's proxy serves org-1 and, on a second page, org-2; the global proxy serves org-1 and
// org-3; the platform says that acc-1 holds org-1 and acc-2 holds org-2. org-3 belongs to no
// account. A test that needs other data calls Route again for the same method and path, and its
// runs then get the later reply.
class OrgsE2E : public AccountE2E {
 protected:
  void SetUp() override {
    region_.Route("GET", "/v2/organizations", [](const RecordedRequest& r) {
      // The route matches on the path alone, so both pages arrive here and the query has to tell
      // them apart. The second page names no next address, which ends the listing; the first names
      // one as a bare path with its own query.
      if (r.Query.find("page=2") != std::string::npos) {
        return JSONReply(Page({OrgResource("org-2", "beta", "eu-gb", "suspended")}));
      }
      return JSONReply(Page({OrgResource("org-1", "alpha", "us-south")}, "/v2/organizations?page=2&region=us-south"));
    });
    global_.Route("GET", "/v2/organizations", [](const RecordedRequest&) {
      return JSONReply(Page({OrgResource("org-1", "alpha", "us-south"), OrgResource("org-3", "gamma", "eu-gb")}));
    });
    // The account links place org-1 in eu-gb while the org listings place it in us-south. Tables
    // still pair alpha with acc-1 and print us-south, so the join goes by GUID and the region
    // shown is that of the org listing.
    platform_.Route("GET", "/coe/v2/accounts", [](const RecordedRequest&) {
      return JSONReply(Page({V2AccountResource("acc-1", "owner@example.com", json::array({{{"guid", "org-1"}, {"region", "eu-gb"}}})),
                             V2AccountResource("acc-2", "other@example.com", json::array({{{"guid", "org-2"}, {"region", "eu-gb"}}}))}));
    });
  }
};

// With a region and an account configured, a run looks up the region, asks it for info, trades the
// IAM token at the UAA and then pages through the orgs with the new token. The checks below follow
// these hops.
TEST_F(OrgsE2E, TargetedRegionExchangesTheIAMTokenAndPagesRelativeToTheProxy) {
  auto r = Run({"account", "orgs"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  // beta is fetched on the second page but gets no row: it belongs to acc-2, and the table is
  // limited to the current account, acc-1.
  EXPECT_EQ(Trimmed(r.out),
            "Getting orgs in region 'us-south' as user@example.com...\n"
            "Retrieving current account...\n"
            "OK\n"
            "\n"
            "Name    Region     Account owner       Account ID   Status\n"
            "alpha   us-south   owner@example.com   acc-1        active\n"
            "\n");
  EXPECT_EQ(r.err, "");
  // The region is looked up on the global proxy, everything else goes to the region's proxy.
  EXPECT_EQ(Lines(global_), "GET /v2/regions\n");
  // The next address is used with the query it came with: page=2&region=us-south goes out as
  // served, with no second region added.
  EXPECT_EQ(Lines(region_),
            "GET /v2/info?region=us-south\nGET /v2/organizations?region=us-south\n"
            "GET /v2/organizations?page=2&region=us-south\n");
  auto exchange = Requests(uaa_, "POST", "/oauth/token");
  ASSERT_EQ(exchange.size(), 1u);
  EXPECT_THAT(exchange[0].Body, HasSubstr("grant_type=iam_token"));
  // The configuration stores the IAM token with a Bearer prefix, yet the form field must carry the
  // bare token. A prefix left in place would break this match.
  EXPECT_THAT(exchange[0].Body, HasSubstr("iam_token=" + IAMAccess()));
  EXPECT_EQ(exchange[0].Header("Authorization"), "Basic Y2Y6");
  // The page reached through the next address needs the token too, so both listing requests are
  // checked. The request list compared above makes sure that the loop has two requests to look at.
  for (const auto& org : Requests(region_, "GET", "/v2/organizations")) {
    EXPECT_EQ(org.Header("Authorization"), "bearer " + UAAAccess());
  }
  // The exchanged token stays in memory.
  EXPECT_THAT(cli_.ReadConfigFile("config.json") + cli_.ReadConfigFile(".cf/config.json"), Not(HasSubstr(UAAAccess())));
}

// An empty region widens the listing to all regions. With no account there is nothing to filter
// by, so both orgs keep their rows and the owner and account GUID come out as empty strings.
TEST_F(OrgsE2E, AllRegionsWithoutAccountListsEveryOrgAndJSONIsByteForByte) {
  WriteConfig({.region = "", .account = false});
  auto r = Run({"account", "orgs", "--output", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  // JSON mode prints the document alone, without the progress lines of the table form. Comparing
  // the raw output pins the key order, the four-space indent and the closing newline.
  EXPECT_EQ(r.out,
            "[\n"
            "    {\n"
            "        \"OrgGuid\": \"org-1\",\n"
            "        \"OrgName\": \"alpha\",\n"
            "        \"Region\": \"us-south\",\n"
            "        \"AccountOwner\": \"\",\n"
            "        \"AccountGuid\": \"\",\n"
            "        \"Status\": \"active\"\n"
            "    },\n"
            "    {\n"
            "        \"OrgGuid\": \"org-3\",\n"
            "        \"OrgName\": \"gamma\",\n"
            "        \"Region\": \"eu-gb\",\n"
            "        \"AccountOwner\": \"\",\n"
            "        \"AccountGuid\": \"\",\n"
            "        \"Status\": \"active\"\n"
            "    }\n"
            "]\n");
  // No region: the info request names none and the listing asks the global proxy for all regions.
  EXPECT_EQ(Lines(global_), "GET /v2/info\nGET /v2/organizations?region=all\n");
  EXPECT_EQ(Lines(region_), "");
  // No account is configured and none was asked for, so the platform is not consulted.
  EXPECT_EQ(Lines(platform_), "");

  // No row at all: the document is null and nothing else is printed.
  platform_.Route("GET", "/coe/v2/accounts", JSONReply(Page({})));
  // Naming an owner brings the account listing into play even though no account is configured.
  // That listing is empty now, so the orgs served by the global proxy find no match.
  auto none = Run({"account", "orgs", "-u", "nobody", "--output", "json"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  // An empty result is null here, while the users command prints [] for an empty listing.
  EXPECT_EQ(none.out, "null\n");
  EXPECT_EQ(none.err, "");
}

// The three cases differ in how unmatched orgs are treated. With -c all, gamma keeps its row with
// blank account cells although no account holds org-3. With -u, orgs of other owners are dropped.
// When nothing is left the run still exits 0, but prints a sentence in place of OK and the table.
TEST_F(OrgsE2E, AccountChoices) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-r", "all", "-c", "all"},
       "Getting orgs in all regions as user@example.com...\n"
       "Retrieving all accounts of user@example.com...\n"
       "OK\n\n"
       "Name    Region     Account owner       Account ID   Status\n"
       "alpha   us-south   owner@example.com   acc-1        active\n"
       "gamma   eu-gb                                       active\n\n"},
      {{"-r", "EU-GB", "-u", "other@example.com", "--guid"},
       "Getting orgs in region 'eu-gb' as user@example.com...\n"
       "Retrieving all accounts owned by other@example.com...\n"
       "OK\n\n"
       "GUID    Name   Region   Account owner       Account ID   Status\n"
       "org-2   beta   eu-gb    other@example.com   acc-2        suspended\n\n"},
      {{"-r", "all", "-u", "nobody"},
       "Getting orgs in all regions as user@example.com...\n"
       "Retrieving all accounts owned by nobody...\n"
       "No organizations were found.\n"},
  };
  // This one-page reply replaces the fixture's and matters to the second case, as the other two
  // ask for all regions. Both orgs come back in eu-gb, and alpha must vanish because acc-1 has
  // another owner.
  region_.Route("GET", "/v2/organizations", [](const RecordedRequest&) {
    return JSONReply(Page({OrgResource("org-1", "alpha", "eu-gb"), OrgResource("org-2", "beta", "eu-gb", "suspended")}));
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    std::vector<std::string> args{"account", "orgs"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // EU-GB is typed in capitals but printed as eu-gb, so region names are lowered on the way. The
    // word all for accounts gets no such treatment, as BadInput shows.
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Trimmed(r.out), c.out);
  }
}

// With a stored login the run goes straight to the org listing: no info request on the region's
// proxy and no call to the UAA, in contrast to the default path.
TEST_F(OrgsE2E, StoredPublicCloudFoundryLoginIsUsedWithoutExchange) {
  WriteConfig({.cfLoggedIn = true});
  auto r = Run({"account", "orgs", "-r", "us-south", "--output", "JSON"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Lines(region_), "GET /v2/organizations?region=us-south\nGET /v2/organizations?page=2&region=us-south\n");
  EXPECT_EQ(Lines(uaa_), "");
  // The stored token is matched by its opening letters, and the next check then rules out the
  // exchanged token. at(0) is bounds-checked, so a run without a listing request fails the test
  // instead of reading past the end.
  EXPECT_THAT(Requests(region_, "GET", "/v2/organizations").at(0).Header("Authorization"), HasSubstr("bearer ey"));
  EXPECT_NE(Requests(region_, "GET", "/v2/organizations").at(0).Header("Authorization"), "bearer " + UAAAccess());
}

// The sequence is exchange, refresh, exchange. The 401 on the first exchange triggers one refresh
// of the IAM token, and the new token is then traded for the UAA token that the listing needs.
TEST_F(OrgsE2E, FailedExchangeRefreshesTheIAMTokenOnceAndStoresIt) {
  // The route keeps a reference to this local, so it must stay alive as long as requests can reach
  // the route; the run below ends inside the test body.
  int exchanges = 0;
  uaa_.Route("POST", "/oauth/token", [&exchanges](const RecordedRequest&) {
    // The count is raised before the comparison: call one sees 1 and is refused, call two sees 2
    // and gets the UAA token.
    if (++exchanges == 1) return JSONReply({{"error", "invalid_token"}, {"error_description", "expired"}}, 401);
    return JSONReply({{"access_token", UAAAccess()}, {"refresh_token", "uaa-refresh"}, {"token_type", "bearer"}});
  });
  platform_.Route("POST", "/identity/token", [](const RecordedRequest&) {
    return JSONReply({{"access_token", "new-iam"}, {"refresh_token", "new-refresh"}, {"token_type", "Bearer"}});
  });
  auto r = Run({"account", "orgs", "--output", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  auto refresh = Requests(platform_, "POST", "/identity/token");
  ASSERT_EQ(refresh.size(), 1u);
  EXPECT_THAT(refresh[0].Body, HasSubstr("refresh_token=iam-refresh"));
  auto exchange = Requests(uaa_, "POST", "/oauth/token");
  ASSERT_EQ(exchange.size(), 2u);
  // The fake accepts the second exchange whatever it carries, so the body has to be checked to
  // prove that the refreshed token was used and not the old one.
  EXPECT_THAT(exchange[1].Body, HasSubstr("iam_token=new-iam"));
  // The refresh reply replaces both stored tokens. The access token is saved with its type in
  // front, the same form as the one it replaces.
  EXPECT_EQ(Core()["IAMToken"], "Bearer new-iam");
  EXPECT_EQ(Core()["IAMRefreshToken"], "new-refresh");
  // Saving the IAM pair must not save the UAA token along with it. The two configuration files are
  // joined so that one match covers both.
  EXPECT_THAT(cli_.ReadConfigFile("config.json") + cli_.ReadConfigFile(".cf/config.json"), Not(HasSubstr(UAAAccess())));
}

// Two requests fail here, and the message must come from the first. The refresh error is not
// shown, no second exchange is sent, and the stored pair stays as it was.
TEST_F(OrgsE2E, RefusedRefreshLeavesTheTokensAndReportsTheFirstExchange) {
  uaa_.Route("POST", "/oauth/token", [](const RecordedRequest&) {
    return JSONReply({{"error", "invalid_token"}, {"error_description", "first exchange refused"}}, 401);
  });
  platform_.Route("POST", "/identity/token", [](const RecordedRequest&) {
    return JSONReply({{"errorCode", "BXNIM0407E"}, {"errorMessage", "refresh refused"}}, 400);
  });

  auto r = Run({"account", "orgs"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("FAILED\nCould not log into Cloud Foundry: "));
  EXPECT_THAT(r.err, HasSubstr("first exchange refused"));
  EXPECT_THAT(r.err, Not(HasSubstr("refresh refused")));
  EXPECT_EQ(Requests(uaa_, "POST", "/oauth/token").size(), 1u);
  EXPECT_EQ(Core()["IAMToken"], "Bearer " + IAMAccess());
  EXPECT_EQ(Core()["IAMRefreshToken"], "iam-refresh");
  // The run stops between the info request and the org listing, as there is no UAA token to list
  // with.
  EXPECT_EQ(Lines(region_), "GET /v2/info?region=us-south\n");
}

// Listing requests carry a bearer token, so following a next address to another host would hand
// the token over. The command fails as a whole; having read the first page does not turn it into a
// success.
TEST_F(OrgsE2E, PagesOnAnotherHostAreRefused) {
  region_.Route("GET", "/v2/organizations", [](const RecordedRequest&) {
    return JSONReply(Page({OrgResource("org-1", "alpha", "us-south")}, "http://127.0.0.2:1/v2/organizations?page=2"));
  });
  auto r = Run({"account", "orgs"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("FAILED\n"));
  EXPECT_EQ(Requests(region_, "GET", "/v2/organizations").size(), 1u);
}

TEST_F(OrgsE2E, RegionErrors) {
  // Both region messages end in this tip. Exe() supplies the program name because the advice
  // quotes a command line.
  const std::string tip =
      "Use '-r, --region Region' to specify a region or '" + Exe() +
      " target -r REGION_NAME' to target a region that has public Cloud Foundry instance.";
  auto unknown = Run({"account", "orgs", "-r", "mars"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err,
            "FAILED\nRegion 'mars' was either not found or does not deploy the public Cloud Foundry instance. " + tip +
                "\n\n");
  // Empty standard output shows that the region is checked before the "Getting orgs" line is
  // printed.
  EXPECT_EQ(unknown.out, "");

  WriteConfig({.region = ""});
  // org-account needs one definite region, so all counts as no region here although orgs accepts
  // it. The element type is spelled out because a range-for cannot deduce one from nested braces.
  for (std::vector<std::string> args : {std::vector<std::string>{"account", "org-account", "alpha"},
                                        std::vector<std::string>{"account", "org-account", "alpha", "-r", "all"}}) {
    auto required = Run(args);
    EXPECT_EQ(required.exitCode, 1);
    EXPECT_EQ(required.err, "FAILED\nRegion required. " + tip + "\n\n");
  }

  // On a dedicated configuration without a stored login, orgs fails even without -r. The login is
  // set here so that the run gets as far as the option check.
  WriteConfig({.cloudType = "dedicated", .cfLoggedIn = true});
  // The configured region is still looked up there; -r is refused, "all" included.
  auto dedicated = Run({"account", "orgs", "-r", "all"});
  EXPECT_EQ(dedicated.exitCode, 1);
  EXPECT_EQ(dedicated.err, "FAILED\nThe option '-r, --region REGION' is not supported in your target environment.\n\n");
  EXPECT_EQ(Lines(region_), "");
}

// Exit code 2 marks a command line that cannot be run, while the failures in the other tests give
// 1. Help goes to standard output and the reason to standard error, so the reasons are checked
// separately below.
TEST_F(OrgsE2E, UsageErrorsPrintHelpAndExitTwo) {
  for (std::vector<std::string> args : {std::vector<std::string>{"account", "orgs", "extra"},
                                        std::vector<std::string>{"account", "orgs", "-c", "all", "-u", "all"},
                                        std::vector<std::string>{"account", "orgs", "--output", "yaml"},
                                        std::vector<std::string>{"account", "orgs", "--guid", "--output", "json"}}) {
    SCOPED_TRACE(args.back());
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.out, HasSubstr("USAGE:"));
    EXPECT_THAT(r.out, HasSubstr("account orgs [-r, --region REGION] [-c , --account-id ACCOUNT_ID]"));
  }
  EXPECT_THAT(Run({"account", "orgs", "-c", "all", "-u", "all"}).err,
              HasSubstr("cannot specify both account ID(-c) and account owner(-u)."));
  // The message says YAML for an input of yaml: the format is raised to capitals first, which fits
  // with Json and JSON being accepted elsewhere.
  EXPECT_THAT(Run({"account", "orgs", "--output", "yaml"}).err,
              HasSubstr("Unsupported output format 'YAML', only 'JSON' is supported."));
  EXPECT_THAT(Run({"account", "orgs", "--guid", "--output", "json"}).err,
              HasSubstr("cannot specify both GUID(--guid) and output format (--output)."));
  // Across all seven runs nothing reaches the global proxy, so bad arguments are caught before the
  // region lookup.
  EXPECT_EQ(Lines(global_), "");
}

TEST_F(OrgsE2E, RequirementsDependOnTheCloudType) {
  // The missing piece here is the stored login, which the default cloud type does without. The run
  // ends before the region lookup.
  WriteConfig({.cloudType = "dedicated"});
  auto r = Run({"account", "orgs"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("FAILED\n"));
  EXPECT_EQ(Lines(global_), "");

  WriteConfig();
  json core = Core();
  core.erase("IAMToken");
  // The stream is a temporary, so it is closed and the file is complete at the end of this
  // statement, before the next run reads it.
  std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  auto notLoggedIn = Run({"account", "orgs"});
  EXPECT_EQ(notLoggedIn.exitCode, 1);
  EXPECT_THAT(notLoggedIn.err, HasSubstr("FAILED\n"));
}

// Uses the base fixture, as no org listing is involved. Of the three accounts, 1002 is left out
// because its origin is not BSS, although its state and owner match the others.
TEST_F(AccountE2E, ListShowsTheAccountsOfOriginBSS) {
  platform_.Route("GET", "/v1/accounts", [](const RecordedRequest&) {
    auto account = [](int guid, const std::string& origin, const std::string& name) {
      return json{{"metadata", {{"guid", guid}, {"origin", origin}}},
                  {"entity", {{"name", name}, {"state", "ACTIVE"}, {"primary_owner", {{"vivuzader", "owner-1"}}}}}};
    };
    return JSONReply(Page({account(1001, "BSS", "First"), account(1002, "Orvid", "Classic"),
                           account(1003, "BSS", "Third")}));
  });
  for (const char* path : {"account list", "iam accounts"}) {
    SCOPED_TRACE(path);
    const std::string words(path);
    // Splits at the first space: "account list" gives account and list, "iam accounts" gives iam
    // and accounts. Both must lead to the same output.
    auto r = Run({words.substr(0, words.find(' ')), words.substr(words.find(' ') + 1)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Trimmed(r.out),
              "Retrieving all accounts of user@example.com...\n"
              "OK\n"
              "Account GUID   Name    State    Owner User ID\n"
              "1001           First   ACTIVE   owner-1\n"
              "1003           Third   ACTIVE   owner-1\n");
  }
}

TEST_F(AccountE2E, UsersPageAndPrintJSON) {
  // Builds the nested resource from which the flat JSON row is read. identity.id ends up in
  // talvaneUniqueId, and the linkage with origin UAA supplies uaaGuid; for u1 these are IBMid-u1
  // and uaa-u1.
  auto user = [](const std::string& guid, const std::string& email, const std::string& state) {
    return json{{"metadata", {{"guid", guid}, {"identity", {{"id", "IBMid-" + guid}}},
                              {"linkages", json::array({{{"origin", "UAA"}, {"id", "uaa-" + guid}}})}}},
                {"entity", {{"account_id", "acc-9"}, {"email", email}, {"state", state}, {"role", "MEMBER"}}}};
  };
  // The second page is named by an absolute address on the same host.
  platform_.Route("GET", "/v1/accounts/acc-9/users", [this, user](const RecordedRequest& r) {
    if (r.Query == "page=2") return JSONReply(Page({user("u2", "b@example.com", "PENDING")}));
    // An absolute next address is followed when it stays on the same host, unlike the one in
    // PagesOnAnotherHostAreRefused.
    return JSONReply(Page({user("u1", "a@example.com", "ACTIVE")}, platform_.URL() + "/v1/accounts/acc-9/users?page=2"));
  });
  auto table = Run({"account", "users", "-c", "acc-9"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // A column is as wide as its widest cell plus three spaces: the 13-character address makes the
  // first column 16 wide. In the empty table further down, the headings alone set the width.
  EXPECT_EQ(Trimmed(table.out),
            "Getting users under account acc-9...\n"
            "OK\n"
            "User ID         State     Role\n"
            "a@example.com   ACTIVE    MEMBER\n"
            "b@example.com   PENDING   MEMBER\n");
  auto doc = Run({"account", "users", "-c", "acc-9", "--output", "Json"});
  ASSERT_EQ(doc.exitCode, 0) << doc.err;
  // The comparison stops at the first invitedOn, so later fields are left open. If that key were
  // absent, find would return npos, the whole document would be compared and the check would fail.
  EXPECT_EQ(doc.out.substr(0, doc.out.find("        \"invitedOn\"")),
            "[\n"
            "    {\n"
            "        \"userId\": \"a@example.com\",\n"
            "        \"firstname\": \"\",\n"
            "        \"lastname\": \"\",\n"
            "        \"state\": \"ACTIVE\",\n"
            "        \"talvaneUniqueId\": \"IBMid-u1\",\n"
            "        \"email\": \"a@example.com\",\n"
            "        \"phonenumber\": \"\",\n"
            "        \"id\": \"u1\",\n"
            "        \"uaaGuid\": \"uaa-u1\",\n"
            "        \"accountId\": \"acc-9\",\n"
            "        \"role\": \"MEMBER\",\n");
  // Parsing the full text covers what the cut above leaves out: the document is valid JSON and
  // holds the users of both pages.
  EXPECT_EQ(json::parse(doc.out).size(), 2u);

  // A listing answered 404 is empty: OK and an empty table, or an empty JSON list.
  auto missing = Run({"account", "users", "-c", "acc-404"});
  ASSERT_EQ(missing.exitCode, 0) << missing.err;
  EXPECT_EQ(Trimmed(missing.out), "Getting users under account acc-404...\nOK\nUser ID   State   Role\n");
  EXPECT_EQ(Run({"account", "users", "-c", "acc-404", "--output", "json"}).out, "[]\n");

  // Without -c and without a configured account there is nothing to ask for, so this is a failure,
  // unlike the empty listing above.
  WriteConfig({.account = false});
  auto none = Run({"account", "users"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err,
            "FAILED\nNo account targeted or specified. Use '-c, --account-id ACCOUNT_ID' to specify an account ID.\n\n");
}

TEST_F(OrgsE2E, BadInput) {
  // "ALL" is not the word all: it names an account.
  platform_.Route("GET", "/coe/v2/accounts", JSONReply(Page({})));
  auto upper = Run({"account", "orgs", "-c", "ALL"});
  EXPECT_EQ(upper.exitCode, 1);
  // The account is looked up after these progress lines, so they remain on standard output while
  // the error goes to standard error.
  EXPECT_EQ(upper.out, "Getting orgs in region 'us-south' as user@example.com...\nRetrieving account ALL...\n");
  EXPECT_EQ(upper.err, "FAILED\nAccount 'ALL' was not found.\n\n");

  // An HTML error page is reported with its status.
  region_.Route("GET", "/v2/organizations", Reply{502, {{"Content-Type", "text/html"}}, "<html><body>Bad Gateway</body></html>"});
  auto html = Run({"account", "orgs"});
  EXPECT_EQ(html.exitCode, 1);
  EXPECT_THAT(html.err, HasSubstr("FAILED\n"));
  EXPECT_THAT(html.err, HasSubstr("502"));

  // A UAA token without "user_id" cannot name the user.
  uaa_.Route("POST", "/oauth/token", [](const RecordedRequest&) {
    return JSONReply({{"access_token", Token({{"user_name", "me"}})}, {"refresh_token", "r"}, {"token_type", "bearer"}});
  });
  // For space-roles, the region still answers the org listing with the 502 set above. Getting the
  // token message instead shows that the user's GUID is read from the token before the org is
  // looked up.
  for (std::vector<std::string> args : {std::vector<std::string>{"account", "org-roles"},
                                        std::vector<std::string>{"account", "space-roles", "alpha"}}) {
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << args[1];
    EXPECT_EQ(r.err, "FAILED\nInvalid UAA token. Could not get user's GUID.\n\n") << args[1];
  }
}

}  // namespace
}  // namespace account_orgs_test
}  // namespace account_e2e
