// The end-signal watch: its step runs before the signal ends the process, outside the handler.
#include "common/process/end_signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "support/scoped_env.hpp"

namespace end_signals_test {
namespace {

std::string gMarker;     // the file the step makes
bool gStepHangs = false;  // the step never returns by itself

void step() {
  const int fd = ::open(gMarker.c_str(), O_CREAT | O_WRONLY, 0600);
  if (fd >= 0) ::close(fd);
  while (gStepHangs) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(EndSignals, TheStepRunsAndTheSignalEndsTheProcess) {
  struct Case {
    const char* name;
    int sig;
    bool ignored;  // ignored before the watch starts (nohup)
    bool hangs;    // a second signal ends the process while the step runs
  };
  const Case cases[] = {
      {"interrupt", SIGINT, false, false},      {"termination", SIGTERM, false, false},
      {"hang-up", SIGHUP, false, false},        {"an ignored hang-up", SIGHUP, true, false},
      {"a second interrupt", SIGINT, false, true},
  };
  test_support::ScopedTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gMarker = (std::filesystem::path(dir.Path()) / c.name).string();
    gStepHangs = c.hangs;
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (c.ignored) ::signal(c.sig, SIG_IGN);
      process::WatchEndSignals(&step);
      ::kill(::getpid(), c.sig);
      if (c.hangs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(::getpid(), c.sig);
      }
      std::this_thread::sleep_for(std::chrono::seconds(c.ignored ? 0 : 20));
      ::_exit(7);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
      EXPECT_FALSE(std::filesystem::exists(gMarker));
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
      EXPECT_TRUE(std::filesystem::exists(gMarker));
    }
  }
}

}  // namespace
}  // namespace end_signals_test
