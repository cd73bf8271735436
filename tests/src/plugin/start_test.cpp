// Tests of the plug-in start protocol, run through a small plug-in executable.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_process.hpp"
#include "support/scoped_config_home.hpp"

namespace {

TEST(StartWithArgs, AnswersALoneSendMetadataAndRunsEverythingElse) {
  test_support::ScopedConfigHome home;
  const std::string dir = home.Sub("plugins/tester");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Only the exact word, as the sole argument, gets the metadata answer; another case or one more
  // argument reaches Run. The plug-in declares SDK version 9.9.9, yet 0.2.0 is expected, so the
  // start code puts in its own. Lists never set print as null.
  const Case cases[] = {
      {{"SendMetadata"},
       R"({"Name":"tester","Aliases":null,"Version":{"Major":1,"Minor":2,"Build":3},)"
       R"("MinCliVersion":{"Major":0,"Minor":13,"Build":0},"Namespaces":null,"Commands":null,)"
       R"("SDKVersion":{"Major":0,"Minor":2,"Build":0}})"},
      {{"sendmetadata"}, "run [sendmetadata]\ndir=" + dir + "\nns=ks\ncli=vt\n"},
      {{"SendMetadata", "x"}, "run [SendMetadata|x]\ndir=" + dir + "\nns=ks\ncli=vt\n"},
      {{}, "run []\ndir=" + dir + "\nns=ks\ncli=vt\n"},
      {{"echo", "a b", ""}, "run [echo|a b|]\ndir=" + dir + "\nns=ks\ncli=vt\n"},
  };
  test_support::ProcessOptions options;
  // One name of each pair has a value and the other is nullopt, so the namespace is found under
  // one prefix and the CLI name under the other.
  options.env = {{"TALVANECLOUD_PLUGIN_NAMESPACE", "ks"}, {"VELTRIC_PLUGIN_NAMESPACE", std::nullopt},
                 {"TALVANECLOUD_CLI", std::nullopt}, {"VELTRIC_CLI", "vt"}};
  for (const auto& c : cases) {
    std::vector<std::string> argv{TEST_PLUGIN_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    auto result = test_support::RunProcess(argv, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

TEST(StartWithArgs, AConfigurationThatCannotBeLoadedEndsThePluginProcess) {
  test_support::ScopedConfigHome home;
  std::filesystem::create_directories(home.Sub("config.json"));  // a folder where the document should be
  auto result = test_support::RunProcess({TEST_PLUGIN_PATH, "run"});
  EXPECT_NE(result.exitCode, 0);
  // The plug-in prints "run [" as the first thing in Run, so empty output shows that Run was never
  // entered.
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("configuration error: "), std::string::npos) << result.err;
}

}  // namespace
