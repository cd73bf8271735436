// Small file operations over POSIX calls.
#include "common/file_helpers/file_helpers.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "common/file_helpers/prepared_save.hpp"
#include "common/file_helpers/temp_name.hpp"

namespace file_helpers {

namespace {

// Saves share one route: WriteFileAtomic and CopyFile give replaceWith a callback that fills a
// descriptor, PlanSave chooses between writing in place and replacing, prepareWith builds a synced
// temporary file in the target's folder, and PreparedFile::Commit renames it over the target.
// PrepareFilled takes the same route but stops before the rename, which is left to its caller.
// Until the rename, the temporary file is known both to the PreparedFile and to its EndRemoval
// registration, so the two are dropped together. Reads of user files start in OpenUserFile, which
// checks the opened descriptor, not the path, before a byte is read.
class fdCloser {
 public:
  explicit fdCloser(int fd) : fd_(fd) {}
  ~fdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  fdCloser(const fdCloser&) = delete;
  fdCloser& operator=(const fdCloser&) = delete;
  int get() const { return fd_; }
  // The caller takes over closing; the -1 left behind makes the destructor do nothing.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A partial write only shortens what is left: of 10 bytes with 4 taken, the next round offers the
// last 6. Empty input returns 0 without a system call.
int writeLoop(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

errs::Result<> copyBytes(int from, int to, const std::string& src, const std::string& dest) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return errs::Fail(errs::FromErrno(errno, "read " + src));
    }
    if (auto put = WriteAll(to, std::string_view(buffer, static_cast<size_t>(got)), dest); !put) return put;
  }
}

using detail::Filler;

// Writes into the character device or named pipe at `path` where it stands. A pipe that no one reads
// fails at once instead of waiting for a reader; a node that is no longer one of the two gives nothing.
std::optional<errs::Result<>> writeInPlace(const std::string& path, const Filler& fill) {
  // O_NONBLOCK makes the open of a pipe without a reader fail with ENXIO, and O_NOCTTY keeps a
  // terminal from becoming the process's controlling one.
  fdCloser out(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (out.get() < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));
  struct stat info {};
  if (::fstat(out.get(), &info) != 0) return errs::Fail(errs::FromErrno(errno, "stat " + path));
  if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) return std::nullopt;
  // Blocking again for the fill: on a full pipe a non-blocking write would fail with EAGAIN, which
  // writeLoop returns as an error.
  if (const int flags = ::fcntl(out.get(), F_GETFL); flags >= 0) ::fcntl(out.get(), F_SETFL, flags & ~O_NONBLOCK);
  if (auto filled = fill(out.get(), path); !filled) return filled;
  // Released first, so that close's result can be checked here without the destructor closing the
  // number a second time.
  const int fd = out.release();
  if (::close(fd) != 0) {
    return errs::Fail(errs::Make<UnwrittenBytesError>(errs::FromErrno(errno, "close " + path)));
  }
  return errs::Result<>{};
}

errs::Result<PreparedFile> prepareWith(const std::string& path, const AtomicWrite& how, const Filler& fill);

errs::Result<> replaceWith(const std::string& named, const AtomicWrite& how, const Filler& fill) {
  if (named.empty() || named.back() == '/') return errs::Fail(errs::FromErrno(EISDIR, "open " + named));
  auto plan = PlanSave(named, how);
  if (plan && plan->step == SaveStep::WriteInPlace) {
    if (auto written = writeInPlace(plan->target, fill)) return *written;
    // The default options have userFile off, so this plan cannot be WriteInPlace again: a device
    // or pipe at the path is now refused.
    plan = PlanSave(named, {});  // replaced meanwhile by a file: saved as one, or refused
  }
  if (!plan) return errs::Fail(plan.error());
  auto prepared = prepareWith(plan->target, how, fill);
  if (!prepared) return errs::Fail(prepared.error());
  return prepared->Commit();
}

}  // namespace

// Stands outside the unnamed namespace because PreparedFile's friend declaration names
// file_helpers::preparedAccess.
struct preparedAccess {
  static PreparedFile make(std::string temp, std::string target, EndRemoval removal) {
    PreparedFile file;
    file.temp_ = std::move(temp);
    file.target_ = std::move(target);
    file.removal_ = std::move(removal);
    return file;
  }
};

namespace {

// The new copy of the regular file (or nothing) at `path`, written, synced and closed beside it.
errs::Result<PreparedFile> prepareWith(const std::string& path, const AtomicWrite& how, const Filler& fill) {
  // "/a/b/x.conf" splits into "/a/b/" and "x.conf"; a bare "x.conf" has an empty folder, so its
  // temporary file is made in the working directory. Sharing the folder is what lets a plain
  // rename finish the save.
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return errs::Fail(errs::FromErrno(EISDIR, "open " + path));

  mode_t mode = static_cast<mode_t>(how.mode & 07777);
  bool exact = !how.narrowByUmask;
  struct stat existing {};
  // lstat, since PlanSave has already followed the links: a link that turns up here now is not
  // regular and lends no permission bits.
  if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    // The rename needs rights on the folder only, so without this test a read-only file would be
    // replaced unnoticed. AT_EACCESS asks for the effective user, as an open would.
    if (!how.replaceReadOnly && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      return errs::Fail(errs::FromErrno(errno, "open " + path));
    }
    if (how.keepExistingMode) {
      // Setuid, setgid and sticky bits are not carried over. Exact keeps the umask out: a 0664
      // file stays 0664 under umask 022, while a new file with narrowByUmask and mode 0644 gets
      // 0640 under umask 027.
      mode = existing.st_mode & 0777;
      exact = true;
    }
  }

  // Created owner-only and set to its final bits before the first byte; narrowed bits come from open.
  const std::string prefix = folder + AtomicTempPrefix(name, how.tempTag);
  std::string temp;
  int fd = -1;
  int failed = EINTR;  // what an end signal before the making gives
  EndRemoval removal = EndRemoval::Made(
      [&] {
        // Only a name already taken is worth another try; any other error ends the loop at once
        // and is the one reported.
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
          temp = prefix + detail::RandomTempSuffix();
          fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exact ? 0600 : mode);
          if (fd < 0 && errno != EEXIST) break;
        }
        failed = errno;
        return fd >= 0 ? temp : std::string();
      },
      how.afterEndSignal);
  if (fd < 0) return errs::Fail(errs::FromErrno(failed, "open " + path));

  // The error is built from errno before this runs, so the close and unlink cannot change it. The
  // registration is dropped after the unlink, so the copy stays registered as long as it exists.
  auto fail = [&](errs::Error err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    removal = {};
    return errs::Fail(std::move(err));
  };
  auto failErrno = [&](const std::string& what) { return fail(errs::FromErrno(errno, what)); };
  if (exact && ::fchmod(fd, mode) != 0) return failErrno("chmod " + path);
  if (auto filled = fill(fd, path); !filled) return fail(filled.error());
  const auto unwritten = [&](const std::string& what) {
    return fail(errs::Make<UnwrittenBytesError>(errs::FromErrno(errno, what)));
  };
  // Synced before any rename, so that a crash cannot leave the target's name on contents that
  // never reached the disk.
  if (::fsync(fd) != 0) return unwritten("sync " + path);
  const int closing = fd;
  // Cleared before the close, so that a failed close does not make the fail helper close the same
  // number again.
  fd = -1;
  if (::close(closing) != 0) return unwritten("close " + path);
  return preparedAccess::make(temp, path, std::move(removal));
}

}  // namespace

errs::Result<> PreparedFile::Commit() {
  if (temp_.empty()) return errs::Fail(errs::FromErrno(ENOENT, "rename " + target_));
  // Renamed, or removed when the rename fails, while no end signal has been taken.
  int failed = 0;
  // The rename and the clearing of temp_ happen inside the call. When it returns false, temp_ is
  // still set and the discard below removes the copy; after a failed rename the copy is already
  // gone and discard only drops the registration.
  const bool kept = removal_.KeepWith([&] {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      failed = errno;
      ::unlink(temp_.c_str());
    }
    temp_.clear();
  });
  if (!kept) failed = EINTR;
  if (failed != 0) {
    discard();
    return errs::Fail(errs::FromErrno(failed, "rename " + target_));
  }
  return {};
}

// Can run repeatedly: after a commit temp_ is empty, so the destructor's call unlinks nothing.
void PreparedFile::discard() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  removal_ = {};
}

namespace detail {

errs::Result<PreparedFile> PrepareFilled(const std::string& named, const AtomicWrite& how, const Filler& fill) {
  if (named.empty() || named.back() == '/') return errs::Fail(errs::FromErrno(EISDIR, "open " + named));
  AtomicWrite replacing = how;
  // Preparing needs a file to rename later, so PlanSave must refuse devices and pipes here instead
  // of answering WriteInPlace.
  replacing.userFile = false;
  auto plan = PlanSave(named, replacing);
  if (!plan) return errs::Fail(plan.error());
  return prepareWith(plan->target, replacing, fill);
}

}  // namespace detail

int WriteFully(int fd, std::string_view bytes, BrokenPipe broken) {
  if (broken == BrokenPipe::Signal) return writeLoop(fd, bytes);
  sigset_t pipeSignal;
  ::sigemptyset(&pipeSignal);
  ::sigaddset(&pipeSignal, SIGPIPE);
  sigset_t waiting;
  // Pending SIGPIPEs do not queue up, so one already waiting could not be told from the write's
  // own; it is then left pending.
  const bool waitedBefore = ::sigpending(&waiting) == 0 && ::sigismember(&waiting, SIGPIPE) == 1;
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  const int code = writeLoop(fd, bytes);
  if (code == EPIPE && !waitedBefore) {
    // A zero timeout polls: the signal is taken if it is there, and the call does not wait for
    // one.
    const struct timespec now {};
    while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return code;
}

errs::Result<> WriteFileAtomic(const std::string& path, std::string_view bytes, const AtomicWrite& how) {
  // A named pipe the user named, whose reader has gone, fails the save with EPIPE.
  return replaceWith(path, how, [&](int fd, const std::string& shown) -> errs::Result<> {
    auto written = WriteAll(fd, bytes, shown, BrokenPipe::Fail);
    if (!written) return errs::Fail(errs::Make<UnwrittenBytesError>(written.error()));
    return {};
  });
}

errs::Result<int> detail::OpenUserFile(const std::string& path, std::uint64_t limit, std::uint64_t& size) {
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the pipe is refused below.
  fdCloser in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return errs::Fail(errs::FromErrno(errno, "stat " + path));
  const auto refuse = [&](RefusedFileError::Reason reason) {
    return errs::Fail(errs::Make<RefusedFileError>(reason, path, static_cast<std::size_t>(limit)));
  };
  if (!S_ISREG(info.st_mode)) return refuse(RefusedFileError::Reason::NotRegular);
  // Exactly `limit` bytes pass. A file that reports no size passes too, with `size` 0, and
  // ReadUserFileBlocks counts its bytes as they come.
  if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > limit) {
    return refuse(RefusedFileError::Reason::TooLarge);
  }
  if (const int flags = ::fcntl(in.get(), F_GETFL); flags >= 0) ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK);
  size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  return in.release();
}

errs::Result<> ReadFileParts(const std::string& path,
                             const std::function<void(std::uint64_t size, const PartReader& read)>& use) {
  std::uint64_t size = 0;
  auto opened = detail::OpenUserFile(path, std::numeric_limits<std::uint64_t>::max(), size);
  if (!opened) return errs::Fail(opened.error());
  fdCloser in(*opened);
  // pread leaves the file offset alone, so parts can be read in any order. The lambda holds the
  // bare descriptor, which `in` closes when this function returns.
  const PartReader read = [fd = in.get()](std::uint64_t offset, std::span<unsigned char> into) {
    std::size_t done = 0;
    while (done < into.size()) {
      // Checked before the cast, as a larger offset would not fit off_t.
      if (offset + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
      const ssize_t got = ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      // Zero is the end of the file: 100 bytes asked at offset 950 of 1000 give 50, then 0, so the
      // result is false although `into` is partly filled.
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  };
  use(size, read);
  return {};
}

// stat follows links, so a dangling link counts as missing, as does a path in a folder that may
// not be searched.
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

  AtomicWrite how;
  // With the other options at their defaults these bits are set exactly, whatever the umask, and a
  // destination the process may not write is refused.
  how.mode = info.st_mode & 07777;
  return replaceWith(dest, how, [&](int fd, const std::string& shown) { return copyBytes(in.get(), fd, src, shown); });
}

}  // namespace file_helpers
