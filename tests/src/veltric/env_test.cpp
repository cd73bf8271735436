// Tests of the environment table, the version text and the client name.
#include "veltric/env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.hpp"

namespace {

using test_support::ScopedEnv;

std::vector<std::string> names(const veltric::Env& env) {
  return {env.Names().begin(), env.Names().end()};
}

std::string getenvText(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "<unset>" : value;
}

TEST(EnvTable, HoldsTheTenEntriesInOrder) {
  std::vector<std::vector<std::string>> got;
  for (const veltric::Env* env : veltric::EnvTable()) got.push_back(names(*env));
  std::vector<std::vector<std::string>> want = {
      {"TALVANECLOUD_TRACE", "VELTRIC_TRACE"},
      {"TALVANECLOUD_COLOR", "VELTRIC_COLOR"},
      {"TALVANECLOUD_VERSION_CHECK", "VELTRIC_VERSION_CHECK"},
      {"TALVANECLOUD_ANALYTICS", "VELTRIC_ANALYTICS"},
      {"TALVANECLOUD_HTTP_TIMEOUT", "VELTRIC_HTTP_TIMEOUT"},
      {"TALVANECLOUD_API_KEY", "VELTRIC_API_KEY"},
      {"TALVANECLOUD_HOME", "VELTRIC_HOME"},
      {"TALVANECLOUD_CONFIG_HOME"},
      {"TALVANECLOUD_CLI", "VELTRIC_CLI"},
      {"TALVANECLOUD_PLUGIN_NAMESPACE", "VELTRIC_PLUGIN_NAMESPACE"},
  };
  EXPECT_EQ(got, want);
}

TEST(EnvGet, FirstNonEmptyNameWins) {
  struct Case {
    std::optional<std::string> current, older;
    std::string want;
  };
  const Case cases[] = {
      {"new", "old", "new"},
      {"", "old", "old"},            // empty counts as unset
      {std::nullopt, "old", "old"},
      {"new", std::nullopt, "new"},
      {"", "", ""},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.Put("TALVANECLOUD_HOME", c.current).Put("VELTRIC_HOME", c.older);
    EXPECT_EQ(veltric::EnvHome.Get(), c.want) << c.current.value_or("<unset>") << "/" << c.older.value_or("<unset>");
  }
}

TEST(EnvGet, ConfigHomeHasOneNameAndEmptyIsUnset) {
  ScopedEnv env("TALVANECLOUD_CONFIG_HOME", "");
  EXPECT_EQ(veltric::EnvConfigHome.Get(), "");
  env.Set("TALVANECLOUD_CONFIG_HOME", "/x");
  EXPECT_EQ(veltric::EnvConfigHome.Get(), "/x");
}

TEST(EnvSet, SetsEveryName) {
  ScopedEnv env;
  env.Unset("TALVANECLOUD_CLI").Unset("VELTRIC_CLI").Unset("TALVANECLOUD_CONFIG_HOME");
  ASSERT_TRUE(veltric::EnvCLIName.Set("vt2"));
  EXPECT_EQ(getenvText("TALVANECLOUD_CLI"), "vt2");
  EXPECT_EQ(getenvText("VELTRIC_CLI"), "vt2");
  // A one-name entry sets just that name, without error.
  ASSERT_TRUE(veltric::EnvConfigHome.Set("/cfg"));
  EXPECT_EQ(getenvText("TALVANECLOUD_CONFIG_HOME"), "/cfg");
}

TEST(EnvSet, StopsAtTheFirstRefusedName) {
  ScopedEnv env;
  env.Unset("TC_ENV_TEST_A");
  constexpr veltric::Env bad{"TC_ENV_TEST_A", "TC=BAD"};
  auto result = bad.Set("v");
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().Text().find("TC=BAD"), std::string::npos);
  EXPECT_EQ(getenvText("TC_ENV_TEST_A"), "v");  // names before the refused one stay set

  EXPECT_FALSE(veltric::Env{"TC_ENV_TEST_A"}.Set(std::string("a\0b", 3)));
  EXPECT_EQ(getenvText("TC_ENV_TEST_A"), "v");
}

TEST(VersionType, String) {
  struct Case {
    veltric::VersionType version;
    std::string want;
  };
  const Case cases[] = {
      {{0, 0, 0}, ""}, {{0, 2, 0}, "0.2.0"}, {{1, 0, 0}, "1.0.0"}, {{0, 0, 1}, "0.0.1"}, {{-1, 10, 200}, "-1.10.200"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.version.String(), c.want);
  EXPECT_EQ(veltric::Version.String(), "0.2.0");
}

TEST(ClientName, DefaultsToVtAndCanBeReplaced) {
  EXPECT_EQ(veltric::ClientName(), "vt");
  veltric::SetClientName("/usr/local/bin/talvanecloud");
  EXPECT_EQ(veltric::ClientName(), "/usr/local/bin/talvanecloud");
  veltric::SetClientName("vt");
}

}  // namespace
