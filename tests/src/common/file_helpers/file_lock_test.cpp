// Tests of FileLock: one holder at a time, across processes too, and no lock file left behind.
#include "common/file_helpers/file_lock.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/facility.hpp"
#include "support/scoped_env.hpp"

namespace {

using namespace std::chrono_literals;
using file_helpers::FileLock;
using test_support::ScopedTempDir;

// The refused attempt comes from the same process as the holder, so the lock has to exclude other
// FileLock objects in one process as well as other processes.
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
    // Moving the lock into a local releases it when the lambda's body ends; left in the capture,
    // it would live as long as the thread's copy of the lambda.
    FileLock gone = std::move(held);
  });
  const auto started = std::chrono::steady_clock::now();
  auto second = FileLock::Acquire(doc);
  // Joined before the ASSERT, since a failed ASSERT returns from the test and destroying a thread
  // that is still joinable terminates the program.
  holder.join();
  ASSERT_TRUE(second) << second.error().Text();
  // The holder may have begun its 100 ms sleep before the clock was read, hence the slack of 10
  // ms.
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
    // Longer than the parent's 50 ms attempt, which therefore has to time out while the child
    // still holds the lock.
    std::this_thread::sleep_for(300ms);
    ::_exit(held ? 0 : 1);  // ends without letting go: the lock dies with the process
  }
  char mark = 0;
  // Blocks until the child has written its mark, so the parent cannot try for the lock before the
  // child has it.
  ASSERT_EQ(::read(ready[0], &mark, 1), 1);
  EXPECT_EQ(mark, 'y');
  EXPECT_FALSE(FileLock::Acquire(doc, 50ms));
  // Succeeds once the child has exited: _exit runs no destructors, so it is the end of the process
  // that frees the lock, not FileLock.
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
  // The file exists but nobody holds a lock on it. Its presence alone must not count as held, and
  // 50 ms leaves no room for waiting until it looks old.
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
  // Success alone does not mean that a lock is held: with no folder to put the lock file in,
  // Acquire succeeds empty-handed and does not create the folder.
  EXPECT_FALSE(lock->Held());
  EXPECT_FALSE(std::filesystem::exists(tmp.Sub("missing")));
}

// A lock path that holds no regular file is refused: nothing is opened there (a device or a named pipe
// is never opened, so never waited on) and nothing is removed; the document's save fails with it.
TEST(FileLock, ANodeThatIsNoRegularFileIsRefusedAndKept) {
  // Making the character device with mknod needs root.
  TC_REQUIRE_FACILITY(::geteuid() == 0, "root (device nodes)");
  struct Case {
    const char* name;
    std::function<int(const std::string&)> make;
    std::string error;  // after the lock path
  };
  const std::vector<Case> cases = {
      {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644); }, " is not a regular file."},
      {"char device",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)); },
       " is not a regular file."},
      {"socket",
       [](const std::string& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un at{};
         at.sun_family = AF_UNIX;
         // copy adds no terminator; the zeroed structure and the byte held back by the "- 1" keep
         // the path terminated.
         p.copy(at.sun_path, sizeof at.sun_path - 1);
         const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at);
         ::close(fd);
         // The socket's node stays in the folder after the descriptor is closed, which is what the
         // case needs.
         return bound;
       },
       " is not a regular file."},
      {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700); }, ": is a directory"},
      {"link to a file",
       [](const std::string& p) { std::ofstream(p + "-target") << "keep"; return ::symlink((p + "-target").c_str(), p.c_str()); },
       ": too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tmp;
    const std::string doc = tmp.Sub("config.json");
    const std::string lockPath = doc + ".lock";
    ASSERT_EQ(c.make(lockPath), 0) << std::strerror(errno);
    struct stat before {};
    // lstat looks at the link itself; stat would follow it and compare the target instead.
    ASSERT_EQ(::lstat(lockPath.c_str(), &before), 0);
    auto lock = FileLock::Acquire(doc, 50ms);
    ASSERT_FALSE(lock);
    const std::string text = lock.error().Text();
    // A search rather than an equality, so the message may have text around the path and the
    // reason.
    EXPECT_NE(text.find(lockPath + c.error), std::string::npos) << text;
    struct stat after {};
    ASSERT_EQ(::lstat(lockPath.c_str(), &after), 0) << "the node was removed";
    // The same inode number and mode, type bits included, show that the node was not replaced by
    // another one under the same name.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
}

}  // namespace
