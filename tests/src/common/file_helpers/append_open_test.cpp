// Tests of OpenToAppend, the open of a path the user names to add to it (the trace file), over every kind
// of node such a path can lead to, and of writes that fail on a pipe whose reader has gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "support/read_file.hpp"
#include "support/scoped_env.hpp"

namespace append_open_test {
namespace {

namespace fs = std::filesystem;
using file_helpers::BrokenPipe;
using file_helpers::WriteFully;
using test_support::ReadWholeFile;
using test_support::ScopedTempDir;

bool pipeSignalWaiting() {
  sigset_t waiting;
  return ::sigpending(&waiting) == 0 && ::sigismember(&waiting, SIGPIPE) == 1;
}

// Everything a non-blocking descriptor holds now.
std::string drain(int fd) {
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  return got;
}

// Puts `fd` in place of descriptor `target` for the scope.
class Redirect {
 public:
  Redirect(int target, int fd) : target_(target), saved_(::dup(target)) { ::dup2(fd, target); }
  ~Redirect() {
    ::dup2(saved_, target_);
    ::close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int target_;
  int saved_;
};

// One kind of node at the path: made by `make`, which may keep a descriptor of the other end in `peer`;
// `error` is the open's errno (0: it opens), `check` what the opened descriptor does.
struct Kind {
  const char* name;
  std::function<std::string(ScopedTempDir& tmp, int& peer)> make;
  int error;
  std::function<void(int fd, int peer, const std::string& path)> check;
};

TEST(OpenToAppend, EachKindOfNodeOpensForWhatItCanTakeAndNeverWaits) {
  signal(SIGPIPE, SIG_DFL);  // a SIGPIPE the writes let through ends the test program
  const auto writes = [](int fd, int peer, const std::string&) {
    ASSERT_EQ(WriteFully(fd, "line\n", BrokenPipe::Fail), 0);
    EXPECT_EQ(drain(peer), "line\n");
  };
  const Kind kinds[] = {
      {"a missing file, created owner-only",
       [](ScopedTempDir& tmp, int&) { return tmp.Sub("new.log"); }, 0,
       [](int fd, int, const std::string& path) {
         ASSERT_EQ(WriteFully(fd, "line\n"), 0);
         EXPECT_EQ(ReadWholeFile(path), "line\n");
         EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"a regular file, appended to",
       [](ScopedTempDir& tmp, int&) {
         std::ofstream(tmp.Sub("old.log")) << "kept\n";
         return tmp.Sub("old.log");
       },
       0,
       [](int fd, int, const std::string& path) {
         ASSERT_EQ(WriteFully(fd, "line\n"), 0);
         EXPECT_EQ(ReadWholeFile(path), "kept\nline\n");
       }},
      {"a dangling link, whose file is created",
       [](ScopedTempDir& tmp, int&) {
         fs::create_symlink(tmp.Sub("target.log"), tmp.Sub("link"));
         return tmp.Sub("link");
       },
       0,
       [](int fd, int, const std::string& path) {
         ASSERT_EQ(WriteFully(fd, "line\n"), 0);
         EXPECT_EQ(ReadWholeFile(fs::path(path).parent_path() / "target.log"), "line\n");
       }},
      {"a folder", [](ScopedTempDir& tmp, int&) { return tmp.Path().string(); }, EISDIR, nullptr},
      {"a file in a missing folder", [](ScopedTempDir& tmp, int&) { return tmp.Sub("missing/trace.log"); }, ENOENT,
       nullptr},
      {"a named pipe without a reader",
       [](ScopedTempDir& tmp, int&) {
         ::mkfifo(tmp.Sub("fifo").c_str(), 0600);
         return tmp.Sub("fifo");
       },
       ENXIO, nullptr},
      {"a named pipe with a reader, opened for writing only",
       [](ScopedTempDir& tmp, int& peer) {
         ::mkfifo(tmp.Sub("fifo").c_str(), 0600);
         peer = ::open(tmp.Sub("fifo").c_str(), O_RDONLY | O_NONBLOCK);
         return tmp.Sub("fifo");
       },
       0,
       [&](int fd, int peer, const std::string& path) {
         EXPECT_EQ(::fcntl(fd, F_GETFL) & (O_ACCMODE | O_NONBLOCK), O_WRONLY) << "blocking, for a slow reader";
         writes(fd, peer, path);
       }},
      {"a named pipe whose reader leaves after 1 KiB",
       [](ScopedTempDir& tmp, int& peer) {
         ::mkfifo(tmp.Sub("fifo").c_str(), 0600);
         peer = ::open(tmp.Sub("fifo").c_str(), O_RDONLY | O_NONBLOCK);
         return tmp.Sub("fifo");
       },
       0,
       [](int fd, int peer, const std::string&) {
         ASSERT_EQ(WriteFully(fd, std::string(2048, 'x'), BrokenPipe::Fail), 0);
         char kib[1024];
         ASSERT_EQ(::read(peer, kib, sizeof kib), 1024);
         ::close(peer);
         // The only reader is gone: the next write fails, by no signal, rather than waiting for ever once the
         // pipe is full.
         EXPECT_EQ(WriteFully(fd, "line\n", BrokenPipe::Fail), EPIPE);
         EXPECT_FALSE(pipeSignalWaiting());
       }},
      {"/dev/stderr, a pipe", [](ScopedTempDir&, int&) { return std::string("/dev/stderr"); }, 0, writes},
      {"/dev/stdout, a file",
       [](ScopedTempDir& tmp, int&) {
         std::ofstream(tmp.Sub("out.txt")) << "kept\n";
         return std::string("/dev/stdout");
       },
       0, nullptr},
      {"a terminal",
       [](ScopedTempDir&, int& peer) {
         peer = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
         const char* name = peer >= 0 && ::grantpt(peer) == 0 && ::unlockpt(peer) == 0 ? ::ptsname(peer) : nullptr;
         return std::string(name != nullptr ? name : "");
       },
       0,
       [](int fd, int peer, const std::string&) {
         ASSERT_EQ(WriteFully(fd, "line", BrokenPipe::Fail), 0);
         std::string got;
         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         while (got.size() < 4 && std::chrono::steady_clock::now() < until) got += drain(peer);
         EXPECT_EQ(got, "line");
       }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ScopedTempDir tmp;
    int peer = -1;
    const std::string path = kind.make(tmp, peer);
    ASSERT_FALSE(path.empty()) << "no pseudo-terminal";
    // /dev/stderr and /dev/stdout lead to this process's own descriptors, set for the case.
    std::optional<Redirect> redirected;
    if (path == "/dev/stderr") {
      int ends[2] = {-1, -1};
      ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
      peer = ends[0];
      redirected.emplace(2, ends[1]);
      ::close(ends[1]);
    } else if (path == "/dev/stdout") {
      const int file = ::open(tmp.Sub("out.txt").c_str(), O_WRONLY | O_APPEND);
      redirected.emplace(1, file);
      ::close(file);
    }
    const auto started = std::chrono::steady_clock::now();
    errno = 0;
    const int fd = file_helpers::OpenToAppend(path);
    const int error = fd < 0 ? errno : 0;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(error, kind.error) << std::strerror(error);
    if (fd >= 0) {
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
      if (kind.check) kind.check(fd, peer, path);
      if (path == "/dev/stdout") {
        ASSERT_EQ(WriteFully(fd, "line\n"), 0);
        redirected.reset();
        EXPECT_EQ(ReadWholeFile(tmp.Sub("out.txt")), "kept\nline\n");
      }
      ::close(fd);
    }
    redirected.reset();
    if (peer >= 0) ::close(peer);
  }
}

TEST(WriteFully, APipeWhoseReaderHasGoneFailsTheWriteOrSignalsAsAsked) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(WriteFully(ends[1], "x", BrokenPipe::Fail), EPIPE);
  EXPECT_FALSE(pipeSignalWaiting());
  // A SIGPIPE held by the caller before the write stays waiting for it.
  sigset_t pipeSignal, before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before), 0);
  ::raise(SIGPIPE);
  EXPECT_EQ(WriteFully(ends[1], "x", BrokenPipe::Fail), EPIPE);
  EXPECT_TRUE(pipeSignalWaiting());
  sigset_t still;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, nullptr, &still), 0);
  EXPECT_EQ(sigismember(&still, SIGPIPE), 1) << "the caller's mask is back";
  const struct timespec now {};
  EXPECT_EQ(::sigtimedwait(&pipeSignal, nullptr, &now), SIGPIPE);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // The default lets the signal through: it ends a child that writes so.
  const pid_t child = ::fork();
  if (child == 0) {
    WriteFully(ends[1], "x");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE);
  ::close(ends[1]);
}

}  // namespace
}  // namespace append_open_test
