// The persistor's file-system steps over POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "configuration/document_files.hpp"

namespace configuration::files {

std::string ReplaceTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

std::optional<unsigned> FileMode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<unsigned>(info.st_mode & 07777);
}

void RemoveStaleFiles(const std::string& dir, const std::string& prefix, std::size_t extra) {
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return;
  const std::time_t limit = std::time(nullptr) - 60;
  while (const dirent* entry = ::readdir(folder)) {
    std::string_view entryName = entry->d_name;
    if (entryName.size() != prefix.size() + extra || !entryName.starts_with(prefix)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_mtime >= limit) continue;
    ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}

Renamed RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Renamed::Moved;
  if (errno == EEXIST) return Renamed::Taken;
  // A file system without the no-replace rename: a plain one where nothing is in the way.
  if (errno != EINVAL || ::access(to.c_str(), F_OK) == 0 || ::rename(from.c_str(), to.c_str()) != 0) {
    return Renamed::Failed;
  }
  return Renamed::Moved;
}

void MakeOwnerOnly(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::chmod(path.c_str(), 0600);
}

}  // namespace configuration::files
