// The file-system calls over POSIX calls.
#include "common/file_helpers/file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/platform/environment.hpp"

namespace file_helpers {

EntryKind EntryAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return EntryKind::Missing;
  switch (info.st_mode & S_IFMT) {
    case S_IFREG: return EntryKind::File;
    case S_IFDIR: return EntryKind::Folder;
    case S_IFLNK: return EntryKind::Link;
    default: return EntryKind::Other;
  }
}

std::optional<unsigned> PermissionsAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<unsigned>(info.st_mode & 07777);
}

std::optional<std::chrono::system_clock::time_point> ModifiedAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(st.st_mtim.tv_nsec));
}

bool MakeUniqueFolder(std::string& pattern) { return ::mkdtemp(pattern.data()) != nullptr; }

int MakeUniqueFile(std::string& pattern, std::size_t suffixLength) {
  return ::mkostemps(pattern.data(), static_cast<int>(suffixLength), O_CLOEXEC);
}

std::string TempFolder() {
  auto tmp = platform::GetEnv("TMPDIR");
  return tmp && !tmp->empty() ? std::move(*tmp) : std::string("/tmp");
}

bool MakeFolder(const std::string& path, unsigned mode) { return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0; }

bool SetMode(const std::string& path, unsigned mode) { return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0; }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (!ec) return true;
  errno = ec.value();
  return false;
}

bool RenameFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool RenameFolder(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system without the no-replace rename: a plain one where nothing is in the way.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool OwnedByUser(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

bool FolderWritable(const std::string& path) { return ::access(path.c_str(), W_OK | X_OK) == 0; }

int OpenFile(const std::string& path, OpenFor how, unsigned mode) {
  switch (how) {
    case OpenFor::Read: return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    case OpenFor::Append: return ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, static_cast<mode_t>(mode));
    case OpenFor::CreateNew: return ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode));
  }
  errno = EINVAL;
  return -1;
}

namespace {

// Blocking again once open, so that a pipe's slow reader gets every byte.
int blocking(int fd) {
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool isPipe(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

int OpenToAppend(const std::string& path, unsigned mode) {
  // Opened for reading too, the process would be a reader of its own pipe: a reader that left would never
  // show, and a full pipe would stop the process for ever. A pipe is told by what the path leads to, and once
  // more by what was opened, should the path have changed in between.
  constexpr int kPipe = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISFIFO(named.st_mode)) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0 || !isPipe(fd)) return fd < 0 ? fd : blocking(fd);
    ::close(fd);
  }
  const int fd = ::open(path.c_str(), kPipe);
  return fd < 0 ? fd : blocking(fd);
}

long ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool CloseFile(int fd) { return ::close(fd) == 0; }

}  // namespace file_helpers
