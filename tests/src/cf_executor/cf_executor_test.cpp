// Tests of the Cloud Foundry tool executor: masking, finding the tool, the announcement, the
// environment handed to the tool and its exit status.
#include "cf_executor/cf_executor.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "errors/errors.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"

namespace {

using test_support::ScopedConfigHome;
using test_support::ScopedEnv;
using test_support::ScopedTempDir;
namespace fs = std::filesystem;

using Words = std::vector<std::string>;

// Creates missing parent folders first. The mode is set afterwards because a stream creates files
// without the execute bit, and a tool has to be executable to be run.
void writeFile(const std::string& path, const std::string& text, unsigned mode = 0755) {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // mode changes or anything runs it.
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// Gives the whole file as text, and an empty string when the file cannot be opened.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Records what it was asked to run, with the environment the child would see.
class FakeLauncher : public process::Launcher {
 public:
  int status = 0;
  std::vector<process::Program> runs;
  std::string cfHome, cfTrace, cfColor;

  errs::Result<int> Run(const process::Program& program) override {
    runs.push_back(program);
    // Reads this process's own environment at the moment of the run, which works because the
    // executor sets the variables here before launching. "<unset>" keeps a missing variable apart
    // from an empty one.
    auto get = [](const char* name) {
      const char* v = std::getenv(name);
      return std::string(v ? v : "<unset>");
    };
    cfHome = get("CF_HOME");
    cfTrace = get("CF_TRACE");
    cfColor = get("CF_COLOR");
    return status;
  }
  // The executor is expected to wait for the tool through Run; a call to Start comes back as an
  // error.
  errs::Result<> Start(const process::Program&) override { return errs::Fail("not expected"); }
};

TEST(MaskArgs, HidesPasswordValuesOnly) {
  // Each row pairs the real arguments with what may be shown. In "login -p -p x" the second -p is
  // hidden as the value of the first, yet still counts as an option itself, so x is hidden too.
  // For auth, create-user and set-env the secret is found by position, after options and their
  // values are passed over.
  struct Case {
    Words in, shown;
  } cases[] = {
      {{"login", "-a", "E", "-u", "U", "-p", "S"}, {"login", "-a", "E", "-u", "U", "-p", "******"}},
      {{"login", "-u", "U", "-p"}, {"login", "-u", "U", "-p"}},                     // nothing follows
      {{"create-user", "bob", "-p", "S"}, {"create-user", "bob", "-p", "******"}},  // any command
      {{"login", "-p", "-p", "x"}, {"login", "-p", "******", "******"}},
      {{"auth", "user", "secret"}, {"auth", "user", "******"}},
      {{"auth", "--client-credentials", "id", "secret"}, {"auth", "--client-credentials", "id", "******"}},
      {{"auth", "--origin", "ldap", "user", "secret"}, {"auth", "--origin", "ldap", "user", "******"}},
      {{"auth", "user"}, {"auth", "user"}},
      {{"apps", "auth", "x"}, {"apps", "auth", "x"}},  // "auth" only as the command word
      {{"push", "app", "--password", "S"}, {"push", "app", "--password", "******"}},
      {{"create-user", "bob", "S3CRET"}, {"create-user", "bob", "******"}},
      {{"create-user", "--origin", "ldap", "bob", "S"}, {"create-user", "--origin", "ldap", "bob", "******"}},
      {{"create-user", "bob", "--password-prompt"}, {"create-user", "bob", "--password-prompt"}},
      {{"cups", "svc", "-p={\"pw\":\"S\"}"}, {"cups", "svc", "-p=******"}},
      {{"x", "--password=S", "-password", "T", "--p=U"}, {"x", "--password=******", "-password", "******", "--p=******"}},
      {{"x", "--pretty", "-path", "v"}, {"x", "--pretty", "-path", "v"}},
      {{"set-env", "app", "TOKEN", "S3CRET"}, {"set-env", "app", "TOKEN", "******"}},
      {{"se", "app", "TOKEN", "-p"}, {"se", "app", "TOKEN", "******"}},
      {{"set-env", "app", "TOKEN"}, {"set-env", "app", "TOKEN"}},
      {{"env", "app", "TOKEN", "x"}, {"env", "app", "TOKEN", "x"}},
      {{}, {}},
  };
  // The arguments are printed with a failure because the rows have no names of their own.
  for (const auto& c : cases) {
    EXPECT_EQ(cf_executor::maskArgs(c.in), c.shown) << ::testing::PrintToString(c.in);
  }
}

TEST(FindCFTool, LooksBesideTheResolvedExecutableThenTheFormerName) {
  ScopedTempDir dir;
  writeFile(dir.Sub("install/talvanecloud"), "");
  writeFile(dir.Sub("install/cfcli/cf"), "");
  writeFile(dir.Sub("bare/talvanecloud"), "");
  // An executable under the former name, with its own cfcli folder; it is reached only through
  // PATH.
  writeFile(dir.Sub("old/vt"), "");
  writeFile(dir.Sub("old/cfcli/cf"), "");
  fs::create_directories(dir.Sub("links"));
  // The links folder has no cfcli of its own, so the tool can be found from here only if the link
  // is resolved first.
  fs::create_symlink(dir.Sub("install/talvanecloud"), dir.Sub("links/tc"));

  {
    // PATH names a folder that does not exist, which rules out the former-name search: only the
    // place beside the executable can give a result.
    ScopedEnv env("PATH", dir.Sub("nowhere"));
    EXPECT_EQ(cf_executor::findCFTool(dir.Sub("install/talvanecloud")), dir.Sub("install/cfcli/cf"));
    // Started through a link: the tool beside the link's target.
    EXPECT_EQ(cf_executor::findCFTool(dir.Sub("links/tc")), dir.Sub("install/cfcli/cf"));
    EXPECT_EQ(cf_executor::findCFTool(dir.Sub("bare/talvanecloud")), std::nullopt);
    EXPECT_EQ(cf_executor::findCFTool(std::nullopt), std::nullopt);
  }
  // With the former executable now on PATH, the three look-ups that have no tool beside them all
  // end at old/cfcli/cf: a folder without cfcli, an executable that does not exist, and no
  // executable path at all.
  ScopedEnv env("PATH", dir.Sub("old"));
  EXPECT_EQ(cf_executor::findCFTool(dir.Sub("bare/talvanecloud")), dir.Sub("old/cfcli/cf"));
  EXPECT_EQ(cf_executor::findCFTool(dir.Sub("missing/talvanecloud")), dir.Sub("old/cfcli/cf"));
  EXPECT_EQ(cf_executor::findCFTool(std::nullopt), dir.Sub("old/cfcli/cf"));
}

// Lays out an installation in a temporary folder and runs the executor against a recording
// launcher, so no tool is started unless a test passes the system launcher itself.
class ExecutorTest : public ::testing::Test {
 protected:
  ExecutorTest() {
    writeFile(dir.Sub("bin/talvanecloud"), "");
    // An empty file is enough here, since the executor only has to find it and the fake launcher
    // never runs it.
    writeFile(dir.Sub("bin/cfcli/cf"), "");
    // A tool installed on the machine must not be found, and the user's own trace and colour
    // settings must not reach the expectations. CF_HOME is cleared as well because the executor
    // leaves it set after a call.
    env.Set("PATH", dir.Sub("nowhere"))
        .Unset("TALVANECLOUD_TRACE")
        .Unset("VELTRIC_TRACE")
        .Unset("TALVANECLOUD_COLOR")
        .Unset("VELTRIC_COLOR")
        .Unset("CF_TRACE")
        .Unset("CF_COLOR")
        .Unset("CF_HOME");
  }
  // Makes a new executor on each call over the same stream and launcher, so output and recorded
  // runs add up within one test.
  std::shared_ptr<cf_executor::Interface> executor() {
    return cf_executor::NewExecutor(out, launcher, dir.Sub("bin/talvanecloud"));
  }

  ScopedConfigHome home;
  ScopedTempDir dir;
  ScopedEnv env;
  FakeLauncher launcher;
  std::ostringstream out;
};

TEST_F(ExecutorTest, AnnouncesMaskedAndRunsUnmasked) {
  Words args = {"login", "-a", "E", "-u", "U", "-p", "S"};
  auto result = executor()->Invoke(args);
  ASSERT_TRUE(result) << result.error().Text();
  EXPECT_EQ(out.str(), "Invoking 'cf login -a E -u U -p ******'...\n\n");
  ASSERT_EQ(launcher.runs.size(), 1u);
  EXPECT_EQ(launcher.runs[0].Path, dir.Sub("bin/cfcli/cf"));
  // Masking applies to the announcement only; the tool must receive the real password or the login
  // would fail.
  EXPECT_EQ(launcher.runs[0].Args, args);
  EXPECT_EQ(launcher.runs[0].Streams, process::Stdio::Inherit);
}

TEST_F(ExecutorTest, SilentRunsWithoutAnnouncement) {
  // Silent drops the announcement but not the run, which is still recorded once.
  ASSERT_TRUE(executor()->InvokeWithOptions({"apps"}, {.Silent = true}));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(launcher.runs.size(), 1u);
}

TEST_F(ExecutorTest, SharesConfigFolderTraceAndColour) {
  // Only the former trace name is set, so this shows that it is still read when the current one is
  // missing.
  env.Set("VELTRIC_TRACE", "true").Set("CF_COLOR", "false");
  ASSERT_TRUE(executor()->Invoke({"apps"}));
  EXPECT_EQ(launcher.cfHome, home.Path().string());
  EXPECT_EQ(launcher.cfTrace, "true");
  EXPECT_EQ(launcher.cfColor, "false");                                  // no colour entry: the user's own value stays
  EXPECT_EQ(std::string(std::getenv("CF_HOME")), home.Path().string());  // stays set afterwards

  // VELTRIC_TRACE is still "true" at this point, so the log path arriving in CF_TRACE shows that
  // the current name wins over the former one. In the same way the colour entry now replaces the
  // user's CF_COLOR of "false".
  env.Set("TALVANECLOUD_COLOR", "true").Set("TALVANECLOUD_TRACE", "/tmp/trace.log");
  ASSERT_TRUE(executor()->Invoke({"apps"}));
  EXPECT_EQ(launcher.cfTrace, "/tmp/trace.log");
  EXPECT_EQ(launcher.cfColor, "true");
}

TEST_F(ExecutorTest, ExitStatusBecomesExitError) {
  launcher.status = 3;
  auto result = executor()->Invoke({"apps"});
  ASSERT_FALSE(result);
  // A non-zero status is a failed result that carries the code. Its text is empty, so a caller has
  // to look for the ExitError and not rely on a message.
  auto* exit = result.error().As<errors::ExitError>();
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->ExitCode(), 3);
  EXPECT_EQ(result.error().Text(), "");
}

TEST_F(ExecutorTest, MissingToolIsReportedAfterTheAnnouncement) {
  // The constructor has already placed the tool, so it is taken away again before the call.
  fs::remove_all(dir.Sub("bin/cfcli"));
  auto result = executor()->Invoke({"apps"});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(),
            "Unable to locate embedded CloudFoundry CLI. Your Talvane Cloud CLI was not properly installed. Please "
            "reinstall and try again.");
  // The announcement is written before the tool is looked for, so it appears even when nothing can
  // be launched.
  EXPECT_EQ(out.str(), "Invoking 'cf apps'...\n\n");
  EXPECT_TRUE(launcher.runs.empty());
}

TEST_F(ExecutorTest, RealToolGetsArgumentsAndPassesItsCode) {
  std::string record = dir.Sub("record");
  // The script writes each argument in its own brackets, appends CF_HOME and ends with 4. The
  // brackets show where one argument stops and the next begins.
  writeFile(dir.Sub("bin/cfcli/cf"), "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + record +
                                         "'\nprintf '%s' \"$CF_HOME\" >> '" + record + "'\nexit 4\n");
  // This time a real process is started. The password holds a space and a quote, so it arrives as
  // one argument only if no shell splits or interprets it on the way.
  auto result = cf_executor::NewExecutor(out, process::SystemLauncher(), dir.Sub("bin/talvanecloud"))
                    ->Invoke({"login", "-p", "pa ss'word"});
  ASSERT_FALSE(result);
  ASSERT_NE(result.error().As<errors::ExitError>(), nullptr);
  EXPECT_EQ(result.error().As<errors::ExitError>()->ExitCode(), 4);
  EXPECT_EQ(readFile(record), "[login][-p][pa ss'word]" + home.Path().string());
}

// Last: the quiet switch stays on for the rest of the process.
TEST_F(ExecutorTest, DisableVerboseSilencesEveryLaterCall) {
  // The switch is global to the process and works without the Silent option. A test placed after
  // this one that expects an announcement would fail.
  cf_executor::DisableVerbose();
  ASSERT_TRUE(executor()->Invoke({"apps"}));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(launcher.runs.size(), 1u);
}

}  // namespace
