// The file lock over flock(2). The holder removes the lock file before it lets go, so a process that
// locked a file which is no longer the one at the path (removed meanwhile, or replaced by a newer one)
// lets go and tries again.
#include "common/file_helpers/file_lock.hpp"

#include "common/file_helpers/file_helpers.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace file_helpers {

namespace {

// Whether the open file is the one the path names now.
bool stillLinked(int fd, const std::string& path) {
  struct stat held {};
  struct stat linked {};
  if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &linked) != 0) return false;
  return held.st_dev == linked.st_dev && held.st_ino == linked.st_ino;
}

}  // namespace

errs::Result<FileLock> FileLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
  const std::string lockPath = path + ".lock";
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    // Only a regular file is a lock file: a device, a named pipe or a socket there is neither opened
    // (an open may act on a device) nor removed.
    struct stat found {};
    if (::lstat(lockPath.c_str(), &found) == 0 && !S_ISREG(found.st_mode) && !S_ISLNK(found.st_mode) &&
        !S_ISDIR(found.st_mode)) {
      return errs::Fail(errs::Make<RefusedFileError>(RefusedFileError::Reason::NotRegular, lockPath, 0));
    }
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOENT) return FileLock(lockPath, kNone);  // no folder
      return errs::Fail(errs::FromErrno(errno, "open " + lockPath));
    }
    if (struct stat opened {}; ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      return errs::Fail(errs::Make<RefusedFileError>(RefusedFileError::Reason::NotRegular, lockPath, 0));
    }
    bool locked = false;
    while (!locked) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
      } else if (errno == EWOULDBLOCK) {
        if (std::chrono::steady_clock::now() >= deadline) {
          ::close(fd);
          return errs::Fail("timed out waiting for the lock " + lockPath);
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(16));
      } else if (errno != EINTR) {
        const int code = errno;
        ::close(fd);
        return errs::Fail(errs::FromErrno(code, "lock " + lockPath));
      }
    }
    if (stillLinked(fd, lockPath)) return FileLock(lockPath, fd);
    ::close(fd);
  }
}

void FileLock::release() {
  if (handle_ == kNone) return;
  // Removed while still held: whoever opens the path next makes a new lock file.
  ::unlink(lockPath_.c_str());
  ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

}  // namespace file_helpers
