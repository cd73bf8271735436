// The home folder from the profile variables, and folder creation over CreateDirectoryW; Windows has no permission bits, so the mode is not used.
#include <windows.h>

#include <cerrno>

#include "common/platform/environment.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/windows.hpp"

namespace platform {

namespace {

bool isSlash(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string UserHomeDir() {
  const auto text = [](const char* name) { return GetEnv(name).value_or(""); };
  std::string home = text("HOMEDRIVE") + text("HOMEPATH");
  return home.empty() ? text("USERPROFILE") : home;
}

errs::Result<> MkdirAll(const std::string& path, unsigned mode) {
  const std::wstring wide = windows::Widen(path);
  const auto isFolder = [&] {
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  };
  if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (isFolder()) return {};
    return errs::Fail(errs::FromErrno(ENOTDIR, "mkdir " + path));
  }
  // Create the parent first, skipping trailing separators and the last element; the volume the path
  // starts with (a drive, a share, a device path such as "\\?\C:") is its root, never made.
  const size_t volume = VolumeLength(path);
  size_t end = path.size();
  while (end > volume && isSlash(path[end - 1])) --end;
  while (end > volume && !isSlash(path[end - 1])) --end;
  if (end > volume + 1) {
    auto parent = MkdirAll(path.substr(0, end - 1), mode);
    if (!parent) return parent;
  }
  if (!::CreateDirectoryW(wide.c_str(), nullptr)) {
    const DWORD code = ::GetLastError();
    // Another process may have made it in the meantime.
    if (isFolder()) return {};
    return errs::Fail(windows::FromSystemError(code, "mkdir " + path));
  }
  return {};
}

}  // namespace platform
