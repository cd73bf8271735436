// On Windows the release is its installer, started through the command processor. The system starts no
// program whose full path reaches MAX_PATH characters, whatever the process may open: an installer saved
// deeper (a configuration folder far down) is started from a copy, under its own name, in a new folder of
// the system's temporary folder.
#include <windows.h>

#include <cerrno>

#include "cli_installer/hand_over.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/windows.hpp"

// <windows.h> makes CopyFile a macro for its own call; the one called here is file_helpers::CopyFile.
#undef CopyFile

namespace cli_installer {
namespace {

bool startable(const std::string& path) {
  const std::wstring wide = platform::windows::Widen(path);
  // The length of the full path, its terminating null included.
  return ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr) <= MAX_PATH;
}

errs::Result<std::string> startableCopy(const std::string& path) {
  if (startable(path)) return path;
  std::string folder = platform::Join({file_helpers::TempFolder(), "vt_XXXXXX"});
  if (!file_helpers::MakeUniqueFolder(folder)) return errs::Fail(errs::FromErrno(errno, "mkdir " + folder));
  const std::string copy = platform::Join({folder, path.substr(path.find_last_of("\\/") + 1)});
  if (auto copied = file_helpers::CopyFile(path, copy); !copied) return errs::Fail(copied.error());
  return copy;
}

}  // namespace

HandOver SystemHandOver(std::string /*executable: the installer replaces it*/) {
  HandOver windows = InstallerHandOver(process::SystemLauncher());
  windows.Install = [install = std::move(windows.Install)](const std::string& path, bool quiet) -> errs::Result<> {
    auto startablePath = startableCopy(path);
    if (!startablePath) return errs::Fail(startablePath.error());
    return install(*startablePath, quiet);
  };
  return windows;
}

}  // namespace cli_installer
