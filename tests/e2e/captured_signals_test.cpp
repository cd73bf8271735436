// Signals while the client waits for a program whose answer it reads (an installed plug-in's metadata at the
// start, a plug-in's metadata before it is installed, a release's start check): the client ends by the signal
// once the program's process group is gone, with its saves written. And a client started with SIGCHLD ignored
// still learns how each of its children ended.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "self_update_fixture.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/process_ends.hpp"
#include "support/read_file.hpp"
#include "support/run_process.hpp"

namespace captured_signals_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test_support::CLIRunner;
using test_support::EndsSoon;
using test_support::FakeServer;
using test_support::ReadWholeFile;
using test_support::Reply;
using test_support::StartInOwnGroup;
using test_support::WaitEnd;

// Waits for the file to exist, at most the hang limit.
bool appears(const fs::path& file) {
  for (const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
       std::chrono::steady_clock::now() < deadline;) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The entries of a folder and all below it (none when it is missing).
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    names.push_back(entry.path().lexically_relative(folder).string());
  }
  return names;
}

class CapturedSignals : public ::testing::Test {
 public:
  // Installs a plug-in as the plug-in commands would: its metadata, as its program gives it, in the
  // installed-plug-ins document (changed by `edit` first), its program under plugins/<name>/, and an update
  // check made just now.
  static void installPlugin(const CLIRunner& cli, const std::string& name, const std::string& program,
                            const std::function<void(nlohmann::json&)>& edit = nullptr) {
    const test_support::ProcessResult answer = cli.InstallPluginProgram(name, program);
    ASSERT_EQ(answer.exitCode, 0) << answer.err;
    nlohmann::json metadata = nlohmann::json::parse(answer.out);
    if (edit) edit(metadata);
    nlohmann::json document;
    document["Plugins"][name] = metadata;
    std::ofstream(cli.ConfigHome() / "plugins" / "config.json") << document.dump(2);
    char now[32];
    const std::time_t seconds = std::time(nullptr);
    std::strftime(now, sizeof now, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&seconds));
    std::ofstream(cli.ConfigHome() / "plugins" / name / ".lastcheck") << now;
  }

  // The release service publishes `program` as the newest release, and the configuration names the service.
  void publish(const CLIRunner& cli, const std::string& program) {
    const std::string bytes = ReadWholeFile(program);
    ASSERT_FALSE(bytes.empty());
    server_.Route("GET", "/releases/99.0.0/talvanecloud", Reply{200, {}, bytes});
    self_update_fixture::ServeNewestRelease(server_, "linux64", server_.URL() + "/releases/99.0.0/talvanecloud", bytes);
    self_update_fixture::ServeReleaseInfo(server_, cli);
  }

  // A copy of the client in the configuration folder's "bin", which an update may replace.
  static fs::path placeCopy(const CLIRunner& cli) {
    const fs::path copy = cli.ConfigHome() / "bin" / "talvanecloud";
    fs::create_directories(copy.parent_path());
    fs::create_hard_link(test_support::ClientFile(), copy);
    return copy;
  }

  FakeServer server_;
};

// SIGINT (to the client's group, as the terminal sends it), SIGTERM and SIGHUP (to the client alone) while the
// program is slow to answer: each is passed on to the program's group, and once that is gone it ends the
// client as it would have without the program, leaving none of its temporary files. Where a change was held
// back when the program started, it is in the document.
TEST_F(CapturedSignals, EachEndSignalEndsTheClientOnceTheProgramsGroupIsGone) {
  struct Road {
    const char* name;
    // Prepares the session and gives the client's words.
    std::function<std::vector<std::string>(CapturedSignals&, const CLIRunner&)> prepare;
    bool savesHeld;  // the official plug-in repository, added at the start, waits to be written
  };
  const std::vector<Road> roads = {
      {"an installed plug-in's metadata at the start",
       [](CapturedSignals&, const CLIRunner& cli) {
         installPlugin(cli, "slow-answer", TC_E2E_SLOW_ANSWER);
         return std::vector<std::string>{test_support::ClientFile(), "plugin", "list"};
       },
       false},
      {"the metadata of a plug-in to install",
       [](CapturedSignals&, const CLIRunner&) {
         return std::vector<std::string>{test_support::ClientFile(), "plugin", "install", TC_E2E_SLOW_ANSWER, "-f"};
       },
       true},
      {"the metadata of a plug-in downloaded to install",
       [](CapturedSignals& test, const CLIRunner&) {
         test.server_.Route("GET", "/downloads/slow-answer", Reply{200, {}, ReadWholeFile(TC_E2E_SLOW_ANSWER)});
         return std::vector<std::string>{test_support::ClientFile(), "plugin", "install",
                                         test.server_.URL() + "/downloads/slow-answer", "-f"};
       },
       true},
      {"a release's start check",
       [](CapturedSignals& test, const CLIRunner& cli) {
         test.publish(cli, TC_E2E_SLOW_ANSWER);
         return std::vector<std::string>{placeCopy(cli).string(), "update", "-f"};
       },
       true},
  };
  struct Signal {
    const char* name;
    int sig;
    bool toGroup;
  };
  const Signal signals[] = {{"SIGINT", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}};
  for (const Road& road : roads) {
    for (const Signal& s : signals) {
      SCOPED_TRACE(std::string(road.name) + ", " + s.name);
      CLIRunner cli;
      const std::vector<std::string> argv = road.prepare(*this, cli);
      const fs::path marker = cli.ConfigHome() / "slow-started";
      cli.SetEnv("TC_E2E_SLOW_MARKER", marker.string());
      const pid_t pid = StartInOwnGroup(argv, cli.Options().env);
      ASSERT_GT(pid, 0);
      const bool started = appears(marker);
      EXPECT_TRUE(started) << "the program was never started";
      std::istringstream ids(ReadWholeFile(marker));
      pid_t program = 0, child = 0;
      ids >> program >> child;
      ASSERT_EQ(kill(s.toGroup ? -pid : pid, s.sig), 0);
      int status = 0;
      ASSERT_TRUE(WaitEnd(pid, status)) << "the client did not end";
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == s.sig) << "status " << status;
      ASSERT_TRUE(started);
      EXPECT_TRUE(EndsSoon(program)) << "the program " << program << " runs on";
      EXPECT_TRUE(EndsSoon(child)) << "the program's child " << child << " runs on";
      // Nothing the run made for itself is left: no download or copy in TMPDIR, nothing in the temporary area.
      EXPECT_EQ(entries(cli.SystemTemp()), std::vector<std::string>{});
      EXPECT_EQ(entries(cli.ConfigHome() / "tmp"), std::vector<std::string>{});
      if (road.savesHeld) {
        const nlohmann::json config = nlohmann::json::parse(cli.ReadConfigFile("config.json"), nullptr, false);
        ASSERT_TRUE(config.is_object()) << cli.ReadConfigFile("config.json");
        EXPECT_EQ(config["PluginRepos"][0]["Name"], "Talvane Cloud") << config.dump();
      }
    }
  }
}

// A client whose parent left SIGCHLD ignored (which has the system reap every child at its end) still learns
// how its children ended: a plug-in's metadata is asked for afresh, a plug-in's command passes its exit code
// on, and an update's start check sees the release tell its version.
TEST_F(CapturedSignals, AClientStartedWithSIGCHLDIgnoredLearnsHowItsChildrenEnded) {
  const auto ignoring = [](CLIRunner& cli) {
    test_support::ProcessOptions options = cli.Options();
    options.inChild = [] { return signal(SIGCHLD, SIG_IGN) != SIG_ERR; };
    return options;
  };
  {
    CLIRunner cli;
    // Stored by an older version of the plug-in: the start asks it for its metadata again.
    installPlugin(cli, "e2e-plugin", test_support::PluginFile(TC_E2E_PLUGIN),
                  [](nlohmann::json& metadata) { metadata["Version"] = {{"Major", 0}, {"Minor", 0}, {"Build", 1}}; });
    std::vector<std::string> argv = test_support::ClientCommand();
    argv.insert(argv.end(), {"plugin", "show", "e2e-plugin"});
    const auto shown = test_support::RunProcess(argv, ignoring(cli));
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("\nPlugin Version                               1.2.3   \n")) << shown.out;
    for (const int code : {0, 7}) {
      argv = test_support::ClientCommand();
      argv.insert(argv.end(), {"e2e", "exit", std::to_string(code)});
      const auto ran = test_support::RunProcess(argv, ignoring(cli));
      EXPECT_EQ(ran.exitCode, code) << ran.err;
    }
  }
  CLIRunner cli;
  publish(cli, TC_E2E_SLOW_ANSWER);
  const fs::path copy = placeCopy(cli);
  const auto updated = test_support::RunProcess({copy.string(), "update", "-f"}, ignoring(cli));
  EXPECT_EQ(updated.exitCode, 0) << updated.out << updated.err;
  EXPECT_TRUE(ReadWholeFile(copy) == ReadWholeFile(TC_E2E_SLOW_ANSWER)) << "the release did not take the client's place";
}

}  // namespace
}  // namespace captured_signals_test
