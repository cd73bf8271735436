// End-to-end runs of the Windows client on a real console: Wine gives a console program one on a terminal,
// here a tmux pane of a server of the test's own. The client runs inside Wine's command processor, so that
// the console outlives it and shows what the client left behind: its text, its colours, its prompts, and
// the console mode after hidden input, by the echo of what is typed next. Console events that a terminal
// cannot send, or that would end the command processor too, are raised by a driver program of the client's
// system (TC_E2E_CONSOLE_DRIVER), which then shows the client's exit code and whether the console's modes
// came back.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "session_helpers.hpp"
#include "support/cli_runner.hpp"
#include "support/facility.hpp"
#include "support/fake_server.hpp"
#include "support/hang_limit.hpp"
#include "support/run_process.hpp"

namespace windows_console_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test_support::RecordedRequest;

// One tmux server with one pane running a command; the server ends with the object.
class ConsolePane {
 public:
  static bool Available() { return test_support::RunProcess({"/usr/bin/env", "tmux", "-V"}).exitCode == 0; }

  ConsolePane(const std::vector<std::string>& command, const std::map<std::string, std::optional<std::string>>& env)
      : socket_("tc-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(next_++)) {
    std::vector<std::string> words = {"new-session", "-d", "-s", "c", "-x", "200", "-y", "50", "/usr/bin/env"};
    for (const auto& [name, value] : env) {  // removals first: env takes its options before the settings
      if (!value) words.insert(words.end(), {"-u", name});
    }
    for (const auto& [name, value] : env) {
      if (value) words.push_back(name + "=" + *value);
    }
    words.insert(words.end(), command.begin(), command.end());
    // The server it starts must not hold the output this run reads to its end.
    words.insert(words.begin(), {"/bin/sh", "-c", "exec \"$@\" </dev/null >/dev/null 2>&1", "sh"});
    started_ = tmux(words, true).exitCode == 0;
  }
  ~ConsolePane() { tmux({"kill-server"}); }
  ConsolePane(const ConsolePane&) = delete;
  ConsolePane& operator=(const ConsolePane&) = delete;

  bool Started() const { return started_; }
  /// Keeps the pane when its command ends, for DeadStatus.
  void KeepWhenDone() { tmux({"set-option", "-t", "c", "remain-on-exit", "on"}); }
  /// The exit status of the pane's command once it has ended (waits up to the hang limit); -1 before, 1000 and
  /// the signal's number when a signal ended it. tmux may show the pane dead (its terminal closed) before
  /// it has collected the status: the wait goes on until one of the two is shown. tmux collects a status
  /// on SIGCHLD, and while its utmp helper runs (which it starts when a pane's terminal closes) SIGCHLD is
  /// left at its default, which discards it: a command whose end comes then is never collected. So while
  /// the pane is dead without a status, the server is sent SIGCHLD again.
  int DeadStatus() {
    const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string shown =
          tmux({"display-message", "-p", "-t", "c", "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}:#{pid}"}).out;
      if (shown.starts_with("1:")) {
        std::vector<std::string> fields;
        for (size_t at = 2; at <= shown.size();) {
          const size_t end = std::min(shown.find_first_of(":\n", at), shown.size());
          fields.push_back(shown.substr(at, end - at));
          at = end + 1;
        }
        if (fields.size() >= 3) {
          if (!fields[0].empty()) return std::stoi(fields[0]);
          if (!fields[1].empty()) return 1000 + std::stoi(fields[1]);
          if (!fields[2].empty()) ::kill(std::stoi(fields[2]), SIGCHLD);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }
  /// Types the text as it is, once the console reads the terminal.
  void Type(const std::string& text) {
    if (awaitConsoleInput()) tmux({"send-keys", "-t", "c", "-l", text});
  }
  /// Presses keys by their tmux names (Enter, C-c, C-z), once the console reads the terminal.
  void Press(const std::string& key) {
    if (awaitConsoleInput()) tmux({"send-keys", "-t", "c", key});
  }
  /// The pane's lines; with colours, their attributes as escape sequences.
  std::string Screen(bool colours = false) {
    std::vector<std::string> words = {"capture-pane", "-p", "-J", "-t", "c"};
    if (colours) words.push_back("-e");
    return tmux(words).out;
  }
  /// Waits until the screen shows `text` `times` times; false at the hang limit.
  bool WaitFor(const std::string& text, size_t times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (count(Screen(), text) >= times) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  static size_t count(const std::string& screen, const std::string& text) {
    size_t n = 0;
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + text.size())) ++n;
    return n;
  }

 private:
  // Wine's console leaves the pane's terminal in its own line editing, with its own echo, until the console
  // first reads input; it then turns both off and reads each key itself. A key typed before is echoed by the
  // terminal, whatever mode the program gave the console (and an interrupt then may come while the console
  // sets out to read). So keys go to the pane once its terminal echoes nothing (waits up to the hang limit).
  bool awaitConsoleInput() {
    if (consoleReads_) return true;
    std::string tty = tmux({"display-message", "-p", "-t", "c", "#{pane_tty}"}).out;
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
    while (!consoleReads_ && std::chrono::steady_clock::now() < deadline) {
      const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      termios mode{};
      consoleReads_ = fd >= 0 && ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & (ECHO | ICANON)) == 0;
      if (fd >= 0) ::close(fd);
      if (!consoleReads_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!consoleReads_) ADD_FAILURE() << "the console never read the pane's terminal " << tty;
    return consoleReads_;
  }

  // tmux with the arguments; with `shell`, its words come after the first four of `args`, a shell that
  // runs it.
  test_support::ProcessResult tmux(std::vector<std::string> args, bool shell = false) const {
    const std::vector<std::string> own = {"/usr/bin/env", "tmux", "-u", "-f", "/dev/null", "-L", socket_};
    args.insert(args.begin() + (shell ? 4 : 0), own.begin(), own.end());
    return test_support::RunProcess(args);
  }

  static inline std::atomic<int> next_{0};
  std::string socket_;
  bool started_ = false;
  bool consoleReads_ = false;
};

class WindowsConsole : public ::testing::Test {
 protected:
  WindowsConsole() {
    for (const char* name : {"IAM_ENDPOINT", "ZIDO_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT", "RESOURCE_MANAGER_ENDPOINT",
                             "RESOURCE_CATALOG_ENDPOINT"}) {
      cli_.SetEnv(name, platform_.URL());
    }
    cli_.SetEnv("LC_ALL", "C.UTF-8");  // Wine's console speaks UTF-8 to the terminal
    platform_.Route("POST", "/identity/token", [](const RecordedRequest&) {
      return session_e2e::jsonReply({{"errorCode", "VTNIM0602E"}, {"errorMessage", "Provided password is wrong"}}, 400);
    });
  }

  // A pane with Wine's command processor, which runs the client with these words (none with a blank) and
  // stays.
  std::unique_ptr<ConsolePane> console(const std::vector<std::string>& words) {
    std::vector<std::string> command = test_support::LaunchCommand("cmd");
    command.insert(command.end(), {"/k", exe_});
    command.insert(command.end(), words.begin(), words.end());
    return std::make_unique<ConsolePane>(command, cli_.Options().env);
  }
  // A pane with the client alone.
  std::unique_ptr<ConsolePane> client(const std::vector<std::string>& words) {
    std::vector<std::string> command = test_support::ClientCommand();
    command.insert(command.end(), words.begin(), words.end());
    return std::make_unique<ConsolePane>(command, cli_.Options().env);
  }
  // A pane with the console driver, which runs the client with these words, raises `event` once the console
  // shows `text` (and, `hidden`, once its echo is off), and shows the outcome.
  std::unique_ptr<ConsolePane> driven(const std::string& text, const std::string& event,
                                      const std::vector<std::string>& words, bool hidden = false) {
    const char* driver = std::getenv("TC_E2E_CONSOLE_DRIVER");
    if (driver == nullptr || *driver == '\0') {
      ADD_FAILURE() << "TC_E2E_CONSOLE_DRIVER names no driver program (scripts/test-windows)";
      return nullptr;
    }
    std::vector<std::string> command = test_support::LaunchCommand(driver);
    if (hidden) command.push_back("--hidden");
    command.insert(command.end(), {text, event, exe_});
    command.insert(command.end(), words.begin(), words.end());
    auto pane = std::make_unique<ConsolePane>(command, cli_.Options().env);
    // The driver's line stays on the screen after it ends (it waits for the client's prompt well before).
    pane->KeepWhenDone();
    return pane;
  }
  // What the driver showed once the client ended: its exit code and the two console modes ("kept" when the
  // client gave them back).
  struct Outcome {
    std::string exitCode, input, output;
  };
  static std::optional<Outcome> outcome(ConsolePane& pane) {
    static const std::regex line("exit=([0-9]+) input=(\\S+) output=(\\S+) end\n");
    // Longer than the driver waits for the prompt (the hang limit), so that its own complaint shows.
    const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string shown = pane.Screen();
      if (std::smatch found; std::regex_search(shown, found, line)) return Outcome{found[1], found[2], found[3]};
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }
  // After the client: the exit code as the command processor shows it, typed on the console.
  static void askExitCode(ConsolePane& pane) {
    pane.Type("echo code=%ERRORLEVEL%");
    pane.Press("Enter");
  }
  std::vector<std::map<std::string, std::string>> passwordsTried() const {
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& r : platform_.Requests()) {
      if (r.Path == "/identity/token") out.push_back(session_e2e::form(r.Body));
    }
    return out;
  }

  test_support::FakeServer platform_;
  test_support::CLIRunner cli_;
  const std::string exe_ = test_support::ClientExecutable();
};

TEST_F(WindowsConsole, TextReachesTheConsoleAsItsCharacters) {
  TC_REQUIRE_FACILITY(ConsolePane::Available(), "tmux");
  const std::string word = "h\xc3\xa9llo-w\xc3\xb6rld-\xe4\xb8\x96\xe7\x95\x8c";  // héllo-wörld-世界
  auto pane = console({word});
  ASSERT_TRUE(pane->Started());
  ASSERT_TRUE(pane->WaitFor("is not a registered command")) << pane->Screen();
  EXPECT_THAT(pane->Screen(), HasSubstr("FAILED\n'" + word + "' is not a registered command. See '" + exe_ + " help'."))
      << pane->Screen();
}

TEST_F(WindowsConsole, ColoursFollowTheConsoleAndNoSequenceShowsAsText) {
  TC_REQUIRE_FACILITY(ConsolePane::Available(), "tmux");
  auto pane = console({"nosuchcommand"});
  ASSERT_TRUE(pane->Started());
  ASSERT_TRUE(pane->WaitFor("is not a registered command")) << pane->Screen();
  const std::string shown = pane->Screen();
  EXPECT_THAT(shown, HasSubstr("FAILED\n'nosuchcommand' is not a registered command."));
  EXPECT_THAT(shown, Not(HasSubstr("[31;1m")));
  EXPECT_THAT(shown, Not(HasSubstr("[0m")));
  // Red and bold: the console's virtual-terminal processing turned the client's sequence into colour.
  EXPECT_THAT(pane->Screen(true), ::testing::ContainsRegex("\x1b\\[[0-9;]*31[0-9;]*mFAILED")) << pane->Screen(true);
}

TEST_F(WindowsConsole, AConsoleAnswerArrivesAsTyped) {
  TC_REQUIRE_FACILITY(ConsolePane::Available(), "tmux");
  auto pane = console({"login", "-p", "pw-given"});
  ASSERT_TRUE(pane->Started());
  ASSERT_TRUE(pane->WaitFor("Email>")) << pane->Screen();
  const std::string user = "m\xc3\xa9@example.test";  // mé@example.test
  pane->Type(user);
  pane->Press("Enter");
  ASSERT_TRUE(pane->WaitFor("Unable to authenticate.")) << pane->Screen();
  EXPECT_THAT(pane->Screen(), HasSubstr("Email> " + user + "\n"));  // the console's own echo, once
  const auto tried = passwordsTried();
  ASSERT_EQ(tried.size(), 1u);
  EXPECT_EQ(tried[0].at("username"), user);
  EXPECT_EQ(tried[0].at("password"), "pw-given");
}

// Hidden input shows nothing of what is typed, and after each answer (Enter) the console has its mode back:
// what is typed next on it shows. (Wine's console on a terminal passes no Ctrl+Z, so end of input is not
// typed here.)
TEST_F(WindowsConsole, HiddenInputGivesTheConsoleItsModeBack) {
  TC_REQUIRE_FACILITY(ConsolePane::Available(), "tmux");
  auto pane = console({"login", "-u", "me@example.test"});
  ASSERT_TRUE(pane->Started());
  for (size_t tries = 1; tries <= 3; ++tries) {  // three tries, all refused
    ASSERT_TRUE(pane->WaitFor("Password>", tries)) << pane->Screen();
    pane->Type("pw-typed-secret");
    pane->Press("Enter");
  }
  askExitCode(*pane);
  ASSERT_TRUE(pane->WaitFor("code=1\n")) << pane->Screen();
  const std::string shown = pane->Screen();
  EXPECT_EQ(ConsolePane::count(shown, "Credentials were rejected."), 3u) << shown;
  EXPECT_THAT(shown, Not(HasSubstr("pw-typed-secret")));
  EXPECT_THAT(shown, HasSubstr("echo code=%ERRORLEVEL%\ncode=1\n"));  // echoed as typed
  const auto tried = passwordsTried();
  ASSERT_EQ(tried.size(), 3u);
  for (const auto& f : tried) EXPECT_EQ(f.at("password"), "pw-typed-secret");
}

// Ctrl+C during hidden input ends the client with exit code 2 (Wine's command processor ends with it too,
// so the client runs alone here and the console ends with it).
TEST_F(WindowsConsole, AnInterruptDuringHiddenInputEndsTheClientWithCode2) {
  TC_REQUIRE_FACILITY(ConsolePane::Available(), "tmux");
  auto pane = client({"login", "-u", "me@example.test"});
  ASSERT_TRUE(pane->Started());
  pane->KeepWhenDone();
  ASSERT_TRUE(pane->WaitFor("Password>")) << pane->Screen();
  pane->Type("pw-typed-secret");
  pane->Press("C-c");
  EXPECT_EQ(pane->DeadStatus(), 2) << pane->Screen();
  EXPECT_THAT(pane->Screen(), Not(HasSubstr("pw-typed-secret")));
  EXPECT_TRUE(passwordsTried().empty());
}

// The system's exit code of a process that an interrupt ended: STATUS_CONTROL_C_EXIT, as a 32-bit unsigned number.
constexpr const char* kInterruptedCode = "3221225786";

// At a hidden prompt and at a plain one, an interrupt, Ctrl+Break and the end of input each end the client,
// and the console has its input mode (echo) and its output mode (virtual-terminal processing, which the
// client turns on for its colours) back afterwards. Hidden input ends with 2 on an interrupt, Ctrl+Break or
// the console's closing; a plain prompt leaves an interrupt and Ctrl+Break to end the process as the system
// does; the end of input fails the login.
TEST_F(WindowsConsole, InterruptsBreaksAndTheEndOfInputAtAPromptGiveTheConsoleItsModesBack) {
  TC_REQUIRE_FACILITY(ConsolePane::Available(), "tmux");
  struct Case {
    std::vector<std::string> words;
    std::string prompt, event, exitCode;
  };
  const std::vector<std::string> hidden = {"login", "-u", "me@example.test"};
  const std::vector<std::string> plain = {"login", "-p", "pw-given"};
  // (The prompt's coloured ">" is no text of Wine's screen buffer, which keeps the colour sequences.)
  const std::vector<Case> cases = {
      {hidden, "Password", "ctrl-c", "2"},           {hidden, "Password", "ctrl-break", "2"},
      {hidden, "Password", "eof", "1"},              {hidden, "Password", "ctrl-close", "2"},
      {plain, "Email", "ctrl-c", kInterruptedCode},
      {plain, "Email", "ctrl-break", kInterruptedCode}, {plain, "Email", "eof", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[1] + " " + c.event);
    auto pane = driven(c.prompt, c.event, c.words, c.words == hidden);
    ASSERT_TRUE(pane && pane->Started());
    const auto ended = outcome(*pane);
    ASSERT_TRUE(ended) << pane->Screen();
    EXPECT_EQ(ended->exitCode, c.exitCode) << pane->Screen();
    EXPECT_EQ(ended->input, "kept") << pane->Screen();
    EXPECT_EQ(ended->output, "kept") << pane->Screen();
    if (c.event == "eof") {
      EXPECT_THAT(pane->Screen(), HasSubstr("FAILED\n")) << pane->Screen();
    }
  }
  EXPECT_TRUE(passwordsTried().empty());
}

// Ctrl+C or Ctrl+Break while a built-in plug-in's child copy of the client waits at its prompt: the child
// ends as the system ends it, the client is not ended with it, passes the child's code on and reports the
// run (the usage record reaches the collector, a recording program first on Wine's search path).
TEST_F(WindowsConsole, AnInterruptOrBreakWhileABuiltInPluginRunsEndsThePluginAndTheClientPassesItsCodeOn) {
  TC_REQUIRE_FACILITY(ConsolePane::Available(), "tmux");
  const std::filesystem::path collector = cli_.ConfigHome() / "collector";
  ASSERT_TRUE(test_support::PlaceRecorder(collector, "talvanecloud-analytics.exe"))
      << "TC_E2E_RECORDER names no recording program";
  cli_.SetEnv("WINEPATH", test_support::ClientPath(collector));
  cli_.SetEnv("TALVANECLOUD_ANALYTICS", "true");
  cli_.SetEnv("ENV_DV_API_ENDPOINT", platform_.URL() + "/rest/v3.1");
  std::filesystem::create_directories(cli_.ConfigHome() / "plugins" / "dravine");
  std::ofstream(cli_.ConfigHome() / "plugins" / "dravine" / "config.json")
      << nlohmann::json({{"DravineUsername", "someone"}, {"DravineApiKey", std::string(64, 'k')}}).dump();

  for (const std::string event : {"ctrl-c", "ctrl-break"}) {
    SCOPED_TRACE(event);
    std::filesystem::remove(test_support::RecordIn(collector));
    auto pane = driven("Continue?", event, {"dv", "security", "cert-remove", "3"});
    ASSERT_TRUE(pane && pane->Started());
    const auto ended = outcome(*pane);
    ASSERT_TRUE(ended) << pane->Screen();
    EXPECT_EQ(ended->exitCode, kInterruptedCode) << pane->Screen();
    EXPECT_EQ(ended->output, "kept") << pane->Screen();
    const std::vector<std::string> recorded = test_support::RecordedWords(test_support::RecordIn(collector));
    ASSERT_EQ(recorded.size(), 3u) << "the client reported no run";
    EXPECT_EQ(recorded[1], "collect");
    const std::string& words = recorded[2];
    EXPECT_THAT(words, HasSubstr("\"exit_code\":" + std::string(kInterruptedCode))) << words;
    EXPECT_THAT(words, HasSubstr("\"command\":\"dv security cert-remove\"")) << words;
  }
  EXPECT_TRUE(platform_.Requests().empty());
}

// Ctrl+C or Ctrl+Break while an installed plug-in program runs: the plug-in takes it and ends with its own
// code, which the client, not ended by it, passes on.
TEST_F(WindowsConsole, AnInterruptOrBreakWhileAnInstalledPluginRunsReachesThePluginAndTheClientPassesItsCodeOn) {
  TC_REQUIRE_FACILITY(ConsolePane::Available(), "tmux");
  const std::filesystem::path program = cli_.ConfigHome() / "downloads" / "e2e.exe";
  std::filesystem::create_directories(program.parent_path());
  std::filesystem::copy_file(test_support::PluginFile(TC_E2E_PLUGIN), program);
  const auto installed = cli_.Run({"plugin", "install", test_support::ClientPath(program)});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  ASSERT_EQ(cli_.Run({"config", "--check-version=false"}).exitCode, 0);  // no update check before the run

  for (const std::string event : {"ctrl-c", "ctrl-break"}) {
    SCOPED_TRACE(event);
    auto pane = driven("ready", event, {"e2e", "wait-interrupt"});
    ASSERT_TRUE(pane && pane->Started());
    const auto ended = outcome(*pane);
    ASSERT_TRUE(ended) << pane->Screen();
    EXPECT_EQ(ended->exitCode, "42") << pane->Screen();
    EXPECT_THAT(pane->Screen(), HasSubstr("interrupted\n"));
    EXPECT_EQ(ended->output, "kept") << pane->Screen();
  }
}

}  // namespace
}  // namespace windows_console_test
