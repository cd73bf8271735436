// The disk persistor: read with repair, and whole-document saves through a temporary file and a rename.
#include "configuration/persistor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_lock.hpp"
#include "common/jsonrec/errors.hpp"
#include "common/platform/local_time.hpp"
#include "common/platform/platform.hpp"
#include "i18n/i18n.hpp"

namespace configuration {

namespace {

constexpr unsigned kFolderMode = 0700;

errs::Result<std::string> readFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));
  std::string bytes;
  char buffer[16 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      return errs::Fail(errs::FromErrno(code, "read " + path));
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// The file a save replaces: the document itself, or what it links to, so a linked document
// is rewritten where it lives instead of the link being replaced.
std::string replaceTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

std::string baseName(const std::string& path) { return path.substr(path.find_last_of(platform::kSeparator) + 1); }

// The prefix of the temporary files a save of `name` makes; six random characters follow it.
std::string tempPrefix(const std::string& name) { return file_helpers::AtomicTempPrefix(name); }

// Removes the temporary files of earlier saves of the document in `dir` that are older than a
// minute: a writer killed mid-save leaves one behind, holding a partial copy of the document.
// Younger ones may belong to a save running now in another process. Errors are ignored.
void removeStaleTemps(const std::string& dir, const std::string& name) {
  const std::string prefix = tempPrefix(name);
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return;
  const std::time_t limit = std::time(nullptr) - 60;
  while (const dirent* entry = ::readdir(folder)) {
    std::string_view entryName = entry->d_name;
    if (entryName.size() != prefix.size() + 6 || !entryName.starts_with(prefix)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_mtime >= limit) continue;
    ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}

// Writes `bytes` to a fresh temporary file beside `target` and renames it over `target`. The file
// gets the mode of the one it replaces without group and other bits (a document may hold tokens),
// 0600 when there is none. A document that cannot be written in place is not replaced either.
// Errors name the path whose step failed.
errs::Result<> replaceFile(const std::string& target, std::string_view bytes) {
  file_helpers::AtomicWrite how;
  if (struct stat info {}; ::stat(target.c_str(), &info) == 0) how.mode = info.st_mode & 0600;
  if (auto written = file_helpers::WriteFileAtomic(target, bytes, how); !written) return written;
  removeStaleTemps(platform::Dir(target), baseName(target));
  return {};
}

// Bytes that are not a document at all, as opposed to a document with a field of the wrong type
// (which the record's decoding survives): a syntax error, or a top-level value that is not an object.
bool undecodable(const errs::Error& err) {
  if (err.As<jsonrec::SyntaxError>() != nullptr) return true;
  const auto* mismatch = err.As<jsonrec::UnmarshalTypeError>();
  return mismatch != nullptr && mismatch->Struct().empty() && mismatch->Field().empty();
}

bool isPermission(const errs::Error& err) {
  const auto* sys = err.As<errs::SystemError>();
  return sys != nullptr && sys->IsPermission();
}

bool blank(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Moves an undecodable document aside as "<name>.corrupt-<UTC time>" (owner-only), so the load that
// replaces it by the defaults loses nothing. A symbolic link is moved itself; its target is left
// alone. Returns the new path, or nothing when the move failed.
std::optional<std::string> moveAside(const std::string& path) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  const std::tm utc = platform::UTCTime(now).value_or(std::tm{});
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path + ".corrupt-" + stamp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    // Never replaces an earlier copy of the same second.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;
      if (errno != EINVAL || ::access(aside.c_str(), F_OK) == 0 || ::rename(path.c_str(), aside.c_str()) != 0) {
        return std::nullopt;
      }
    }
    struct stat info {};
    if (::lstat(aside.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::chmod(aside.c_str(), 0600);
    return aside;
  }
  return std::nullopt;
}

}  // namespace

bool DiskPersistor::Exists() const { return file_helpers::FileExists(filePath_); }

errs::Result<> DiskPersistor::Load(DataInterface& data) {
  std::string bytes;
  auto loaded = read(data, bytes);
  if (loaded || isPermission(loaded.error())) return loaded;

  // Looked at again under the lock before anything is written: another process may have been
  // writing the document for the first time.
  const std::string target = replaceTarget(filePath_);
  auto lock = file_helpers::FileLock::Acquire(target);
  if (!lock) return errs::Fail(lock.error());
  bytes.clear();
  loaded = read(data, bytes);
  if (loaded || isPermission(loaded.error())) return loaded;
  if (undecodable(loaded.error()) && !blank(bytes)) {
    if (auto aside = moveAside(filePath_)) {
      std::cerr << i18n::T("Warning: '{{.Path}}' could not be read ({{.Error}}); it was moved to '{{.Backup}}' "
                           "and the defaults are used.",
                           text::Map{{"Path", filePath_}, {"Error", loaded.error().Text()}, {"Backup", *aside}})
                << "\n";
    }
  }
  return write(data, replaceTarget(filePath_));  // a link moved aside leaves a plain file in its place
}

errs::Result<> DiskPersistor::Save(DataInterface& data) {
  const std::string target = replaceTarget(filePath_);
  auto lock = file_helpers::FileLock::Acquire(target);
  if (!lock) return errs::Fail(lock.error());
  std::optional<std::string> onDisk;
  if (auto current = readFile(target)) onDisk = std::move(*current);
  data.Rebase(onDisk);
  return write(data, target);
}

errs::Result<> DiskPersistor::read(DataInterface& data, std::string& bytes) {
  if (auto made = platform::MkdirAll(platform::Dir(filePath_), kFolderMode); !made) return made;
  auto contents = readFile(filePath_);
  if (!contents) return errs::Fail(contents.error());
  bytes = std::move(*contents);
  return data.Unmarshal(bytes);
}

errs::Result<> DiskPersistor::write(DataInterface& data, const std::string& target) {
  auto bytes = data.Marshal();
  if (!bytes) return errs::Fail(bytes.error());
  return replaceFile(target, *bytes);
}

}  // namespace configuration
