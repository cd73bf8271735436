// Unit tables of the kerrow plug-in: endpoint locator, status labels, memory and average texts, the
// output switch, the message fallback and the error values.
#include <ctime>
#include <map>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/jsonrec/codec.hpp"
#include "configuration/core_config/repository.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/cf/cf.hpp"
#include "plugins/kerrow/api/endpoints/endpoints.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/commands/permissions.hpp"
#include "plugins/kerrow/api/iam/iam.hpp"
#include "plugins/kerrow/commands/util/util.hpp"
#include "terminal/table.hpp"
#include "terminal/ui.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"
#include "support/fake_server.hpp"
#include "net/url/url.hpp"

namespace {

using kerrow::endpoints::replaceSubDomainAndForceSSL;

TEST(KerrowEndpoints, ReplaceSubDomainAndForceSSL) {
  const std::tuple<std::string, std::string> cases[] = {
      {"https://api.us-south.example.com", "https://resource-controller.us-south.example.com"},
      {"http://api.us-south.example.com:8443/base", "https://resource-controller.us-south.example.com:8443/base"},
      {"api.us-south.example.com", "https://resource-controller.us-south.example.com"},
      {"http://localhost:8080", "https://localhost:8080"},
      // An IP address has no first label: nothing is derived (no name of it is looked up).
      {"http://127.0.0.1:9", ""},
      {"10.0.0.1/v1", ""},
      {"https://[::1]:8443", ""},
  };
  // The input is streamed into the failure message, since the cases share one assertion and a
  // mismatch would otherwise not tell which row failed.
  for (const auto& [in, out] : cases) EXPECT_EQ(replaceSubDomainAndForceSSL(in, "resource-controller"), out) << in;
}

// The steps build on one another: each expectation holds for the cloud name, API endpoint and
// console endpoint set so far, so moving a setter changes what the later lines must return.
TEST(KerrowEndpoints, LocatorRules) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  // A non-empty endpoint variable from the developer's shell would win over the derived value. The
  // guards are held in a vector so that they last until the test ends; as loop locals they would
  // be gone before the first lookup.
  std::vector<std::unique_ptr<test_support::ScopedEnv>> unset;
  for (const char* name : {"IAM_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT", "CF_ENDPOINT", "CF_ADMIN_ENDPOINT",
                           "RESOURCE_CONTROLLER_ENDPOINT", "RESOURCE_MANAGER_ENDPOINT", "RESOURCE_CATALOG_ENDPOINT"}) {
    unset.push_back(std::make_unique<test_support::ScopedEnv>(name, std::nullopt));
  }
  // One locator serves the whole test, although the configuration and the environment change after
  // it is built. The expectations therefore also prove that values are read on each call and not
  // kept from construction.
  auto locator = kerrow::endpoints::NewEndpointLocator(context);
  // No API endpoint on another cloud: nothing derived.
  config->SetCloudName("dedicated");
  EXPECT_EQ(locator->ResourceControllerEndpoint(), "");
  EXPECT_EQ(locator->CFAdminEndpoint(), "");
  // On this cloud the API endpoint is the source: its first label "api" gives way to
  // "resource-manager" or "cf-admin", and the region part "eu-de.example.com" is kept.
  config->SetAPIEndpoint("https://api.eu-de.example.com");
  EXPECT_EQ(locator->ResourceManagerEndpoint(), "https://resource-manager.eu-de.example.com");
  EXPECT_EQ(locator->CFAdminEndpoint(), "https://cf-admin.eu-de.example.com");
  // The API endpoint with its eu-de region is still set here, yet the results have no region: for
  // this cloud name the hosts come from the cloud's own domain.
  config->SetCloudName("veltric");
  EXPECT_EQ(locator->ResourceManagerEndpoint(), "https://resource-manager.veltric.net");
  EXPECT_EQ(locator->AccountManagementEndpoint(), "https://accountmanagement.veltric.net");
  EXPECT_EQ(locator->CFAdminEndpoint(), "https://cf-admin.veltric.net");
  // A console endpoint changes the admin address alone: the leading "console" is replaced by
  // "admin.kerrowsvc", giving admin.kerrowsvc.cloud.talvane.com, which takes precedence over the
  // cf-admin host expected just before.
  config->SetConsoleEndpoint("https://console.cloud.talvane.com");
  EXPECT_EQ(locator->CFAdminEndpoint(), "https://admin.kerrowsvc.cloud.talvane.com");
  // Staging puts an extra "test" label into the admin host derived from the console, while the
  // catalog moves to the stage1 domain. The two services do not share one staging rule.
  config->SetCloudName("staging");
  EXPECT_EQ(locator->CFAdminEndpoint(), "https://admin.kerrowsvc.test.cloud.talvane.com");
  EXPECT_EQ(locator->ResourceCatalogEndpoint(), "https://resource-catalog.stage1.veltric.net");
  {
    // A variable that is set but empty counts as not set, so the derived address must still come
    // back.
    test_support::ScopedEnv empty("CF_ADMIN_ENDPOINT", "");
    EXPECT_EQ(locator->CFAdminEndpoint(), "https://admin.kerrowsvc.test.cloud.talvane.com");
  }
  // A non-empty variable is returned as it stands: http is not turned into https and the port
  // stays, unlike the derived endpoints. This is what lets tests point a service at a plain local
  // server.
  test_support::ScopedEnv set("CF_ADMIN_ENDPOINT", "http://127.0.0.1:7");
  EXPECT_EQ(locator->CFAdminEndpoint(), "http://127.0.0.1:7");
}

// Covers which base a client uses and how a path is joined to it. The inner scopes end each
// override before the next one starts, so the three states of the variable (unset, empty, set) do
// not overlap.
TEST(KerrowClient, KerrowEndpointCountsWhenNotEmpty) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  {
    test_support::ScopedEnv unset("KERROW_ENDPOINT", std::nullopt);
    // Joining also cleans the path: the double slash collapses, "x/.." cancels out and the
    // trailing slash goes, so "/v1//x/../y/" becomes "/v1/y".
    EXPECT_EQ(kerrow::api::NewClient("https://b.example", context)->URL("/v1//x/../y/"), "https://b.example/v1/y");
    // An empty path still yields the root slash after the host.
    EXPECT_EQ(kerrow::api::NewClient("https://b.example", context)->URL(""), "https://b.example/");
  }
  {
    test_support::ScopedEnv empty("KERROW_ENDPOINT", "");
    EXPECT_EQ(kerrow::api::NewClient("https://b.example", context)->URL("v1/x"), "https://b.example/v1/x");
  }
  test_support::ScopedEnv set("KERROW_ENDPOINT", "http://127.0.0.1:9");
  // The variable replaces the base passed by the caller, not merely a base that was left out.
  EXPECT_EQ(kerrow::api::NewClient("https://b.example", context)->URL("v1/x"), "http://127.0.0.1:9/v1/x");
  // With an empty base the path comes back untouched. The variable is not applied although it is
  // still set, and the double slash is not cleaned either.
  EXPECT_EQ(kerrow::api::NewClient("", context)->URL("v1//x"), "v1//x");
  // The expected text ends in the platform name, so this assertion holds on Linux.
  EXPECT_EQ(kerrow::api::UserAgent(), "kerrow CLI plugin v 0.1.0 /linux");
}

// The label depends on state and type together, both compared with case. "succeeded" gives "Ready"
// for the non-delete types tried, even an empty one. Under "in progress" and "failed" an unknown
// type such as "restage" gives an empty label. For "create" a state outside the known ones is
// appended to "Provision ", so "" leaves a trailing blank and "Succeeded" gives "Provision
// Succeeded".
TEST(KerrowCommands, StatusLabels) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"succeeded", "delete", "Deleted"},       {"succeeded", "create", "Ready"},
      {"succeeded", "", "Ready"},               {"in progress", "delete", "Deleting"},
      {"in progress", "update", "Updating"},    {"in progress", "update-cells", "Updating"},
      {"in progress", "scale-up", "Scaling up"}, {"in progress", "scale-down", "Scaling down"},
      {"in progress", "create", "Provisioning"}, {"in progress", "restage", ""},
      {"failed", "delete", "Deletion failed"},  {"failed", "update-cells", "Update failed"},
      {"failed", "scale-up", "Scale up failed"}, {"failed", "scale-down", "Scale down failed"},
      {"failed", "create", "Provision failed"}, {"", "create", "Provision "},
      {"failed", "restage", ""},                {"Succeeded", "create", "Provision Succeeded"},
  };
  for (const auto& [state, type, label] : cases) {
    kerrow::models::LastOperation operation;
    operation.State = state;
    operation.Type = type;
    EXPECT_EQ(kerrow::commands::statusLabel(operation), label) << state << "/" << type;
  }
}

// The memory arguments are used and total amounts in megabytes: 2048 of 8192 is a quarter, shown
// as 2.0 of 8.0GB after dividing by 1024. A zero total has no percentage, so "N/A" takes its place
// while the sizes are still printed.
TEST(KerrowCommands, MemoryAndAverageTexts) {
  EXPECT_EQ(kerrow::commands::memoryUsageText(2048, 8192), "25.0% (2.0/8.0GB)");
  EXPECT_EQ(kerrow::commands::memoryUsageText(0, 0), "N/A (0.0/0.0GB)");
  EXPECT_EQ(kerrow::commands::memoryUsageText(1024, 3072), "33.3% (1.0/3.0GB)");
  // An empty list has no mean, so the text is "N/A" rather than a division by zero. For 10, 20 and
  // 40 the sum 70 over 3 is 23.33, shown with one decimal.
  EXPECT_EQ(kerrow::commands::averageText({}), "N/A");
  EXPECT_EQ(kerrow::commands::averageText({10, 20, 40}), "23.3%");
  // The switch compares the whole word without regard to case: "Json" counts, "jsonx" does not,
  // and neither does an empty option.
  for (const char* yes : {"json", "JSON", "Json"}) EXPECT_TRUE(kerrow::commands::isJSONOutput(yes)) << yes;
  for (const char* no : {"", "yaml", "jsonx"}) EXPECT_FALSE(kerrow::commands::isJSONOutput(no)) << no;
}

TEST(KerrowMessages, MissingIdsAreFilledInEnglish) {
  // An id without a catalogue text serves as its own English text, with its {{.Name}} placeholders
  // filled from the map. Numbers are accepted as values too, as with Upper = 3.
  EXPECT_EQ(kerrow::i18n::T("Incorrect Usage."), "Incorrect Usage.");
  EXPECT_EQ(kerrow::i18n::T("Not in {{.Where}}", text::Map{{"Where", "the catalogue"}}), "Not in the catalogue");
  EXPECT_EQ(kerrow::i18n::T("Enter a number [1..{{.Upper}}]:", text::Map{{"Upper", 3}}), "Enter a number [1..3]:");
  // This id does have a text of its own, and that text is shorter than the id: "all the necessary"
  // is gone from the result. Code that compares output must expect the translated text, not the
  // id.
  EXPECT_EQ(kerrow::i18n::T("{{.UserName}} does not have all the necessary permissions to create a Kerrow instance",
                            text::Map{{"UserName", "u"}}),
            "u does not have permissions to create a Kerrow instance");
  EXPECT_EQ(kerrow::errors::ErrInvalidUsage().Text(), "Invalid usage");
  // Comparing addresses proves that each call hands out the same object, so the error has one
  // stable identity in the process.
  EXPECT_EQ(&kerrow::errors::ErrInvalidUsage(), &kerrow::errors::ErrInvalidUsage());
}

TEST(KerrowCommands, RecordsAndMetadata) {
  auto commands = kerrow::commands::getCommands();
  // Must be an ASSERT: the test indexes entries 0 and 11 below, and going on with a shorter list
  // would read out of range.
  ASSERT_EQ(commands.size(), 12u);
  const auto cpg = commands[0]->GetMetadata();
  EXPECT_EQ(cpg.Name, "create-permission-get");
  EXPECT_EQ(cpg.Aliases, std::vector<std::string>{"cpg"});
  // The usage text keeps the ${BINARY_NAME} placeholder unexpanded at this level. Checking just
  // the ending leaves the wording before "PostgreSQL" free to change.
  EXPECT_THAT(cpg.Usage, ::testing::EndsWith(
                             "PostgreSQL\n\n${BINARY_NAME} create-permission-get USER_NAME [-ag, --access-group "
                             "GROUP_NAME] [--output FORMAT]"));
  // Together with the check on entry 0 this pins the order of the list at both ends, not just its
  // length.
  EXPECT_EQ(commands[11]->GetMetadata().Name, "scale-status");
}

}  // namespace

namespace {

// An admin repository over fixed answers; each ListInstances call takes the next answer.
class fakeAdmin : public kerrow::api::CFAdminRepository {
 public:
  // Answers in call order; the last one repeats once the list is used up. A test must supply at
  // least one before ListInstances runs: with an empty vector the index is still 0 and at()
  // throws.
  std::vector<errs::Result<std::vector<kerrow::models::EnvInfo>>> lists;
  std::vector<std::string> nodeStates;
  // The counters go up on every call, also when the last answer is repeated, so a test can tell
  // how often the code under test asked.
  size_t listCalls = 0, nodeCalls = 0;
  errs::Result<std::vector<kerrow::models::EnvInfo>> ListInstances() override {
    // The post-increment picks the answer for this call and counts it in one step. With three
    // answers, calls one to four take indexes 0, 1, 2 and 2.
    return lists.at(std::min(listCalls++, lists.size() - 1));
  }
  // This and the other plain overrides ignore their arguments, return a default-constructed result
  // and record nothing, so a test cannot learn from the fake whether they were called.
  errs::Result<kerrow::models::KerrowInstanceStats> GetKerrowInstanceStats(const std::string&) override { return {}; }
  errs::Result<kerrow::models::AppContext> GetEnvironmentContext(const std::string&) override { return {}; }
  errs::Result<kerrow::models::Cells> GetCells(const std::string&) override { return {}; }
  errs::Result<kerrow::models::NodesStatus> GetNodesStatus(const std::string&) override {
    kerrow::models::NodesStatus status;
    status.NodesState = nodeStates.at(std::min(nodeCalls++, nodeStates.size() - 1));
    return status;
  }
  errs::Result<> AddCells(const std::string&, const std::string&, int64_t, const std::string&,
                          const std::string&) override {
    return {};
  }
  errs::Result<> DeleteCells(const std::string&, const std::string&, int64_t, const std::string&,
                             const std::string&) override {
    return {};
  }
  errs::Result<kerrow::models::Entry> GetServiceInformation() override { return {}; }
  errs::Result<std::vector<kerrow::models::Location>> GetLocations(const std::string&, const std::string&) override {
    return {};
  }
  errs::Result<std::vector<kerrow::models::VLAN>> GetVlans(const std::string&, const kerrow::models::AuthBody&) override {
    return {};
  }
  errs::Result<> Provision(const kerrow::models::ProvisionBody&) override { return {}; }
  errs::Result<kerrow::api::PermissionsResponse> GetServicePermissions(
      const std::string&, const std::string&, const std::vector<kerrow::api::ServicePermissions>&) override {
    return {};
  }
  errs::Result<kerrow::api::ServicesResponse> GetServices(const std::string&, const std::string&) override { return {}; }
  errs::Result<kerrow::api::AliasCreateResponse> CreateServiceAlias(const std::string&, const std::string&,
                                                                    const std::string&, const std::string&,
                                                                    const std::string&) override {
    return {};
  }
};

// Builds an environment whose last operation is a "create". CFAPIEndpoint is left empty, and a
// test that needs a target to match must set it itself.
kerrow::models::EnvInfo env(const std::string& id, const std::string& state) {
  kerrow::models::EnvInfo e;
  e.InstanceID = id;
  e.CFName = "name-" + id;
  e.LastOperation.State = state;
  e.LastOperation.Type = "create";
  return e;
}

// Replaces the process-wide sleeper with one that records the requested waits and returns at once,
// so polling tests run without delay. The previous sleeper is put back on destruction; otherwise
// later tests would call into a dead object.
struct sleeperSpy {
  std::vector<std::chrono::seconds> waits;
  // The member initializer runs before the constructor body, so this copy is taken while the
  // earlier sleeper is still installed.
  kerrow::commands::util::Sleeper saved = kerrow::commands::util::sleeper();
  sleeperSpy() {
    // The lambda captures this object's address, so the spy has to stay in place for as long as
    // its sleeper is installed.
    kerrow::commands::util::sleeper() = [this](std::chrono::seconds d) { waits.push_back(d); };
  }
  ~sleeperSpy() { kerrow::commands::util::sleeper() = saved; }
};

// The whole text must be an optional sign followed by decimal digits. Leading zeros do not mean
// octal ("007" is 7), and a lone sign, a trailing blank, a hex prefix or a stray byte gives no
// value. Twenty nines exceed the int64_t range and are refused rather than clamped.
TEST(KerrowCommands, CellCountIsASignedDecimal) {
  const std::pair<std::string, std::optional<int64_t>> cases[] = {
      {"4", 4},           {"+4", 4},           {"-2", -2},          {"0", 0},
      {"007", 7},         {"", std::nullopt},  {"+", std::nullopt}, {"0x2", std::nullopt},
      {"2 ", std::nullopt}, {"two", std::nullopt}, {"99999999999999999999", std::nullopt},
      {"\xff", std::nullopt},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(kerrow::commands::parseCellCount(in), out) << in;
}

TEST(KerrowCommands, CreateStatusPollingIsALoop) {
  sleeperSpy spy;
  fakeAdmin admin;
  // Two unfinished answers followed by a finished one: the loop has to list three times and leave
  // on the third.
  admin.lists = {std::vector{env("e1", "in progress")}, std::vector{env("e1", "in progress")},
                 std::vector{env("e1", "succeeded")}};
  std::ostringstream out;
  terminal::PrintableTable table(out, {"Name", "Action", "State", "Description", "Time"});
  auto ui = terminal::NewStdUI();
  kerrow::commands::PollStatus(*ui, table, admin, "e1", false);
  EXPECT_EQ(admin.listCalls, 3u);
  // There is one wait of 120 seconds between two listings and none after the final state is seen,
  // hence two waits for three calls.
  EXPECT_EQ(spy.waits, (std::vector<std::chrono::seconds>{std::chrono::seconds(120), std::chrono::seconds(120)}));
  // A deleted environment ends the polling quietly.
  fakeAdmin gone;
  // One answer that is an empty list, which is different from no answers at all: the fake needs an
  // entry to return.
  gone.lists = {std::vector<kerrow::models::EnvInfo>{}};
  kerrow::commands::PollStatus(*ui, table, gone, "e1", false);
  EXPECT_EQ(gone.listCalls, 1u);
  // The spy is shared with the first poll, so a count still at 2 means that the second poll did
  // not wait at all.
  EXPECT_EQ(spy.waits.size(), 2u);
}

// The same instant, noon UTC on 1 March 2020, is formatted in two zones. The hour follows the
// zone, while the "-00:00" suffix stays the same in both, and the text carries its own line break.
TEST(KerrowCommands, StatusTimeInTheMachinesZone) {
  {
    test_support::ScopedEnv tz("TZ", "UTC");
    // Changing the variable is not enough: the C library keeps the zone it has already read, and
    // tzset makes it read TZ again before the conversion.
    tzset();
    EXPECT_EQ(kerrow::commands::statusTimeText(1583064000), "2020-03-01T12:00:00-00:00\n");
  }
  {
    // POSIX zone names of this form have the sign reversed: Etc/GMT-1 lies one hour ahead of UTC,
    // so 12:00 becomes 13:00.
    test_support::ScopedEnv tz("TZ", "Etc/GMT-1");
    tzset();
    EXPECT_EQ(kerrow::commands::statusTimeText(1583064000), "2020-03-01T13:00:00-00:00\n");
  }
  // Runs after the scoped TZ has ended, so the C library's cached zone does not stay at Etc/GMT-1
  // for the tests that follow.
  tzset();
}

TEST(KerrowUtil, CurrentKerrowMatchesTheTargetExactly) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  fakeAdmin admin;
  auto a = env("a", "succeeded");
  a.CFAPIEndpoint = "https://api.x";
  auto b = env("b", "succeeded");
  b.CFAPIEndpoint = "https://api.x";
  auto bare = env("bare", "succeeded");
  // All three are listed although none may be chosen: "bare" has an empty endpoint that would
  // equal an empty target, and "a" and "b" share one endpoint.
  admin.lists = {std::vector{bare, a, b}};
  // No target: no environment, also not the one without an endpoint.
  auto found = kerrow::commands::util::GetCurrentKerrow(admin, *context);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), kerrow::errors::ErrTargetedKerrowInfo());
  // The refusal comes before the repository is asked: without a target no listing could help, so
  // no request is spent on it.
  EXPECT_EQ(admin.listCalls, 0u);
}

// Unlike the cell count, this parser takes the base from the prefix: 0x or 0X is hexadecimal, 0b
// binary, and 0o or a bare leading zero octal. So "010" is 8, while "09" fails because 9 is no
// octal digit. A prefix without digits, an exponent, a doubled sign and a value beyond int64_t
// give no value.
TEST(KerrowCommands, NumberLiterals) {
  const std::pair<std::string, std::optional<int64_t>> cases[] = {
      {"5", 5},       {"0x10", 16},   {"0X1f", 31},          {"010", 8},           {"0o17", 15},
      {"0b101", 5},   {"0", 0},       {"-3", -3},            {"+7", 7},            {"abc", std::nullopt},
      {"", std::nullopt}, {"0x", std::nullopt}, {"09", std::nullopt}, {"1e3", std::nullopt},
      {"--1", std::nullopt}, {"99999999999999999999", std::nullopt}, {"\xc3\xa9", std::nullopt},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(kerrow::commands::parseNumberLiteral(in), out) << in;
}

TEST(KerrowCommands, VLANPairing) {
  using kerrow::models::VLAN;
  // Sets just the three fields that the pairing cases vary; the router name decides which VLANs
  // belong together.
  auto vlan = [](std::string id, std::string type, std::string router) {
    VLAN v;
    v.ID = std::move(id);
    v.Type = std::move(type);
    v.Properties.PrimaryRouter = std::move(router);
    return v;
  };
  // Router names of a matching pair differ in their first letter, b or f. Dropping it leaves a
  // common key: "bcr01a" and "fcr01a" both become "cr01a".
  EXPECT_EQ(kerrow::commands::trimLeftChar("bcr01a.dal10"), "cr01a.dal10");
  // One character is removed, not one byte: the accented letter takes two bytes in UTF-8, and
  // cutting after the first would leave a broken sequence.
  EXPECT_EQ(kerrow::commands::trimLeftChar("\xc3\xa9x"), "x");
  EXPECT_EQ(kerrow::commands::trimLeftChar("f"), "");
  EXPECT_EQ(kerrow::commands::trimLeftChar(""), "");
  const std::pair<std::string, std::string> none;
  // A private VLAN without a public one is no pair, so both ids come back empty.
  EXPECT_EQ(kerrow::commands::vlanPair({vlan("p1", "private", "bcr01a")}), none);
  // Both kinds are present, but the keys "cr02a" and "cr01a" differ, and VLANs on different
  // routers are not combined.
  EXPECT_EQ(kerrow::commands::vlanPair({vlan("u1", "public", "fcr01a"), vlan("p1", "private", "bcr02a")}), none);
  // The result holds the private id first, then the public one. p1 and p2 both share the key
  // "cr01a" with u1, and the later p2 is taken; u2 has the key "cr02a" and finds no partner.
  EXPECT_EQ(kerrow::commands::vlanPair({vlan("p1", "private", "bcr01a"), vlan("u1", "public", "fcr01a"),
                                        vlan("u2", "public", "fcr02a"), vlan("p2", "private", "bcr01a")}),
            (std::pair<std::string, std::string>{"p2", "u1"}));
}

TEST(KerrowAPI, DisplayNameOfADatacenter) {
  kerrow::models::Entry entry;
  // Builds a datacenter node with one display name per language. The test leaves languages out on
  // purpose to reach the lookups that find nothing.
  auto dc = [](std::string id, std::map<std::string, std::string> names) {
    kerrow::models::Entry node;
    node.Kind = "dc";
    node.ID = std::move(id);
    for (auto& [lang, name] : names) node.OverviewUI[lang].DisplayName = name;
    return node;
  };
  kerrow::models::Entry geo;
  geo.Kind = "region";
  // Two nodes carry the same id, and the first has just a German name. The English lookup has to
  // go past it to the second node instead of stopping at the first matching id.
  geo.Children = std::vector{dc("dal10", {{"de", "Dallas 10 (de)"}}), dc("dal10", {{"en", "Dallas 10"}})};
  entry.Geos = std::vector{geo};
  EXPECT_EQ(kerrow::api::getDisplayNameForDC("en", entry, "dal10"), "Dallas 10");
  // The id is known but no node has a French name, and the answer is empty: there is no fallback
  // to English. An unknown id gives the same empty text, so a caller cannot tell the two apart.
  EXPECT_EQ(kerrow::api::getDisplayNameForDC("fr", entry, "dal10"), "");
  EXPECT_EQ(kerrow::api::getDisplayNameForDC("en", entry, "wdc04"), "");
}

TEST(KerrowModels, ToModelTakesTheFirstUAALinkage) {
  kerrow::models::V1AccountUserResource resource;
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"metadata":{"guid":"g","identity":{"id":"IBMid-1"},
      "linkages":[{"origin":"IMS","id":"i"},{"origin":"uaa","id":"lower"},{"origin":"UAA","id":"u1"},
                  {"origin":"UAA","id":"u2"}]},
      "entity":{"account_id":"a","first_name":"F","last_name":"L","state":"ACTIVE","email":"e@x",
                "phonenumber":"1","role":"MEMBER","photo":"p"}})",
                                 resource));
  // The origin is compared with case, so the "IMS" and "uaa" entries are passed over, and the
  // first of the two "UAA" entries supplies the id.
  auto user = resource.ToModel();
  EXPECT_EQ(user.UaaGuid, "u1");
  // The user id is filled from the email address. The record's guid goes into Id, and the
  // identity's id becomes the unique id, so the three must not be swapped.
  EXPECT_EQ(user.UserId, "e@x");
  EXPECT_EQ(user.Id, "g");
  EXPECT_EQ(user.TalvaneUniqueId, "IBMid-1");
  EXPECT_EQ(user.Phonenumber, "1");
  EXPECT_EQ(user.AccountId, "a");
  EXPECT_EQ(user.InvitedOn, "");
  // Without linkages the conversion still succeeds: just the UAA id is empty and the other fields
  // are filled as before.
  resource.Metadata.Linkages.clear();
  user = resource.ToModel();
  EXPECT_EQ(user.UaaGuid, "");
  EXPECT_EQ(user.Email, "e@x");
  EXPECT_EQ((kerrow::models::OrganizationID{"us-south", "g"}.String()), "us-south:g");
  // An empty environment still writes its last operation, and leaves out an empty crn.
  const auto written = jsonrec::Marshal(kerrow::models::EnvInfo{});
  EXPECT_THAT(written, ::testing::HasSubstr("\"last_operation\":{"));
  EXPECT_THAT(written, ::testing::Not(::testing::HasSubstr("\"crn\"")));
}

TEST(KerrowModels, CellIsANodeWithItsCellName) {
  // A cell reads and writes every key of a node, in the node's order, then its own "cell_name".
  const std::string all =
      R"({"privateVlan":"pv","publicVlan":"uv","privateIP":"10.0.0.1","publicIP":"1.2.3.4","machineType":"m",)"
      R"("location":"dal10","id":"c1","state":"normal","status":"Ready","errorMessage":"e","isolation":"public",)"
      R"("kubeVersion":"1.2","targetVersion":"1.3","reasonForDelete":"r","versionEOS":"v","masterVersionEOS":"mv",)"
      R"("trustedStatus":"t","kerrow_version":"k1","kerrow_target_version":"k2",)"
      R"("last_operation":{"state":"succeeded","description":"d","component":"c","type":"create","status":"s"},)"
      R"("type":"worker","node_name":"n1","cell_name":"cell-1"})";
  kerrow::models::Cells page;
  // The same text is embedded in a page, so the cell is read through the list type and not alone.
  // The ASSERT on the size then guards the access to element 0.
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"page":1,"limit":2,"total_count":1,"total_pages":1,"resources":[)" + all + "]}", page));
  ASSERT_EQ(page.Resources.size(), 1u);
  // Comparing whole strings checks key order as well as values: a field moved in the record
  // description would fail here although the JSON means the same.
  EXPECT_EQ(jsonrec::Marshal(page.Resources[0]), all);
  // Empty fields of a cell are left out, with the last operation and its type as the exception:
  // they are written even when empty.
  EXPECT_EQ(jsonrec::Marshal(kerrow::models::Cell{}), R"({"last_operation":{"type":""}})");
  kerrow::models::NodesStatus status;
  status.FailedCells.push_back(page.Resources[0]);
  // The status record behaves the other way round from a cell: its empty texts and the zero count
  // are written out. The failed cell inside it keeps the exact text it was read from.
  EXPECT_EQ(jsonrec::Marshal(status), R"({"nodes_state":"","nodes_type":"","cells":0,"kerrow_target_version":"",)"
                                       R"("kerrow_version":"","failed_cells":[)" + all + "]}");
}

// The query is text with a fixed layout: one key per line, and objects joined by a comma and a
// line break. An empty list is a bare "[]" without line breaks. Values are escaped as JSON, so the
// quote in the first id arrives as \" and cannot end the string early.
TEST(KerrowAPI, PermissionQueryText) {
  EXPECT_EQ(kerrow::api::permissionsQueryText({}), "[]");
  EXPECT_EQ(kerrow::api::permissionsQueryText({{"kerrowsvc", "rg1", "instance.create", "IBMid-\"1"},
                                               {"cos", "rg1", "object.delete", "i2"}}),
            "[\n{\n\"service_name\": \"kerrowsvc\",\n\"rg_id\": \"rg1\",\n\"action\": \"instance.create\",\n"
            "\"iam_id\": \"IBMid-\\\"1\"\n},\n{\n\"service_name\": \"cos\",\n\"rg_id\": \"rg1\",\n"
            "\"action\": \"object.delete\",\n\"iam_id\": \"i2\"\n}\n]");
}

// Empty fields are skipped and the rest are joined by " AND " in the fixed order active, label,
// provider, broker. The "q=" prefix appears only when there is a condition, so an empty query adds
// nothing to the address. The blanks are not yet encoded at this stage.
TEST(KerrowCF, ServiceQueryText) {
  struct Case {
    std::string active, label, provider, broker, want;
  };
  const Case cases[] = {
      {"", "x", "", "", "q=label:x"},
      {"true", "", "p", "", "q=active:true AND provider:p"},
      {"", "", "p", "b", "q=provider:p AND service_broker_guid:b"},
      {"false", "l", "p", "b", "q=active:false AND label:l AND provider:p AND service_broker_guid:b"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    kerrow::cf::ListServiceQuery query;
    query.Active = c.active;
    query.Label = c.label;
    query.Provider = c.provider;
    query.ServiceBrokerGUID = c.broker;
    EXPECT_EQ(query.ToQueryParam(), c.want) << c.want;
  }
}

// The role name selects the last path segment, such as "OrgUser" for "users". The identifier is
// percent-encoded on the way in, so "s 1" becomes "s%201" and stays a single segment.
TEST(KerrowCF, RolePaths) {
  EXPECT_EQ(*kerrow::cf::orgRolePath("o1", "OrgUser"), "/v2/organizations/o1/users");
  EXPECT_EQ(*kerrow::cf::orgRolePath("o1", "BillingManager"), "/v2/organizations/o1/billing_managers");
  EXPECT_EQ(*kerrow::cf::spaceRolePath("s 1", "SpaceDeveloper"), "/v2/spaces/s%201/developers");
  // A role of the other kind is refused, and so is an identifier that would leave its segment.
  EXPECT_EQ(kerrow::cf::orgRolePath("o1", "SpaceDeveloper").error().Text(), "Unrecognized role: \"SpaceDeveloper\".");
  EXPECT_EQ(kerrow::cf::spaceRolePath("s1", "OrgUser").error().Text(), "Unrecognized role: \"OrgUser\".");
  EXPECT_FALSE(kerrow::cf::orgRolePath("..", "OrgUser"));
}

TEST(KerrowAPI, CatalogQueryAndFlattening) {
  using kerrow::api::ResourceCatalogQuery;
  // Keywords are joined by blanks in call order, and each setter returns the query so that calls
  // can be chained.
  EXPECT_EQ(ResourceCatalogQuery().Keyword("a").Keyword("b").String(), "a b");
  EXPECT_EQ(ResourceCatalogQuery().Filter("name", std::string("x")).String(), "name:x");
  // Keywords and filters share one text, with filters written as name:value and a boolean as a
  // word.
  EXPECT_EQ(ResourceCatalogQuery().Keyword("a").Filter("active", true).String(), "a active:true");
  // A second filter on the same name replaces the first instead of adding to it: 3 is gone and 4
  // remains.
  EXPECT_EQ(ResourceCatalogQuery().Filter("n", int64_t{3}).Filter("n", int64_t{4}).String(), "n:4");
  EXPECT_EQ(ResourceCatalogQuery().String(), "");

  // Children stays unset for a leaf instead of holding an empty list, as in a reply that has no
  // such key.
  auto entry = [](std::string id, std::vector<kerrow::models::Entry> children = {}) {
    kerrow::models::Entry e;
    e.ID = std::move(id);
    if (!children.empty()) e.Children = std::move(children);
    return e;
  };
  auto root = entry("r", {entry("c1", {entry("g1"), entry("g2")}), entry("c2", {entry("g3"), entry("g4")})});
  // The geo entry is there to show that flattening follows Children and not Geos: its id is absent
  // from the expected list.
  root.Geos = std::vector<kerrow::models::Entry>{entry("geo")};
  std::vector<std::string> ids;
  for (const auto& e : kerrow::api::flattenSearchResult({root, entry("leaf")})) ids.push_back(e.ID);
  // Just the leaves survive, in depth-first order: r, c1 and c2 have children and are dropped. A
  // top-level entry without children is itself a leaf and is kept.
  EXPECT_EQ(ids, (std::vector<std::string>{"g1", "g2", "g3", "g4", "leaf"}));
}

// A service is an alias by its label or by one of its tags, both compared with case. The tag has
// to match in full: "talvanecloud-platform-x" does not count. A single match among several tags is
// enough.
TEST(KerrowUtil, ServiceTypeAndSource) {
  struct Case {
    std::string label;
    std::vector<std::string> tags;
    std::string type;
  };
  const Case cases[] = {
      {"talvanecloud-cos", {}, "alias"},
      {"cos", {"a", "talvanecloud-platform"}, "alias"},
      {"Talvanecloud", {}, "local"},
      {"cos", {"talvanecloud-platform-x", "Talvanecloud-platform"}, "local"},
  };
  for (const auto& c : cases) {
    kerrow::resources::ServiceResource service;
    service.Entity.Label = c.label;
    service.Entity.Tags = c.tags;
    EXPECT_EQ(kerrow::commands::util::GetServiceType(service), c.type) << c.label;
    // The source text is expected to follow the type, so the two helpers must agree on the same
    // test for an alias.
    EXPECT_EQ(kerrow::commands::util::GetSource(service), c.type == "alias" ? "Talvane Catalog" : "Local Marketplace");
  }
}

namespace perm {

// Builds a policy from (resource type, resource) roles and from resource entries of (name, value)
// attributes. Pairs in vectors are used instead of maps because the cases need the same attribute
// twice in one entry and depend on the order of the entries.
kerrow::iam::AccountPolicy policy(std::vector<std::pair<std::string, std::string>> roles,
                                  std::vector<std::vector<std::pair<std::string, std::string>>> resources) {
  kerrow::iam::AccountPolicy p;
  for (const auto& [type, resource] : roles) {
    kerrow::models::Role role;
    role.ID.ResourceType = type;
    role.ID.Resource = resource;
    p.Roles.push_back(role);
  }
  for (const auto& entry : resources) {
    kerrow::models::PolicyAttributes attributes;
    for (const auto& [name, value] : entry) attributes.Attributes.push_back({name, value});
    p.Resources.push_back(attributes);
  }
  return p;
}

}  // namespace perm

// Platform roles include the weaker ones: Administrator also grants Editor and Viewer, and Editor
// grants Viewer. The service Manager stands apart and neither grants nor is granted by them.
TEST(KerrowPermissions, RolesInTheResourceGroup) {
  using namespace kerrow::commands;
  // The usual resource entry, with the service and the group "rg" that the checks ask for, so that
  // the first rows differ in their role alone.
  const std::vector<std::pair<std::string, std::string>> inGroup{{"serviceName", "kerrowsvc"}, {"resourceGroupId", "rg"}};
  struct Case {
    std::string name;
    kerrow::iam::AccountPolicy policy;
    bool admin, editor, viewer, manager;
  };
  // Role type and name must both match with case: "Manager" counts as a serviceRole but not as a
  // role, and "editor" counts as nothing. The group is looked for in the first resource entry,
  // where a second resourceGroupId value still matches. A group named in a later entry, an
  // account-wide policy or one without resources grants nothing, not even to an Administrator.
  const Case cases[] = {
      {"administrator", perm::policy({{"role", "Administrator"}}, {inGroup}), true, true, true, false},
      {"platform Manager", perm::policy({{"role", "Manager"}}, {inGroup}), false, false, false, false},
      {"service Manager", perm::policy({{"serviceRole", "Manager"}}, {inGroup}), false, false, false, true},
      {"lower-case editor", perm::policy({{"role", "editor"}}, {inGroup}), false, false, false, false},
      {"viewer", perm::policy({{"role", "Viewer"}}, {inGroup}), false, false, true, false},
      {"group given twice", perm::policy({{"role", "Editor"}}, {{{"resourceGroupId", "x"}, {"resourceGroupId", "rg"}}}),
       false, true, true, false},
      {"group in the second entry", perm::policy({{"role", "Editor"}}, {{{"serviceName", "s"}}, {{"resourceGroupId", "rg"}}}),
       false, false, false, false},
      {"whole account", perm::policy({{"role", "Administrator"}}, {{{"serviceName", "kerrowsvc"}}}), false, false, false,
       false},
      {"no resources", perm::policy({{"role", "Administrator"}}, {}), false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hasPermission(c.policy, "rg", AdministratorRole()), c.admin) << c.name;
    EXPECT_EQ(hasPermission(c.policy, "rg", EditorRole()), c.editor) << c.name;
    EXPECT_EQ(hasPermission(c.policy, "rg", ViewerRole()), c.viewer) << c.name;
    EXPECT_EQ(hasPermission(c.policy, "rg", ManagerServiceRole()), c.manager) << c.name;
  }
  kerrow::models::Role operatorRole = EditorRole();
  // The policy grants exactly the role that is asked for, yet the answer is no: a role name
  // outside the known ones is refused rather than compared for equality.
  operatorRole.ID.Resource = "Operator";
  EXPECT_FALSE(hasPermission(perm::policy({{"role", "Operator"}}, {inGroup}), "rg", operatorRole));
  // The resource type and the role name form the last two parts of the identifier, so "role" and
  // "serviceRole" keep platform and service roles distinct in text as well.
  EXPECT_EQ(AdministratorRole().ID.String(), "crn:v1:veltric:public:iam::::role:Administrator");
  EXPECT_EQ(ManagerServiceRole().ID.String(), "crn:v1:veltric:public:iam::::serviceRole:Manager");
  // The service name, too, is taken from the first resource entry alone. When that entry has no
  // serviceName the result is empty, even though the second entry has one.
  EXPECT_EQ(getServiceFromPolicy(perm::policy({}, {inGroup})), "kerrowsvc");
  EXPECT_EQ(getServiceFromPolicy(perm::policy({}, {{{"x", "y"}}, inGroup})), "");
  EXPECT_EQ(getServiceFromPolicy(perm::policy({}, {})), "");
}

TEST(KerrowPermissions, UserMissingError) {
  using kerrow::commands::isUserMissingError;
  using plugincommon::handleErrorResponse;
  // The reply's body code decides, whatever the blanks, also when the error is wrapped.
  EXPECT_TRUE(isUserMissingError(handleErrorResponse(400, R"({"code":1003,"message":"x"})")));
  EXPECT_TRUE(isUserMissingError(handleErrorResponse(400, R"({"code": 1003, "message": "x"})")));
  // Wrapping adds a prefix to the text, and the code is still found. The message holds no 1003
  // here, so the answer can come only from the typed error.
  EXPECT_TRUE(isUserMissingError(errs::Wrap("lookup: ", errs::Make<kerrow::api::APIError>(1003, "no such user"))));
  EXPECT_FALSE(isUserMissingError(errs::Make<kerrow::api::APIError>(1004, "other")));
  // A text that merely holds the code is another failure: a server fault quoting it, a plain message.
  EXPECT_FALSE(isUserMissingError(handleErrorResponse(500, R"({"message":"upstream answered {\"code\":1003}"})")));
  EXPECT_FALSE(isUserMissingError(handleErrorResponse(502, R"(<html>"code":1003</html>)")));
  // Here the text is a complete reply body with the right code, but the error carries no code of
  // its own, and its text is not parsed to find one.
  EXPECT_FALSE(isUserMissingError(errs::New(R"({"code":1003,"message":"x"})")));
  EXPECT_FALSE(isUserMissingError(errs::New("code 1003")));
}

// The body grows with the arguments: the user entry is there each time, organization roles need an
// organization, and a space sits inside its organization. Role names are checked only for the
// parts that are written.
TEST(KerrowAccount, InvitationBody) {
  using kerrow::api::inviteBody;
  const kerrow::models::OrganizationID org{"us-south", "o1"};
  const std::string member = R"({"users":[{"email":"a@b","account_role":"MEMBER"}]})";
  // Without an organization the given org and space roles are dropped without an error, and the
  // user is invited as a plain member.
  EXPECT_EQ(jsonrec::Dump(*inviteBody("a@b", {}, "OrgManager", "s1", "SpaceDeveloper")), member);
  // An empty space id means no space, so its unknown role "bogus" is not looked at. Plain
  // "OrgUser" membership adds just the "users" list.
  EXPECT_EQ(jsonrec::Dump(*inviteBody("a@b", org, "OrgUser", "", "bogus")),
            R"({"users":[{"email":"a@b","account_role":"MEMBER"}],"organization_roles":[{"id":"o1","region":"us-south","users":["a@b"]}]})");
  // Any further role comes on top of membership: the auditor is listed under "users" as well as
  // under "auditors".
  EXPECT_EQ(jsonrec::Dump((*inviteBody("a@b", org, "OrgAuditor", "s1", "SpaceDeveloper"))["organization_roles"][0]),
            R"({"id":"o1","region":"us-south","users":["a@b"],"auditors":["a@b"],"spaces":[{"id":"s1","developers":["a@b"]}]})");
  // Role names are compared with case. Once a space is given its role is required, so the empty
  // role in the next check is an error and not a default.
  EXPECT_EQ(inviteBody("a@b", org, "orgmanager", "", "").error().Text(), "Unrecognized org role 'orgmanager'.");
  EXPECT_EQ(inviteBody("a@b", org, "OrgUser", "s1", "").error().Text(), "Unrecognized space role ''.");
}

// The next-page link is cut down to its path and query; scheme, credentials, host and port are
// dropped. The client then adds its own base, so a link cannot send its requests to another
// server.
TEST(KerrowIAM, NextPageStaysOnTheClientsBase) {
  EXPECT_EQ(*kerrow::iam::nextPath("https://other.example.com/v2/groups?account_id=a&offset=50"),
            "/v2/groups?account_id=a&offset=50");
  EXPECT_EQ(*kerrow::iam::nextPath("https://u:p@other.example.com:8443/v2/groups"), "/v2/groups");
  // An empty link is a success with an empty path, the sign that there is no further page. A link
  // that cannot be parsed, such as one with an unclosed bracket, is an error instead.
  EXPECT_EQ(*kerrow::iam::nextPath(""), "");
  EXPECT_FALSE(kerrow::iam::nextPath("http://[::1"));
}

TEST(KerrowClient, CloudFoundryClientAndEnvironmentContext) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  // Set before the request because the call for the environment context has to pass this token on
  // in a header, which is checked below.
  config->SetIAMRefreshToken("rt-1");
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  {
    test_support::ScopedEnv unset("CF_ENDPOINT", std::nullopt);
    // The Cloud Foundry client joins and cleans paths like the other client, but its override is
    // CF_ENDPOINT, and a query after the path is left as it is.
    EXPECT_EQ(kerrow::cf::NewCFClient("https://api.cf.example", context)->URL("/v2//spaces/../orgs"),
              "https://api.cf.example/v2/orgs");
  }
  test_support::ScopedEnv set("CF_ENDPOINT", "http://127.0.0.1:9");
  EXPECT_EQ(kerrow::cf::NewCFClient("https://api.cf.example", context)->URL("v2/x?q=a"), "http://127.0.0.1:9/v2/x?q=a");
  EXPECT_EQ(kerrow::cf::NewCFClient("", context)->URL("v2//x"), "v2//x");

  test_support::FakeServer server;
  // The route is registered under the encoded path: the id "e 1" has to be sent as "e%201" to
  // reach it. The number inside "messages" must not make the reading of the reply fail.
  server.Route("GET", "/ui/v1/environments/e%201/app/context",
               test_support::Reply{200, {{"Content-Type", "application/json"}},
                                   R"({"cf_name":"one","state":"ready","can_create":true,"messages":[1]})"});
  test_support::ScopedEnv admin("CF_ADMIN_ENDPOINT", server.URL());
  // Unset because a value from the shell would replace the base of the admin client and lead the
  // request away from the local server.
  test_support::ScopedEnv kerrowEndpoint("KERROW_ENDPOINT", std::nullopt);
  auto appContext = kerrow::api::NewCFAdminRepository(context)->GetEnvironmentContext("e 1");
  ASSERT_TRUE(appContext) << appContext.error().Text();
  EXPECT_EQ(appContext->CFName, "one");
  EXPECT_EQ(appContext->State, "ready");
  EXPECT_TRUE(appContext->CanCreate);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("X-Auth-Refresh-Token"), "rt-1");
  // The id ".." would climb out of its path segment, so it is refused with an error instead of
  // being sent.
  EXPECT_FALSE(kerrow::api::NewCFAdminRepository(context)->GetEnvironmentContext(".."));
}

// The language is the part before the underscore, in lower case: "EN_us" gives "en". A language
// without translations, such as "sv", falls back to English, as does an empty locale.
TEST(KerrowCommands, LanguageOfALocale) {
  const std::pair<std::string, std::string> cases[] = {{"de_DE", "de"}, {"zh_Hant", "zh"}, {"pt_BR", "pt"}, {"fr", "fr"},
                                                       {"EN_us", "en"}, {"sv_SE", "en"},   {"", "en"},       {"ko_KR", "ko"}};
  for (const auto& [locale, language] : cases) EXPECT_EQ(kerrow::commands::getLanguage(locale), language) << locale;
}

TEST(KerrowAPI, CatalogAndResourceGroupRequests) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  test_support::FakeServer server;
  // One root with two branches of two leaves each: flattened this gives four entries, as a tree
  // one entry with two children, so the two result shapes cannot be confused.
  const std::string tree =
      R"({"resources":[{"id":"r","children":[{"id":"c1","children":[{"id":"g1"},{"id":"g2"}]},)"
      R"({"id":"c2","children":[{"id":"g3"},{"id":"g4"}]}]}]})";
  const test_support::Reply json{200, {{"Content-Type", "application/json"}}, tree};
  server.Route("GET", "/api/v1", json);
  server.Route("GET", "/api/v1/e", test_support::Reply{200, {{"Content-Type", "application/json"}}, R"({"id":"e"})"});
  server.Route("GET", "/v1/resource_groups",
               test_support::Reply{200, {{"Content-Type", "application/json"}},
                                   R"({"resources":[{"id":"1","name":"dev"},{"id":"2","name":"Dev"},{"id":"3","name":"dev"}]})"});
  test_support::ScopedEnv catalog("RESOURCE_CATALOG_ENDPOINT", server.URL());
  test_support::ScopedEnv manager("RESOURCE_MANAGER_ENDPOINT", server.URL());
  test_support::ScopedEnv kerrowEndpoint("KERROW_ENDPOINT", std::nullopt);
  auto repository = kerrow::api::NewResourceCatalogRepository(context);

  kerrow::api::ResourceCatalogSearchOption option;
  option.Query = kerrow::api::ResourceCatalogQuery().Keyword("a").Filter("kind", std::string("service"));
  // With true and false the request carries account=global and the four leaves come back. With
  // false and true, in the next search, there is no account and the root keeps its tree.
  auto flat = repository->Search(option, true, false);
  ASSERT_TRUE(flat) << flat.error().Text();
  EXPECT_EQ(flat->size(), 4u);
  EXPECT_EQ(flat->back().ID, "g4");
  auto raw = repository->Search(std::nullopt, false, true);
  ASSERT_TRUE(raw);
  ASSERT_EQ(raw->size(), 1u);
  EXPECT_EQ(raw->front().Children->size(), 2u);
  // An option with an empty query is not the same as no option: it sends "q" with an empty value,
  // whereas the search without an option left "q" out.
  option.Query = kerrow::api::ResourceCatalogQuery();
  ASSERT_TRUE(repository->Search(option, false, false));
  // A depth of -1 stands for no limit and is sent as "*". A plain Get of the same entry sends
  // depth 0.
  ASSERT_TRUE(repository->DrillDown("e", -1, false));
  ASSERT_TRUE(repository->DrillDown("e", 2, true));
  ASSERT_TRUE(repository->Get("e", false));

  // Decodes the i-th request's query into a map holding the first value of each key, so the
  // comparison depends neither on parameter order nor on escaping. Indexes count all requests
  // since the server started, so a call inserted above shifts the numbers below.
  auto query = [&](size_t i) {
    auto values = net::url::ParseQuery(server.Requests().at(i).Query);
    std::map<std::string, std::string> out;
    for (const auto& [key, list] : *values) out[key] = list.front();
    return out;
  };
  using Q = std::map<std::string, std::string>;
  EXPECT_EQ(query(0), (Q{{"account", "global"}, {"include", "*"}, {"q", "a kind:service"}}));
  EXPECT_EQ(query(1), (Q{{"include", "*"}}));
  EXPECT_EQ(query(2), (Q{{"include", "*"}, {"q", ""}}));
  EXPECT_EQ(query(3), (Q{{"depth", "*"}, {"include", "*"}}));
  EXPECT_EQ(query(4), (Q{{"account", "global"}, {"depth", "2"}, {"include", "*"}}));
  EXPECT_EQ(query(5), (Q{{"depth", "0"}, {"include", "*"}}));

  auto groups = kerrow::api::NewResourceGroupRepository(context);
  kerrow::api::ResourceGroupQuery defaults;
  defaults.Default = true;
  // The server is asked just for default=true, and the name is matched afterwards on the client
  // with case: "dev" keeps ids 1 and 3 and drops "Dev".
  auto found = groups->FindByName(defaults, "dev");
  ASSERT_TRUE(found) << found.error().Text();
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[1].ID, "3");
  EXPECT_EQ(query(6), (Q{{"default", "true"}}));
  // No match is a success with an empty list, not an error, so callers have to check for emptiness
  // themselves.
  auto none = groups->FindByName(std::nullopt, "DEV");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(KerrowIAM, GroupsMembersAndPolicies) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  test_support::FakeServer server;
  const std::vector<std::pair<std::string, std::string>> json{{"Content-Type", "application/json"}};
  // Answers as two pages, told apart by the offset in the query. The first page's link names a
  // foreign host on purpose: the walk succeeds only if the client drops that host and asks this
  // server again.
  server.Route("GET", "/v2/groups", [&](const test_support::RecordedRequest& r) {
    if (r.Query.find("offset=1") != std::string::npos) {
      return test_support::Reply{200, json, R"({"groups":[{"id":"g3","name":"a"}]})"};
    }
    return test_support::Reply{
        200, json,
        R"({"next":{"href":"https://elsewhere.example/v2/groups?account_id=acc&offset=1"},"groups":[{"id":"g1","name":"a"},{"id":"g2","name":"A"}]})"};
  });
  server.Route("HEAD", "/v2/groups/g1/members/yes", test_support::Reply{204, {}, ""});
  server.Route("HEAD", "/v2/groups/g1/members/no", test_support::Reply{404, {}, ""});
  server.Route("HEAD", "/v2/groups/g1/members/ok", test_support::Reply{200, {}, ""});
  server.Route("HEAD", "/v2/groups/g1/members/denied", test_support::Reply{403, {}, ""});
  server.Route("DELETE", "/v2/groups/g1", test_support::Reply{204, {}, ""});
  server.Route("PUT", "/v1/policies/p1", test_support::Reply{200, {{"Content-Type", "application/json"}, {"ETag", "v2"}}, R"({"id":"p1"})"});
  test_support::ScopedEnv iamEndpoint("IAM_ENDPOINT", server.URL());
  test_support::ScopedEnv kerrowEndpoint("KERROW_ENDPOINT", std::nullopt);

  auto groups = kerrow::iam::NewAccessGroupRepository(context);
  auto found = groups->FindByName("a", "acc");
  ASSERT_TRUE(found) << found.error().Text();
  // The name is matched with case over both pages: g1 and g3 are kept and "A" is dropped.
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[1].ID, "g3");
  EXPECT_EQ(server.Requests().at(1).Query, "account_id=acc&offset=1");  // on the client's own server
  ASSERT_TRUE(groups->Delete("g1", true));
  EXPECT_EQ(server.Requests().back().Query, "force=true");

  auto members = kerrow::iam::NewAccessGroupMemberRepository(context);
  // Membership is read from the status alone: 204 means yes and 404 means no. A 200 also counts as
  // no, and 403 is an error, so a refused check is not mistaken for a missing member.
  EXPECT_TRUE(*members->IsMemberOf("g1", "yes"));
  EXPECT_FALSE(*members->IsMemberOf("g1", "no"));
  EXPECT_FALSE(*members->IsMemberOf("g1", "ok"));
  EXPECT_FALSE(members->IsMemberOf("g1", "denied"));

  auto policies = kerrow::iam::NewAccountPolicyRepository(context);
  kerrow::iam::AccountPolicy policy;
  policy.ID = "p1";
  policy.Version = "v1";
  // The version for If-Match is the third argument. It is empty here, and the "v1" stored in the
  // policy is not used in its place.
  auto updated = policies->Update("p1", policy, "");
  ASSERT_TRUE(updated) << updated.error().Text();
  // The reply body holds just the id, so "v2" can come only from the ETag header.
  EXPECT_EQ(updated->Version, "v2");
  const auto put = server.Requests().back();
  EXPECT_EQ(put.Header("If-Match"), "");
  // The id and version are not part of the body, since the id is already in the path. Empty lists
  // are written as [] rather than left out.
  EXPECT_EQ(put.Body, R"({"roles":[],"resources":[],"subjects":[]})");
}

TEST(KerrowCF, OrgAndSpaceRequests) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  test_support::FakeServer server;
  const std::vector<std::pair<std::string, std::string>> json{{"Content-Type", "application/json"}};
  const test_support::Reply resource{200, json, R"({"metadata":{"guid":"x"},"entity":{}})"};
  for (const char* path : {"/v2/organizations/o1/users", "/v2/organizations/o1/auditors/u1", "/v2/spaces/s1/developers/u1"}) {
    server.Route("PUT", path, resource);
  }
  // A success status with an empty body, which the call below has to report as an error because it
  // expects a resource to read.
  server.Route("PUT", "/v2/spaces/s1/managers", test_support::Reply{201, {}, ""});
  // Captured by reference in the handler, so switching it later makes the second page fail without
  // registering the route again.
  bool failSecond = false;
  server.Route("GET", "/v2/organizations/o1/users", [&](const test_support::RecordedRequest& r) {
    if (r.Query == "page=2") {
      if (failSecond) return test_support::Reply{500, json, R"({"code":10001,"description":"x"})"};
      return test_support::Reply{200, json, R"({"resources":[{"metadata":{"guid":"u2"},"entity":{"admin":true,"active":false}}]})"};
    }
    return test_support::Reply{200, json,
                               R"({"next_url":"/v2/organizations/o1/users?page=2","resources":[{"metadata":{"guid":"u1"},"entity":{"username":"a"}}]})"};
  });
  test_support::ScopedEnv cfEndpoint("CF_ENDPOINT", server.URL());
  // CF_ENDPOINT is the base URL of both repositories.
  auto orgs = kerrow::cf::NewOrgRepository(context);
  auto spaces = kerrow::cf::NewSpaceRepository(context);

  // Adding by user name puts the name in the body and leaves the path at the collection. The
  // region goes into the query, where its blank is encoded as a plus sign.
  ASSERT_TRUE(orgs->AddUserByUserName("o1", "jdoe", "us south"));
  auto request = server.Requests().back();
  EXPECT_EQ(request.Query, "region=us+south");
  EXPECT_EQ(request.Body, R"({"username":"jdoe"})");
  // Adding by id puts the user into the path and sends no body. For an organization role the
  // region is not sent either, although it is passed; the space call that follows does send it.
  ASSERT_TRUE(orgs->AddAuditorByID("o1", "u1", "us-south"));
  request = server.Requests().back();
  EXPECT_EQ(request.Query, "");
  EXPECT_EQ(request.Body, "");
  ASSERT_TRUE(spaces->AddDeveloperByID("s1", "u1", "us-south"));
  EXPECT_EQ(server.Requests().back().Query, "region=us-south");
  EXPECT_EQ(spaces->AddManagerByUserName("s1", "jdoe", "r").error().Text(), "empty response body");

  auto users = orgs->OrgUsers("o1");
  ASSERT_TRUE(users) << users.error().Text();
  ASSERT_EQ(users->size(), 2u);
  EXPECT_EQ((*users)[0].Username, "a");
  EXPECT_TRUE((*users)[1].IsAdmin);
  EXPECT_FALSE((*users)[1].IsActive);
  // The first page still succeeds, but its user is not handed out: a failing page makes the whole
  // listing an error. The text shows the code, and the reply's "description" does not appear in
  // it.
  failSecond = true;
  users = orgs->OrgUsers("o1");
  ASSERT_FALSE(users);
  EXPECT_EQ(users.error().Text(), "[10001] ");
}

TEST(KerrowCF, PagesReadAsTheCloudControllerHandlerReadsThem) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  test_support::FakeServer server;
  const std::vector<std::pair<std::string, std::string>> json{{"Content-Type", "application/json"}};
  // Keyed by the raw query string, so one route serves the first page under "" as well as the
  // faulty pages. An unexpected query makes at() throw instead of passing unnoticed.
  const std::map<std::string, std::string> pages = {
      {"", R"({"resources":null,"next_url":"/v2/x?page=2"})"},  // null: no items, the walk goes on
      {"page=2", R"({"resources":[{"n":1}],"next_url":null})"},
      {"none", R"({"next_url":"/v2/x?page=2"})"},
      {"text", "not json"},
  };
  server.Route("GET", "/v2/x", [&](const test_support::RecordedRequest& r) {
    return test_support::Reply{200, json, pages.at(r.Query)};
  });
  // Here the base is handed to the client directly, so the variable has to be out of the way;
  // otherwise it would replace the server's address.
  test_support::ScopedEnv cfEndpoint("CF_ENDPOINT", std::nullopt);
  auto client = kerrow::cf::NewCFClient(server.URL(), context);
  std::vector<std::string> items;
  // Stores each item as text in the order in which the pages deliver it, which makes the walk easy
  // to compare.
  const auto collect = [&items](const jsonrec::Json& item) -> errs::Result<bool> {
    items.push_back(jsonrec::Dump(item));
    return true;
  };
  // Two requests for one item: the null list on the first page adds nothing, but its next_url is
  // still followed, and the null next_url on the second page ends the walk.
  ASSERT_TRUE(kerrow::cf::GetCCPaginated(*client, "/v2/x", collect));
  EXPECT_EQ(items, (std::vector<std::string>{R"({"n":1})"}));
  EXPECT_EQ(server.Requests().size(), 2u);

  // A page without "resources" is the reader's error for empty input; a body that is not JSON, the reader's
  // own error, unwrapped.
  auto missing = kerrow::cf::GetCCPaginated(*client, "/v2/x?none", collect);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Error parsing JSON: unexpected end of JSON input");
  auto text = kerrow::cf::GetCCPaginated(*client, "/v2/x?text", collect);
  ASSERT_FALSE(text);
  // The expected text is taken from the parser itself, so the test checks that the error is passed
  // through unchanged and does not depend on the parser's wording.
  EXPECT_EQ(text.error().Text(), jsonrec::Parse("not json").error().Text());
}

TEST(KerrowAccount, UserLookUp) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/kerrow"), config);
  test_support::FakeServer server;
  const std::vector<std::pair<std::string, std::string>> json{{"Content-Type", "application/json"}};
  // The query selects the case. Any other user id falls through to the 500 reply, which the last
  // assertion uses.
  server.Route("GET", "/v1/accounts/a1/users", [&](const test_support::RecordedRequest& r) {
    if (r.Query == "user_id=two") {
      return test_support::Reply{200, json,
                                 R"({"resources":[{"entity":{"email":"first@x"}},{"entity":{"email":"second@x"}}]})"};
    }
    if (r.Query == "user_id=none") return test_support::Reply{200, json, R"({"resources":[]})"};
    if (r.Query == "user_id=gone") return test_support::Reply{404, json, R"({"code":404,"message":"no"})"};
    return test_support::Reply{500, json, R"({"code":500,"message":"boom"})"};
  });
  test_support::ScopedEnv account("ACCOUNT_MANAGEMENT_ENDPOINT", server.URL());
  test_support::ScopedEnv kerrowEndpoint("KERROW_ENDPOINT", std::nullopt);
  auto repository = kerrow::api::NewAccountRepository(context);
  auto two = repository->FindAccountUserByUserId("a1", "two");
  // There are two levels to check: the outer result says whether the lookup worked, the inner one
  // whether a user was found. If the server returns several users, the first is taken.
  ASSERT_TRUE(two && *two);
  EXPECT_EQ((*two)->Email, "first@x");
  // An empty list and a 404 mean the same thing to the caller: the call succeeds and there is no
  // user.
  for (const char* absent : {"none", "gone"}) {
    auto found = repository->FindAccountUserByUserId("a1", absent);
    ASSERT_TRUE(found) << absent;
    EXPECT_FALSE(*found) << absent;
  }
  // Any other failure stays an error, shown as the code in brackets and then the message, so an
  // outage is not taken for an absent user.
  EXPECT_EQ(repository->FindAccountUserByUserId("a1", "other").error().Text(), "[500] boom");
}

}  // namespace
