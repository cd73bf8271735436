// The home folder, and folder creation over mkdir(2).
#include <sys/stat.h>

#include <cerrno>

#include "common/platform/environment.hpp"
#include "common/platform/platform.hpp"

namespace platform {

std::string UserHomeDir() {
  const auto text = [](const char* name) { return GetEnv(name).value_or(""); };
  std::string home = text("HOMEDRIVE") + text("HOMEPATH");
  if (!home.empty()) return home;
  home = text("USERPROFILE");
  if (!home.empty()) return home;
  return text("HOME");
}

errs::Result<> MkdirAll(const std::string& path, unsigned mode) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    return errs::Fail(errs::FromErrno(ENOTDIR, "mkdir " + path));
  }
  // Create the parent first, skipping trailing separators and the last element.
  size_t end = path.size();
  while (end > 0 && path[end - 1] == kSeparator) --end;
  while (end > 0 && path[end - 1] != kSeparator) --end;
  if (end > 1) {
    auto parent = MkdirAll(path.substr(0, end - 1), mode);
    if (!parent) return parent;
  }
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) {
    int code = errno;
    // Another process may have made it in the meantime.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
    return errs::Fail(errs::FromErrno(code, "mkdir " + path));
  }
  return {};
}

}  // namespace platform
