// Small file operations over POSIX calls.
#include "common/file_helpers/file_helpers.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

namespace file_helpers {

namespace {

class fdCloser {
 public:
  explicit fdCloser(int fd) : fd_(fd) {}
  ~fdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  fdCloser(const fdCloser&) = delete;
  fdCloser& operator=(const fdCloser&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

errs::Result<> copyBytes(int from, int to, const std::string& src, const std::string& dest) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return errs::Fail(errs::FromErrno(errno, "read " + src));
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return errs::Fail(errs::FromErrno(errno, "write " + dest));
      }
      done += put;
    }
  }
}

// Reads `fd` to its end; past `limit` bytes (a file that grows while it is read, or reports no size)
// the read is refused as too large.
errs::Result<std::string> readAll(int fd, const std::string& path, std::size_t limit) {
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errs::Fail(errs::FromErrno(errno, "read " + path));
    }
    if (static_cast<std::size_t>(got) > limit - bytes.size()) {
      return errs::Fail(errs::Make<RefusedFileError>(RefusedFileError::Reason::TooLarge, path, limit));
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

errs::Result<std::string> ReadFile(const std::string& path) {
  fdCloser in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));
  return readAll(in.get(), path, std::numeric_limits<std::size_t>::max());
}

std::string RefusedFileError::Error() const {
  if (reason_ == Reason::NotRegular) return path_ + " is not a regular file.";
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string size =
      limit_ % kMiB == 0 ? std::to_string(limit_ / kMiB) + " MiB" : std::to_string(limit_) + " bytes";
  return path_ + " is larger than " + size + ".";
}

errs::Result<std::string> ReadUserFile(const std::string& path, std::size_t limit) {
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the pipe is refused below.
  fdCloser in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return errs::Fail(errs::FromErrno(errno, "stat " + path));
  const auto refuse = [&](RefusedFileError::Reason reason) {
    return errs::Fail(errs::Make<RefusedFileError>(reason, path, limit));
  };
  if (!S_ISREG(info.st_mode)) return refuse(RefusedFileError::Reason::NotRegular);
  if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > limit) {
    return refuse(RefusedFileError::Reason::TooLarge);
  }
  if (const int flags = ::fcntl(in.get(), F_GETFL); flags >= 0) ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK);
  return readAll(in.get(), path, limit);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

errs::Result<> CopyFile(const std::string& src, const std::string& dest) {
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; it is cleared below.
  fdCloser in(::open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return errs::Fail(errs::FromErrno(errno, "open " + src));

  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return errs::Fail(errs::FromErrno(errno, "stat " + src));
  if (!S_ISREG(info.st_mode)) return errs::Fail(src + " is not a regular file.");
  int flags = ::fcntl(in.get(), F_GETFL);
  if (flags >= 0) ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK);

  fdCloser out(::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.get() < 0) return errs::Fail(errs::FromErrno(errno, "open " + dest));
  (void)::fchmod(out.get(), info.st_mode & 07777);

  return copyBytes(in.get(), out.get(), src, dest);
}

}  // namespace file_helpers
