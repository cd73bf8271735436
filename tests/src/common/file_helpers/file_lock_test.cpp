// Tests of FileLock: one holder at a time, across processes too, and no lock file left behind.
#include "common/file_helpers/file_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/scoped_env.hpp"

namespace {

using namespace std::chrono_literals;
using file_helpers::FileLock;
using test_support::ScopedTempDir;

TEST(FileLock, OneHolderAtATimeAndNoLockFileAfterwards) {
  ScopedTempDir tmp;
  const std::string doc = tmp.Sub("config.json");
  auto first = FileLock::Acquire(doc);
  ASSERT_TRUE(first) << first.error().Text();
  EXPECT_TRUE(first->Held());
  EXPECT_TRUE(std::filesystem::exists(doc + ".lock"));

  auto refused = FileLock::Acquire(doc, 50ms);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "timed out waiting for the lock " + doc + ".lock");

  // A waiter gets the lock once the holder lets go.
  std::thread holder([held = std::move(*first)]() mutable {
    std::this_thread::sleep_for(100ms);
    FileLock gone = std::move(held);
  });
  const auto started = std::chrono::steady_clock::now();
  auto second = FileLock::Acquire(doc);
  holder.join();
  ASSERT_TRUE(second) << second.error().Text();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 90ms);
  { FileLock gone = std::move(*second); }
  EXPECT_FALSE(std::filesystem::exists(doc + ".lock"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
}

TEST(FileLock, AnotherProcessWaitsForTheHolder) {
  ScopedTempDir tmp;
  const std::string doc = tmp.Sub("config.json");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto held = FileLock::Acquire(doc);
    const char mark = held ? 'y' : 'n';
    (void)!::write(ready[1], &mark, 1);
    std::this_thread::sleep_for(300ms);
    ::_exit(held ? 0 : 1);  // ends without letting go: the lock dies with the process
  }
  char mark = 0;
  ASSERT_EQ(::read(ready[0], &mark, 1), 1);
  EXPECT_EQ(mark, 'y');
  EXPECT_FALSE(FileLock::Acquire(doc, 50ms));
  auto taken = FileLock::Acquire(doc);
  EXPECT_TRUE(taken) << taken.error().Text();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(FileLock, ALockFileLeftByADeadHolderIsTakenOver) {
  ScopedTempDir tmp;
  const std::string doc = tmp.Sub("config.json");
  std::ofstream(doc + ".lock") << "";
  auto lock = FileLock::Acquire(doc, 50ms);
  ASSERT_TRUE(lock) << lock.error().Text();
  { FileLock gone = std::move(*lock); }
  EXPECT_FALSE(std::filesystem::exists(doc + ".lock"));
}

TEST(FileLock, AFolderThatDoesNotExistHoldsNothing) {
  ScopedTempDir tmp;
  auto lock = FileLock::Acquire(tmp.Sub("missing/config.json"));
  ASSERT_TRUE(lock) << lock.error().Text();
  EXPECT_FALSE(lock->Held());
  EXPECT_FALSE(std::filesystem::exists(tmp.Sub("missing")));
}

}  // namespace
