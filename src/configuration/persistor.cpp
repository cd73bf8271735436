// The disk persistor: read with repair, and whole-document saves through a temporary file and a rename.
#include "configuration/persistor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/file_helpers/file_helpers.hpp"
#include "common/platform/platform.hpp"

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

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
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

// Writes `bytes` to a fresh temporary file beside `target` and renames it over `target`.
// `path` is the document's own path, for the error texts.
errs::Result<> replaceFile(const std::string& path, const std::string& target, std::string_view bytes) {
  mode_t mode = 0600;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    // A document that cannot be written in place is not replaced either.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return errs::Fail(errs::FromErrno(errno, "open " + path));
    }
    mode = info.st_mode & 07777;
  }

  std::string dir = platform::Dir(target);
  std::string name = target.substr(target.find_last_of(platform::kSeparator) + 1);
  std::string temp = platform::Join({dir, "." + name + ".tmp-XXXXXX"});
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));

  auto fail = [&](const char* op) {
    int code = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return errs::Fail(errs::FromErrno(code, std::string(op) + " " + path));
  };
  if (::fchmod(fd, mode) != 0) return fail("chmod");
  if (!writeAll(fd, bytes)) return fail("write");
  if (::fsync(fd) != 0) return fail("sync");
  int closing = fd;
  fd = -1;
  if (::close(closing) != 0) return fail("close");
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename");
  return {};
}

}  // namespace

bool DiskPersistor::Exists() const { return file_helpers::FileExists(filePath_); }

errs::Result<> DiskPersistor::Load(DataInterface& data) {
  auto loaded = read(data);
  if (loaded) return {};
  if (auto* sys = loaded.error().As<errs::SystemError>(); sys != nullptr && sys->IsPermission()) {
    return loaded;
  }
  return write(data);
}

errs::Result<> DiskPersistor::Save(DataInterface& data) { return write(data); }

errs::Result<> DiskPersistor::read(DataInterface& data) {
  if (auto made = platform::MkdirAll(platform::Dir(filePath_), kFolderMode); !made) return made;
  auto bytes = readFile(filePath_);
  if (!bytes) return errs::Fail(bytes.error());
  return data.Unmarshal(*bytes);
}

errs::Result<> DiskPersistor::write(DataInterface& data) {
  auto bytes = data.Marshal();
  if (!bytes) return errs::Fail(bytes.error());
  return replaceFile(filePath_, replaceTarget(filePath_), *bytes);
}

}  // namespace configuration
