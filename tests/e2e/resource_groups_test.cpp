// End-to-end runs of the resource-group and quota-definition commands against a fake resource manager.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/resource_fixture.hpp"
#include "support/many_items.hpp"
#include "support/scheme_front.hpp"

namespace resource_e2e {
namespace resource_groups_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// As the client writes it back: "default" only when true.
json group(const std::string& id, const std::string& name, const std::string& quota = "q1", bool isDefault = false) {
  // Each group gets the same account and the ACTIVE state, so tests tell groups apart by id, name,
  // quota and the default mark.
  json g{{"id", id}, {"account_id", kAccountGUID}, {"name", name}, {"state", "ACTIVE"}, {"quota_id", quota}};
  if (isDefault) g["default"] = true;
  return g;
}

// Quota records carry their ID under "_id", while groups use "id". The limits are the same for
// each quota, so rows differ by ID, name and type alone. The sizes are text, "2G" and "512 MB",
// and the tables below expect them back unchanged.
json quota(const std::string& id, const std::string& name, const std::string& type) {
  return json{{"_id", id},
              {"name", name},
              {"type", type},
              {"number_of_apps", 10},
              {"instances_per_app", 5},
              {"instance_memory", "2G"},
              {"total_app_memory", "512 MB"},
              {"number_of_service_instances", 1000}};
}

// The helpers wrap a bare array as {"resources": [...]} without a next-page link, so a listing
// ends after one request. A test may call one again between runs to change what the next command
// sees.
class GroupCommands : public ResourceE2E {
 protected:
  void serveGroups(const json& groups) {
    // The reply is fixed when the route is set and ignores the query. A filter such as
    // default=true therefore has to be checked on the recorded request, not on the rows printed.
    server_.Route("GET", "/v1/resource_groups", JSONReply(json{{"resources", groups}}));
  }
  void serveQuotas(const json& quotas) {
    server_.Route("GET", "/v1/quota_definitions", JSONReply(json{{"resources", quotas}}));
  }
};

// A name need not be unique: each group that bears it is printed as its own block, in listing
// order, under a note that several were found.
TEST_F(GroupCommands, GroupShowsEveryMatchWithItsQuota) {
  // The two matches differ in quota and default mark, and a non-match sits between them, so a
  // block built from the wrong record would show.
  serveGroups(json::array({group("g1", "dev"), group("g2", "other"), group("g3", "dev", "q2", true)}));
  // A group record holds just the quota's ID. The names Free and Paid in the output can come from
  // nowhere but these two reads.
  server_.Route("GET", "/v1/quota_definitions/q1", JSONReply(quota("q1", "Free", "free")));
  server_.Route("GET", "/v1/quota_definitions/q2", JSONReply(quota("q2", "Paid", "paid")));

  auto shown = run({"group", "dev"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // g1 is served without a "default" key and must still print "false": a missing key reads as
  // false.
  EXPECT_EQ(Trimmed(shown.out),
            "Retrieving resource group dev under account My Account as user@example.com...\n"
            "OK\n"
            "Multiple resource groups found.\n"
            "\n"
            "\n"
            "Name:                     dev\n"
            "Account ID:               acc-guid\n"
            "ID:                       g1\n"
            "Default Resource Group:   false\n"
            "State:                    ACTIVE\n"
            "Quota:                    Free\n"
            "\n"
            "\n"
            "Name:                     dev\n"
            "Account ID:               acc-guid\n"
            "ID:                       g3\n"
            "Default Resource Group:   true\n"
            "State:                    ACTIVE\n"
            "Quota:                    Paid\n");
  auto listed = requests("GET", "/v1/resource_groups");
  // This must be an ASSERT, because back() on an empty vector on the next line would be undefined
  // behaviour.
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.back().Query, "account_id=acc-guid");

  // With --id the whole output is the matching IDs, one to a line, without the progress line, the
  // OK or the note on several matches.
  auto ids = run({"group", "dev", "--id"});
  EXPECT_EQ(ids.exitCode, 0) << ids.err;
  EXPECT_EQ(Trimmed(ids.out), "g1\ng3\n");

  // The format is given in capitals here and in small letters in other tests; both spellings have
  // to work.
  auto asJSON = run({"group", "other", "--output", "JSON"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  EXPECT_EQ(json::parse(asJSON.out), json::array({group("g2", "other")}));
  // Parsing ignores white space, so the indentation needs its own check: a bracket, a newline,
  // four spaces and a brace make the seven characters.
  EXPECT_EQ(asJSON.out.substr(0, 7), "[\n    {");

  // Names match by exact case, so "Dev" does not find the groups named "dev". An unknown name is a
  // failed command with exit code 1, not a usage error with exit code 2.
  auto missing = run({"group", "Dev"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Resource group Dev was not found"));
}

// Usage errors exit with 2 and must be reported before the command looks at its configuration or
// sends a request.
TEST_F(GroupCommands, UsageErrorsComeBeforeRequirements) {
  // With the configuration gone, a command that checked its requirements first would complain
  // about those instead of the flags.
  std::filesystem::remove(cli_.ConfigHome() / "config.json");
  // The second case shows that the conflict depends on --id being present, not on its value:
  // --id=false clashes with --output too.
  for (const auto& args : std::vector<std::vector<std::string>>{{"group", "dev", "--id", "--output", "json"},
                                                                 {"group", "dev", "--id=false", "--output", "json"}}) {
    auto refused = run(args);
    EXPECT_EQ(refused.exitCode, 2);
    // The two streams are joined so that the check does not depend on which of them carries the
    // message.
    EXPECT_THAT(refused.err + refused.out, HasSubstr("'--id' and '--output' are exclusive"));
  }
  // The remaining cases run with the configuration back in place, so their exit code 2 is due to
  // the arguments alone.
  writeConfig();
  auto yaml = run({"groups", "--output", "yaml"});
  EXPECT_EQ(yaml.exitCode, 2);
  EXPECT_THAT(yaml.err + yaml.out, HasSubstr("Invalid output format, only JSON is supported now."));
  auto extra = run({"groups", "x"});
  EXPECT_EQ(extra.exitCode, 2);
  EXPECT_THAT(extra.err + extra.out, HasSubstr("Incorrect Usage."));
  // The recorded requests add up over the test, so this one check covers all four refused runs.
  EXPECT_TRUE(server_.Requests().empty());
}

// An empty listing is a success with a plain message, unlike the group command, which fails when
// its name matches nothing.
TEST_F(GroupCommands, GroupsListsTheDefaultOrAll) {
  serveGroups(json::array());
  auto none = run({"groups", "--default"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(Trimmed(none.out),
            "Retrieving default resource group under account My Account as user@example.com...\nOK\n"
            "No resource group found\n");
  // The choice of the default group is left to the server. Since the fake returns the same list
  // for any query, this line is what proves the filter was sent.
  EXPECT_EQ(requests("GET", "/v1/resource_groups").back().Query, "account_id=acc-guid&default=true");

  // The name has a percent sign and template braces. It must be printed as it stands, which fails
  // if a name is ever used as part of a format or template string.
  serveGroups(json::array({group("g1", "dev"), group("g9", "100%{{.x}}", "q1", true)}));
  auto all = run({"groups"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // Columns are as wide as their longest cell plus three spaces. "100%{{.x}}" has 10 characters,
  // so ID starts after 13, and "dev" is followed by ten spaces.
  EXPECT_EQ(Trimmed(all.out),
            "Retrieving all resource groups under account My Account as user@example.com...\nOK\n"
            "Name         ID   Default Group   State\n"
            "dev          g1   false           ACTIVE\n"
            "100%{{.x}}   g9   true            ACTIVE\n");
  auto asJSON = run({"groups", "--output", "json"});
  EXPECT_EQ(json::parse(asJSON.out).size(), 2u);
}

// A listing follows next-page links, so a server whose links form a loop could keep it busy
// without end. The client has to notice the repeat by itself.
TEST_F(GroupCommands, GroupsStopWhenANextPagePointsBack) {
  // The second page links back to the first; past 20 requests the fake fails, so an unbounded walk ends too.
  int served = 0;
  // The counter is captured by reference, which holds because the requests arrive while run() is
  // active and the variable is still alive.
  server_.Route("GET", "/v1/resource_groups", [&served](const RecordedRequest& r) {
    if (++served > 20) return Reply{500, {}, "too many requests"};
    // A query without page=2 gets g1 and a link to page 2; with it, the reply is g2 and a link
    // back to the first address.
    const bool second = r.Query.find("page=2") != std::string::npos;
    return JSONReply(RCPage(json::array({group(second ? "g2" : "g1", second ? "two" : "one")}),
                            second ? "/v1/resource_groups?account_id=acc-guid" : "/v1/resource_groups?account_id=acc-guid&page=2"));
  });
  auto listed = run({"groups"});
  EXPECT_EQ(listed.exitCode, 1);
  // The progress line is already out when the loop is found, but the rows of the two good pages
  // are held back, so a partial list is never taken for a full one.
  EXPECT_EQ(listed.out, "Retrieving all resource groups under account My Account as user@example.com...\n");
  // The links served are relative, yet the message gives the full address: the link is resolved
  // against the server's address before it is compared and reported.
  EXPECT_EQ(listed.err, "FAILED\nThe listing's next page repeats a page already read: " + server_.URL() +
                            "/v1/resource_groups?account_id=acc-guid\n\n");
  // Exactly two requests mean the repeat is recognised from the link itself. Fetching the page
  // again first would make three.
  EXPECT_EQ(requests("GET", "/v1/resource_groups").size(), 2u);
}

// A million empty items in one reply of 3 MB would decode into gigabytes of records: the listing ends with the
// error once they pass 32 bytes for each byte received plus 64 MiB, and prints no row.
TEST_F(GroupCommands, AReplyOfMoreItemsThanTheClientCanKeepEndsTheListing) {
  // At about 3 bytes an item the limit is 3,000,000 x 32 + 67,108,864, roughly 163 million bytes,
  // or some 163 bytes for each of the million records. The items being empty keeps the reply small
  // while each still costs a full record.
  server_.Route("GET", "/v1/resource_groups", Reply{200, {}, test_support::EmptyItems(1'000'000, "resources")});
  auto listed = run({"groups"});
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_EQ(listed.out, "Retrieving all resource groups under account My Account as user@example.com...\n");
  EXPECT_EQ(listed.err,
            "FAILED\nError parsing JSON: the reply holds more items than the client can keep (more than 32 bytes of "
            "records for each byte received, plus 64 MiB)\n\n");
}

// The sequence is a 401 on the listing, a token refresh, then a repeat that fails with 500. Saving
// the tokens must not wait for the command to succeed, or the next command would start from the
// old ones.
TEST_F(GroupCommands, ATokenRefreshedBeforeAFailedRepeatIsStored) {
  server_.Route("POST", "/identity/token", JSONReply(json{{"access_token", "new-access"}, {"refresh_token", "refresh-2"},
                                                          {"token_type", "Bearer"}, {"expires_in", 3600}}));
  int calls = 0;
  server_.Route("GET", "/v1/resource_groups", [&calls](const RecordedRequest&) {
    // The first call alone gets the 401 that sets off the refresh; each later call gets the 500.
    // The count of two below also shows that the 500 is not tried again.
    return ++calls == 1 ? JSONReply(json{{"code", 401}, {"message", "expired"}}, 401)
                        : JSONReply(json{{"code", 500}, {"message", "broken"}}, 500);
  });
  auto result = run({"groups"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(requests("GET", "/v1/resource_groups").size(), 2u);
  const auto stored = json::parse(cli_.ReadConfigFile("config.json"));
  // The stored access token is the type and the token joined by a space, while the refresh token
  // is stored bare.
  EXPECT_EQ(stored["IAMToken"], "Bearer new-access");
  EXPECT_EQ(stored["IAMRefreshToken"], "refresh-2");
}

// The bearer token never follows a redirect that changes the scheme (https to http on the same host and
// port) or the port: the listing still arrives, without the token.
TEST_F(GroupCommands, ARedirectToAnotherSchemeOrPortCarriesNoToken) {
  test_support::SchemeFront front;
  FakeServer otherPort;
  // The file is read, changed and written back whole, so the other settings stay, among them the
  // token that the first request has to carry.
  auto config = json::parse(cli_.ReadConfigFile("config.json"));
  config["SSLDisabled"] = true;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the client starts and reads the file.
  std::ofstream(cli_.ConfigHome() / "config.json") << config.dump();
  // Each case names the server that redirects and the one redirected to. The pointers stay valid
  // because the servers are declared before the array and outlive it.
  struct Case {
    std::string label;
    FakeServer* from;
    std::string fromURL;
    FakeServer* to;
    std::string toURL;
  } cases[] = {
      {"https to http", &front.Secure(), front.HTTPSURL(), &front.Plain(), front.HTTPURL()},
      {"another port", &server_, server_.URL(), &otherPort, otherPort.URL()},
  };
  for (const auto& c : cases) {
    // The address in Location is absolute, which is what allows the scheme or port to change. The
    // new path makes the followed request easy to tell from the first.
    c.from->Route("GET", "/v1/resource_groups", Reply{302, {{"Location", c.toURL + "/v1/moved_groups"}}, ""});
    c.to->Route("GET", "/v1/moved_groups", JSONReply(json{{"resources", json::array({group("g1", "dev")})}}));
    // This steers the next run to the redirecting server; the second round replaces the value set
    // by the first.
    cli_.SetEnv("RESOURCE_MANAGER_ENDPOINT", c.fromURL);
    auto listed = run({"groups"});
    ASSERT_EQ(listed.exitCode, 0) << c.label << ": " << listed.err;
    EXPECT_EQ(Trimmed(listed.out),
              "Retrieving all resource groups under account My Account as user@example.com...\nOK\n"
              "Name   ID   Default Group   State\n"
              "dev    g1   false           ACTIVE\n")
        << c.label;
    // The two cases use four different servers, so one request on each is the exact count and
    // nothing carries over between rounds.
    const auto asked = c.from->Requests();
    ASSERT_EQ(asked.size(), 1u) << c.label;
    // Without this check the last one would prove little: a client that sent no token at all would
    // pass it too.
    EXPECT_THAT(asked[0].Header("Authorization"), ::testing::StartsWith("Bearer ")) << c.label;
    const auto moved = c.to->Requests();
    ASSERT_EQ(moved.size(), 1u) << c.label;
    EXPECT_EQ(moved[0].Path, "/v1/moved_groups") << c.label;
    EXPECT_FALSE(moved[0].HasHeader("Authorization")) << c.label;
  }
}

TEST_F(GroupCommands, GroupCreateSendsAccountAndName) {
  // The ID in the output can come only from this reply, as the command is given just a name.
  server_.Route("POST", "/v1/resource_groups", JSONReply(group("new-id", "fresh"), 201));
  auto created = run({"group-create", "fresh"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(Trimmed(created.out),
            "Creating resource group fresh under account My Account as user@example.com...\nOK\n"
            "Resource group fresh was created.\nResource Group ID: new-id\n");
  // The body is compared as text, so an extra key or another key order fails as well. If no
  // request was sent, at(0) throws and the test fails.
  EXPECT_EQ(requests("POST", "/v1/resource_groups").at(0).Body, R"({"account_id":"acc-guid","name":"fresh"})");
}

// Quotas are given by name but sent by ID, so a name shared by two quotas has to be settled before
// the PATCH goes out.
TEST_F(GroupCommands, GroupUpdateChoosesAmongDuplicateQuotas) {
  serveGroups(json::array({group("g1", "dev")}));
  serveQuotas(json::array({quota("qa", "Std", "free"), quota("qb", "Std", "paid")}));
  server_.Route("PATCH", "/v1/resource_groups/g1", JSONReply(group("g1", "dev", "qb")));

  auto nothing = run({"group-update", "dev"});
  EXPECT_EQ(nothing.exitCode, 2);
  EXPECT_THAT(Trimmed(nothing.out), HasSubstr("Specify at least one flag"));

  // With -f there is no question to the user, so an ambiguous name becomes an error, and the group
  // stays untouched.
  auto forced = run({"group-update", "dev", "-f", "-q", "Std"});
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_THAT(forced.err, HasSubstr("Multiple quota definitions found."));
  EXPECT_TRUE(requests("PATCH", "/v1/resource_groups/g1").empty());

  // The input lines are tried in turn: 0 and 3 lie outside 1 to 2, x is no number, and 2 picks the
  // second row, qb.
  auto chosen = run({"group-update", "dev", "-q", "Std", "-n", "renamed"}, "0\n3\nx\n2\n");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("\nMultiple quota definitions found. Please select one:\n"
                                    "Index   ID   Type   Max Apps   Max Instances Per App   Max App Instance Memory   "
                                    "Total App Memory   Max Service Instances\n"
                                    "1       qa   free   10         5                       2G                        "
                                    "512 MB             1000\n"));
  EXPECT_THAT(Trimmed(chosen.out + chosen.err),
              HasSubstr("Incorrect input. Enter a number between 1 and 2. Please try again."));
  // The message names the group as the user typed it, "dev", although the same request renames it.
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("OK\nResource group dev was updated successfully\n"));
  auto patches = requests("PATCH", "/v1/resource_groups/g1");
  ASSERT_EQ(patches.size(), 1u);
  // The PATCH holds just the fields asked for, with the quota name already turned into the chosen
  // ID.
  EXPECT_EQ(patches[0].Body, R"({"name":"renamed","quota_id":"qb"})");

  // Empty input ends at once. The prompt must give up with an error instead of asking for ever,
  // and the PATCH count stays at the one from the run before.
  auto closed = run({"group-update", "dev", "-q", "Std"}, "");
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_THAT(closed.err, HasSubstr("Could not read from input"));
  EXPECT_EQ(requests("PATCH", "/v1/resource_groups/g1").size(), 1u);
}

TEST_F(GroupCommands, QuotaChooserWorksWithJSONOutput) {
  // Three quotas are served but two are named Std. The choices are numbered among the matches, so
  // the answer 3 in the next run is out of range and 2 gives qb.
  serveQuotas(json::array({quota("qa", "Std", "free"), quota("qb", "Std", "paid"), quota("qc", "Lite", "free")}));
  auto chosen = run({"quota", "Std", "--output", "json"}, "3\n2\n");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("Multiple quota definitions found. Please select one:\n"
                                    "Index   ID   Name\n1       qa   Std\n2       qb   Std\n\n"));
  // JSON output drops the progress line, but the question still goes to standard output, since the
  // user has to see it to answer.
  EXPECT_THAT(Trimmed(chosen.out), Not(HasSubstr("Retrieving")));
  // The chooser's text comes before the JSON on the same stream, so parsing starts at the first
  // brace that ends a line.
  const auto brace = chosen.out.find("{\n");
  ASSERT_NE(brace, std::string::npos);
  // A single quota is printed as an object, whereas the group command prints its matches as an
  // array.
  EXPECT_EQ(json::parse(chosen.out.substr(brace))["_id"], "qb");

  auto one = run({"quota", "Lite"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(Trimmed(one.out),
            "Retrieving quota definition Lite as user@example.com...\nOK\n"
            "\n"
            "Name:                      Lite\n"
            "Type:                      free\n"
            "Max Apps:                  10\n"
            "Max Instances Per App:     5\n"
            "Max App Instance Memory:   2G\n"
            "Total App Memory:          512 MB\n"
            "Max Service Instances:     1000\n");
  auto missing = run({"quota", "lite"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Quota definition lite was not found"));
}

TEST_F(GroupCommands, QuotasTableAndEmptyList) {
  serveQuotas(json::array({quota("qc", "Lite", "free")}));
  auto all = run({"quotas"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(Trimmed(all.out),
            "Retrieving all quota definitions as user@example.com...\nOK\n"
            "Name   Type   Max Apps   Max Instances Per App   Max App Instance Memory   Total App Memory   Max "
            "Service Instances\n"
            "Lite   free   10         5                       2G                        512 MB             1000\n");
  // Routing the same path again replaces the earlier reply, so the next runs see an empty list.
  serveQuotas(json::array());
  auto none = run({"quotas"});
  EXPECT_EQ(Trimmed(none.out), "Retrieving all quota definitions as user@example.com...\nOK\nNo quota definition found\n");
  // An empty quota list is "[]" in JSON, with no progress line or message around it that would
  // break a parser.
  EXPECT_EQ(run({"quotas", "--output", "json"}).out, "[]\n");
  EXPECT_EQ(run({"quotas", "extra"}).exitCode, 2);
}

// The trace never stops the command: a named pipe is written while someone reads it, as slowly as the reader
// reads; without a reader the trace goes to standard error; a reader that goes away ends the trace with one
// warning, and the listing runs on to its end.
TEST_F(GroupCommands, ATraceToANamedPipeNeverStopsTheCommand) {
  json groups = json::array();
  // A record is some 90 bytes of JSON, so the reply is about 72 KB. The last name, group-799,
  // serves as the end mark: finding it shows that the trace or table was not cut short.
  for (int i = 0; i < 800; ++i) groups.push_back(group("g" + std::to_string(i), "group-" + std::to_string(i)));
  serveGroups(groups);  // a trace of far more than a pipe holds
  const auto fifo = cli_.ConfigHome() / "trace.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string path = test_support::ClientPath(fifo);
  cli_.SetEnv("TALVANECLOUD_TRACE", path);
  // Long enough for a loaded machine; a client that waits for ever is cut off here.
  cli_.Options().timeout = std::chrono::seconds(120);
  // This is compared with the whole of standard error, so a second warning or any other text fails
  // the test.
  const std::string stopped = "The trace to log file '" + path + "' has stopped:\nwrite " + path + ": broken pipe\n";
  const struct {
    const char* name;
    bool reader;
    std::size_t leavesAfter;  // 0: reads to the end
  } cases[] = {{"a slow reader", true, 0}, {"a reader that leaves after 1 KiB", true, 1024}, {"no reader", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The read end is opened before the client starts. O_NONBLOCK is needed because a plain open
    // would wait here for a writer, and O_CLOEXEC keeps the client from inheriting a read end that
    // would hold the pipe open.
    int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    std::string got;
    // Takes what the pipe holds now. The loop ends when read() gives 0, with no writer, or -1,
    // with nothing to read yet, and also once the reader has left.
    const auto readSome = [&] {
      char buffer[512];
      for (ssize_t n; reader >= 0 && (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<size_t>(n));
        if (c.leavesAfter != 0 && got.size() >= c.leavesAfter) {
          ::close(reader);
          // The -1 ends the loop and keeps the close after the run from closing the same
          // descriptor twice.
          reader = -1;
        }
      }
    };
    // The hook never asks for a kill. It is used for its calls during the run, each of which
    // drains a little, and that makes the reader slow.
    cli_.Options().killWhen = [&] {
      readSome();
      return false;
    };
    auto listed = run({"groups"});
    // The client's last bytes may still be in the pipe after it exits, so they are read before the
    // descriptor is closed.
    readSome();
    if (reader >= 0) ::close(reader);
    ASSERT_FALSE(listed.timedOut) << "the trace stopped the command";
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("group-799   g799"));
    if (c.leavesAfter != 0) {
      EXPECT_GE(got.size(), c.leavesAfter);
      EXPECT_EQ(listed.err, stopped);
    } else if (c.reader) {
      EXPECT_THAT(got, HasSubstr("RESPONSE:"));
      EXPECT_THAT(got, HasSubstr("\"name\":\"group-799\""));
      EXPECT_EQ(listed.err, "");
    } else {
      // Opening a named pipe for writing without blocking fails with this error when nobody has it
      // open for reading. An open that blocks would hang the command instead.
      EXPECT_TRUE(listed.err.starts_with("An error occurred when creating log file '" + path + "':\nopen " + path +
                                         ": no such device or address\n\n"))
          << listed.err.substr(0, 300);
      EXPECT_THAT(listed.err, HasSubstr("RESPONSE:"));
      EXPECT_THAT(listed.err, HasSubstr("\"name\":\"group-799\""));
    }
  }
  // The hook refers to variables of a loop round that has ended, so it must not stay in place for
  // a later run.
  cli_.Options().killWhen = nullptr;
}

}  // namespace
}  // namespace resource_groups_test
}  // namespace resource_e2e
