// What the end-signal watch removes before the signal ends the process: the entries registered with
// RemovedOnEnd, once, before the watch's step; and a run that has taken an end signal ends by it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/process/end_signals.hpp"
#include "support/scoped_env.hpp"

namespace end_removals_test {
namespace {

namespace fs = std::filesystem;

fs::path gDir;                      // the test's folder
std::atomic<bool> gAwaiting{false};  // the run has reached its end and waits for the signal's

void mark(const std::string& name) { std::ofstream(gDir / name) << "x"; }

// The watch's step: what it sees of the entries, and what a registration gets once the signal is taken.
void step() {
  if (!fs::exists(gDir / "folder") && !fs::exists(gDir / "file")) mark("removed-before-step");
  bool made = false;
  if (!process::RemovedOnEnd::Made([&] {
        made = true;
        return (gDir / "late").string();
      }) &&
      !made) {
    mark("nothing-made-after-signal");
  }
  process::RemovedOnEnd none;
  if (!none.KeepWith([] { mark("kept-after-signal"); })) mark("nothing-kept-after-signal");
  // The run's thread goes on meanwhile: it reaches its end before the process does.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!gAwaiting.load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
}

TEST(EndRemovals, TheRegisteredEntriesGoOnceAndTheRunEndsByTheSignal) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    test_support::ScopedTempDir dir;
    gDir = dir.Path();
    gAwaiting = false;
    const pid_t pid = ::fork();
    if (pid == 0) {
      process::WatchEndSignals(&step);
      // A folder with a file inside, a file, one whose registration was dropped and one kept in its place.
      auto folder = process::RemovedOnEnd::Made([] {
        fs::create_directory(gDir / "folder");
        std::ofstream(gDir / "folder" / "inside") << "x";
        return (gDir / "folder").string();
      });
      auto file = process::RemovedOnEnd::Made([] {
        std::ofstream(gDir / "file") << "x";
        return (gDir / "file").string();
      });
      {
        auto dropped = process::RemovedOnEnd::Made([] {
          std::ofstream(gDir / "dropped") << "x";
          return (gDir / "dropped").string();
        });
      }
      auto kept = process::RemovedOnEnd::Made([] {
        std::ofstream(gDir / "kept") << "x";
        return (gDir / "kept").string();
      });
      if (!folder || !file || !kept || !kept.KeepWith([] { mark("kept-in-place"); })) ::_exit(5);
      ::kill(::getpid(), sig);
      if (!process::Ending()) ::_exit(6);
      gAwaiting = true;
      process::AwaitEnd();
      ::_exit(7);  // a run that returned after the signal
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_FALSE(fs::exists(gDir / "folder"));
    EXPECT_FALSE(fs::exists(gDir / "file"));
    EXPECT_TRUE(fs::exists(gDir / "dropped"));
    EXPECT_TRUE(fs::exists(gDir / "kept"));
    EXPECT_TRUE(fs::exists(gDir / "kept-in-place"));
    EXPECT_TRUE(fs::exists(gDir / "removed-before-step"));
    EXPECT_TRUE(fs::exists(gDir / "nothing-made-after-signal"));
    EXPECT_TRUE(fs::exists(gDir / "nothing-kept-after-signal"));
    EXPECT_FALSE(fs::exists(gDir / "kept-after-signal"));
    EXPECT_FALSE(fs::exists(gDir / "late"));
  }
}

// A registration starts the watch by itself, and an entry being made when the signal comes is registered
// first and then removed: the signal waits for the making. So does a second signal meanwhile (SIGINT then
// SIGTERM, as a user who presses Ctrl-C and then ends the run), which comes while the watch removes: the run
// ends by the first once the entry is gone.
TEST(EndRemovals, AnEntryMadeWhileTheSignalComesIsRemoved) {
  struct Row {
    const char* name;
    std::vector<int> signals;  // sent while the entry is being made
  } rows[] = {{"one signal", {SIGTERM}}, {"two signals in a row", {SIGINT, SIGTERM}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test_support::ScopedTempDir dir;
    gDir = dir.Path();
    const pid_t pid = ::fork();
    if (pid == 0) {
      auto entry = process::RemovedOnEnd::Made([&] {
        std::ofstream(gDir / "entry") << "x";
        for (int sig : row.signals) ::kill(::getpid(), sig);
        std::ofstream(gDir / "entry", std::ios::app) << "more";  // still being made
        return (gDir / "entry").string();
      });
      process::AwaitEnd();
      ::_exit(7);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signals.front()) << status;
    EXPECT_FALSE(fs::exists(gDir / "entry"));
  }
}

// Without an end signal, a run's end waits for nothing.
TEST(EndRemovals, AwaitEndReturnsWhenNoSignalCame) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    process::WatchEndSignals(nullptr);
    process::AwaitEnd();
    ::_exit(process::Ending() ? 6 : 7);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

}  // namespace
}  // namespace end_removals_test
