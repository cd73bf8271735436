// End-to-end runs of the "cf" pass-through: the built client is linked into a folder of its own with a
// recording stand-in for the Cloud Foundry tool in "cfcli" beside it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"

namespace cf_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Optional;
using test_support::CLIRunner;
using test_support::ProcessResult;

// Checks what the user sees and what the tool receives when the client passes a command line on. A
// test prepares an endpoint or variables, calls run, compares the output and then takes the tool's
// record through toolArgs or recordLines. Taking the record deletes it, so a later check in the
// same test cannot see the words of an earlier run. The recorder prints kToolOutput, so the
// expected output is the client's announcement followed by this line.
const std::string kToolOutput = "tool output\n";

// GoogleTest builds a new fixture object for each test, so cli_ and record_ start afresh, while
// the install folder is static and serves the whole suite.
class CFPassThroughTest : public ::testing::Test {
 protected:
  // One folder for the whole suite: the client (a hard link where possible, else a copy) and the tool.
  static void SetUpTestSuite() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "tc-e2e-cf-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    installDir() = pattern;
    test_support::PlaceClient(installDir());
    // The recording stand-in as the tool: it writes its words and the variables it got to TOOL_RECORD,
    // prints one line and exits with TOOL_EXIT.
    ASSERT_TRUE(test_support::PlaceRecorder(installDir() / "cfcli", test_support::ExecutableName("cf"), TC_E2E_RECORDER));
  }
  static void TearDownTestSuite() {
    // With an error_code, remove_all reports a failure there instead of throwing, so a folder that
    // cannot be deleted does not fail a finished suite.
    std::error_code ignored;
    fs::remove_all(installDir(), ignored);
  }
  // The static is built on first use, and the returned reference lets the set-up assign the path
  // that later calls read.
  static fs::path& installDir() {
    static fs::path dir;
    return dir;
  }

  void SetUp() override {
    record_ = cli_.ConfigHome() / "tool-record";
    cli_.SetEnv("TOOL_RECORD", test_support::ClientPath(record_));
    // Values from the surrounding environment would alter the recorded lines and the exit code
    // that the tests compare, so these names get none here. A test sets TOOL_EXIT itself when it
    // needs it.
    for (const char* name : {"TOOL_EXIT", "CF_HOME", "CF_TRACE", "CF_COLOR"}) cli_.SetEnv(name, std::nullopt);
  }

  std::string client() const { return (installDir() / test_support::ExecutableName("talvanecloud")).string(); }

  // An empty executable stands for the client beside cfcli. The launch command may be more than
  // one word, so the arguments are appended after it.
  ProcessResult run(const std::vector<std::string>& args, const std::string& executable = "") {
    std::vector<std::string> argv = test_support::LaunchCommand(executable.empty() ? client() : executable);
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::RunProcess(argv, cli_.Options());
  }

  // The Cloud Foundry document: an endpoint on loopback that nothing contacts, and an API version.
  void writeCFConfig(const std::string& target, const std::string& apiVersion) {
    fs::create_directories(cli_.ConfigHome() / ".cf");
    // Opening the stream truncates the file, so each call replaces the whole document and no
    // earlier target remains.
    std::ofstream(cli_.ConfigHome() / ".cf" / "config.json")
        << nlohmann::json{{"ConfigVersion", 3}, {"Target", target}, {"APIVersion", apiVersion}}.dump();
  }
  // Both values are filled in because either one left blank is refused, as the cases of
  // OtherWordsNeedACloudFoundryEndpoint show.
  void targetCF() { writeCFConfig("http://127.0.0.1:9", "2.128.0"); }

  // Leaves the record in place, unlike the two readers below, and so suits checks that no run has
  // written one.
  bool toolRan() const { return fs::exists(record_); }
  // The tool's arguments, or nullopt when it did not run; the record is removed.
  std::optional<std::vector<std::string>> toolArgs() { return test_support::TakeRecordedArguments(record_); }
  // The record's lines after the program's name, or nullopt when it did not run; the record is removed.
  std::optional<std::vector<std::string>> recordLines() {
    auto lines = test_support::RecordLines(record_);
    // fs::remove returns false for a missing file instead of failing, so this also works when the
    // tool did not run.
    fs::remove(record_);
    return lines;
  }

  std::string failed(const std::string& message) const { return "FAILED\n" + message + "\n\n"; }
  std::string invoking(const std::string& args) const { return "Invoking 'cf " + args + "'...\n\n"; }

  CLIRunner cli_;
  fs::path record_;
};

TEST_F(CFPassThroughTest, WordsReachTheToolUnchangedAfterTheAnnouncement) {
  targetCF();
  const auto result = run({"cf", "push", "my app", "-p", "secret", "--no-start", "-f=manifest.yml"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The value after -p is masked in the announcement only; the recorded arguments below still hold
  // the real word. The announcement joins words with blanks, so "my app" looks like two words
  // there, yet the tool gets it as one.
  EXPECT_EQ(result.out, invoking("push my app -p ****** --no-start -f=manifest.yml") + kToolOutput);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(toolArgs(), (std::vector<std::string>{"push", "my app", "-p", "secret", "--no-start", "-f=manifest.yml"}));
}

TEST_F(CFPassThroughTest, TheToolSharesTheConfigurationFolderTraceAndColour) {
  targetCF();
  const std::string trace = test_support::ClientPath(cli_.ConfigHome() / "trace.log");
  cli_.SetEnv("TALVANECLOUD_TRACE", trace);
  cli_.SetEnv("TALVANECLOUD_COLOR", "false");
  const auto result = run({"cf", "apps"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Optional fails when there is no record, and ElementsAre fixes the number and order of the
  // lines.
  EXPECT_THAT(recordLines(), Optional(ElementsAre("arg=apps", "CF_HOME=" + test_support::ClientPath(cli_.ConfigHome()),
                                                           "CF_TRACE=" + trace, "CF_COLOR=false")));
}

TEST_F(CFPassThroughTest, TheToolsExitCodeEndsTheClientWithoutAFailure) {
  targetCF();
  // The client's own failures also end with 1, so for that code the empty error stream is what
  // shows that the tool's exit was passed on.
  for (const std::string code : {"3", "1"}) {
    cli_.SetEnv("TOOL_EXIT", code);
    const auto result = run({"cf", "apps"});
    EXPECT_EQ(result.exitCode, std::stoi(code));
    EXPECT_EQ(result.out, invoking("apps") + kToolOutput);
    EXPECT_EQ(result.err, "") << code;
  }
}

TEST_F(CFPassThroughTest, TheClientsOwnCommandsAreRefusedWithoutStartingTheTool) {
  targetCF();
  // The messages quote the path the client was started with, so the expected text is built from
  // the same path.
  const std::string exe = test_support::ClientPath(client());
  struct Case {
    std::string word, message;
  };
  const Case cases[] = {
      {"api", "Use '" + exe + " target' to set or view target CloudFoundry API endpoint."},
      {"login", "Use '" + exe + " target' to target a CloudFoundry environment and log user in."},
      {"logout", "Use '" + exe + " logout' to log user out."},
      {"target", "Use '" + exe + " target' to set or view target org or space."},
  };
  for (const auto& c : cases) {
    // The additional words show that the refusal depends on the first word after "cf": neither the
    // option nor the argument changes the message.
    const auto result = run({"cf", c.word, "--help-me", "x"});
    EXPECT_EQ(result.exitCode, 1) << c.word;
    EXPECT_EQ(result.err, failed(c.message));
    EXPECT_EQ(result.out, "") << c.word;
    EXPECT_FALSE(toolRan()) << c.word;
  }

  // With colour on, the command is wrapped in the bold yellow sequence and a reset, while the
  // quotes stay outside.
  cli_.SetEnv("TALVANECLOUD_COLOR", "true");
  const auto coloured = run({"cf", "logout"});
  EXPECT_THAT(coloured.err, HasSubstr("Use '\x1b[33;1m" + exe + " logout\x1b[0m' to log user out."));
}

TEST_F(CFPassThroughTest, OtherWordsNeedACloudFoundryEndpoint) {
  const std::string exe = test_support::ClientPath(client());
  const std::string message = "No CF API endpoint set.\nUse '" + exe +
                              " target --cf-api ENDPOINT [-o ORG] [-s SPACE]' to target Cloud Foundry, or '" + exe +
                              " target --cf' to target it interactively.";
  struct Case {
    std::optional<std::pair<std::string, std::string>> cfConfig;  // target, API version
    std::vector<std::string> args;
  };
  // The cases without a document must come first: they write nothing, so after another case they
  // would run with its file still in place.
  const Case cases[] = {
      {std::nullopt, {"cf", "apps"}},
      {std::nullopt, {"cf", "API"}},  // the refusals match the word exactly
      {std::pair{"http://127.0.0.1:9", ""}, {"cf", "apps"}},
      {std::pair{"", "2.128.0"}, {"cf", "apps"}},
  };
  for (const auto& c : cases) {
    if (c.cfConfig) writeCFConfig(c.cfConfig->first, c.cfConfig->second);
    const auto result = run(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.args[1];
    EXPECT_EQ(result.err, failed(message));
    EXPECT_FALSE(toolRan()) << c.args[1];
  }

  // With an endpoint set, "API" passes through, since only the lower-case "api" is among the
  // refused words.
  targetCF();
  EXPECT_EQ(run({"cf", "API"}).exitCode, 0);
  EXPECT_EQ(toolArgs(), std::vector<std::string>{"API"});
}

TEST_F(CFPassThroughTest, VersionAndOptionsReachTheToolWithoutAnEndpoint) {
  // No endpoint has been written, so reaching the tool proves that these lines skip that check.
  // "-v api" is not refused either, because its first word is the option.
  const std::vector<std::string> cases[] = {{"version"}, {"--version"}, {"-v"}, {"-v", "api"}, {"--", "apps"}};
  for (const auto& words : cases) {
    std::vector<std::string> args{"cf"};
    args.insert(args.end(), words.begin(), words.end());
    const auto result = run(args);
    EXPECT_EQ(result.exitCode, 0) << words[0] << ": " << result.err;
    EXPECT_EQ(toolArgs(), words);
  }
}

TEST_F(CFPassThroughTest, HelpRequestsRunTheToolsHelp) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> toolArgs;
  };
  // A help option turns the line into "help" plus the command before it and drops what follows:
  // "push -h -f x" becomes "help push". A leading "help" or "h" keeps its later words, so "help
  // push -a" stays whole.
  const Case cases[] = {
      {{"cf"}, {"help"}},
      {{"cf", "--help"}, {"help"}},
      {{"cf", "-h", "push"}, {"help"}},
      {{"help", "cf"}, {"help"}},
      {{"cf", "push", "--help"}, {"help", "push"}},
      {{"cf", "push", "-h", "-f", "x"}, {"help", "push"}},
      {{"cf", "help", "-a"}, {"help", "-a"}},
      {{"cf", "help", "push", "-a"}, {"help", "push", "-a"}},
      {{"cf", "h"}, {"help"}},
      {{"cf", "h", "push"}, {"help", "push"}},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    const std::string line = testing::PrintToString(c.args);
    EXPECT_EQ(result.exitCode, 0) << line << ": " << result.err;
    std::string announced;
    // The blank is added only from the second word on, so {"help", "push"} gives "help push".
    for (const auto& word : c.toolArgs) announced += (announced.empty() ? "" : " ") + word;
    EXPECT_EQ(result.out, invoking(announced) + kToolOutput) << line;
    EXPECT_EQ(toolArgs(), c.toolArgs) << line;
  }
}

TEST_F(CFPassThroughTest, TheQuietSwitchHidesTheAnnouncementOnly) {
  // Both lines consist of the switch, "cf" and one word, so args[2] is all that the tool should
  // receive.
  const std::vector<std::string> cases[] = {{"-q", "cf", "version"}, {"--quiet", "cf", "help"}};
  for (const auto& args : cases) {
    const auto result = run(args);
    EXPECT_EQ(result.exitCode, 0) << args[2] << ": " << result.err;
    EXPECT_EQ(result.out, kToolOutput) << args[2];
    EXPECT_EQ(toolArgs(), std::vector<std::string>{args[2]});
  }
}

TEST_F(CFPassThroughTest, AMissingToolFailsAfterTheAnnouncement) {
  cli_.SetEnv("PATH", cli_.ConfigHome().string());  // no former client on the search path either
  // Starts the client file itself instead of the one linked beside cfcli. "version" needs no
  // endpoint, so the run gets as far as looking for the tool.
  const auto result = run({"cf", "version"}, test_support::ClientFile());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, invoking("version"));
  EXPECT_EQ(result.err, failed("Unable to locate embedded CloudFoundry CLI. Your Talvane Cloud CLI was not properly "
                               "installed. Please reinstall and try again."));
}

TEST_F(CFPassThroughTest, TheNamespaceIsListedWithItsDescription) {
  const auto result = run({"help"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Any number of blanks is accepted around the name, so the column width may change, while the
  // line breaks keep the match to one row.
  EXPECT_THAT(result.out, ContainsRegex("\n +cf +Run Cloud Foundry CLI with Talvane Cloud CLI context\n"));
}

}  // namespace
}  // namespace cf_test
