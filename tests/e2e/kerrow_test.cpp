// End-to-end runs of the kerrow plug-in: its metadata answer, the exit mapping, token refresh, error
// decoding, and the environment views against a fake admin service on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/catalog_fixture.hpp"
#include "support/many_items.hpp"

namespace kerrow_e2e {
namespace kerrow_test {
namespace {

using catalog_e2e::JSONReply;
using catalog_e2e::QueryOf;
using catalog_e2e::Trimmed;
using nlohmann::json;
using test_support::RecordedRequest;
using test_support::Reply;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Path of the environment listing. Commands that work on the targeted environment find it here by
// its endpoint, which is why the fixtures below route this path in SetUp().
constexpr const char* kList = "/api/v1-beta/environments";

// One environment as the service lists it. The state and the type of the last operation decide the
// status label together, so both are parameters. The creation date and the location are fixed,
// which lets the tests expect whole tables.
json Env(const std::string& id, const std::string& name, const std::string& endpoint, const std::string& state,
         const std::string& type) {
  return json{{"id", id},           {"cf_name", name},       {"cf_api_endpoint", endpoint},
              {"created", "2026-01-02"}, {"location", "dal10"}, {"last_operation", {{"state", state}, {"type", type}}}};
}

// One page of a listing. next is left out when it is empty, and that marks the last page; a path
// given here makes the client ask again.
json Page(const json& resources, const std::string& next = "") {
  json page{{"resources", resources}};
  if (!next.empty()) page["next"] = next;
  return page;
}

// The derived fixtures add their routes to the same server_, which stands for all the services a
// command calls. Registering a method and path a second time replaces the earlier answer; many
// tests below rely on that to change the service between two runs.
class KerrowE2E : public catalog_e2e::CatalogE2E {
 protected:
  // The child's command line, as the core hands it on (the core namespace "kerrow" comes with the
  // core's command tree).
  test_support::ProcessResult kerrow(std::vector<std::string> args, const std::string& input = "") {
    // Puts both words in front in this order, so {"environments"} is run as run-builtin kerrow
    // environments. args is a copy, so a case table that passes its own vector keeps it unchanged.
    args.insert(args.begin(), {"run-builtin", "kerrow"});
    // The expected usage texts and hints contain exe() as the program's name, so the variable
    // holds the very path the tests compare with.
    cli_.SetEnv("TALVANECLOUD_CLI", exe());
    cli_.SetEnv("TALVANECLOUD_PLUGIN_NAMESPACE", "kerrow");
    return cli_.Run(args, input);
  }
};

// Calls cli_ directly instead of going through kerrow(). The order of the commands is part of what
// is checked: the names are compared as one list, and entries 0 and 1 are then read by position.
TEST_F(KerrowE2E, SendMetadataPublishesTheTwelveCommands) {
  const auto result = cli_.Run({"run-builtin", "kerrow", "SendMetadata"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto metadata = json::parse(result.out);
  EXPECT_EQ(metadata["Name"], "kerrow");
  // The User-Agent expected in the listing test below says 0.1.0. The two version texts are
  // separate expectations, so a change to one does not carry over to the other.
  EXPECT_EQ(metadata["Version"], (json{{"Major", 0}, {"Minor", 0}, {"Build", 0}}));
  EXPECT_EQ(metadata["MinCliVersion"], (json{{"Major", 0}, {"Minor", 1}, {"Build", 0}}));
  std::vector<std::string> names;
  for (const auto& c : metadata["Commands"]) {
    names.push_back(c["Name"]);
    EXPECT_EQ(c["Namespace"], "kerrow");
    // The usage text keeps its placeholder unexpanded in the metadata. In the help test below
    // exe() stands in that place.
    EXPECT_THAT(c["Usage"].get<std::string>(), HasSubstr("${COMMAND_NAME} kerrow " + c["Name"].get<std::string>()));
    // No flag is declared as taking a value, not even -ag, whose usage line shows a GROUP_NAME
    // after it.
    for (const auto& flag : c["Flags"]) EXPECT_EQ(flag["HasValue"], false) << c["Name"];
  }
  EXPECT_EQ(names, (std::vector<std::string>{"create-permission-get", "create-permission-set", "create",
                                             "create-locations", "create-status", "environments", "environment",
                                             "service-alias-create", "service-create", "scale-up", "scale-down",
                                             "scale-status"}));
  EXPECT_EQ(metadata["Commands"][0]["Aliases"], json::array({"cpg"}));
  EXPECT_EQ(metadata["Commands"][1]["Aliases"], json::array({"cps"}));
  const std::string cps = metadata["Commands"][1]["Usage"];
  EXPECT_THAT(cps, StartsWith("The command creates the following access policies for the target user:  Editor"));
  EXPECT_THAT(cps, HasSubstr("PostgreSQL\n\n${COMMAND_NAME} kerrow create-permission-set USER_NAME [-ag, "
                             "--access-group GROUP_NAME]"));
  const auto& flag = metadata["Commands"][1]["Flags"][0];
  EXPECT_EQ(flag["Name"], "ag, access-group");
  EXPECT_THAT(flag["Description"].get<std::string>(), HasSubstr("'kerrow-provision-access-group' will be used"));
  // The answer comes from the program itself, so no request may reach the fake.
  EXPECT_EQ(server_.Requests().size(), 0u);
}

TEST_F(KerrowE2E, HelpHasNoAliasBlockAndUsesTheTypedName) {
  // Typed as the alias with two dashes before the flag. The text gives the full command name and
  // one dash before bogus. A wrong flag ends with code 2, and the message with the help goes to
  // the output stream.
  const auto result = kerrow({"cps", "--bogus"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.out, StartsWith("Incorrect Usage. flag provided but not defined: -bogus\n\nNAME:\n"));
  EXPECT_THAT(result.out, HasSubstr("create-permission-set - Give user all the permissions required to create a "
                                    "Kerrow instance\n"));
  EXPECT_THAT(result.out, HasSubstr("\n\n" + exe() + " kerrow create-permission-set USER_NAME"));
  EXPECT_THAT(result.out, Not(HasSubstr("ALIAS:")));
  EXPECT_EQ(server_.Requests().size(), 0u);
}

TEST_F(KerrowE2E, EnvironmentsOverTwoPagesWithStatusLabels) {
  server_.Route("GET", kList, [this](const RecordedRequest& r) {
    // The first request carries no page parameter; the second follows next, which is a path with a
    // query and not a full URL. Telling them apart by the query lets one route serve both pages.
    if (QueryOf(r).count("page") == 0) {
      return JSONReply(Page(json::array({Env("e1", "one", "https://api.one", "succeeded", "create"),
                                         Env("e2", "two", "https://api.two", "in progress", "scale-up")}),
                            std::string(kList) + "?page=2"));
    }
    // This page has no next, so the listing ends here; with one, the client would go on asking.
    return JSONReply(Page(json::array({Env("e3", "three", "https://api.three", "failed", "create"),
                                       Env("e4", "four", "https://api.four", "in progress", "restage")})));
  });
  const auto result = kerrow({"environments"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The label comes from state and type together: succeeded gives Ready, in progress with scale-up
  // gives Scaling up, failed with create gives Provision failed. A type without a label, here
  // restage in progress, leaves the cell empty instead of printing the raw state.
  EXPECT_EQ(Trimmed(result.out),
            "Name    ID   API Endpoint        Created      Location   Status\n"
            "one     e1   https://api.one     2026-01-02   dal10      Ready\n"
            "two     e2   https://api.two     2026-01-02   dal10      Scaling up\n"
            "three   e3   https://api.three   2026-01-02   dal10      Provision failed\n"
            "four    e4   https://api.four    2026-01-02   dal10\n");
  const auto pages = requests("GET", kList);
  ASSERT_EQ(pages.size(), 2u);
  // The last part names the client's system, so the expected text depends on where the test runs.
  EXPECT_EQ(pages[0].Header("User-Agent"),
            std::string("kerrow CLI plugin v 0.1.0 /") + (test_support::WindowsClient() ? "windows" : "linux"));
  EXPECT_EQ(pages[0].Header("Accept-Language"), "*");
  EXPECT_THAT(pages[0].Header("Authorization"), StartsWith("Bearer "));
}

// The format name is accepted in capitals and in small letters: the first run asks for JSON, the
// second for json.
TEST_F(KerrowE2E, EnvironmentsAsJSON) {
  server_.Route("GET", kList, JSONReply(Page(json::array())));
  auto result = kerrow({"environments", "--output", "JSON"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // An empty listing is written as null, not as an empty array. Scripts that read the output see
  // this, so it counts as part of the format.
  EXPECT_EQ(result.out, "null\n");

  server_.Route("GET", kList, JSONReply(Page(json::array({Env("e1", "one", "https://api.one", "succeeded", "create")}))));
  result = kerrow({"environments", "--output", "json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto doc = json::parse(result.out);
  ASSERT_EQ(doc.size(), 1u);
  EXPECT_EQ(doc[0]["id"], "e1");
  // The listed environment had no stats, yet the record carries the object, filled with zero
  // values. A missing crn is left out instead, so the two kinds of absent field are treated
  // differently.
  EXPECT_TRUE(doc[0]["stats"].is_object());
  EXPECT_FALSE(doc[0].contains("crn"));
  // Checked on the raw text, because parsing would hide the indentation of four blanks and the
  // place of id as the first key.
  EXPECT_THAT(result.out, HasSubstr("\n    {\n        \"id\": \"e1\""));
}

// Picks the environment by endpoint when no name is given. e1 has the fake's own URL, which is the
// targeted endpoint; e2 has another one, and e3 has none and must not get in the way.
TEST_F(KerrowE2E, EnvironmentShowsTheTargetedOneWithStatistics) {
  const std::string target = server_.URL();
  server_.Route("GET", kList,
                JSONReply(Page(json::array({Env("e1", "one", target, "succeeded", "create"),
                                            Env("e2", "two", "https://api.two", "succeeded", "create"),
                                            Env("e3", "", "", "succeeded", "create")}))));
  // The figures are chosen to show the arithmetic. 2048 reserved of 8192 gives 25.0%, and divided
  // by 1024 they read 2.0/8.0GB. A total of 0 for the physical memory gives N/A instead of a
  // division by zero. One cell of two is healthy, and the empty node list gives N/A for memory and
  // CPU.
  json stats{{"cell_metrics",
              {{"resources", json::array({{{"healthy_cell", true}}, {{"healthy_cell", false}}})},
               {"memory_summary",
                {{"reserved_usage", 2048}, {"reserved_total", 8192}, {"physical_memory_usage", 0}, {"physical_max", 0}}}}},
             {"node_metrics", {{"resources", json::array()}}},
             {"cf_metrics",
              {{"apps", {{"running", 3}, {"stopped", 1}, {"instances_started", 5}, {"instances_stopped", 2}}},
               {"users", 7}, {"orgs", 2}, {"spaces", 4}, {"services", 9}}}};
  server_.Route("GET", "/api/v1-beta/environments/e1/stats", JSONReply(stats));
  const auto result = kerrow({"environment"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Compared as one text, so the labels, the blank lines and the width of each block are fixed
  // too. Every block pads its own labels: the value column starts further left under Users than
  // under Applications.
  EXPECT_EQ(Trimmed(result.out),
            "\n"
            "Name:           one\n"
            "ID:             e1\n"
            "Status:         Ready\n"
            "API endpoint:   " + target + "\n"
            "Created:        2026-01-02\n"
            "\n"
            "Cloud Foundry\n"
            "Application memory usage:   Reserved 25.0% (2.0/8.0GB)\n"
            "                            Physical N/A (0.0/0.0GB)\n"
            "Cells:                      1 healthy 2 total\n"
            "Kubernetes Cluster\n"
            "Memory usage:        N/A\n"
            "Node CPU usage:      N/A\n"
            "Nodes:               0 ready 0 total\n"
            "Applications\n"
            "Applications:           3 running 1 stopped\n"
            "Application instances   5 running 2 stopped\n"
            "Services:               9\n"
            "Users\n"
            "Users:           7\n"
            "Organizations:   2\n"
            "Spaces:          4\n");
  // Statistics are fetched for the chosen environment alone, not for the others in the listing.
  EXPECT_EQ(requests("GET", "/api/v1-beta/environments/e2/stats").size(), 0u);
}

// A metrics list the service sent as null, or not at all, is written as null; one it sent is written as it came.
TEST_F(KerrowE2E, MetricsListsTheServiceLeftOutAreWrittenAsNull) {
  const std::string target = server_.URL();
  server_.Route("GET", kList, JSONReply(Page(json::array({Env("e1", "one", target, "succeeded", "create")}))));
  // Builds the whole expected record with just the two metrics lists open. Comparing text and not
  // parsed JSON also fixes the order of the keys and the zero values written for fields the
  // service never sent. The record ends without a line break; the callers add it.
  auto record = [&](const std::string& cells, const std::string& nodes) {
    return "{\n"
           "    \"id\": \"e1\",\n"
           "    \"cf_api_endpoint\": \"" + target + "\",\n"
           "    \"cf_name\": \"one\",\n"
           "    \"location\": \"dal10\",\n"
           "    \"last_operation\": {\n"
           "        \"state\": \"succeeded\",\n"
           "        \"type\": \"create\"\n"
           "    },\n"
           "    \"created\": \"2026-01-02\",\n"
           "    \"realms\": null,\n"
           "    \"cluster_metadata\": {\n"
           "        \"cluster_id\": \"\",\n"
           "        \"cluster_name\": \"\",\n"
           "        \"is_deleted\": false,\n"
           "        \"cell_count\": 0,\n"
           "        \"cell_memory_gb\": 0,\n"
           "        \"worker_count\": 0,\n"
           "        \"control_plane_count\": 0,\n"
           "        \"kube_version\": \"\"\n"
           "    },\n"
           "    \"is_deleted\": false,\n"
           "    \"stats\": {\n"
           "        \"env_id\": \"\",\n"
           "        \"isolated\": false,\n"
           "        \"dedicated\": false,\n"
           "        \"display_name\": \"\",\n"
           "        \"api_endpoint\": \"\",\n"
           "        \"cell_metrics\": {\n"
           "            \"resources\": " + cells + ",\n"
           "            \"memory_summary\": {\n"
           "                \"reserved_usage\": 0,\n"
           "                \"reserved_total\": 0,\n"
           "                \"physical_memory_usage\": 0,\n"
           "                \"physical_max\": 0\n"
           "            }\n"
           "        },\n"
           "        \"cf_metrics\": {\n"
           "            \"apps\": {\n"
           "                \"running\": 0,\n"
           "                \"stopped\": 0,\n"
           "                \"total\": 0,\n"
           "                \"instances_started\": 0,\n"
           "                \"instances_stopped\": 0\n"
           "            },\n"
           "            \"users\": 0,\n"
           "            \"build_packs\": 0,\n"
           "            \"orgs\": 0,\n"
           "            \"spaces\": 0,\n"
           "            \"services\": 0\n"
           "        },\n"
           "        \"node_metrics\": {\n"
           "            \"resources\": " + nodes + "\n"
           "        }\n"
           "    }\n"
           "}";
  };
  // No stats route exists yet at this point and the run still has to succeed: the listing writes
  // zeroed statistics, with null for both lists.
  auto listed = kerrow({"environments", "--output", "json"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  std::string item = record("null", "null");
  std::string indented;
  // Inside the array the record stands one level deeper, so four blanks follow each line break in
  // it. The first line gets its blanks from the text put in front below.
  for (std::size_t at = 0; at < item.size(); ++at) {
    indented += item[at];
    if (item[at] == '\n') indented += "    ";
  }
  EXPECT_EQ(listed.out, "[\n    " + indented + "\n]\n");

  // Three ways of leaving a list out, and one list that is there. An explicit null, a missing
  // node_metrics and an object without resources give null; an empty array the service did send
  // stays []. Telling null from [] needs the decoder to remember whether a list was present.
  const struct {
    json stats;
    std::string cells, nodes;
  } cases[] = {
      {json{{"cell_metrics", {{"resources", nullptr}}}, {"node_metrics", {{"resources", nullptr}}}}, "null", "null"},
      {json{{"cell_metrics", json::object()}}, "null", "null"},
      {json{{"cell_metrics", {{"resources", json::array()}}}, {"node_metrics", json::object()}}, "[]", "null"},
  };
  for (const auto& c : cases) {
    // Replaces the answer of the round before, so each run sees the statistics of its own case.
    server_.Route("GET", "/api/v1-beta/environments/e1/stats", JSONReply(c.stats));
    auto shown = kerrow({"environment", "--output", "json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // The case's statistics are added to the message, since the cases have no names of their own.
    EXPECT_EQ(shown.out, record(c.cells, c.nodes) + "\n") << c.stats.dump();
  }
}

TEST_F(KerrowE2E, EnvironmentRefusals) {
  // The name matches, but the entry has no endpoint. Such an environment is refused with the same
  // message as one that does not exist, because there is nothing to target.
  server_.Route("GET", kList, JSONReply(Page(json::array({Env("e3", "nameless", "", "succeeded", "create")}))));
  auto result = kerrow({"environment", "--instance", "nameless"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "FAILED\nTargeted Kerrow could not be found. Please use \"talvanecloud target --cf\" to target available "
            "Kerrow\n\n");
}

// Covers how an error reply becomes the text after FAILED. A code and message in the body win over
// the HTTP status: the last case is sent with status 400 but reads [404] gone. A body that is not
// JSON is shown as it is after the status, and an empty body leaves the status with a trailing
// blank.
TEST_F(KerrowE2E, ServiceErrorsAreDecoded) {
  struct Case {
    Reply reply;
    std::string text;
  };
  const std::vector<Case> cases{
      {JSONReply(json{{"code", 500}, {"message", "boom"}}, 500), "[500] boom"},
      {Reply{502, {}, "oops"}, "[502] oops"},
      {Reply{404, {}, ""}, "[404] "},
      {JSONReply(json{{"code", 404}, {"message", "gone"}}, 400), "[404] gone"},
  };
  for (const auto& c : cases) {
    // The route is replaced in each round, and the expected text also serves as the label of a
    // failed check.
    server_.Route("GET", kList, c.reply);
    const auto result = kerrow({"environments"});
    EXPECT_EQ(result.exitCode, 1) << c.text;
    EXPECT_EQ(result.err, "FAILED\n" + c.text + "\n\n") << c.text;
  }
}

// One reply of a million empty environments ends the listing with the error instead of gigabytes of records.
TEST_F(KerrowE2E, AReplyOfMoreItemsThanThePluginCanKeepEndsTheListing) {
  // The bound grows with the size of the reply. Counting three bytes for an empty object and its
  // comma, a million items are about 3 MB, which allows about 96 MB plus 64 MiB of records. Small
  // items that grow into large records pass that bound, while a listing of ordinary size stays far
  // below it.
  server_.Route("GET", kList, Reply{200, {}, test_support::EmptyItems(1'000'000, "resources")});
  const auto result = kerrow({"environments"});
  EXPECT_EQ(result.exitCode, 1);
  // Nothing is printed before the listing is complete, so a failure leaves no partial table on the
  // output stream.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "FAILED\nthe reply holds more items than the client can keep (more than 32 bytes of records for each "
            "byte received, plus 64 MiB)\n\n");
}

TEST_F(KerrowE2E, A401IsRefreshedOnceAndRepeated) {
  // The identity service is played by the same fake. The header of the repeat is built from
  // token_type and access_token of this reply, which gives Bearer new-access.
  server_.Route("POST", "/identity/token", JSONReply(json{{"access_token", "new-access"}, {"refresh_token", "r2"},
                                                          {"token_type", "Bearer"}, {"expires_in", 3600}}));
  // The counter lives in the test and the handler holds a reference to it. The first request is
  // answered with 401 and later ones with an empty page, so the run succeeds if the request is
  // repeated after the refresh.
  int calls = 0;
  server_.Route("GET", kList, [&calls](const RecordedRequest&) {
    return ++calls == 1 ? JSONReply(json{{"code", 401}, {"message", "expired"}}, 401) : JSONReply(Page(json::array()));
  });
  const auto result = kerrow({"environments"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto pages = requests("GET", kList);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].Header("Authorization"), "Bearer new-access");
  // One refresh is enough for the whole run; a second one would mean the new token was not used or
  // not kept.
  EXPECT_EQ(requests("POST", "/identity/token").size(), 1u);
}

// The refreshed tokens have to be stored even though the command itself fails. If they were
// written only after success, the next command would start again from the old pair, while the
// identity service has already handed out r2 in its place.
TEST_F(KerrowE2E, ATokenRefreshedBeforeAFailedRepeatIsStored) {
  server_.Route("POST", "/identity/token", JSONReply(json{{"access_token", "new-access"}, {"refresh_token", "r2"},
                                                          {"token_type", "Bearer"}, {"expires_in", 3600}}));
  int calls = 0;
  server_.Route("GET", kList, [&calls](const RecordedRequest&) {
    return ++calls == 1 ? JSONReply(json{{"code", 401}, {"message", "expired"}}, 401)
                        : JSONReply(json{{"code", 500}, {"message", "broken"}}, 500);
  });
  const auto result = kerrow({"environments"});
  EXPECT_EQ(result.exitCode, 1);
  // The user sees the error of the repeat and not the 401 that led to the refresh.
  EXPECT_EQ(result.err, "FAILED\n[500] broken\n\n");
  EXPECT_EQ(requests("GET", kList).size(), 2u);
  const auto stored = json::parse(cli_.ReadConfigFile("config.json"));
  // Stored with the token type in front, the form in which the configuration holds the IAM token;
  // the refresh token is stored bare.
  EXPECT_EQ(stored["IAMToken"], "Bearer new-access");
  EXPECT_EQ(stored["IAMRefreshToken"], "r2");
}

TEST_F(KerrowE2E, KerrowEndpointReplacesTheBaseURL) {
  test_support::FakeServer other;
  other.Route("GET", kList, JSONReply(Page(json::array())));
  // Points the general variable at a port where no fake listens. The run can succeed only if
  // KERROW_ENDPOINT is preferred over it, and the count at the second fake confirms where the
  // request went.
  cli_.SetEnv("CF_ADMIN_ENDPOINT", "http://127.0.0.1:1");
  cli_.SetEnv("KERROW_ENDPOINT", other.URL());
  const auto result = kerrow({"environments"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(other.Requests().size(), 1u);
}

// With an IP address as the API endpoint's host, outside the two global clouds, the admin service's URL
// cannot be derived: the command fails at once naming the service and its variable, and sends nothing.
TEST_F(KerrowE2E, AnIPAddressAPIEndpointDerivesNoAdminEndpointAndSendsNothing) {
  setConfig("CloudName", "dedicated");
  // Both variables have to be removed, since either one would supply the URL and the derivation
  // would not be tried.
  for (const char* name : {"CF_ADMIN_ENDPOINT", "KERROW_ENDPOINT"}) cli_.SetEnv(name, std::nullopt);
  const auto result = kerrow({"environments"});
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_EQ(result.err, "FAILED\nNo Cloud Foundry admin endpoint can be derived from the API endpoint " + server_.URL() +
                            ". Set CF_ADMIN_ENDPOINT to the service's URL.\n\n");
  EXPECT_TRUE(server_.Requests().empty());
}

// The targeted environment "mine" (the fake's URL is the targeted Cloud Foundry endpoint) with two cells.
class KerrowScaleE2E : public KerrowE2E {
 protected:
  // Reading the cells, adding some and removing some use the same path with GET, POST and DELETE.
  static constexpr const char* kCells = "/api/v1-beta/environments/e1/cells";
  void SetUp() override {
    // The targeted environment stands second, so a command that simply took the first entry would
    // ask for the cells of e0 and fail.
    server_.Route("GET", kList, JSONReply(Page(json::array({Env("e0", "other", "https://api.other", "succeeded", "create"),
                                                            Env("e1", "mine", server_.URL(), "succeeded", "create")}))));
    // Two cells with the same machine type and location; a scale-up takes both values for the new
    // cells from here. total_count differs from the length of the list on purpose of the checks:
    // the messages start from 2, the number of entries, and not from 9.
    json cell{{"machineType", "b3c.4x16"}, {"location", "dal10"}};
    server_.Route("GET", kCells, JSONReply(json{{"total_count", 9}, {"resources", json::array({cell, cell})}}));
  }
  // The path of the program under test is part of the hint, so the expected text is put together
  // at run time.
  std::string statusCommand() const { return exe() + " kerrow scale-status"; }
};

// Adds 4 to the 2 existing cells and so lands exactly on the limit of 6. The refusal test below
// takes one more.
TEST_F(KerrowScaleE2E, ScaleUpWithinTheLimit) {
  server_.Route("POST", kCells, Reply{202, {}, ""});
  const auto result = kerrow({"scale-up", "4"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Fetching current cell information...\nScaling up cells from 2 to 6. To check on the current "
                        "status run " + statusCommand() + "\n");
  const auto posts = requests("POST", kCells);
  ASSERT_EQ(posts.size(), 1u);
  // The targeted resource group goes into the query, while the refresh token travels twice, as a
  // header and in the body.
  EXPECT_EQ(QueryOf(posts[0]), (std::map<std::string, std::string>{{"rgID", "rg-targeted"}}));
  EXPECT_EQ(posts[0].Header("X-Auth-Refresh-Token"), "refresh");
  const auto body = json::parse(posts[0].Body);
  // The new cells are sent as one entry with a count and not as four entries. machineType of the
  // listing is called cell_type here.
  EXPECT_EQ(body["cells"], json::parse(R"([{"cell_count":4,"location":"dal10","cell_type":"b3c.4x16"}])"));
  EXPECT_EQ(body["refresh_token"], "refresh");
  EXPECT_THAT(body["access_token"].get<std::string>(), StartsWith("Bearer "));
}

// Each case has to end before a change is sent. The two limits are counted from the 2 existing
// cells: 2 plus 5 is 7 and passes the limit of 6, and 2 minus 2 leaves 0 where at least one cell
// must stay.
TEST_F(KerrowScaleE2E, RefusalsBeforeAnyChange) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::string invalid =
      "FAILED\nInvalid input. For a list of required parameters, see documentation for the catalog entry model.\n\n";
  // The double dash ends the flags, so -1 reaches the command as its argument instead of being
  // read as an unknown flag. Numbers here are plain decimal: 0x2 is refused, although the --cells
  // option of create accepts hexadecimal. A number too large to hold, an empty text and bytes that
  // are not UTF-8 give the same refusal. A missing argument is a usage error with code 2.
  const std::vector<Case> cases{
      {{"scale-up", "5"}, 1, "FAILED\nCannot scale up to more than 6 cells\n\n"},
      {{"scale-down", "2"}, 1, "FAILED\nCannot scale down. You must have at least one cell\n\n"},
      {{"scale-up", "--", "-1"}, 1, invalid},
      {{"scale-down", "--", "-3"}, 1, invalid},
      {{"scale-up", "two"}, 1, invalid},
      {{"scale-up", "0x2"}, 1, invalid},
      {{"scale-up", "99999999999999999999999"}, 1, invalid},
      {{"scale-up", ""}, 1, invalid},
      {{"scale-up", "\xff\xfe"}, 1, invalid},
      {{"scale-up"}, 2, "FAILED\nIncorrect Usage.\n\n"},
  };
  for (const auto& c : cases) {
    const auto result = kerrow(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back();
    EXPECT_EQ(result.err, c.err) << c.args.back();
  }
  // writes() counts requests other than GET; it takes in HEAD as well, as the permission tests
  // show. Zero after all cases means that none of them got as far as a change.
  EXPECT_EQ(writes(), 0u);
}

// Going down to a single cell needs a confirmation. The three runs share one fake, so the counts
// of writes add up: they have to stay at 0 through the first two.
TEST_F(KerrowScaleE2E, ScaleDownAsksFirst) {
  server_.Route("DELETE", kCells, Reply{202, {}, ""});
  const std::string question = "Warning: Using a 1 cell Kerrow will mean that the Kerrow will not be able to support "
                               "high availability. Do you want to continue to scale down? [y/N]";
  // Saying no is a normal end with code 0, whereas an answer that is neither yes nor no is an
  // error with code 1. Neither may send the DELETE.
  auto result = kerrow({"scale-down", "1"}, "n\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(writes(), 0u);
  result = kerrow({"scale-down", "1"}, "maybe\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("input must be 'y', 'n', 'yes' or 'no'"));
  EXPECT_EQ(writes(), 0u);
  result = kerrow({"scale-down", "1"}, "y\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr(question));
  EXPECT_THAT(result.out, HasSubstr("Scaling down cells from 2 to 1. To check on the current status run " +
                                    statusCommand() + "\n"));
  const auto deletes = requests("DELETE", kCells);
  ASSERT_EQ(deletes.size(), 1u);
  // The count goes into the query of the DELETE next to the resource group. The request still has
  // a body, with two fields, one of them the refresh token.
  EXPECT_EQ(QueryOf(deletes[0]), (std::map<std::string, std::string>{{"cell_count", "1"}, {"rgID", "rg-targeted"}}));
  const auto body = json::parse(deletes[0].Body);
  EXPECT_EQ(body.size(), 2u);
  EXPECT_EQ(body["refresh_token"], "refresh");
}

// Acceptance is the status 202 alone. A 200 is taken as a failed update even with a valid body,
// and a 409 gives the fixed text about a running operation and ignores the code and message of the
// reply. Other errors are decoded as in the listing.
TEST_F(KerrowScaleE2E, ChangeReplyRules) {
  struct Case {
    Reply reply;
    int exitCode;
    std::string err;
  };
  const std::vector<Case> cases{
      {Reply{202, {}, ""}, 0, ""},
      {JSONReply(json::object(), 200), 1, "FAILED\nError updating cells\n\n"},
      {JSONReply(json{{"code", 7}, {"message", "busy"}}, 409), 1,
       "FAILED\nScaling operation is currently in progress. Try again once it is completed\n\n"},
      {JSONReply(json{{"code", 500}, {"message", "boom"}}, 500), 1, "FAILED\n[500] boom\n\n"},
  };
  for (const auto& c : cases) {
    server_.Route("POST", kCells, c.reply);
    // Adding 1 to 2 cells stays within the limit, so the outcome depends on the reply alone. The
    // fake lists 2 cells again in every round, whatever was posted before.
    const auto result = kerrow({"scale-up", "1"});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.err;
    EXPECT_EQ(result.err, c.err);
  }
}

// The tokens are also part of the request's body. After a refresh the body has to be built anew,
// because repeating the first one would send the expired token next to a fresh header.
TEST_F(KerrowScaleE2E, ARefreshedRepeatCarriesTheNewTokens) {
  server_.Route("POST", "/identity/token", JSONReply(json{{"access_token", "new-access"}, {"refresh_token", "r2"},
                                                          {"token_type", "Bearer"}, {"expires_in", 3600}}));
  int calls = 0;
  server_.Route("POST", kCells, [&calls](const RecordedRequest&) {
    return ++calls == 1 ? JSONReply(json{{"code", 401}, {"message", "expired"}}, 401) : Reply{202, {}, ""};
  });
  const auto result = kerrow({"scale-up", "1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto posts = requests("POST", kCells);
  ASSERT_EQ(posts.size(), 2u);
  // The second request is checked in four places: both headers and both body fields have to come
  // from the refreshed pair.
  EXPECT_EQ(posts[1].Header("X-Auth-Refresh-Token"), "r2");
  EXPECT_EQ(posts[1].Header("Authorization"), "Bearer new-access");
  const auto body = json::parse(posts[1].Body);
  EXPECT_EQ(body["access_token"], "Bearer new-access");
  EXPECT_EQ(body["refresh_token"], "r2");
}

// Three states have a wording of their own, and an unknown one, here paused, is shown as the
// service named it. A failed operation makes the command itself fail: code 1, the text on the
// error stream and an empty output stream.
TEST_F(KerrowScaleE2E, ScaleStatusPerState) {
  const std::vector<std::tuple<std::string, int, std::string, std::string>> cases{
      {"succeeded", 0, "Scaling operation has succeeded\n", ""},
      {"in progress", 0, "Scaling operation is in progress...\n", ""},
      {"paused", 0, "Scaling operation status is paused\n", ""},
      {"failed", 1, "", "FAILED\nScaling operation failed\n\n"},
  };
  for (const auto& [state, code, out, err] : cases) {
    // The state is replaced before each run. The status is read from the path of the nodes, not
    // from that of the cells.
    server_.Route("GET", "/api/v1-beta/environments/e1/nodes/status", JSONReply(json{{"nodes_state", state}}));
    const auto result = kerrow({"scale-status"});
    EXPECT_EQ(result.exitCode, code) << state;
    EXPECT_EQ(result.out, out) << state;
    EXPECT_EQ(result.err, err) << state;
  }
  const auto looks = requests("GET", "/api/v1-beta/environments/e1/nodes/status");
  ASSERT_FALSE(looks.empty());
  EXPECT_EQ(looks[0].Header("X-Auth-Refresh-Token"), "refresh");
  // The token object goes as the GET's body; the fake's server does not keep GET bodies, only their size.
  EXPECT_NE(looks[0].Header("Content-Length"), "");
  // A length that is present and not zero shows that a body was sent, which is as much as the fake
  // can tell about it.
  EXPECT_NE(looks[0].Header("Content-Length"), "0");
}

TEST_F(KerrowScaleE2E, NoTargetedEnvironment) {
  auto cf = json::parse(cli_.ReadConfigFile(".cf/config.json"));
  // Empties the target while the listing holds an environment whose endpoint is empty as well.
  // Comparing the two texts alone would match them, so an empty target has to count as no target.
  cf["Target"] = "";
  std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << cf.dump();
  server_.Route("GET", kList, JSONReply(Page(json::array({Env("e9", "bare", "", "succeeded", "create")}))));
  const auto result = kerrow({"scale-status"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\nError getting the targeted Kerrow information\n\n");
}

// Sets up the catalog for create. It holds two plans whose names differ only in case, and two
// datacenters of which dal10 alone carries tags for the targeted region us-south. The default plan
// is found by its exact name and the datacenter by its location, and the target comes from the
// deployment that matched.
class KerrowCreateE2E : public KerrowE2E {
 protected:
  static constexpr const char* kVlans = "/ui/v1/provision/datacenters/dal10/vlans";
  void SetUp() override {
    json deployment{{"name", "dal10"},
                    {"tags", json::array({"us-south", "cf-us-south"})},
                    {"metadata", {{"deployment", {{"location", "dal10"}, {"target_crn", "crn:dal10"}}}}}};
    json other{{"name", "fra02"}, {"tags", json::array({"eu-de"})},
               {"metadata", {{"deployment", {{"location", "fra02"}, {"target_crn", "crn:fra02"}}}}}};
    // version is an object that holds the version text, and the plans are children with the
    // deployments as their own children. The plan Standard has no deployments, so choosing it by
    // mistake would show up as a missing datacenter.
    json details{{"id", "svc"},
                 {"version", {{"version", "4.1"}}},
                 {"children", json::array({{{"id", "plan-std"}, {"name", "standard"},
                                            {"children", json::array({deployment, other})}},
                                           {{"id", "plan-x"}, {"name", "Standard"}}})}};
    server_.Route("GET", "/ui/v1/provision/details", JSONReply(details));
    // One private and one public network, in that datacenter. When no network is named on the
    // command line, these two ids are expected in the request.
    server_.Route("GET", kVlans,
                  JSONReply(json{{"resources", json::array({
                                     {{"id", "p1"}, {"type", "private"}, {"properties", {{"primary_router", "bcr01a"}}}},
                                     {{"id", "u1"}, {"type", "public"}, {"properties", {{"primary_router", "fcr01a"}}}},
                                 })}}));
    server_.Route("POST", "/api/v1-beta/provision", JSONReply(json{{"anything", true}}, 201));
  }
  // Body of the latest provision request, which lets a test with several runs look at the run just
  // made. It is a null value when nothing was posted, so a check on it fails instead of reading
  // past the end.
  json provisioned() const {
    const auto posts = requests("POST", "/api/v1-beta/provision");
    return posts.empty() ? json() : json::parse(posts.back().Body);
  }
};

TEST_F(KerrowCreateE2E, ProvisionBody) {
  // The count is given in hexadecimal: 0x10 is 16 cells. The name contains blanks to show how the
  // cluster's name is derived from it.
  const auto result = kerrow({"create", "dev env one", "dal10", "--cells", "0x10", "--isolation", "dedicated"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Create request in progress\nOK\nCreate request successful\n");
  const auto posts = requests("POST", "/api/v1-beta/provision");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(QueryOf(posts[0]), (std::map<std::string, std::string>{{"rgID", "rg-targeted"}}));
  const auto body = provisioned();
  // The environment keeps its name as typed. Below, the cluster gets dev-env-one-cluster, with the
  // blanks turned into dashes and a suffix added.
  EXPECT_EQ(body["name"], "dev env one");
  EXPECT_EQ(body["resource_plan_id"], "plan-std");
  EXPECT_EQ(body["resource_group_id"], "rg-targeted");
  EXPECT_EQ(body["region_id"], "dal10");
  EXPECT_EQ(body["target_crn"], "crn:dal10");
  const auto& parameters = body["parameters"];
  EXPECT_EQ(parameters["version"], "4.1");
  EXPECT_EQ(parameters["iam_user_refresh_token"], "refresh");
  EXPECT_EQ(parameters["cf"], (json{{"cell_count", 16}}));
  // worker_count is the number of cells plus 2, so 16 cells need 18 workers. The isolation
  // dedicated on the command line becomes private in the request.
  EXPECT_EQ(parameters["cluster"],
            json::parse(R"({"name":"dev-env-one-cluster","datacenter":"dal10","encrypt_disk":true,
                            "vlans":{"private":"p1","public":"u1"},"machine_type":"b2c.4x16","worker_count":18,
                            "isolation":"private"})"));
  // Organisation, space and region come from the targeted Cloud Foundry and not from the new
  // environment.
  EXPECT_EQ(parameters["public_cf"], json::parse(R"({"org":"org-guid","org_name":"my-org","space":"space-guid",
                                                     "space_name":"my-space","region":"us-south"})"));
  const auto vlans = requests("GET", kVlans);
  ASSERT_EQ(vlans.size(), 1u);
  EXPECT_EQ(vlans[0].Header("X-Auth-Refresh-Token"), "refresh");
}

TEST_F(KerrowCreateE2E, OptionsAndDefaults) {
  // The options come after the two fixed arguments. cells, isolation and vlans are JSON values, so
  // they can be compared directly with parts of the request.
  struct Case {
    std::vector<std::string> options;
    json cells, isolation, vlans;
  };
  // Zero, a negative count and text without a number all fall back to 2 cells. The isolation is
  // translated only in its exact spelling: dedicated in small letters becomes private in the test
  // above, while DEDICATED passes through unchanged, as does shared. Naming just one network
  // leaves the other one empty.
  const std::vector<Case> cases{
      {{}, 2, "public", json{{"private", "p1"}, {"public", "u1"}}},
      {{"--cells", "0", "--isolation", "shared"}, 2, "shared", json{{"private", "p1"}, {"public", "u1"}}},
      {{"--cells=-3", "--isolation", "DEDICATED", "--private-vlan", "pv"}, 2, "DEDICATED",
       json{{"private", "pv"}, {"public", ""}}},
      {{"--cells", "12", "--plan", "mine"}, 12, "public", json{{"private", "p1"}, {"public", "u1"}}},
      // Text that is no number counts as 0.
      {{"--cells", "two"}, 2, "public", json{{"private", "p1"}, {"public", "u1"}}},
      {{"--cells", "0x"}, 2, "public", json{{"private", "p1"}, {"public", "u1"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"create", "env", "dal10"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = kerrow(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto body = provisioned();
    EXPECT_EQ(body["parameters"]["cf"]["cell_count"], c.cells);
    // Holds for the default too: 2 cells give 4 workers, and 12 cells give 14.
    EXPECT_EQ(body["parameters"]["cluster"]["worker_count"], c.cells.get<int>() + 2);
    EXPECT_EQ(body["parameters"]["cluster"]["isolation"], c.isolation);
    EXPECT_EQ(body["parameters"]["cluster"]["vlans"], c.vlans);
    // Picks out the one case that names a plan. The size is tested first, because options is empty
    // or short in other cases and the third entry would not exist.
    if (c.options.size() > 2 && c.options[2] == "--plan") {
      EXPECT_EQ(body["resource_plan_id"], "mine");
    }
  }
  // Only the private VLAN given: no lookup.
  EXPECT_EQ(requests("GET", kVlans).size(), 5u);
}

// fra02 is in the catalog but tagged for eu-de, so it is refused as not fitting the region
// us-south. The progress line is printed before this check and therefore stays on the output
// stream.
TEST_F(KerrowCreateE2E, Refusals) {
  auto result = kerrow({"create", "env", "fra02"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "Create request in progress\n");
  EXPECT_EQ(result.err, "FAILED\nYou must provide a datacenter which is compatible with the target region, "
                        "\"us-south\". Run \"talvanecloud kerrow create-locations\" to see available datacenters.\n\n");
  // The datacenter is checked before the networks are looked up, so a refused one costs no further
  // request.
  EXPECT_EQ(requests("GET", kVlans).size(), 0u);
  result = kerrow({"create", "env"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(writes(), 0u);
  // The empty argument leaves no resource group targeted. The command then stops with a refusal of
  // its own and posts nothing.
  writeConfig("");
  result = kerrow({"create", "env", "dal10"});
  EXPECT_EQ(result.err, "FAILED\nYou must target a resource group, which the Kerrow will be provisioned into\n\n");
  EXPECT_EQ(writes(), 0u);
}

// The same command without organisation and space is refused for one target and goes through for
// the other. What differs is the targeted address, so this shows that the exemption hangs on the
// kind of cloud and not on the missing values.
TEST_F(KerrowCreateE2E, ATestCloudNeedsNoOrgAndSpace) {
  // Replaces the whole Cloud Foundry document, which drops the organisation and space the fixture
  // had written. It is called after writeConfig() below, so that this document is the one the run
  // reads.
  auto targetOnly = [this](const std::string& target) {
    std::ofstream(cli_.ConfigHome() / ".cf" / "config.json")
        << json{{"ConfigVersion", 3}, {"Target", target}, {"AccessToken", "bearer cf-token"}}.dump();
  };
  targetOnly(server_.URL());
  auto result = kerrow({"create", "env", "dal10"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "FAILED\nYou must target an org and space, which the dependency PostgreSQL will be provisioned into\n\n");
  // The platform endpoint the plug-in sees is the Cloud Foundry target's while the core document carries no
  // SDKVersion; the first run stamped it, so start again from a document no run has written.
  writeConfig();
  targetOnly("http://api.test.example.com");
  result = kerrow({"create", "env", "dal10"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The request still has the public_cf part; its organisation is an empty text and not a missing
  // key.
  EXPECT_EQ(provisioned()["parameters"]["public_cf"]["org"], "");
}

TEST_F(KerrowCreateE2E, TraceShowsNoToken) {
  // A distinctive refresh token, because the fixture's usual value, refresh, is also an ordinary
  // word in header and field names and could not be searched for in the trace.
  setConfig("IAMRefreshToken", "rt-secret-123");
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  const auto result = kerrow({"create", "env", "dal10"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto config = json::parse(cli_.ReadConfigFile("config.json"));
  // Cuts off "Bearer " with its blank, 7 characters, so that the bare token is searched for. With
  // the prefix left on, a trace that printed the token alone would go unnoticed. The configuration
  // is read after the run, so a token stored by the run would be the one compared.
  const std::string token = config["IAMToken"].get<std::string>().substr(7);
  const std::string shown = result.out + result.err;
  // These three checks make the ones after them meaningful: the trace was written and it does
  // include the header and the body field that carry tokens. An empty trace would otherwise pass.
  EXPECT_THAT(shown, HasSubstr("REQUEST:"));
  EXPECT_THAT(shown, HasSubstr("X-Auth-Refresh-Token"));
  EXPECT_THAT(shown, HasSubstr("iam_user_token"));
  EXPECT_THAT(shown, Not(HasSubstr(token)));
  EXPECT_THAT(shown, Not(HasSubstr("rt-secret-123")));
  // The hiding applies to the trace alone; the request that went out carried the real token.
  EXPECT_EQ(provisioned()["parameters"]["iam_user_refresh_token"], "rt-secret-123");
}

// The same rule for the request of a scale-up, which carries the tokens in its headers and again
// in its body under other field names than create.
TEST_F(KerrowScaleE2E, TraceShowsNoToken) {
  setConfig("IAMRefreshToken", "rt-secret-123");
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  server_.Route("POST", kCells, Reply{202, {}, ""});
  const auto result = kerrow({"scale-up", "1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto config = json::parse(cli_.ReadConfigFile("config.json"));
  const std::string token = config["IAMToken"].get<std::string>().substr(7);
  const std::string shown = result.out + result.err;
  EXPECT_THAT(shown, HasSubstr("REQUEST:"));
  EXPECT_THAT(shown, Not(HasSubstr(token)));
  EXPECT_THAT(shown, Not(HasSubstr("rt-secret-123")));
}

// dal10 is expected twice because two of its tags match the region, us-south itself and
// x-us-south: the command prints a row for each matching tag and does not merge them. fra02 has no
// such tag and is missing from the table.
TEST_F(KerrowCreateE2E, CreateLocationsInTheUsersLanguage) {
  json details{{"children", json::array({{{"name", "standard"},
                                          {"children", json::array({{{"tags", json::array({"us-south", "x-us-south"})},
                                                                     {"metadata", {{"deployment", {{"location", "dal10"}}}}}},
                                                                    {{"tags", json::array({"eu-de"})},
                                                                     {"metadata", {{"deployment", {{"location", "fra02"}}}}}}})}}})},
               {"geos", json::array({{{"kind", "dc"}, {"id", "dal10"},
                                      {"overview_ui", {{"en", {{"display_name", "Dallas 10"}}},
                                                       {"fr", {{"display_name", "Dallas dix"}}}}}}})}};
  server_.Route("GET", "/ui/v1/provision/details", JSONReply(details));
  auto result = kerrow({"create-locations"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out), "ID      Display Name\ndal10   Dallas 10\ndal10   Dallas 10\n");
  // The locale fr_FR finds the texts stored under fr, so the language part of the locale is
  // enough. The first run, before a locale is set here, gets the English name.
  setConfig("Locale", "fr_FR");
  result = kerrow({"create-locations"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out), "ID      Display Name\ndal10   Dallas dix\ndal10   Dallas dix\n");
  // Replaces the catalog's answer with an error, which is shown decoded in the same way as one of
  // the admin service.
  server_.Route("GET", "/ui/v1/provision/details", JSONReply(json{{"code", 500}, {"message", "boom"}}, 500));
  result = kerrow({"create-locations"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\n[500] boom\n\n");
}

// Creating an alias takes three steps: find the targeted environment, list the services open to
// it, and post the chosen one. The listing of services is left to each test, since the choice
// depends on it.
class KerrowAliasE2E : public KerrowE2E {
 protected:
  void SetUp() override {
    server_.Route("GET", kList, JSONReply(Page(json::array({Env("e1", "mine", server_.URL(), "succeeded", "create")}))));
    server_.Route("POST", "/api/v1-beta/environments/e1/alias",
                  JSONReply(json{{"alias_crn", "crn:alias"}, {"service_guid", "g"}}, 201));
  }
  // Can be called again within a test; the new list replaces the old one for the next run.
  void services(const json& resources) {
    server_.Route("GET", "/api/v1-beta/services", JSONReply(json{{"resources", resources}}));
  }
  // Offering and plan are the same for each service, so entries differ in their instance name and
  // CRN, the two values the choice turns on.
  static json service(const std::string& instance, const std::string& crn) {
    return json{{"crn", crn}, {"service_name", "cloudantnosqldb"}, {"instance_name", instance}, {"plan_name", "lite"}};
  }
};

TEST_F(KerrowAliasE2E, ChosenFromTheTable) {
  // Three answers for one question: 0 is below the range, x is no number, and 2 is valid. After a
  // wrong answer the prompt is repeated and the table is not. The expected output contains the
  // answers themselves, although the input is piped and no terminal echoes it.
  services(json::array({service("db-one", "crn:1"), service("db-two", "crn:2")}));
  const auto result = kerrow({"service-alias-create"}, "0\nx\n2\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out),
            "Retrieving available services...\n"
            "Index   Service Name   Offering          Plan\n"
            "1       db-one         cloudantnosqldb   lite\n"
            "2       db-two         cloudantnosqldb   lite\n"
            "\n"
            "Enter a number [1..2]:> 0\n"
            "Incorrect input. Enter a number between 1 and 2. Please try again.\n"
            "Enter a number [1..2]:> x\n"
            "Incorrect input. Enter a number between 1 and 2. Please try again.\n"
            "Enter a number [1..2]:> 2\n"
            "Creating db-two in org my-org / space my-space...\n"
            "OK\n");
  const auto listed = requests("GET", "/api/v1-beta/services");
  ASSERT_EQ(listed.size(), 1u);
  // The services are asked for by the environment's id, which the command had to look up first
  // from the targeted endpoint.
  EXPECT_EQ(QueryOf(listed[0]), (std::map<std::string, std::string>{{"env_id", "e1"}}));
  const auto posts = requests("POST", "/api/v1-beta/environments/e1/alias");
  ASSERT_EQ(posts.size(), 1u);
  // The account comes from the configuration. The alias takes the name of the instance, and the
  // index chosen in the table decides the CRN: number 2 is the second entry, crn:2.
  EXPECT_EQ(posts[0].Header("X-BSS-Account"), "acc-guid");
  EXPECT_EQ(json::parse(posts[0].Body),
            (json{{"name", "db-two"}, {"space_guid", "space-guid"}, {"public_service_crn", "crn:2"}}));
}

// Covers the choice by name, where no table is shown. Names are compared exactly, and of two
// instances with the same name the first is taken, here crn:2 and not crn:3. Arguments beyond the
// flags are ignored.
TEST_F(KerrowAliasE2E, ByOptionAndRefusals) {
  services(json::array({service("db-one", ""), service("db-two", "crn:2"), service("db-two", "crn:3")}));
  auto result = kerrow({"service-alias-create", "-sin", "db-two", "ignored"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(json::parse(requests("POST", "/api/v1-beta/environments/e1/alias").back().Body)["public_service_crn"],
            "crn:2");
  // db-one is listed but has no CRN, so there is nothing an alias could refer to and it counts as
  // not found. DB-TWO differs from the listed name in case.
  for (const char* name : {"db-one", "DB-TWO"}) {
    result = kerrow({"service-alias-create", "--service-instance-name", name});
    EXPECT_EQ(result.exitCode, 1) << name;
    EXPECT_EQ(result.err, "FAILED\nService " + std::string(name) + " could not be found\n\n");
  }
  // The end of the input at the number prompt is the prompt's error, nothing is created.
  result = kerrow({"service-alias-create"}, "");
  EXPECT_EQ(result.exitCode, 1);
  // Still the one request of the first run, so neither the refusals nor the ended input created
  // anything.
  EXPECT_EQ(requests("POST", "/api/v1-beta/environments/e1/alias").size(), 1u);
  services(json::array());
  result = kerrow({"service-alias-create"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Having nothing to choose from is not an error: the command says so and ends with code 0,
  // without a prompt.
  EXPECT_EQ(result.out, "Retrieving available services...\nNo services available to create\n");
}

// Runs three awkward values through the commands that take free text: 10 KiB of one letter, bytes
// that are not valid UTF-8, and a single blank. Each has to be carried through lookups, messages
// and requests and end in the command's ordinary refusal with code 1, which a crash would not
// give.
TEST_F(KerrowE2E, BadInputGivesAClearErrorNeverACrash) {
  server_.Route("GET", kList, JSONReply(Page(json::array({Env("e1", "one", "https://api.one", "succeeded", "create")}))));
  const std::string big(10 * 1024, 'x');
  const std::string binary = "\xff\xfe\x80";
  for (const auto& value : {big, binary, std::string(" ")}) {
    auto result = kerrow({"create-status", value});
    EXPECT_EQ(result.exitCode, 1);
    // The message does not repeat the value, so it is the same text for all three.
    EXPECT_EQ(result.err, "FAILED\nThe specified Kerrow could not be found at this time\n\n");
    result = kerrow({"environment", "--instance", value});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, StartsWith("FAILED\nTargeted Kerrow could not be found."));
    // No cell count in the value: the default goes on to the catalog lookup, which this fake lacks.
    result = kerrow({"create", value, value, "--cells", value});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "FAILED\n[404] not found\n\n");
    result = kerrow({"service-create", value, value, value, "--resource-group", value});
    EXPECT_EQ(result.exitCode, 1);
    // The listed environment has another endpoint than the targeted one, so the command ends at
    // that lookup, before the values are used for a service, a plan or a group.
    EXPECT_EQ(result.err, "FAILED\nError getting the targeted Kerrow information\n\n");
    // Both permission commands, by their aliases, stop at the check of the targeted region, so
    // neither the user nor the group name is looked up.
    for (const char* command : {"cpg", "cps"}) {
      result = kerrow({command, value, "-ag", value});
      EXPECT_EQ(result.exitCode, 1) << command;
      EXPECT_THAT(result.err, StartsWith("FAILED\nA Public Cloud Foundry org and space are not targeted.")) << command;
    }
  }
  // Covers all the commands above: whatever the value was, no change was sent.
  EXPECT_EQ(writes(), 0u);
}

// An environment is found by id or by name, and one word can match both ways: e1 is the id of the
// first and the name of the second. Both are reported, the second after a blank line.
TEST_F(KerrowE2E, CreateStatusInTheMachinesZone) {
  json env = Env("e1", "one", "https://api.one", "in progress", "create");
  env["last_operation"]["description"] = "building";
  // 1583064000 seconds after the start of 1970 is noon on 1 March 2020 in UTC. The second
  // environment has neither a description nor messages, so its row ends after the state.
  env["last_operation"]["messages"] = json::array({{{"message", "m"}, {"status_code", "200"}, {"timestamp", 1583064000}}});
  server_.Route("GET", kList, JSONReply(Page(json::array({env, Env("e2", "e1", "https://api.two", "failed", "create")}))));
  // The time is shown in the zone of the machine, so the zone is fixed here; otherwise the result
  // would depend on where the test runs.
  cli_.SetEnv("TZ", "UTC");
  auto result = kerrow({"create-status", "e1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out),
            "Name   Action   State         Description   Time\n"
            "one    create   in progress   building      2020-03-01T12:00:00-00:00\n"
            "\n"
            "e1     create   failed\n");
  // A zone of fixed offset as both C runtimes read TZ: POSIX's rule and the Windows runtime's "name, hours
  // west of UTC" (a zone database name such as Etc/GMT-1 means nothing to the latter).
  cli_.SetEnv("TZ", "CET-1");
  result = kerrow({"create-status", "one"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // One hour east of UTC turns 12:00 into 13:00. The search is by name this time and finds a
  // single environment.
  EXPECT_THAT(result.out, HasSubstr("2020-03-01T13:00:00-00:00"));
  result = kerrow({"create-status", "one", "--output", "JSON"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The JSON form keeps the timestamp as the number the service sent and does not apply the zone.
  // The document is the last operation by itself, not the whole environment, which is why it
  // starts with state.
  EXPECT_EQ(json::parse(result.out)["messages"][0]["timestamp"], 1583064000);
  EXPECT_THAT(result.out, StartsWith("{\n    \"state\": \"in progress\""));
  result = kerrow({"create-status", "nobody"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\nThe specified Kerrow could not be found at this time\n\n");
  result = kerrow({"create-status"});
  EXPECT_EQ(result.exitCode, 2);
}

// service-create in the targeted environment "mine": the space's marketplace, the plan's deployment
// locations in the catalog, the instance, then the alias.
class KerrowServiceCreateE2E : public KerrowE2E {
 protected:
  // The four constants follow the steps of the command: marketplace of the space, locations of the
  // plan, creation of the instance, creation of the alias. The ids inside them come from the
  // configuration and from the replies that SetUp() arranges, so they have to be changed together.
  static constexpr const char* kServices = "/v2/spaces/space-guid/services";
  static constexpr const char* kInstances = "/v2/resource_instances";
  static constexpr const char* kAlias = "/api/v1-beta/environments/e1/alias";
  static constexpr const char* kLocations = "/api/v1/plan-uid/*";
  // Tests with several cases call this again by hand to put the answers back, so it has to stay
  // repeatable: it registers routes and does nothing that adds up.
  void SetUp() override {
    server_.Route("GET", kList, JSONReply(Page(json::array({Env("e1", "mine", server_.URL(), "succeeded", "create")}))));
    // extra is a text that itself contains JSON, so the client has to decode it a second time to
    // reach the display name. The messages show that name and not the label.
    services(json::array({service("svc1", "cloudant", "Cloudant", "{\"displayName\":\"Cloudant\"}")}));
    // Two plans differ only in case, and the wrong one comes first. Asking for lite has to pick
    // plan-uid; a comparison that ignored case would take other-uid and ask for locations on a
    // path that has no route.
    server_.Route("GET", "/v2/services/svc1/service_plans",
                  JSONReply(json{{"next_url", nullptr},
                                 {"resources", json::array({plan("p0", "Lite", "other-uid"), plan("p1", "lite", "plan-uid")})}}));
    // The last part of this CRN, dallas-dep, is what the creation of the instance sends as its
    // target.
    locations(json::array({location("Dallas", "crn:v1:talvane:public:globalcatalog::::deployment:dallas-dep")}));
    server_.Route("POST", kInstances, JSONReply(json{{"id", "i1"}, {"crn", "crn:instance"}}, 201));
    server_.Route("POST", kAlias, JSONReply(json{{"alias_crn", "crn:alias"}, {"service_guid", "g"}}, 201));
  }
  void services(const json& resources) {
    server_.Route("GET", kServices, JSONReply(json{{"next_url", nullptr}, {"resources", resources}}));
  }
  void locations(const json& resources) { server_.Route("GET", kLocations, JSONReply(Page(resources))); }
  // extra is a JSON value, so a test can pass a text that does not decode.
  static json service(const std::string& guid, const std::string& label, const std::string& description,
                      const json& extra, const json& tags = json::array()) {
    return json{{"metadata", {{"guid", guid}}},
                {"entity", {{"label", label}, {"description", description}, {"extra", extra}, {"tags", tags}}}};
  }
  // A plan has two ids. The guid belongs to the marketplace, while unique_id names the plan in the
  // catalog and is the one sent when the instance is created. The display name is the name with
  // the word plan added, hence "lite plan" in the messages.
  static json plan(const std::string& guid, const std::string& name, const std::string& uid) {
    return json{{"metadata", {{"guid", guid}}},
                {"entity", {{"name", name}, {"unique_id", uid}, {"extra", "{\"displayName\":\"" + name + " plan\"}"}}}};
  }
  // The name serves as the entry's id and as the location shown in the table; target is the CRN
  // the instance's target is taken from.
  static json location(const std::string& name, const std::string& target) {
    return json{{"id", name}, {"metadata", {{"deployment", {{"location", name}, {"target_crn", target}}}}}};
  }
};

TEST_F(KerrowServiceCreateE2E, CreatesTheInstanceThenTheAlias) {
  // The first answer is out of range and the second has blanks around it, which are removed before
  // it is read as 1. The prompt is shown even with a single location to choose. The fourth
  // argument is ignored.
  const auto result = kerrow({"service-create", "cloudant", "lite", "my-db", "extra-ignored"}, "0\n 1 \n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The instance comes first because the alias needs the CRN that its creation returns. The
  // resource group is named in the message, while the request below carries its id.
  EXPECT_EQ(Trimmed(result.out),
            "Index   Location\n"
            "1       Dallas\n"
            "\n"
            "Enter a number [1..1]:> 0\n"
            "Incorrect input. Enter a number between 1 and 1. Please try again.\n"
            "Enter a number [1..1]:> 1\n"
            "Creating service Cloudant plan lite plan in resource group dev...\n"
            "Creating service alias my-db in org my-org / space my-space...\n"
            "OK\n");
  const auto listed = requests("GET", kServices);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(QueryOf(listed[0]), (std::map<std::string, std::string>{{"q", "label:cloudant"}}));
  // The marketplace is part of Cloud Foundry and gets the UAA token, whereas the creation of the
  // instance is sent with the IAM token. Mixing up the two would go unnoticed without these
  // checks, since the fake accepts either.
  EXPECT_EQ(listed[0].Header("Authorization"), "bearer cf-token");
  const auto children = requests("GET", kLocations);
  ASSERT_EQ(children.size(), 1u);
  const auto query = QueryOf(children[0]);
  EXPECT_EQ(query.at("include"), "*");
  EXPECT_EQ(query.count("account"), 0u);
  // Both orders of the two conditions are accepted, as the order has no meaning for the search.
  EXPECT_THAT(query.at("q"), ::testing::AnyOf("active:true ui-hidden:false", "ui-hidden:false active:true"));
  const auto created = requests("POST", kInstances);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_THAT(created[0].Header("Authorization"), StartsWith("Bearer "));
  // Each value has its own source: the name from the command line, the target from the last part
  // of the chosen location's CRN, the group from the configuration and the plan from the catalog
  // id. parameters is sent as null and not left out.
  EXPECT_EQ(json::parse(created[0].Body), (json{{"name", "my-db"}, {"target", "dallas-dep"}, {"resource_group", "rg-targeted"},
                                                {"resource_plan_id", "plan-uid"}, {"parameters", nullptr}}));
  const auto aliased = requests("POST", kAlias);
  ASSERT_EQ(aliased.size(), 1u);
  EXPECT_EQ(aliased[0].Header("X-BSS-Account"), "acc-guid");
  // crn:instance is the CRN from the reply to the creation, which ties the alias to the instance
  // just made.
  EXPECT_EQ(json::parse(aliased[0].Body),
            (json{{"name", "my-db"}, {"space_guid", "space-guid"}, {"public_service_crn", "crn:instance"}}));
}

TEST_F(KerrowServiceCreateE2E, ChoosesAmongServicesAndResourceGroups) {
  // The second service's extra data does not decode: it is left out and the listing goes on.
  services(json::array({service("svc1", "cloudant", "Doc store", "{\"displayName\":\"Cloudant\"}"),
                        service("svc2", "cloudant", "Broken", "{not json"),
                        service("svc3", "cloudant", "Local one", "{\"displayName\":\"Cloudant local\"}",
                                json::array({"x"}))}));
  server_.Route("GET", "/v2/services/svc3/service_plans",
                JSONReply(json{{"resources", json::array({plan("p3", "lite", "plan-uid")})}}));
  // Group names are compared exactly, so Ops is not offered and the table has g1 and g3. Number 2
  // in the table therefore means g3, the third entry of the reply.
  server_.Route("GET", "/v1/resource_groups",
                JSONReply(Page(json::array({{{"id", "g1"}, {"name", "ops"}, {"default", true}},
                                            {{"id", "g2"}, {"name", "Ops"}},
                                            {{"id", "g3"}, {"name", "ops"}}}))));
  // The answers are used up in this order: 2 picks the group g3, x is refused at the service
  // prompt, 2 picks the second service shown, and 1 picks the only location. The group is settled
  // before the services are asked for.
  const auto result = kerrow({"service-create", "cloudant", "lite", "db", "--resource-group", "ops"}, "2\nx\n2\n1\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The service that did not decode gets no row and no number, so the table counts without a gap
  // and number 2 is svc3. Its plans are then read from the route for svc3.
  EXPECT_EQ(Trimmed(result.out),
            "Fetching resource group ops under account My Account...\n"
            "Multiple resource groups match ops. Select one from the table:\n"
            "Index   ID   Name   Default\n"
            "1       g1   ops    true\n"
            "2       g3   ops    false\n"
            "\n"
            "Enter a number [1..2]:> 2\n"
            "Multiple services match cloudant. Select one from the table:\n"
            "Index   Service          Description   Source\n"
            "1       Cloudant         Doc store     Local Marketplace\n"
            "2       Cloudant local   Local one     Local Marketplace\n"
            "\n"
            "Enter a number [1..2]:> x\n"
            "Incorrect input. Enter a number between 1 and 2. Please try again.\n"
            "Enter a number [1..2]:> 2\n"
            "Index   Location\n"
            "1       Dallas\n"
            "\n"
            "Enter a number [1..1]:> 1\n"
            "Creating service Cloudant local plan lite plan in resource group ops...\n"
            "Creating service alias db in org my-org / space my-space...\n"
            "OK\n");
  EXPECT_EQ(QueryOf(requests("GET", "/v1/resource_groups").at(0)),
            (std::map<std::string, std::string>{{"account_id", "acc-guid"}}));
  EXPECT_EQ(json::parse(requests("POST", kInstances).at(0).Body)["resource_group"], "g3");
  // A service that was left out costs no further request: its plans are not asked for.
  EXPECT_EQ(requests("GET", "/v2/services/svc2/service_plans").size(), 0u);
}

// Each case breaks one step and has to end with code 1 before an instance is created. A failed
// listing of groups reads as a group that was not found, and a failed listing of locations gets a
// text of its own, while an error of the marketplace is decoded; its text is empty because the
// reply has a description and no message.
TEST_F(KerrowServiceCreateE2E, Failures) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    // Run after SetUp(), so it changes just the answers its case is about. The lambdas use the
    // fixture through the enclosing test and are called while that is still running.
    std::function<void()> arrange;
    std::string input;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"no such group", {"service-create", "cloudant", "lite", "db", "--resource-group", "none"},
       [&] { server_.Route("GET", "/v1/resource_groups", JSONReply(Page(json::array()))); }, "",
       "Resource Group none could not be found"},
      {"group listing fails", {"service-create", "cloudant", "lite", "db", "--resource-group", "ops"},
       [&] { server_.Route("GET", "/v1/resource_groups", JSONReply(json{{"code", 500}, {"message", "boom"}}, 500)); }, "",
       "Resource Group ops could not be found"},
      {"no service", {"service-create", "nothing", "lite", "db"}, [&] { services(json::array()); }, "",
       "No services match given name nothing"},
      {"plan differs in case", {"service-create", "cloudant", "LITE", "db"}, [] {}, "",
       "No plans under service cloudant match the given name LITE"},
      {"marketplace fails", {"service-create", "cloudant", "lite", "db"},
       [&] { server_.Route("GET", kServices, JSONReply(json{{"code", 10000}, {"description", "x"}}, 500)); }, "",
       "[10000] "},
      {"locations fail", {"service-create", "cloudant", "lite", "db"},
       [&] { server_.Route("GET", kLocations, JSONReply(json{{"code", 502}, {"message", "oops"}}, 502)); }, "",
       "Error getting deployment locations for service Cloudant plan lite plan"},
      {"no location", {"service-create", "cloudant", "lite", "db"}, [&] { locations(json::array()); }, "",
       "No deployment locations for service Cloudant plan lite plan"},
      {"malformed target", {"service-create", "cloudant", "lite", "db"},
       [&] { locations(json::array({location("Dallas", "crn:v1:short")})); }, "1\n", "malformed CRN"},
      {"input ends", {"service-create", "cloudant", "lite", "db"}, [] {}, "", ""},
  };
  for (const auto& c : cases) {
    // Puts back the answers that the previous case replaced; without it the failures would pile up
    // and hide one another.
    SetUp();
    c.arrange();
    // The fake keeps its record over all cases, so the count is compared with the one before the
    // run and not with zero.
    const auto before = requests("POST", kInstances).size();
    const auto result = kerrow(c.args, c.input);
    EXPECT_EQ(result.exitCode, 1) << c.name;
    // An empty text means that the case checks no message: when the input ends at a prompt, just
    // the code and the absence of requests are fixed.
    if (!c.err.empty()) {
      EXPECT_EQ(result.err, "FAILED\n" + c.err + "\n\n") << c.name;
    }
    EXPECT_EQ(requests("POST", kInstances).size(), before) << c.name;
    // The line about creating the service may not appear either. The malformed CRN is the closest
    // case, as it is found after the location was chosen but before the line is printed.
    EXPECT_THAT(result.out, Not(HasSubstr("Creating service"))) << c.name;
  }
  EXPECT_EQ(requests("POST", kAlias).size(), 0u);
  const size_t requestsBefore = server_.Requests().size();
  const auto usage = kerrow({"service-create", "cloudant", "lite"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_THAT(usage.out, HasSubstr("service-create SERVICE_NAME PLAN_NAME SERVICE_INSTANCE_NAME"));
  // A missing argument is noticed before anything is sent, not even the request that looks up the
  // environment. It ends with code 2 and the usage text.
  EXPECT_EQ(server_.Requests().size(), requestsBefore);
}

TEST_F(KerrowServiceCreateE2E, AFailedAliasLeavesTheInstance) {
  // Without a targeted resource group this command goes on, unlike create: the message has an
  // empty name in it and the request an empty resource_group.
  writeConfig("");
  server_.Route("POST", kAlias, JSONReply(json{{"code", 500}, {"message", "boom"}}, 500));
  const auto result = kerrow({"service-create", "cloudant", "lite", "db"}, "1\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\n[500] boom\n\n");
  EXPECT_THAT(result.out, HasSubstr("Creating service Cloudant plan lite plan in resource group ...\n"));
  ASSERT_EQ(requests("POST", kInstances).size(), 1u);
  EXPECT_EQ(json::parse(requests("POST", kInstances)[0].Body)["resource_group"], "");
  // When the alias fails, the instance made just before is kept. No attempt is made to remove it,
  // so the user still has it after the error.
  EXPECT_EQ(requests("DELETE", "/v2/resource_instances/i1").size(), 0u);
}

// The UAA token has a refresh of its own, apart from that of the IAM token. The first request is
// refused with 401, the refresh goes to the authorisation endpoint, and the request is repeated
// once.
TEST_F(KerrowServiceCreateE2E, ARefusedUAATokenIsRefreshedOnce) {
  int calls = 0;
  server_.Route("GET", kServices, [&calls](const RecordedRequest&) {
    return ++calls == 1 ? JSONReply(json{{"code", 1000}, {"description", "expired"}}, 401)
                        : JSONReply(json{{"resources", json::array()}});
  });
  auto path = cli_.ConfigHome() / ".cf" / "config.json";
  json cf = json::parse(std::ifstream(path));
  // The refresh is sent to the address in this field, so it has to point to the fake, which
  // answers /oauth/token below. The rest of the document is kept as it was.
  cf["AuthorizationEndpoint"] = server_.URL();
  std::ofstream(path) << cf.dump();
  server_.Route("POST", "/oauth/token",
                JSONReply(json{{"access_token", "new-cf"}, {"refresh_token", "new-refresh"}, {"token_type", "bearer"}}));
  const auto result = kerrow({"service-create", "cloudant", "lite", "db"});
  // The repeat returns an empty marketplace, so the command ends with an ordinary refusal. That is
  // enough here: the message shows that the second reply was read.
  EXPECT_EQ(result.err, "FAILED\nNo services match given name cloudant\n\n");
  const auto listed = requests("GET", kServices);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].Header("Authorization"), "bearer cf-token");
  // The new header is made of token_type and access_token of the refresh, with the type in small
  // letters as the service gave it.
  EXPECT_EQ(listed[1].Header("Authorization"), "bearer new-cf");
}

// create-permission-get for jdoe: a public region, the Kerrow service visible, jdoe in the account
// (IAM ID "iam-jdoe", UAA GUID "uaa-jdoe"), in the org and the space, with every service right.
class KerrowPermissionE2E : public KerrowE2E {
 protected:
  static constexpr const char* kPermissions = "/ui/v1/provision/service_permissions";
  static constexpr const char* kUsers = "/v1/accounts/acc-guid/users";
  // Sends the account requests to the same fake, so that users, groups, policies and provision
  // requests end up in one record.
  KerrowPermissionE2E() { cli_.SetEnv("ACCOUNT_MANAGEMENT_ENDPOINT", server_.URL()); }
  // Arranges the case in which nothing is missing, and the tests then take single parts away. They
  // call it again between their cases to get back to this state, so it registers routes and
  // nothing else.
  void SetUp() override {
    server_.Route("GET", "/api/v1/us-south", JSONReply(json{{"id", "us-south"}, {"kind", "region"}}));
    server_.Route("GET", "/api/v1", JSONReply(Page(json::array({{{"id", "kerrowsvc"}, {"kind", "service"}}}))));
    // The user has two ids here. The identity's id is used for rights, groups and policies, and
    // the linkage of origin UAA gives the id by which the user is found in the lists of the
    // organisation and the space.
    server_.Route("GET", kUsers,
                  JSONReply(json{{"resources",
                                  json::array({{{"metadata", {{"guid", "u1"},
                                                              {"identity", {{"id", "iam-jdoe"}}},
                                                              {"linkages", json::array({{{"origin", "UAA"}, {"id", "uaa-jdoe"}}})}}},
                                                {"entity", {{"email", "jdoe@example.com"}}}}})}}));
    // Another user comes first, so the list has to be searched and not just tested for being
    // empty.
    orgUsers(json::array({user("someone"), user("uaa-jdoe")}));
    developers(json::array({user("uaa-jdoe")}));
    rights(true, true, true, true);
    groups(json::array());
  }
  static json user(const std::string& guid) { return json{{"metadata", {{"guid", guid}}}, {"entity", {{"username", guid}}}}; }
  void orgUsers(const json& users) {
    server_.Route("GET", "/v2/organizations/org-guid/users", JSONReply(json{{"next_url", nullptr}, {"resources", users}}));
  }
  void developers(const json& users) {
    server_.Route("GET", "/v2/spaces/space-guid/developers", JSONReply(json{{"resources", users}}));
  }
  // The rights are asked for in two requests, told apart by the action object.delete in the query.
  // One reply could not hold both answers on object storage, because the service's name is the key
  // and can occur once in it. The handler copies the four flags, since it is called after this
  // method has returned.
  void rights(bool kubernetes, bool objectStorage, bool key, bool kerrow) {
    server_.Route("GET", kPermissions, [=](const RecordedRequest& r) {
      if (QueryOf(r).at("services").find("object.delete") != std::string::npos) {
        return JSONReply(json{{"cloud-object-storage", {{"create", key}}}});
      }
      return JSONReply(json{{"containers-kubernetes", {{"create", kubernetes}}},
                            {"cloud-object-storage", {{"create", objectStorage}}},
                            {"kerrowsvc", {{"create", kerrow}}}});
    });
  }
  void groups(const json& list) { server_.Route("GET", "/v2/groups", JSONReply(json{{"groups", list}})); }
  // The id is made of service and role, so the Editor policy for cloud-object-storage becomes
  // p-cloud-object-storageEditor, a path that a later test relies on. type tells platform roles
  // (role) from service roles (serviceRole), and both matter when a policy is matched.
  static json policy(const std::string& service, const std::string& type, const std::string& role,
                     const std::string& group = "rg-targeted") {
    return json{{"id", "p-" + service + role},
                {"roles", json::array({{{"role_id", "crn:v1:veltric:public:iam::::" + type + ":" + role}}})},
                {"resources", json::array({{{"attributes", json::array({{{"name", "serviceName"}, {"value", service}},
                                                                        {{"name", "resourceGroupId"}, {"value", group}}})}}})}};
  }
  // The smallest set that grants everything in these tests. Object storage needs two entries, a
  // platform role and the service role Manager; Administrator stands in for Editor there, as the
  // higher role is accepted for the lower.
  static json completePolicies() {
    return json{{"policies", json::array({policy("kerrowsvc", "role", "Editor"),
                                          policy("cloud-object-storage", "role", "Administrator"),
                                          policy("cloud-object-storage", "serviceRole", "Manager"),
                                          policy("containers-kubernetes", "role", "Administrator")})}};
  }
};

// With all rights in place the report can name the access group that grants them. This takes three
// things: a group with the default name, a full set of policies on it, and the user's membership.
TEST_F(KerrowPermissionE2E, FriendlyReportWithTheAccessGroup) {
  groups(json::array({{{"id", "g1"}, {"name", "kerrow-provision-access-group"}, {"description", "d"}},
                      {{"id", "g2"}, {"name", "other"}}}));
  server_.Route("GET", "/v1/policies", JSONReply(completePolicies()));
  // Membership is asked for with HEAD, where 204 means the user is in the group and 404 that the
  // user is not.
  server_.Route("HEAD", "/v2/groups/g1/members/iam-jdoe", Reply{204, {}, ""});
  const auto result = kerrow({"cpg", "jdoe", "ignored"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Checking if jdoe has the correct permissions to create a Kerrow instance...\n"
            "Checking Kerrow visibility...\n"
            "Checking org and space permissions...\n"
            "\u2714 jdoe has role Auditor in org my-org\n"
            "\u2714 jdoe has role Developer in space my-space\n"
            "\u2714 jdoe has permissions to create Talvane Kubernetes\n"
            "\u2714 jdoe has permissions to create Cloud Object Storage\n"
            "\u2714 jdoe has permissions to create a service key for Cloud Object Storage\n"
            "\u2714 jdoe has permissions to create Kerrow\n"
            "jdoe has Kerrow create permissions via access group kerrow-provision-access-group\n");
  EXPECT_EQ(QueryOf(requests("GET", kUsers).at(0)), (std::map<std::string, std::string>{{"user_id", "jdoe"}}));
  EXPECT_EQ(QueryOf(requests("GET", "/api/v1").at(0)),
            (std::map<std::string, std::string>{{"include", "*"}, {"q", "name:kerrowsvc"}}));
  EXPECT_EQ(requests("GET", "/v2/organizations/org-guid/users").at(0).Header("Authorization"), "bearer cf-token");
  const auto asked = requests("GET", kPermissions);
  // Two requests, for the reason given at rights(). The list of questions travels as JSON text in
  // the query, so it is parsed before the third one is compared.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(QueryOf(asked[0]).at("rgID"), "rg-targeted");
  EXPECT_EQ(asked[0].Header("X-BSS-Account"), "acc-guid");
  const auto questions = json::parse(QueryOf(asked[0]).at("services"));
  EXPECT_EQ(questions[2], (json{{"service_name", "containers-kubernetes"}, {"rg_id", "rg-targeted"},
                                {"action", "cluster.create"}, {"iam_id", "iam-jdoe"}}));
  EXPECT_EQ(QueryOf(requests("GET", "/v1/policies").at(0)),
            (std::map<std::string, std::string>{{"account_id", "acc-guid"}, {"access_group_id", "g1"}, {"type", "access"}}));
  EXPECT_EQ(requests("HEAD", "/v2/groups/g1/members/iam-jdoe").size(), 1u);
  EXPECT_EQ(writes(), 1u);  // the HEAD of the membership test; nothing is changed

  // A group without the object-storage manager policy, or a user outside it: the plain closing line.
  server_.Route("GET", "/v1/policies",
                JSONReply(json{{"policies", json::array({policy("kerrowsvc", "role", "Editor"),
                                                         policy("cloud-object-storage", "role", "Editor"),
                                                         policy("cloud-object-storage", "role", "Manager"),
                                                         policy("containers-kubernetes", "role", "Administrator")})}}));
  // The object storage policies now hold Manager as a platform role and not as a service role, so
  // the set is incomplete. The group is then not named, but the user still has the rights. For
  // this command JSON in capitals leaves the friendly report, whereas json in the tests below
  // selects the record.
  auto plain = kerrow({"create-permission-get", "jdoe", "--output", "JSON"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_THAT(plain.out, ::testing::EndsWith("\njdoe has Kerrow create permissions\n"));
}

// Every case is run twice, once for the friendly lines and once for the JSON record. Missing
// rights are a finding and not a failure, so both runs end with code 0.
TEST_F(KerrowPermissionE2E, MissingRightsAndProblems) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::vector<std::string> lines;  // the friendly lines after "Checking org and space permissions..."
    json record;                     // the JSON record
  };
  // The six entries the record can list as missing. They are named here so that the cases can show
  // which ones are expected and in what order.
  const json admin{{"permission", "Administrator"}, {"resource", "containers-kubernetes"}};
  const json editor{{"permission", "Editor"}, {"resource", "cloud-object-storage"}};
  const json manager{{"permission", "Manager"}, {"resource", "cloud-object-storage"}};
  const json kerrowEditor{{"permission", "Editor"}, {"resource", "kerrowsvc"}};
  const json auditor{{"permission", "Auditor"}, {"resource", "Organization"}};
  const json developer{{"permission", "Developer"}, {"resource", "Space"}};
  // A user outside the organisation has just Auditor listed as missing, though the error text
  // names both roles. A check that could not be made counts as a missing right as well, with a
  // wording that says the check failed.
  const std::vector<Case> cases = {
      {"not in the org",
       [&] { orgUsers(json::array({user("someone")})); },
       {"\u274C jdoe has role Auditor in org my-org", "\u2714 jdoe has role Developer in space my-space"},
       {{"permitted", false},
        {"missing_permissions", json::array({auditor})},
        {"errors", json::array({"jdoe does not have role Auditor in org my-org and role Developer in space my-space"})}}},
      {"not a developer, no Kerrow right",
       [&] {
         developers(json::array());
         // An empty object answers both permission requests, so the absence of a service in the
         // reply means the right is not there, the same as false.
         server_.Route("GET", kPermissions, JSONReply(json::object()));
       },
       {"\u2714 jdoe has role Auditor in org my-org", "\u274C jdoe has role Developer in space my-space"},
       {{"permitted", false},
        {"missing_permissions", json::array({developer, admin, editor, manager, kerrowEditor})},
        {"errors", json::array({"jdoe does not have role Developer in space my-space",
                                "jdoe does not have Talvane Kubernetes permissions",
                                "jdoe does not have Cloud Object Storage Editor permissions",
                                "jdoe does not have Cloud Object Storage Manager permissions",
                                "jdoe does not have Kerrow permissions"})}}},
      {"space listing fails",
       [&] { server_.Route("GET", "/v2/spaces/space-guid/developers", JSONReply(json{{"code", 500}, {"message", "boom"}}, 500)); },
       {"\u2714 jdoe has role Auditor in org my-org", "\u274C Failed to check if jdoe has role Developer in space my-space"},
       {{"permitted", false},
        {"missing_permissions", json::array({developer})},
        {"errors", json::array({"Error while checking if jdoe has role Developer in space my-space"})}}},
  };
  for (const auto& c : cases) {
    // Restores the full set of rights before the case takes its part away.
    SetUp();
    c.arrange();
    auto result = kerrow({"create-permission-get", "jdoe"});
    ASSERT_EQ(result.exitCode, 0) << c.name << result.err;
    const std::string head = "Checking org and space permissions...\n";
    // The position of the heading is looked up so that the two lines after it can be compared
    // exactly, without repeating the parts of the report that do not change.
    const auto at = result.out.find(head);
    ASSERT_NE(at, std::string::npos) << c.name;
    std::string expected = c.lines[0] + "\n" + c.lines[1] + "\n";
    EXPECT_EQ(result.out.substr(at + head.size(), expected.size()), expected) << c.name;
    // The English catalogue words the closing line so.
    EXPECT_THAT(result.out, ::testing::EndsWith("\njdoe does not have permissions to create a Kerrow instance\n")) << c.name;
    result = kerrow({"create-permission-get", "jdoe", "--output", "json"});
    ASSERT_EQ(result.exitCode, 0) << c.name << result.err;
    EXPECT_EQ(json::parse(result.out), c.record) << c.name;
  }
}

// These cases end before any right is checked. The friendly form fails with code 1, but the JSON
// form ends with code 0 and carries the same message in its errors, so a script has to read
// permitted and cannot go by the exit code.
TEST_F(KerrowPermissionE2E, RefusalsBeforeTheChecks) {
  const std::string cli = exe();
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;
  };
  // Two cases concern a user who is not there. An error with code 1003 means no member of the
  // account; a successful but empty reply means the user is unknown, and has another message.
  const std::vector<Case> cases = {
      {"no resource group", [&] { writeConfig(""); },
       "No resource group targeted. Use '" + cli + " target -g RESOURCE_GROUP' to target a resource group."},
      {"not a public region", [&] { server_.Route("GET", "/api/v1/us-south", JSONReply(json{{"kind", "dc"}})); },
       "A Public Cloud Foundry org and space are not targeted. Use '" + cli + " target --cf' to target a public Cloud "
       "Foundry and " + cli + " target -o ORG -s SPACE to target an org and space"},
      {"no visibility", [&] { server_.Route("GET", "/api/v1", JSONReply(Page(json::array()))); },
       "You do not have visibility to the Kerrow service"},
      {"not in the account",
       [&] { server_.Route("GET", kUsers, JSONReply(json{{"code", 1003}, {"message", "no such user"}}, 400)); },
       "jdoe does not have any permissions because they are not a member of account acc-guid "},
      {"unknown to the account", [&] { server_.Route("GET", kUsers, JSONReply(json{{"resources", json::array()}})); },
       "User jdoe is not found under current account acc-guid"},
  };
  for (const auto& c : cases) {
    SetUp();
    // SetUp() restores the routes but not the configuration, which the first case has changed by
    // removing the resource group.
    writeConfig();
    c.arrange();
    auto result = kerrow({"create-permission-get", "jdoe"});
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_EQ(result.err, "FAILED\n" + c.message + "\n\n") << c.name;
    result = kerrow({"create-permission-get", "jdoe", "--output", "json"});
    ASSERT_EQ(result.exitCode, 0) << c.name << result.err;
    const auto record = json::parse(result.out);
    EXPECT_EQ(record["errors"], json::array({c.message})) << c.name;
    EXPECT_EQ(record["permitted"], false);
    // A user outside the account is known to lack everything, so all six rights are listed. In the
    // other cases nothing was found out about the rights and the key is left out.
    EXPECT_EQ(record.contains("missing_permissions"), c.name == "not in the account") << c.name;
    if (c.name == "not in the account" && record.contains("missing_permissions")) {
      EXPECT_EQ(record["missing_permissions"].size(), 6u);
    }
  }
  EXPECT_EQ(kerrow({"create-permission-get"}).exitCode, 2);
}

TEST_F(KerrowPermissionE2E, JSONSuccessAndTheGroupChoiceOnTheErrorStream) {
  auto result = kerrow({"cpg", "jdoe", "--output", "json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // With nothing missing the record has a single field: the empty lists are left out and not
  // written as [].
  EXPECT_EQ(result.out, "{\n    \"permitted\": true\n}\n");
  // Two groups share the default name, so the command has to ask which one is meant. The question
  // goes to the error stream, which keeps the output stream pure JSON.
  groups(json::array({{{"id", "g1"}, {"name", "kerrow-provision-access-group"}, {"description", "one"}},
                      {{"id", "g2"}, {"name", "kerrow-provision-access-group"}, {"description", "two"}}}));
  server_.Route("GET", "/v1/policies", JSONReply(completePolicies()));
  // The user is not in the chosen group. The record still says permitted, because the rights
  // themselves were granted; the group only affects the closing line of the friendly report.
  server_.Route("HEAD", "/v2/groups/g2/members/iam-jdoe", Reply{404, {}, ""});
  result = kerrow({"cpg", "jdoe", "--output", "json"}, "2\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "{\n    \"permitted\": true\n}\n");
  EXPECT_THAT(result.err, HasSubstr("Select the access group to check the user's permissions in:"));
  EXPECT_EQ(QueryOf(requests("GET", "/v1/policies").at(0)).at("access_group_id"), "g2");
}

// create-permission-set for jdoe over the same arrangement.
class KerrowPermissionSetE2E : public KerrowPermissionE2E {
 protected:
  // Builds on the arrangement for reading and replaces parts of it, so the base has to run first:
  // the group exists now, it has no policies, and the user is not yet a member. The roles in the
  // organisation and the space are already there.
  void SetUp() override {
    KerrowPermissionE2E::SetUp();
    groups(json::array({{{"id", "g1"}, {"name", "kerrow-provision-access-group"}, {"description", "d"}}}));
    server_.Route("GET", "/v1/policies", JSONReply(json{{"policies", json::array()}}));
    server_.Route("POST", "/v1/policies", JSONReply(json{{"id", "new"}}, 201));
    server_.Route("HEAD", "/v2/groups/g1/members/iam-jdoe", Reply{404, {}, ""});
    added(json::array({{{"iam_id", "iam-jdoe"}, {"type", "user"}, {"status_code", 200}}}));
  }
  // The reply to adding a member. Its entries have a status of their own, so a request that
  // succeeded as a whole can still report a refused member.
  void added(const json& members) {
    server_.Route("PUT", "/v2/groups/g1/members", JSONReply(json{{"members", members}}));
  }
  // The policy body the command is expected to send, for group g1 in the targeted resource group.
  // The attributes are an array, so their order counts in the comparison; the service's name is
  // the third, which a later test reads by position.
  static json expectedPolicy(const std::string& service, const json& roles) {
    json list = json::array();
    for (const auto& role : roles) list.push_back({{"role_id", role}});
    return json{{"roles", list},
                {"resources", json::array({{{"attributes", json::array({{{"name", "accountId"}, {"value", "acc-guid"}},
                                                                        {{"name", "resourceGroupId"}, {"value", "rg-targeted"}},
                                                                        {{"name", "serviceName"}, {"value", service}}})}}})},
                {"subjects", json::array({{{"attributes", json::array({{{"name", "access_group_id"}, {"value", "g1"}}})}}})},
                {"type", "access"}};
  }
};

// Starts without the group. The command creates it, adds the policies, then adds the user.
TEST_F(KerrowPermissionSetE2E, FirstRunCreatesTheGroupAndItsPolicies) {
  groups(json::array());
  server_.Route("POST", "/v2/groups", JSONReply(json{{"id", "g1"}, {"name", "mine"}, {"description", "x"}}, 201));
  const auto result = kerrow({"cps", "jdoe", "-ag", "mine"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Access group mine not found. Creating access group mine...\n"
            "Getting policies for mine...\n"
            "Adding Administrator role for Talvane Kubernetes to mine...\n"
            "Adding Editor role for Cloud Object Storage to mine...\n"
            "Adding Manager role for Cloud Object Storage to mine...\n"
            "Adding Editor role for Kerrow to mine...\n"
            "jdoe has Kerrow create permissions via access group mine\n");
  const auto created = requests("POST", "/v2/groups");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(QueryOf(created[0]), (std::map<std::string, std::string>{{"account_id", "acc-guid"}}));
  // The body has empty texts for id and account_id. The account is given in the query instead, and
  // the id comes back in the reply, g1, to be used in the requests that follow.
  EXPECT_EQ(json::parse(created[0].Body),
            (json{{"id", ""}, {"name", "mine"}, {"description", "Access group for Kerrow create permissions"}, {"account_id", ""}}));
  const auto policies = requests("POST", "/v1/policies");
  // Four messages but three requests: Editor and Manager for object storage go into one policy
  // with two roles.
  ASSERT_EQ(policies.size(), 3u);
  EXPECT_EQ(json::parse(policies[0].Body),
            expectedPolicy("containers-kubernetes", json::array({"crn:v1:veltric:public:iam::::role:Administrator"})));
  EXPECT_EQ(json::parse(policies[1].Body),
            expectedPolicy("cloud-object-storage", json::array({"crn:v1:veltric:public:iam::::role:Editor",
                                                                "crn:v1:veltric:public:iam::::serviceRole:Manager"})));
  EXPECT_EQ(json::parse(policies[2].Body),
            expectedPolicy("kerrowsvc", json::array({"crn:v1:veltric:public:iam::::role:Editor"})));
  const auto members = requests("PUT", "/v2/groups/g1/members");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(json::parse(members[0].Body), (json{{"members", json::array({{{"iam_id", "iam-jdoe"}, {"type", "user"}}})}}));
  // The user already has both roles in the organisation and the space, so they are not assigned
  // again.
  EXPECT_EQ(requests("PUT", "/v2/organizations/org-guid/users").size(), 0u);
}

// The command can be repeated without effect. Policies are compared by what they grant, so the
// group's Administrator role on object storage counts as Editor permissions and no policy is
// added.
TEST_F(KerrowPermissionSetE2E, SecondRunChangesNothing) {
  server_.Route("GET", "/v1/policies", JSONReply(completePolicies()));
  server_.Route("HEAD", "/v2/groups/g1/members/iam-jdoe", Reply{204, {}, ""});
  const auto result = kerrow({"create-permission-set", "jdoe"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Getting policies for kerrow-provision-access-group...\n"
            "kerrow-provision-access-group has Editor permissions for kerrowsvc\n"
            "kerrow-provision-access-group has Editor permissions for cloud-object-storage\n"
            "kerrow-provision-access-group has Manager permissions for cloud-object-storage\n"
            "kerrow-provision-access-group has Administrator permissions for containers-kubernetes\n"
            "jdoe has Kerrow create permissions via access group kerrow-provision-access-group\n");
  EXPECT_EQ(writes(), 1u);  // the HEAD of the membership test
}

TEST_F(KerrowPermissionSetE2E, AnObjectStoragePolicyOfTheGroupIsReplaced) {
  // Editor in the targeted group, then Manager in another one: only the first may be replaced.
  server_.Route("GET", "/v1/policies",
                JSONReply(json{{"policies", json::array({policy("kerrowsvc", "role", "Administrator"),
                                                         policy("containers-kubernetes", "role", "Administrator", "other-rg"),
                                                         policy("cloud-object-storage", "role", "Editor"),
                                                         policy("cloud-object-storage", "serviceRole", "Manager", "other-rg")})}}));
  // The policy is read again by its id before it is replaced, to obtain its ETag. The PUT sends
  // that value back in If-Match, so the service can refuse the change if the policy was altered in
  // between.
  server_.Route("GET", "/v1/policies/p-cloud-object-storageEditor",
                Reply{200, {{"ETag", "\"v7\""}, {"Content-Type", "application/json"}}, R"({"id":"p-cloud-object-storageEditor"})"});
  server_.Route("PUT", "/v1/policies/p-cloud-object-storageEditor", JSONReply(json{{"id", "p"}}));
  const auto result = kerrow({"cps", "jdoe"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The group holds Administrator for this service, which covers the Editor role that is asked
  // for.
  EXPECT_THAT(result.out, HasSubstr("kerrow-provision-access-group has Editor permissions for kerrowsvc\n"));
  EXPECT_THAT(result.out,
              HasSubstr("Adding Administrator role for Talvane Kubernetes to kerrow-provision-access-group...\n"
                        "Updating policy for service Cloud Object Storage in accees group kerrow-provision-access-group "
                        "to have Editor role...\n"
                        "Updating policy for service Cloud Object Storage in accees group kerrow-provision-access-group "
                        "to have Manager role...\n"
                        "jdoe has Kerrow"));
  const auto updates = requests("PUT", "/v1/policies/p-cloud-object-storageEditor");
  // Two messages and one PUT: a replacement takes the place of all the policy's roles, so Editor
  // has to be sent along with Manager or it would be lost.
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].Header("If-Match"), "\"v7\"");
  EXPECT_EQ(json::parse(updates[0].Body),
            expectedPolicy("cloud-object-storage", json::array({"crn:v1:veltric:public:iam::::role:Editor",
                                                                "crn:v1:veltric:public:iam::::serviceRole:Manager"})));
  // The Kubernetes policy exists but for another resource group, so it does not count and a new
  // one is created for the targeted group.
  ASSERT_EQ(requests("POST", "/v1/policies").size(), 1u);
  EXPECT_EQ(json::parse(requests("POST", "/v1/policies")[0].Body)["resources"][0]["attributes"][2]["value"],
            "containers-kubernetes");

  // Only the other group's Manager policy: a new one is added, the other group's stays.
  server_.Route("GET", "/v1/policies",
                JSONReply(json{{"policies", json::array({policy("kerrowsvc", "role", "Editor"),
                                                         policy("containers-kubernetes", "role", "Administrator"),
                                                         policy("cloud-object-storage", "role", "Editor", "other-rg")})}}));
  // The one object storage policy now belongs to another resource group. It is left alone and a
  // new one is posted, which brings the POSTs to 1 plus 1 and leaves the PUTs at 1.
  ASSERT_EQ(kerrow({"cps", "jdoe"}).exitCode, 0);
  EXPECT_EQ(requests("POST", "/v1/policies").size(), 2u);
  EXPECT_EQ(requests("PUT", "/v1/policies/p-cloud-object-storageEditor").size(), 1u);
}

// The steps share one fake, so the counts of requests carry over from one part to the next and
// later checks compare with the totals.
TEST_F(KerrowPermissionSetE2E, RolesInviteAndRefusals) {
  server_.Route("GET", "/v1/policies", JSONReply(completePolicies()));
  // Not a developer, and the role cannot be set: the run goes on, then fails with that error.
  developers(json::array());
  server_.Route("PUT", "/v2/spaces/space-guid/developers", JSONReply(json{{"code", 500}, {"message", "boom"}}, 500));
  auto result = kerrow({"cps", "jdoe"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\n[500] boom\n\n");
  // The error appears twice by design of the flow: here in the course of the run together with a
  // hint, and at the end as the reason for the exit code. The policies and the membership are
  // still dealt with in between.
  EXPECT_THAT(result.out, StartsWith("Assigning role developer to user jdoe in org my-org / space my-space...\n"
                                     "[500] boom\n"
                                     "Error adding jdoe to my-org. Use '" + exe() + " account org-user-add jdoe my-org' "
                                     "to add the user to the target organization\n"
                                     "Getting policies for"));
  // The closing line would claim more than was reached, since the role in the space is missing.
  EXPECT_THAT(result.out, Not(HasSubstr("has Kerrow create permissions")));
  const auto put = requests("PUT", "/v2/spaces/space-guid/developers");
  ASSERT_EQ(put.size(), 1u);
  EXPECT_EQ(QueryOf(put[0]), (std::map<std::string, std::string>{{"region", "us-south"}}));
  EXPECT_EQ(json::parse(put[0].Body), (json{{"username", "jdoe"}}));
  EXPECT_EQ(requests("PUT", "/v2/groups/g1/members").size(), 1u);

  // A member refused, or a reply without the member.
  developers(json::array({user("uaa-jdoe")}));
  // A status other than 200 for the member and a reply that does not mention any member are both
  // failures, even though the PUT itself succeeded.
  for (const json& members : {json::array({{{"iam_id", "iam-jdoe"}, {"status_code", 400}}}), json::array()}) {
    added(members);
    result = kerrow({"cps", "jdoe"});
    EXPECT_EQ(result.exitCode, 1) << members;
    EXPECT_EQ(result.err, "FAILED\nFailed to add user to the access group. Unable to give jdoe Kerrow permissions\n\n");
  }

  // Not in the account (code 1003): invited with the org and space roles, no role assignment.
  int lookups = 0;
  server_.Route("GET", kUsers, [&lookups](const RecordedRequest&) {
    if (++lookups == 1) return JSONReply(json{{"code", 1003}, {"message", "not in account"}}, 400);
    return JSONReply(json{{"resources", json::array({{{"metadata", {{"identity", {{"id", "iam-jdoe"}}}}}}})}});
  });
  server_.Route("POST", kUsers, JSONReply(json::object(), 202));
  // The entry has a status but no iam_id; the status 200 is enough for the member to count as
  // added.
  added(json::array({{{"status_code", 200}}}));
  result = kerrow({"cps", "jdoe"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("Inviting jdoe to account acc-guid and assigning them role auditor in org my-org "
                                     "and role developer space my-space...\nGetting policies"));
  // The invitation carries the roles with it: auditor in the organisation and developer in the
  // space. That is why no separate assignment follows.
  EXPECT_EQ(json::parse(requests("POST", kUsers).at(0).Body),
            json::parse(R"({"users":[{"email":"jdoe","account_role":"MEMBER"}],"organization_roles":[{"id":"org-guid",
                           "region":"us-south","users":["jdoe"],"auditors":["jdoe"],
                           "spaces":[{"id":"space-guid","developers":["jdoe"]}]}]})"));
  EXPECT_EQ(lookups, 2);

  // An account user the service does not list is not invited.
  server_.Route("GET", kUsers, JSONReply(json{{"resources", json::array()}}));
  result = kerrow({"cps", "jdoe"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\nUser jdoe is not found under current account acc-guid\n\n");
  // Still the one invitation from the part before. A successful but empty lookup is an error, and
  // just the code 1003 leads to an invitation.
  EXPECT_EQ(requests("POST", kUsers).size(), 1u);
  EXPECT_EQ(kerrow({"cps"}).exitCode, 2);
}

// This command uses both kinds of token in one run, the UAA token for the marketplace and the IAM
// token for the rest, so both are searched for in the trace.
TEST_F(KerrowServiceCreateE2E, TraceShowsNoToken) {
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  const auto result = kerrow({"service-create", "cloudant", "lite", "db"}, "1\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string shown = result.out + result.err;
  // Shows that the request which carried the UAA token was traced at all, without which the next
  // check would prove nothing.
  EXPECT_THAT(shown, HasSubstr("/v2/spaces/space-guid/services"));
  EXPECT_THAT(shown, Not(HasSubstr("cf-token")));
  const auto config = json::parse(cli_.ReadConfigFile("config.json"));
  EXPECT_THAT(shown, Not(HasSubstr(config["IAMToken"].get<std::string>().substr(7))));
}

TEST_F(KerrowPermissionSetE2E, SeveralGroupsOfTheNameAreOffered) {
  // The third name differs in its first letter's case. Names are compared exactly, so that group
  // is not offered.
  groups(json::array({{{"id", "g1"}, {"name", "kerrow-provision-access-group"}, {"description", "first"}},
                      {{"id", "g2"}, {"name", "kerrow-provision-access-group"}, {"description", "second"}},
                      {{"id", "g3"}, {"name", "Kerrow-provision-access-group"}, {"description", "case"}}}));
  server_.Route("GET", "/v1/policies", JSONReply(completePolicies()));
  // An empty line accepts the default, which is the first group in the list. Its id g1 then
  // appears in the request for policies and in the path for adding the member.
  const auto result = kerrow({"cps", "jdoe"}, "\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Select the access group to add the user to:"));
  EXPECT_THAT(result.out, HasSubstr("kerrow-provision-access-group(g1) - first"));
  EXPECT_THAT(result.out, HasSubstr("kerrow-provision-access-group(g2) - second"));
  EXPECT_THAT(result.out, Not(HasSubstr("(g3)")));
  EXPECT_EQ(QueryOf(requests("GET", "/v1/policies").at(0)).at("access_group_id"), "g1");
  EXPECT_EQ(requests("PUT", "/v2/groups/g1/members").size(), 1u);
}

}  // namespace
}  // namespace kerrow_test
}  // namespace kerrow_e2e
