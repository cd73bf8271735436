// Tests of the configuration folder rules and the paths inside it.
#include "configuration/config_helpers/config_helpers.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/scoped_env.hpp"

namespace {

using test_support::ScopedEnv;
using test_support::ScopedTempDir;

// A home folder of our own, with every variable that picks the folders cleared.
class ConfigHelpers : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so each one starts with HOME as the
  // only source of the home folder, whatever the machine has set and whatever an earlier test
  // changed.
  ConfigHelpers() {
    env_.Unset("TALVANECLOUD_CONFIG_HOME").Unset("TALVANECLOUD_HOME").Unset("VELTRIC_HOME");
    env_.Unset("HOMEDRIVE").Unset("HOMEPATH").Unset("USERPROFILE").Set("HOME", home_.Path().string());
  }
  std::string home(const std::string& sub) const { return home_.Sub(sub); }

  ScopedTempDir home_;
  // Declared after home_, so it is destroyed first, before the folder that HOME names.
  ScopedEnv env_;
};

// The steps build on each other: each adds a folder, file or variable to what the earlier ones
// left, so their order matters.
TEST_F(ConfigHelpers, ConfigDirRules) {
  // Neither folder: .veltric, although it does not exist.
  EXPECT_EQ(config_helpers::ConfigDir(), home(".veltric"));
  std::filesystem::create_directory(home(".veltric"));
  EXPECT_EQ(config_helpers::ConfigDir(), home(".veltric"));
  // .talvanecloud wins once anything of that name exists, a plain file included.
  std::ofstream(home(".talvanecloud")) << "";
  // Both names exist by now, so this shows which one takes precedence and not merely which one is
  // found.
  EXPECT_EQ(config_helpers::ConfigDir(), home(".talvanecloud"));

  // The configuration home is used exactly as given; empty counts as unset.
  env_.Set("TALVANECLOUD_CONFIG_HOME", "");
  EXPECT_EQ(config_helpers::ConfigDir(), home(".talvanecloud"));
  // A normalized path would lose the double slash, the dot and the final slash, so getting the
  // same text back shows that nothing was cleaned up.
  env_.Set("TALVANECLOUD_CONFIG_HOME", "/some//where/./");
  EXPECT_EQ(config_helpers::ConfigDir(), "/some//where/./");
}

// HOME stays set throughout, so each result also shows that the variable under test comes before
// it. The order is TALVANECLOUD_HOME, VELTRIC_HOME, then HOMEDRIVE with HOMEPATH, and an empty
// value is passed over.
TEST_F(ConfigHelpers, HomeComesFromTheHomeVariablesFirst) {
  ScopedTempDir other;
  env_.Set("TALVANECLOUD_HOME", "").Set("VELTRIC_HOME", other.Path().string());
  EXPECT_EQ(config_helpers::ConfigDir(), other.Sub(".veltric"));
  env_.Set("TALVANECLOUD_HOME", "/th");
  EXPECT_EQ(config_helpers::ConfigDir(), "/th/.veltric");

  // Both higher variables must go first, or they would hide the pair, whose two values are joined
  // into /dr/ive.
  env_.Unset("TALVANECLOUD_HOME").Unset("VELTRIC_HOME").Set("HOMEDRIVE", "/dr").Set("HOMEPATH", "/ive");
  EXPECT_EQ(config_helpers::UserHomeDir(), "/dr/ive");
  EXPECT_EQ(config_helpers::ConfigDir(), "/dr/ive/.veltric");
}

// An empty HOME is not replaced by another folder: the names become relative, and which of them
// exists is looked up in the current directory.
TEST_F(ConfigHelpers, EmptyHomeGivesRelativeNames) {
  env_.Set("HOME", "");
  ScopedTempDir work;
  // The current directory belongs to the whole process, so it is kept here and restored at the
  // end. The checks in between use EXPECT, which lets a failing one still reach the restoring
  // line.
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(work.Path());
  EXPECT_EQ(config_helpers::ConfigDir(), ".veltric");
  std::filesystem::create_directory(".talvanecloud");
  EXPECT_EQ(config_helpers::ConfigDir(), ".talvanecloud");
  EXPECT_EQ(config_helpers::ConfigFilePath(), ".talvanecloud/config.json");
  std::filesystem::current_path(previous);
}

// The final slash of the given folder must not be doubled when names are appended, yet CFHome
// gives the folder back with it.
TEST_F(ConfigHelpers, PathsInsideTheFolder) {
  env_.Set("TALVANECLOUD_CONFIG_HOME", "/cfg/");
  EXPECT_EQ(config_helpers::ConfigFilePath(), "/cfg/config.json");
  EXPECT_EQ(config_helpers::TempDir(), "/cfg/tmp");
  EXPECT_EQ(config_helpers::PluginRepoDir(), "/cfg/plugins");
  EXPECT_EQ(config_helpers::PluginRepoCacheDir(), "/cfg/plugins/.cache");
  EXPECT_EQ(config_helpers::PluginsConfigFilePath(), "/cfg/plugins/config.json");
  // The two functions that take a plug-in name check it and can fail, hence value(). The binary
  // carries the plug-in's name inside a folder of the same name, with case and dots kept.
  EXPECT_EQ(config_helpers::PluginDir("abc").value(), "/cfg/plugins/abc");
  EXPECT_EQ(config_helpers::PluginBinaryLocation("abc").value(), "/cfg/plugins/abc/abc");
  EXPECT_EQ(config_helpers::PluginBinaryLocation("My-Plugin.v2").value(), "/cfg/plugins/My-Plugin.v2/My-Plugin.v2");
  EXPECT_EQ(config_helpers::CFHome(), "/cfg/");
  EXPECT_EQ(config_helpers::CFConfigDir(), "/cfg/.cf");
  EXPECT_EQ(config_helpers::CFConfigFilePath(), "/cfg/.cf/config.json");
}

TEST_F(ConfigHelpers, PluginNamesMustBeOnePlainComponent) {
  env_.Set("TALVANECLOUD_CONFIG_HOME", "/cfg");
  // A leading "." would name the update cache (".cache") or another hidden folder of the plug-ins.
  for (const char* bad : {"", ".", "..", "../evil", "a/b", "/abs", "a\\b", "c:", "C:evil", ".cache", ".hidden", "..."}) {
    auto valid = config_helpers::ValidatePluginName(bad);
    ASSERT_FALSE(valid) << bad;
    EXPECT_EQ(valid.error().Text(), "invalid plug-in name '" + std::string(bad) +
                                        "': must be a single path component not beginning with '.'");
    // The functions that build paths must refuse the name themselves, so a caller that skips
    // ValidatePluginName still gets no path.
    EXPECT_FALSE(config_helpers::PluginDir(bad)) << bad;
    EXPECT_FALSE(config_helpers::PluginBinaryLocation(bad)) << bad;
  }
  // Names a case-insensitive file system, or one that drops a final "." or blank, takes for another:
  // the installed-plug-ins document or a file beside it.
  struct Refused {
    const char* name;
    const char* why;
  };
  // Each row also fixes which reason is given: "config.json." is refused for its ending, not for
  // resembling the document. A device name counts up to the first dot, with blanks before that dot
  // ignored, so CON.tar.gz and "aux .x" are refused. The superscript digits one to three count as
  // port numbers like the plain ones.
  const Refused refused[] = {
      {"CONFIG.JSON", "names the installed plug-ins' document"},
      {"Config.json", "names the installed plug-ins' document"},
      {"config.json", "names the installed plug-ins' document"},
      {"config.JSON.lock", "names the installed plug-ins' document"},
      {"config.json.corrupt-20260101T000000Z", "names the installed plug-ins' document"},
      {"conf\xc4\xb1g.json", "names the installed plug-ins' document"},  // dotless i, capital I
      {"config.j\xc5\xbfon", "names the installed plug-ins' document"},  // long s, capital S
      {"config.json.", "must not end with '.' or a blank"},
      {"name ", "must not end with '.' or a blank"},
      {"name.", "must not end with '.' or a blank"},
      {"a.", "must not end with '.' or a blank"},
      {"cache.", "must not end with '.' or a blank"},
      // What Windows refuses in a file name, or keeps for a device in every folder.
      {"a?b", "must not hold '?', '*', '\"', '<', '>', '|' or control characters"},
      {"a*", "must not hold '?', '*', '\"', '<', '>', '|' or control characters"},
      {"say\"hi\"", "must not hold '?', '*', '\"', '<', '>', '|' or control characters"},
      {"<a>", "must not hold '?', '*', '\"', '<', '>', '|' or control characters"},
      {"a|b", "must not hold '?', '*', '\"', '<', '>', '|' or control characters"},
      {"tab\there", "must not hold '?', '*', '\"', '<', '>', '|' or control characters"},
      {"del\x7f", "must not hold '?', '*', '\"', '<', '>', '|' or control characters"},
      {"nul\x01.exe", "must not hold '?', '*', '\"', '<', '>', '|' or control characters"},
      {"x\xff", "must be UTF-8 text"},
      {"caf\xe9", "must be UTF-8 text"},
      {"con", "names a device that Windows reserves"},
      {"CON", "names a device that Windows reserves"},
      {"Nul", "names a device that Windows reserves"},
      {"aux", "names a device that Windows reserves"},
      {"prn", "names a device that Windows reserves"},
      {"com1", "names a device that Windows reserves"},
      {"COM9", "names a device that Windows reserves"},
      {"lpt1", "names a device that Windows reserves"},
      {"Lpt9", "names a device that Windows reserves"},
      {"nul.txt", "names a device that Windows reserves"},
      {"CON.tar.gz", "names a device that Windows reserves"},
      {"aux .x", "names a device that Windows reserves"},
      {"com0", "names a device that Windows reserves"},
      {"LPT0.exe", "names a device that Windows reserves"},
      {"COM\xc2\xb9", "names a device that Windows reserves"},
      {"com\xc2\xb2.exe", "names a device that Windows reserves"},
      {"lpt\xc2\xb3", "names a device that Windows reserves"},
      {"CONIN$", "names a device that Windows reserves"},
      {"conout$.tool", "names a device that Windows reserves"},
  };
  for (const auto& bad : refused) {
    auto valid = config_helpers::ValidatePluginName(bad.name);
    ASSERT_FALSE(valid) << bad.name;
    EXPECT_EQ(valid.error().Text(), "invalid plug-in name '" + std::string(bad.name) + "': " + bad.why);
    EXPECT_FALSE(config_helpers::PluginDir(bad.name)) << bad.name;
  }
  // Near misses that a rule drawn too widely would refuse: com10 has two digits, config.json-tool
  // goes on with a dash instead of a dot, my.con has the device name after the dot, conin lacks
  // the dollar sign, and the superscript four after lpt is no reserved number. Blanks are refused
  // only at the end, so " lead" passes.
  for (const char* good : {"abc", "a..b", "name with blanks", " lead", "config", "config.jsonx", "my config.json",
                           "config_json", "config.json-tool", "console", "nul-tool", "xcon", "com", "com10",
                           "lpt", "lpt\xe2\x81\xb4", "conin", "conout$x", "auxiliary.exe", "my.con", "a-b_c+d=e"}) {
    EXPECT_TRUE(config_helpers::ValidatePluginName(good)) << good;
  }
}

}  // namespace
