// What the end-signal watch removes before the signal ends the process: the entries registered with
// RemovedOnEnd and the temporary files of the saves under way, once, before the watch's step; and a run that
// has taken an end signal ends by it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/prepared_save.hpp"
#include "common/process/end_signals.hpp"
#include "support/hang_limit.hpp"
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

// The entries of the folder whose names start with `prefix`.
std::vector<std::string> namesStarting(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int gGo[2] = {-1, -1};                // the run's save waits for a byte on gGo[0]
bool gLetGo = false;                  // the watch's step lets the run's save go on
std::atomic<bool> gSaveDone{false};  // the run's save has ended, one way or the other

// The watch's step: its own save, then, with gLetGo, the run's save let go on, which ends before the process
// does.
void saveAndLetGo() {
  (void)file_helpers::WriteFileAtomic((gDir / "saved").string(), "saved by the watch");
  if (!gLetGo) return;
  const char byte = 'g';
  if (::write(gGo[1], &byte, 1) != 1) return;
  const auto limit = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (!gSaveDone.load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
}

void waitToGo() {
  char byte = 0;
  while (::read(gGo[0], &byte, 1) < 0 && errno == EINTR) {
  }
}

// A save of the run under way when an end signal comes, or begun after it: the signal ends the run, and no
// temporary file stays (".<name>.tmp-XXXXXX"). A save that the watch's step waits for (as it waits for a
// store's save under way) is written whole; one still held after the step is removed, the file keeping its
// old bytes; a save refused after an end signal (the update's new executable) is neither made nor renamed
// then. The watch's own save is written.
TEST(EndRemovals, ASaveUnderWayLeavesNoTemporaryFileAndTheFileAsItWas) {
  enum class At { Writing, Prepared, NotStarted };
  struct Row {
    const char* name;
    At at;
    bool letGo;    // the watch's step lets the save go on and waits for it
    bool refused;  // the save is refused after an end signal
  } rows[] = {
      {"the signal while the new copy is written", At::Writing, false, false},
      {"the signal while the new copy is written, which then goes on", At::Writing, true, false},
      {"the signal between the prepare and the commit", At::Prepared, false, false},
      {"the signal between the prepare and the commit, which then comes", At::Prepared, true, false},
      {"the signal before the save begins, which then does", At::NotStarted, true, false},
      {"a refused save: the signal while its copy is written, which then goes on", At::Writing, true, true},
      {"a refused save: the signal between the prepare and the commit, which then comes", At::Prepared, true,
       true},
      {"a refused save: the signal before it begins, which then does", At::NotStarted, true, true},
  };
  for (const Row& row : rows) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(row.name) + ", signal " + std::to_string(sig));
      test_support::ScopedTempDir dir;
      gDir = dir.Path();
      const fs::path target = gDir / "doc.json";
      std::ofstream(target) << "old";
      int report[2];
      ASSERT_EQ(::pipe(report), 0);
      ASSERT_EQ(::pipe(gGo), 0);
      gSaveDone = false;
      gLetGo = row.letGo;
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(report[0]);
        process::WatchEndSignals(&saveAndLetGo);
        const auto tell = [&](char byte) {
          if (::write(report[1], &byte, 1) != 1) ::_exit(5);
        };
        errs::Result<> saved;
        const auto how =
            row.refused ? file_helpers::AtomicWrite{}.RefusedAfterEndSignal() : file_helpers::AtomicWrite{};
        switch (row.at) {
          case At::Writing: {
            auto copy = file_helpers::detail::PrepareFilled(
                target.string(), how, [&](int fd, const std::string& shown) -> errs::Result<> {
                  if (auto put = file_helpers::WriteAll(fd, "new ", shown); !put) return put;
                  tell('t');
                  waitToGo();
                  return file_helpers::WriteAll(fd, "bytes", shown);
                });
            saved = copy ? copy->Commit() : errs::Fail(copy.error());
            break;
          }
          case At::Prepared: {
            auto copy = file_helpers::PrepareFileAtomic(target.string(), "new bytes", how);
            if (!copy) ::_exit(4);
            tell('t');
            waitToGo();
            saved = copy->Commit();
            break;
          }
          case At::NotStarted:
            tell('t');
            waitToGo();
            saved = file_helpers::WriteFileAtomic(target.string(), "new bytes", how);
            break;
        }
        tell(saved ? 'c' : 'r');
        gSaveDone = true;
        process::AwaitEnd();
        ::_exit(7);  // a run that returned after the signal
      }
      ASSERT_GT(pid, 0);
      ::close(report[1]);
      char told = 0;
      ASSERT_EQ(::read(report[0], &told, 1), 1);
      if (row.at != At::NotStarted) {
        EXPECT_EQ(namesStarting(gDir, ".doc.json.").size(), 1u);
      }
      ::kill(pid, sig);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
      const bool written = row.letGo && !row.refused;
      if (row.letGo) {
        ASSERT_EQ(::read(report[0], &told, 1), 1);
        EXPECT_EQ(told, written ? 'c' : 'r');
      }
      ::close(report[0]);
      ::close(gGo[0]);
      ::close(gGo[1]);
      EXPECT_EQ(namesStarting(gDir, ".doc.json."), std::vector<std::string>{});
      EXPECT_EQ(contentOf(target), written ? "new bytes" : "old");
      EXPECT_EQ(contentOf(gDir / "saved"), "saved by the watch");
      EXPECT_EQ(namesStarting(gDir, ".saved."), std::vector<std::string>{});
    }
  }
}

int gStepStarted = -1;  // the watch's step writes a byte here, then waits to be ended

void tellAndWait() {
  const char byte = 's';
  if (::write(gStepStarted, &byte, 1) != 1) return;
  const auto limit = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (std::chrono::steady_clock::now() < limit) std::this_thread::yield();
}

// A second end signal while the watch's step writes the saves ends the run without waiting for the step, once
// what is left of the saves' new copies is removed: a copy under way stays no more than it would after the step.
TEST(EndRemovals, ASecondSignalDuringTheStepLeavesNoTemporaryFile) {
  for (int second : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(second);
    test_support::ScopedTempDir dir;
    gDir = dir.Path();
    const fs::path target = gDir / "doc.json";
    std::ofstream(target) << "old";
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(report[0]);
      gStepStarted = report[1];
      process::WatchEndSignals(&tellAndWait);
      auto copy = file_helpers::PrepareFileAtomic(target.string(), "new bytes", file_helpers::AtomicWrite{});
      if (!copy) ::_exit(4);
      const char byte = 't';
      if (::write(report[1], &byte, 1) != 1) ::_exit(5);
      const auto limit = std::chrono::steady_clock::now() + test_support::kHangLimit;
      while (std::chrono::steady_clock::now() < limit) std::this_thread::yield();
      ::_exit(7);
    }
    ASSERT_GT(pid, 0);
    ::close(report[1]);
    char told = 0;
    ASSERT_EQ(::read(report[0], &told, 1), 1);
    ASSERT_EQ(told, 't');
    EXPECT_EQ(namesStarting(gDir, ".doc.json.").size(), 1u);
    ::kill(pid, SIGINT);
    ASSERT_EQ(::read(report[0], &told, 1), 1);
    ASSERT_EQ(told, 's');
    ::kill(pid, second);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(report[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(namesStarting(gDir, ".doc.json."), std::vector<std::string>{});
    EXPECT_EQ(contentOf(target), "old");
  }
}

// A run that holds nothing back and registers nothing still has the watch from its first save on: an end signal
// while a save's new copy waits for its rename ends the run by that signal, the copy gone, the file as it was.
TEST(EndRemovals, TheFirstSaveStartsTheWatch) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    test_support::ScopedTempDir dir;
    const fs::path target = dir.Path() / "export.csv";
    std::ofstream(target) << "old";
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(report[0]);
      process::WatchEndSignalsFromFirstSave();
      auto copy = file_helpers::PrepareFileAtomic(target.string(), "new bytes", file_helpers::AtomicWrite{});
      if (!copy) ::_exit(4);
      const char byte = 't';
      if (::write(report[1], &byte, 1) != 1) ::_exit(5);
      for (;;) ::pause();
    }
    ASSERT_GT(pid, 0);
    ::close(report[1]);
    char told = 0;
    ASSERT_EQ(::read(report[0], &told, 1), 1);
    ::close(report[0]);
    EXPECT_EQ(namesStarting(dir.Path(), ".export.csv.").size(), 1u);
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(namesStarting(dir.Path(), ".export.csv."), std::vector<std::string>{});
    EXPECT_EQ(contentOf(target), "old");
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
