// End-to-end runs of the resource-catalog plug-in's shell: its metadata answer, help, the exit mapping
// of command errors, the prerequisite checks, token refresh, error decoding, paging and path segments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/catalog_fixture.hpp"
#include "support/stall_server.hpp"

namespace catalog_e2e {
namespace catalog_shell_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The answer is parsed as a whole, so a stray line on standard output would make the JSON parse
// throw. The count of requests at the end shows that the metadata comes from the client alone.
TEST_F(CatalogE2E, SendMetadataPublishesTheTwelveCommands) {
  const auto result = cli_.Run({"run-builtin", "resource-catalog", "SendMetadata"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto metadata = json::parse(result.out);
  EXPECT_EQ(metadata["Name"], "resource-catalog");
  EXPECT_EQ(metadata["Version"], (json{{"Major", 0}, {"Minor", 0}, {"Build", 0}}));
  EXPECT_EQ(metadata["MinCliVersion"], (json{{"Major", 0}, {"Minor", 5}, {"Build", 0}}));
  EXPECT_TRUE(metadata["Namespaces"].is_null());
  // Names are collected in the order of the answer and compared as a vector, so moving a command
  // fails the test as much as dropping one. The indexed checks further down rest on that order: 0
  // is search, 1 is entry.
  std::vector<std::string> names;
  for (const auto& c : metadata["Commands"]) {
    names.push_back(c["Name"]);
    EXPECT_EQ(c["Namespace"], "catalog");
    EXPECT_EQ(c["Hidden"], false);
    // The placeholder stays unexpanded in the metadata. It is filled in when help is printed,
    // where the same place shows the path of the executable.
    EXPECT_THAT(c["Usage"].get<std::string>(), StartsWith("${COMMAND_NAME} catalog "));
    for (const auto& flag : c["Flags"]) EXPECT_EQ(flag["HasValue"], false) << c["Name"] << " " << flag["Name"];
  }
  EXPECT_EQ(names, (std::vector<std::string>{"search", "entry", "entry-create", "entry-update", "entry-visibility",
                                             "entry-visibility-set", "entry-delete", "service-marketplace", "service",
                                             "locations", "entry-copy", "blacklist"}));
  EXPECT_EQ(metadata["Commands"][1]["Usage"], "${COMMAND_NAME} catalog entry ID [--children] [--output TYPE] [--global] ");
  EXPECT_EQ(metadata["Commands"][0]["Flags"][0]["Name"], "r, region");
  EXPECT_EQ(server_.Requests().size(), 0u);
}

// The command lines of the running processes whose environment holds `entry` (NAME=value), Wine's server
// left out: the client and the child it started carry the variables the test gave the client.
std::vector<std::string> processesWith(const std::string& entry) {
  std::vector<std::string> found;
  std::error_code failed;
  // With the error code, a directory that cannot be opened gives an empty range instead of an
  // exception, and the result is then an empty list.
  for (const auto& process : std::filesystem::directory_iterator("/proc", failed)) {
    const std::string pid = process.path().filename().string();
    // Process directories have names of digits only; this passes over the others, such as "self"
    // or "meminfo".
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between the listing and this open. The stream then fails, getline yields
    // nothing, marked stays false and the process is left out.
    std::ifstream environ(process.path() / "environ", std::ios::binary);
    bool marked = false;
    // Variables in environ are separated by NUL bytes. The whole NAME=value is compared, so a
    // value that merely begins with the wanted path does not match: "X=/tmp/a" is not found in
    // "X=/tmp/ab".
    for (std::string variable; !marked && std::getline(environ, variable, '\0');) marked = variable == entry;
    if (!marked) continue;
    std::ifstream cmdline(process.path() / "cmdline", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string line((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    // Arguments are separated by NUL bytes as well; blanks make the line readable in a failure
    // message.
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.find("wineserver") == std::string::npos) found.push_back(pid + ": " + line);
  }
  return found;
}

// A built-in plug-in's child ends with its client: a client killed while the child waits for the
// service leaves no child behind to finish the request.
TEST_F(CatalogE2E, ABuiltinChildEndsWhenItsClientIsKilled) {
  test_support::StallServer service;
  cli_.SetEnv("RESOURCE_CATALOG_ENDPOINT", service.URL());
  test_support::ProcessOptions options = cli_.Options();
  // The kill waits for the first accepted connection, so that it falls while a request is under
  // way. Killing at once could hit the client before it had a child, and the test would then prove
  // nothing.
  options.killWhen = [&] { return service.Accepted() > 0; };
  std::vector<std::string> argv = test_support::ClientCommand();
  argv.insert(argv.end(), {"catalog", "search", "x"});
  const auto result = test_support::RunProcess(argv, options);
  EXPECT_FALSE(result.timedOut) << "the child kept the client's output open";
  EXPECT_EQ(service.Accepted(), 1);
  // The config home serves as the mark because the child inherits it from the client. The
  // dereference relies on cli_.Options() having put that variable into env.
  const std::string mark = "TALVANECLOUD_CONFIG_HOME=" + *options.env["TALVANECLOUD_CONFIG_HOME"];
  // One deadline covers both waits below, so the second gets only the time the first has left. The
  // steady clock keeps it unaffected by changes of the system time.
  const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
  // The child ends some time after its client, so the process list is polled rather than read
  // once; the loop stops as soon as the list is empty.
  while (!processesWith(mark).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The list is read afresh here, so a failure prints the process number and command line of what
  // is still running.
  EXPECT_THAT(processesWith(mark), IsEmpty()) << "the child is still running";
  // Wine 8's server keeps the socket of a thread killed in the middle of a socket call, so under Wine the
  // connection can outlive the child that made it.
  if (test_support::WindowsClient()) return;
  while (service.Open() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(service.Open(), 0) << "the child still holds its connection";
}

// Help is produced without contacting the service, hence no request at the end.
TEST_F(CatalogE2E, CoreHelpOfSearch) {
  const auto result = cat({"search", "--help"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("search - Search catalog entries"));
  EXPECT_THAT(result.out, HasSubstr("   " + exe() + " catalog search <QUERY> [-r, --region REGION]"));
  EXPECT_THAT(result.out, HasSubstr("--fields"));
  EXPECT_EQ(server_.Requests().size(), 0u);
}

// A surplus argument is reported in two places: the short error on the error stream, the command's
// help on standard output. Scripts can tell this case by exit code 2.
TEST_F(CatalogE2E, InvalidUsagePrintsTheCommandHelpAndExitsTwo) {
  const auto result = cat({"entry-create", "extra"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "FAILED\nIncorrect Usage.\n\n");
  EXPECT_EQ(Trimmed(result.out),
            "NAME:\n"
            "entry-create - Create a new catalog entry(catalog admin of an account only)\n"
            "\n"
            "USAGE:\n"
            "   " + exe() + " catalog entry-create [-c PARAMETERS_AS_JSON] [-p, --parent PARENT] [--global]\n"
            "\n"
            "OPTIONS:\n"
            "   -p value, --parent value  Parent ID of the object\n"
            "   -c value                  Valid JSON object containing catalog-specific configuration parameters, provided either "
            "in-line or in a file. For a list of supported configuration parameters, see documentation for the "
            "particular catalog entry.\n"
            "   --global                  Operate in global scope\n"
            "\n");
  EXPECT_THAT(result.out, Not(HasSubstr("ALIAS")));
  EXPECT_EQ(server_.Requests().size(), 0u);
}

// A missing ID is found by the command itself and handled as an ordinary error: exit code 1, the
// reason on the error stream and nothing on standard output.
TEST_F(CatalogE2E, OtherErrorsExitOneWithoutHelp) {
  const auto result = cat({"entry"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\nIncorrect usage. Must specify entry ID\n\n");
  EXPECT_EQ(result.out, "");
}

// These lines fail at the flags: one is unknown, the other lacks its value. Unlike the surplus
// argument of entry-create, the words "Incorrect Usage." are expected on standard output here.
TEST_F(CatalogE2E, RefusedCommandLinesExitTwo) {
  // The element type is spelled out because a range-for cannot deduce it from nested braces alone.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"entry", "x", "--bogus"},
                                               std::vector<std::string>{"entry", "x", "--output"}}) {
    const auto result = cat(args);
    EXPECT_EQ(result.exitCode, 2) << args.back() << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("Incorrect Usage."));
    EXPECT_THAT(result.out, HasSubstr("USAGE:\n   " + exe() + " catalog entry ID"));
  }
  EXPECT_EQ(server_.Requests().size(), 0u);
}

// Each case breaks one precondition and expects its own message, so the table also fixes which
// check answers for which state.
TEST_F(CatalogE2E, PrerequisiteChecks) {
  struct Case {
    std::string name;
    std::function<void()> setup;
    std::vector<std::string> args;
    std::string message;
  };
  const std::string login = "Not logged in. Use '" + exe() + " login' to log in.";
  const Case cases[] = {
      {"no endpoint (reading)", [&] { setConfig("APIEndpoint", ""); }, {"entry", "e1"},
       "No API endpoint set. Use '" + exe() + " api' to set an endpoint."},
      {"no endpoint (changing)", [&] { setConfig("APIEndpoint", ""); }, {"entry-delete", "e1"},
       "No API endpoint set. Use '" + exe() + " api' to set an endpoint."},
      {"not logged in",
       [&] {
         // Clearing both IAM tokens is not enough to count as logged out: the .cf configuration
         // must go too. The next case keeps that file, and the message changes to the one about
         // the IAM token service.
         setConfig("IAMToken", "");
         setConfig("IAMRefreshToken", "");
         std::filesystem::remove(cli_.ConfigHome() / ".cf" / "config.json");
       },
       {"entry-delete", "e1"}, login},
      {"no IAM token", [&] { setConfig("IAMToken", ""); setConfig("IAMRefreshToken", ""); }, {"entry-visibility", "e1"},
       "The remote API does not support the operation. IAM token service is not available."},
      {"other cloud", [&] { setConfig("CloudName", "dedicated"); }, {"search", "db"},
       "The operation is not supported in your targeted environment."},
  };
  for (const auto& c : cases) {
    // The configuration is written anew before each setup. Otherwise the empty endpoint of the
    // first case would still be in place in the third and hide the login message.
    writeConfig();
    c.setup();
    const auto result = cat(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_EQ(result.err, "FAILED\n" + c.message + "\n\n") << c.name;
  }
  // The count covers the whole table: a refused command sends nothing, not even an attempt to
  // refresh the token.
  EXPECT_EQ(server_.Requests().size(), 0u);
}

// With both tokens cleared, entry still runs and its request carries no Authorization value. The
// same state makes entry-visibility fail in the checks above.
TEST_F(CatalogE2E, ReadingCommandsNeedNoLogin) {
  setConfig("IAMToken", "");
  setConfig("IAMRefreshToken", "");
  server_.Route("GET", "/api/v1/e1", JSONReply(EntryJSON("e1", "one", "service")));
  const auto result = cat({"entry", "e1"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  ASSERT_EQ(requests("GET", "/api/v1/e1").size(), 1u);
  EXPECT_EQ(requests("GET", "/api/v1/e1")[0].Header("Authorization"), "");
}

TEST_F(CatalogE2E, EveryRequestCarriesThePluginIdentity) {
  server_.Route("GET", "/api/v1/e1", JSONReply(EntryJSON("e1", "one", "service")));
  const auto result = cat({"entry", "e1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // This is a copy, so it does not depend on the lifetime of the list returned by requests(); at()
  // throws if no request arrived.
  const auto r = requests("GET", "/api/v1/e1").at(0);
  // The version in this header is separate from the one in the metadata answer, which is 0.0.0.
  EXPECT_EQ(r.Header("User-Agent"), std::string("resource catalog CLI plugin v 0.1.0 /") +
                                    (test_support::WindowsClient() ? "windows" : "linux"));
  EXPECT_EQ(r.Header("Accept-Language"), "*");
  EXPECT_THAT(r.Header("Authorization"), StartsWith("Bearer "));
  // Comparing the whole map also rules out further query parameters.
  EXPECT_EQ(QueryOf(r), (std::map<std::string, std::string>{{"include", "*"}}));
}

// Adds the token endpoint to the fixture, so that a test can choose whether a refresh succeeds.
class CatalogTokenTest : public CatalogE2E {
 protected:
  static constexpr const char* kNewToken = "new-access";
  // Status 200 hands out the new token pair; any other value answers with an error body under that
  // status. The handler takes status by value because it runs after this method has returned.
  void routeRefresh(int status = 200) {
    server_.Route("POST", "/identity/token", [status](const RecordedRequest&) {
      if (status != 200) return JSONReply(json{{"errorMessage", "no"}}, status);
      return JSONReply(json{{"access_token", kNewToken}, {"refresh_token", "refresh-2"}, {"token_type", "Bearer"},
                            {"expires_in", 3600}});
    });
  }
};

// One run of blacklist goes through the whole sequence: the read gets 401, the token is refreshed,
// the read is repeated, the accounts are resolved and the change is written.
TEST_F(CatalogTokenTest, A401IsRefreshedOnceAndRepeated) {
  routeRefresh();
  // The counter is captured by reference so that it lasts from one request to the next: call 1
  // gets the 401, call 2 the document.
  int calls = 0;
  server_.Route("GET", "/api/v1/e1/visibility", [&calls](const RecordedRequest&) {
    return ++calls == 1 ? JSONReply(json{{"code", 401}, {"message", "expired"}}, 401)
                        : JSONReply(json{{"owner", "a/acc-guid"}, {"include", {{"accounts", json::object()}}},
                                         {"exclude", {{"accounts", nullptr}}}});
  });
  server_.Route("GET", "/resolve/e1/accounts", JSONReply(json::object()));
  server_.Route("PUT", "/api/v1/e1/visibility", Reply{200, {}, ""});
  const auto result = cat({"blacklist", "--add", "e1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto reads = requests("GET", "/api/v1/e1/visibility");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_NE(reads[0].Header("Authorization"), "Bearer new-access");
  EXPECT_EQ(reads[1].Header("Authorization"), "Bearer new-access");
  // A single refresh serves the rest of the run: the PUT already carries the new token and needs
  // no 401 of its own.
  ASSERT_EQ(requests("POST", "/identity/token").size(), 1u);
  ASSERT_EQ(requests("PUT", "/api/v1/e1/visibility").size(), 1u);
  EXPECT_EQ(requests("PUT", "/api/v1/e1/visibility")[0].Header("Authorization"), "Bearer new-access");
  const auto stored = json::parse(cli_.ReadConfigFile("config.json"));
  // The stored value includes the scheme, "Bearer new-access", while the token reply gives the
  // bare "new-access".
  EXPECT_EQ(stored["IAMToken"], "Bearer new-access");
  EXPECT_EQ(stored["IAMRefreshToken"], "refresh-2");
}

// The new tokens must be saved even though the command fails. If they were saved only on success,
// the next run would start again with the expired token and the old refresh token.
TEST_F(CatalogTokenTest, ATokenRefreshedBeforeAFailedRepeatIsStored) {
  routeRefresh();
  int calls = 0;
  server_.Route("GET", "/api/v1/e1", [&calls](const RecordedRequest&) {
    return ++calls == 1 ? JSONReply(json{{"code", 401}, {"message", "expired"}}, 401)
                        : JSONReply(json{{"code", 500}, {"message", "broken"}}, 500);
  });
  const auto result = cat({"entry", "e1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\n[500] broken\n\n");
  EXPECT_EQ(requests("GET", "/api/v1/e1").size(), 2u);
  const auto stored = json::parse(cli_.ReadConfigFile("config.json"));
  EXPECT_EQ(stored["IAMToken"], "Bearer new-access");
  EXPECT_EQ(stored["IAMRefreshToken"], "refresh-2");
}

// When the refresh is refused, the DELETE is not repeated, so the service sees it just once.
TEST_F(CatalogTokenTest, ARefusedRefreshAsksForALogin) {
  routeRefresh(400);
  server_.Route("DELETE", "/api/v1/e1", JSONReply(json{{"code", 401}, {"message", "expired"}}, 401));
  const auto result = cat({"entry-delete", "e1"});
  EXPECT_EQ(result.exitCode, 1);
  // Other errors end in two newlines; the third one here belongs to the message itself.
  EXPECT_EQ(result.err, "FAILED\nLogin expired. Use '" + exe() + " login' to relogin and try again.\n\n\n");
  EXPECT_EQ(requests("DELETE", "/api/v1/e1").size(), 1u);
}

// The route answers 401 each time. The run is DELETE, refresh, DELETE, then the error of the
// second reply; without that limit a service that keeps refusing would be asked again and again.
TEST_F(CatalogTokenTest, ASecond401IsNotRefreshed) {
  routeRefresh();
  server_.Route("DELETE", "/api/v1/e1", JSONReply(json{{"code", 401}, {"message", "still expired"}}, 401));
  const auto result = cat({"entry-delete", "e1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\n[401] still expired\n\n");
  EXPECT_EQ(requests("DELETE", "/api/v1/e1").size(), 2u);
  EXPECT_EQ(requests("POST", "/identity/token").size(), 1u);
}

TEST_F(CatalogE2E, ErrorRepliesAreDecoded) {
  // No code in the body: "[status] body"; a body code wins over the status.
  server_.Route("GET", "/api/v1/plain", Reply{404, {}, "not here"});
  // Status 400 with code 500 in the body is shown as [500].
  server_.Route("GET", "/api/v1/coded", JSONReply(json{{"code", 500}, {"message", "boom"}}, 400));
  auto result = cat({"entry", "plain"});
  EXPECT_EQ(result.err, "FAILED\n[404] not here\n\n");
  result = cat({"entry", "coded"});
  EXPECT_EQ(result.err, "FAILED\n[500] boom\n\n");

  // service falls back to the name only on the not-found kind (the body's code 404).
  server_.Route("GET", "/api/v1/gone", JSONReply(json{{"code", 404}, {"message", "missing"}}, 200 + 200));
  // The empty page is the answer to the search by name, so "gone" is found neither by ID nor by
  // name and the error speaks of the entry instead of showing [404].
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array())));
  result = cat({"service", "gone"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\nEntry 'gone' was not found.\n\n");
  EXPECT_EQ(requests("GET", "/api/v1").size(), 1u);
  // This reply has HTTP status 404 but no code in its body, so no search by name follows. The
  // count of list requests therefore stays at the 1 left by the previous command.
  result = cat({"service", "plain"});
  EXPECT_EQ(result.err, "FAILED\n[404] not here\n\n");
  EXPECT_EQ(requests("GET", "/api/v1").size(), 1u);
}

TEST_F(CatalogE2E, PagingFollowsRelativeNextAndRefusesForeignHosts) {
  server_.Route("GET", "/api/v1", [this](const RecordedRequest& r) {
    const auto q = QueryOf(r);
    // The first link is an absolute path with its own query, the second a query alone, and the
    // third page has no link, which ends the listing after three requests.
    if (q.count("page") == 0) return JSONReply(Page(json::array({EntryJSON("s1", "one", "service")}), "/api/v1?page=2&q=x"));
    // A bare query keeps the path of the current page: "?page=3" on /api/v1?page=2&q=x leads to
    // /api/v1?page=3, without the q.
    if (q.at("page") == "2") return JSONReply(Page(json::array({EntryJSON("s2", "two", "service")}), "?page=3"));
    if (q.at("page") == "3") return JSONReply(Page(json::array({EntryJSON("s3", "three", "service")})));
    return JSONReply(Page(json::array({EntryJSON("s4", "four", "service")}), "http://127.0.0.1:1/api/v1?page=5"));
  });
  auto result = cat({"search"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out),
            "Getting catalog entries...\nOK\nId   Name    Kind\ns1   one     service\ns2   two     service\n"
            "s3   three   service\n");
  const auto pages = requests("GET", "/api/v1");
  ASSERT_EQ(pages.size(), 3u);
  // Without a search word the first request asks for active entries. This query is not carried
  // over: the later pages use just what their link holds, so include is gone and q is "x".
  EXPECT_EQ(QueryOf(pages[0]), (std::map<std::string, std::string>{{"include", "*"}, {"q", "active:true"}}));
  EXPECT_EQ(QueryOf(pages[1]), (std::map<std::string, std::string>{{"page", "2"}, {"q", "x"}}));
  EXPECT_EQ(QueryOf(pages[2]), (std::map<std::string, std::string>{{"page", "3"}}));
  // Page requests carry the token, which is why a link to another server must not be followed: the
  // token would go there too.
  for (const auto& page : pages) EXPECT_THAT(page.Header("Authorization"), StartsWith("Bearer "));

  // The host is the same as the fake server's and only the port differs, so the port counts when
  // servers are compared. One foreign link fails the command, although the first page did arrive.
  server_.Route("GET", "/api/v1", [](const RecordedRequest&) {
    return JSONReply(Page(json::array({EntryJSON("s4", "four", "service")}), "http://127.0.0.1:1/api/v1?page=5"));
  });
  result = cat({"search"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "FAILED\nThe next page http://127.0.0.1:1/api/v1?page=5 is not on the server of the first page; "
            "stopped.\n\n");
}

// The ID is escaped before it enters the path: "/" becomes %2F, "?" becomes %3F and "%" becomes
// %25. Left as it is, "a/b?c%d" would address the path a/b with a query.
TEST_F(CatalogE2E, IdentifiersAreOnePathSegment) {
  server_.Route("DELETE", "/api/v1/a%2Fb%3Fc%25d", Reply{204, {}, ""});
  auto result = cat({"entry-delete", "a/b?c%d"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(requests("DELETE", "/api/v1/a%2Fb%3Fc%25d").size(), 1u);
  // Dots need no escaping, so these two would pass unchanged, and URL handling commonly resolves
  // them: /api/v1/.. would point above the catalog. They are refused instead.
  for (const char* id : {"..", "."}) {
    result = cat({"entry-delete", id});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, std::string("FAILED\nInvalid entry ID or e-mail address '") + id + "'.\n\n");
  }
  // The one request is the DELETE of the escaped ID; the dot names sent none.
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(CatalogE2E, TraceShowsNoToken) {
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  server_.Route("GET", "/api/v1/e1", JSONReply(EntryJSON("e1", "one", "service")));
  const auto result = cat({"entry", "e1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto config = json::parse(cli_.ReadConfigFile("config.json"));
  // Drops the 7 characters of "Bearer ", so the search below finds the token with or without its
  // scheme. A stored value shorter than that would make substr throw.
  const std::string token = config["IAMToken"].get<std::string>().substr(7);
  // Shows that tracing was really on; without this the next check would pass on a run that traced
  // nothing.
  EXPECT_THAT(result.out + result.err, HasSubstr("REQUEST:"));
  EXPECT_THAT(result.out + result.err, Not(HasSubstr(token)));
}

}  // namespace
}  // namespace catalog_shell_test
}  // namespace catalog_e2e

namespace catalog_e2e {
namespace catalog_shell_test {
namespace {

// Exit codes 0 and 1 are both accepted, since some of these inputs are merely odd. Code 2 or an
// abnormal end fails the test.
TEST_F(CatalogE2E, BadInputGivesAClearErrorNeverACrash) {
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array())));
  const std::string big(10 * 1024, 'x');
  // These bytes are not valid UTF-8: 0xff and 0xfe never occur in it, and 0x80 can only continue a
  // character.
  const std::string binary = "\xff\xfe\x80";
  // The rows mix oversized arguments, invalid text, broken JSON, a file name longer than common
  // file systems allow, lists made of commas alone and names made of blanks.
  const std::vector<std::vector<std::string>> runs{
      {"entry-delete", big},          {"entry", binary},
      {"search", big, binary},        {"entry-create", "-c", "{\"" + binary + "\":" + big + "}"},
      {"entry-update", "e", "-c", big + ".json"}, {"entry-visibility-set", "e", "--includes-add", ",,,"},
      {"blacklist", "--add", ","},    {"entry-copy", " ", " ", " ", "--provider-email", binary},
      {"locations", "--col", binary}, {"service", "  "},
  };
  for (const auto& args : runs) {
    const auto result = cat(args);
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << args[0] << " " << result.exitCode << result.err;
    // A failure must still come through the normal error output; a process that died of an
    // unhandled exception would not begin its error text this way.
    if (result.exitCode == 1) {
      EXPECT_THAT(result.err, StartsWith("FAILED\n")) << args[0];
    }
  }
}

}  // namespace
}  // namespace catalog_shell_test
}  // namespace catalog_e2e
