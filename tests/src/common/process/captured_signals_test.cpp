// A captured run's ends that leave the caller's process: a signal that asks the client to end while the program
// runs ends it once the program's group is gone, and a program that cannot be waited for leaves nothing of
// its group running. Each case runs in a child copy of the test, whose signal dispositions it changes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/process/end_signals.hpp"
#include "common/process/process.hpp"
#include "support/process_ends.hpp"
#include "support/read_file.hpp"
#include "support/scoped_env.hpp"

namespace captured_signals_test {
namespace {

using namespace std::chrono_literals;
using test_support::ScopedTempDir;

// Waits until the file holds a line, at most a minute.
bool holdsALine(const std::string& path) {
  for (int tries = 0; tries < 30000; ++tries) {
    if (test_support::ReadWholeFile(path).find('\n') != std::string::npos) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

// The shell runs `code` with the file "$0" as its argument 0.
process::Program shellWith(const std::string& code, const std::string& file) {
  process::Program program;
  program.Path = "/bin/sh";
  program.Args = {"-c", code, file};
  return program;
}

std::string gSaved;  // the file the end-signal step makes

void markSaved() { std::ofstream(gSaved) << "saved\n"; }

// An interrupt, termination or hang-up signal to the client while the program runs reaches the program's group;
// once that is gone it ends the client as it would have without the program: by the signal's default action,
// or through the end-signal watch, whose step runs first. The call never returns to go on with the run, and a
// program that does not end by the signal (nor its child holding the output) keeps it waiting a moment only.
TEST(CapturedRunSignals, EachEndSignalEndsTheCallerOnceTheProgramsGroupIsGone) {
  struct Case {
    const char* name;
    int sig;
    bool watched;  // the end-signal watch is on
    const char* code;
  };
  // A background child of a shell without job control ignores interrupts, so it is the one that keeps the output.
  const char* kHolds = "sleep 300 & echo $! > \"$0\"; wait";
  const char* kLetsGo = "sleep 300 >/dev/null & echo $! > \"$0\"; wait";
  // A program that ignores what it is passed, and whose child does too, holding the output.
  const char* kIgnores = "trap '' INT TERM HUP; sleep 300 & echo $! > \"$0\"; wait";
  const Case cases[] = {
      {"SIGTERM, a child holding the output", SIGTERM, false, kHolds},
      {"SIGHUP, a child holding the output", SIGHUP, false, kHolds},
      {"SIGINT", SIGINT, false, kLetsGo},
      {"SIGTERM, watched", SIGTERM, true, kHolds},
      {"SIGHUP, watched", SIGHUP, true, kHolds},
      {"SIGINT, watched", SIGINT, true, kLetsGo},
      {"SIGINT, a child ignoring it holds the output", SIGINT, false, kHolds},
      {"SIGTERM, a program ignoring it", SIGTERM, false, kIgnores},
      {"SIGHUP, a program ignoring it, watched", SIGHUP, true, kIgnores},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    const std::string pidFile = dir.Sub("child");
    const std::string returned = dir.Sub("returned");
    gSaved = dir.Sub("saved");
    const auto started = std::chrono::steady_clock::now();
    const pid_t caller = ::fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
      ::signal(c.sig, SIG_DFL);  // whatever the test's own parent left
      if (c.watched) process::WatchEndSignals(&markSaved);
      std::thread signal([&] {
        if (holdsALine(pidFile)) ::kill(::getpid(), c.sig);
      });
      signal.detach();
      auto ran = process::RunAndCapture(shellWith(c.code, pidFile), 60s, 1024);
      std::ofstream(returned) << (ran ? "ran" : ran.error().Text()) << "\n";
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(caller, &status, 0), caller);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "status " << status;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << "the client waited for the program's time limit";
    EXPECT_EQ(test_support::ReadWholeFile(returned), "") << "the run went on";
    EXPECT_EQ(test_support::ReadWholeFile(gSaved), c.watched ? "saved\n" : "");
    std::string pid = test_support::ReadWholeFile(pidFile);
    ASSERT_FALSE(pid.empty());
    pid.pop_back();
    EXPECT_TRUE(test_support::EndsSoon(std::stoi(pid))) << "the program's child " << pid << " runs on";
  }
}

// A client stopped (SIGTSTP, SIGSTOP) while the program answers, and continued past the time limit, takes the
// answer the program gave: the output the pipe holds, and its end.
TEST(CapturedRunSignals, AClientContinuedPastTheTimeLimitTakesTheAnswerGiven) {
  ScopedTempDir dir;
  const std::string answered = dir.Sub("answered");
  const std::string result = dir.Sub("result");
  constexpr auto kLimit = 3s;
  const auto started = std::chrono::steady_clock::now();
  const pid_t caller = ::fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    auto ran = process::RunAndCapture(shellWith("kill -STOP $PPID; printf answer; : > \"$0\"", answered), kLimit, 1024);
    std::ofstream(result) << (ran ? std::to_string(ran->ExitCode) + " " + ran->Output : ran.error().Text());
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(caller, &status, WUNTRACED), caller);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  for (int tries = 0; tries < 30000 && !std::filesystem::exists(answered); ++tries) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(std::filesystem::exists(answered)) << "the program never answered";
  std::this_thread::sleep_until(started + kLimit + 100ms);  // the limit is past while the caller is stopped
  ::kill(caller, SIGCONT);
  ASSERT_EQ(::waitpid(caller, &status, 0), caller);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(test_support::ReadWholeFile(result), "0 answer");
}

// With SIGCHLD ignored the system reaps the program at its end, so its end cannot be waited for: the run gives
// that error, and what the program started in its group is ended all the same.
TEST(CapturedRunSignals, AProgramThatCannotBeWaitedForLeavesNothingOfItsGroupRunning) {
  ScopedTempDir dir;
  const std::string pidFile = dir.Sub("child");
  const std::string result = dir.Sub("result");
  const pid_t caller = ::fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    ::signal(SIGCHLD, SIG_IGN);
    auto ran = process::RunAndCapture(shellWith("sleep 300 >/dev/null & echo $! > \"$0\"", pidFile), 60s, 1024);
    std::ofstream(result) << (ran ? "ran" : ran.error().Text());
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(caller, &status, 0), caller);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(test_support::ReadWholeFile(result), "wait /bin/sh: no child processes");
  std::string pid = test_support::ReadWholeFile(pidFile);
  ASSERT_FALSE(pid.empty());
  pid.pop_back();
  EXPECT_TRUE(test_support::EndsSoon(std::stoi(pid))) << "the program's child " << pid << " runs on";
}

}  // namespace
}  // namespace captured_signals_test
