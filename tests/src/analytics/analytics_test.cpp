// Tests of the usage analytics reporter: the switch, the usage record, its signature and the
// detached start of the collector.
#include "analytics/analytics.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/time.hpp"
#include "support/scoped_env.hpp"

namespace analytics_test {
namespace {

using namespace std::chrono_literals;
using test_support::ScopedEnv;
using test_support::ScopedTempDir;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::system_clock;

// Both JSON parts are base64url without padding, and the last part is the literal "sig", so no
// real signature exists. The "bearer " prefix belongs to the returned string, and the session id
// checked below is a hash over all of it.
std::string jwt(const Json& claims) {
  return "bearer " + encoding::Base64RawURLEncode(R"({"alg":"none"})") + "." +
         encoding::Base64RawURLEncode(claims.dump()) + ".sig";
}

// Stands in for the process layer. Run fails, so a reporter that waited for the collector would
// leave starts empty and fail the tests.
class FakeLauncher : public process::Launcher {
 public:
  std::vector<process::Program> starts;
  bool fail = false;
  errs::Result<int> Run(const process::Program&) override { return errs::Fail("not expected"); }
  errs::Result<> Start(const process::Program& program) override {
    // Recorded before the failure is checked, so an attempt that fails still counts as a start.
    starts.push_back(program);
    if (fail) return errs::Fail("exec: \"talvanecloud-analytics\": executable file not found in $PATH");
    return {};
  }
};

class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    // With both switch variables unset, the config setting decides unless a test sets one. TZ is
    // fixed because the expected start time ends in Z.
    env.Unset("TALVANECLOUD_ANALYTICS").Unset("VELTRIC_ANALYTICS").Set("TZ", "UTC");
    config = core_config::NewCoreConfigFromPath(dir.Sub(".cf/config.json"), dir.Sub("config.json"), nullptr);
  }
  analytics::Command command() {
    analytics::Command c;
    c.Name = "resource groups";
    // The nanosecond digits reach the record's "started" text unrounded. This construction
    // compiles only where system_clock counts in nanoseconds, as in libstdc++.
    c.Started = Clock::time_point(1700000000123456789ns);
    c.Finished = c.Started + 1999900us;
    return c;
  }
  // Expects exactly one start in the launcher's whole list, so call it once per test or clear
  // starts first. It returns the collector's second argument, parsed.
  Json sendAndCapture(const analytics::Command& c) {
    analytics::CommandReporter(config, launcher).Send(c);
    EXPECT_EQ(launcher.starts.size(), 1u);
    // EXPECT_EQ does not leave the function, so this check keeps back() from running on an empty
    // vector.
    if (launcher.starts.empty()) return {};
    const process::Program& program = launcher.starts.back();
    EXPECT_EQ(program.Path, "talvanecloud-analytics");
    EXPECT_EQ(program.Streams, process::Stdio::Null);
    EXPECT_EQ(program.Args.size(), 2u);
    EXPECT_EQ(program.Args.at(0), "collect");
    return Json::parse(program.Args.at(1));
  }

  ScopedEnv env;
  ScopedTempDir dir;
  std::shared_ptr<core_config::Repository> config;
  FakeLauncher launcher;
};

// The "yes" rows give opposite results for opposite settings: a value that is no recognised
// boolean leaves the decision to the config. "1" and "True" send although the config disables it.
TEST_F(AnalyticsTest, SwitchEnvironmentWinsOverSetting) {
  struct Case {
    const char* current;
    const char* older;
    bool disabledInConfig;
    bool sends;
  } cases[] = {
      {nullptr, nullptr, false, true}, {nullptr, nullptr, true, false}, {"false", nullptr, false, false},
      {"0", nullptr, false, false},    {"1", nullptr, true, true},      {"True", nullptr, true, true},
      {"yes", nullptr, true, false},   {"yes", nullptr, false, true},   {"", "F", false, false},
      {nullptr, "t", true, true},
  };
  for (const auto& c : cases) {
    ScopedEnv local;
    local.Put("TALVANECLOUD_ANALYTICS", c.current ? std::optional<std::string>(c.current) : std::nullopt);
    local.Put("VELTRIC_ANALYTICS", c.older ? std::optional<std::string>(c.older) : std::nullopt);
    config->SetUsageStatsDisabled(c.disabledInConfig);
    // The rows share one launcher; without this the count would add up from row to row.
    launcher.starts.clear();
    analytics::CommandReporter(config, launcher).Send(command());
    EXPECT_EQ(launcher.starts.size(), c.sends ? 1u : 0u)
        << (c.current ? c.current : "unset") << "/" << (c.older ? c.older : "unset") << " " << c.disabledInConfig;
  }
}

TEST_F(AnalyticsTest, CoreCommandRecord) {
  config->SetAPIEndpoint("https://api.example.test");
  config->SetRegion({"zido-1", "us-south"});
  config->SetLocale("fr_FR");
  // The record takes its own timestamp inside Send, so the test can only bracket it between two
  // clock readings.
  auto before = Clock::now();
  Json record = sendAndCapture(command());
  auto after = Clock::now();

  ASSERT_EQ(record.size(), 4u);
  std::vector<std::string> keys;
  for (auto& [k, v] : record.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"type", "timestamp", "data", "v"}));
  EXPECT_EQ(record["type"], "command");

  Json data = record["data"];
  // The run lasted 1999900 microseconds, that is 1999.9 ms, and is recorded as 1999: the fraction
  // is cut, not rounded.
  Json expected = Json::parse(R"({
    "command": "resource groups", "cli_version": "0.13.1", "provider": "core", "provider_version": "0.13.1",
    "started": "2023-11-14T22:13:20.123456789Z", "execution_time": 1999, "succeed": true, "exit_code": 0,
    "context": {"api_endpoint": "https://api.example.test", "region": {"id": "zido-1", "name": "us-south"},
      "environment": {"name": "", "domain": "", "type": ""},
      "user_info": {"user_email": "", "iam_id": "", "uaa_id": "", "bss_account_id": "", "orvid_account_id": ""},
      "session_id": "", "locale": "fr_FR"}})");
  EXPECT_EQ(data, expected);  // ordered: key order is checked too

  // The signature covers the timestamp only.
  auto stamp = jsonrec::ParseTime(record["timestamp"].get<std::string>());
  ASSERT_TRUE(stamp);
  // Rebuilds the nanosecond count that was signed: 1700000000 seconds and 5 nanoseconds give
  // 1700000000000000005.
  int64_t nanos = stamp->Unix * 1000000000 + stamp->Nanos;
  EXPECT_GE(nanos, std::chrono::duration_cast<std::chrono::nanoseconds>(before.time_since_epoch()).count());
  EXPECT_LE(nanos, std::chrono::duration_cast<std::chrono::nanoseconds>(after.time_since_epoch()).count());
  // The signed text is the record type and the decimal nanosecond count, each ended by a newline;
  // the command data is not part of it.
  std::string message = "command\n" + std::to_string(nanos) + "\n";
  EXPECT_EQ(record["v"], encoding::Base64StdEncode(encoding::HMACSHA256(TC_ANALYTICS_KEY, message)));
}

TEST_F(AnalyticsTest, PluginCommandWithOptionsAndLogin) {
  // The token names account "B", but the record must show "acct-guid" from SetAccount. The orvid
  // id does come from this token, and the uaa id from the separate UAA token.
  std::string iamToken =
      jwt({{"iam_id", "IAM-1"}, {"email", "u@example.test"}, {"account", {{"bss", "B"}, {"orvid", "OV-1"}}}});
  config->SetIAMToken(iamToken);
  config->SetAccount({"acct-guid", "Acct", "owner"});
  config->CFConfig()->SetUAAToken(jwt({{"user_id", "uaa-guid"}}));
  analytics::Command c = command();
  c.Name = "sl vs list";
  c.WithOptions = {"output", "limit"};
  c.Plugin = "softlayer";
  c.PluginVersion = "1.2.3";
  c.ExitCode = 2;
  Json data = sendAndCapture(c)["data"];
  EXPECT_EQ(data["with_options"], Json::array({"output", "limit"}));
  EXPECT_EQ(data["provider"], "softlayer");
  EXPECT_EQ(data["provider_version"], "1.2.3");
  EXPECT_EQ(data["succeed"], false);
  EXPECT_EQ(data["exit_code"], 2);
  Json user = data["context"]["user_info"];
  EXPECT_EQ(user, Json::parse(R"({"user_email": "u@example.test", "iam_id": "IAM-1", "uaa_id": "uaa-guid",
                                  "bss_account_id": "acct-guid", "orvid_account_id": "OV-1"})"));
  EXPECT_EQ(data["context"]["session_id"], encoding::Base64URLEncode(encoding::SHA256(iamToken)));
}

// A Windows child's status such as STATUS_CONTROL_C_EXIT is a 32-bit code taken unsigned, never negative.
TEST_F(AnalyticsTest, AnExitCodeOf2To31OrMoreIsRecordedUnsigned) {
  analytics::Command c = command();
  // As an int this is -1073741510; adding 2^32 gives the 3221225786 expected below. Comparing the
  // dumped text checks the digits as written.
  c.ExitCode = static_cast<int>(0xC000013AU);
  Json data = sendAndCapture(c)["data"];
  EXPECT_EQ(data["succeed"], false);
  EXPECT_EQ(data["exit_code"].dump(), "3221225786");
}

TEST_F(AnalyticsTest, CollectorThatCannotStartIsIgnored) {
  launcher.fail = true;
  analytics::CommandReporter(config, launcher).Send(command());  // no throw, no output
  // One recorded start shows that Send reached the launcher and did not retry.
  EXPECT_EQ(launcher.starts.size(), 1u);
}

TEST(AnalyticsSignature, DependsOnTypeAndNanosecond) {
  EXPECT_EQ(analytics::signature("command", 1),
            encoding::Base64StdEncode(encoding::HMACSHA256(TC_ANALYTICS_KEY, "command\n1\n")));
  // The two counts differ by one nanosecond. A double near this size steps by 256, so passing the
  // value through floating point would make both signatures equal.
  EXPECT_NE(analytics::signature("command", 1700000000000000000), analytics::signature("command", 1700000000000000001));
  EXPECT_EQ(analytics::signature("command", 5).size(), 44u);  // 32 bytes, padded base64
}

// POSIX TZ offsets count westward, so EST5 prints as -05:00 and IST-5:30 as +05:30. In the last
// row 22:13:20 plus 5:30 passes midnight, which moves the date to the 15th.
TEST(AnalyticsTime, LocalZoneAndTrimmedFraction) {
  struct Case {
    const char* tz;
    std::chrono::nanoseconds since;
    const char* text;
  } cases[] = {
      {"UTC", 1700000000000000000ns, "2023-11-14T22:13:20Z"},
      {"UTC", 1700000000120000000ns, "2023-11-14T22:13:20.12Z"},
      {"EST5", 1700000000000000001ns, "2023-11-14T17:13:20.000000001-05:00"},
      {"IST-5:30", 1700000000500000000ns, "2023-11-15T03:43:20.5+05:30"},
  };
  for (const auto& c : cases) {
    ScopedEnv tz("TZ", c.tz);
    EXPECT_EQ(analytics::formatTime(Clock::time_point(std::chrono::duration_cast<Clock::duration>(c.since))), c.text)
        << c.tz;
  }
}

}  // namespace
}  // namespace analytics_test
