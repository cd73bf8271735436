// On Windows the release is its installer, started through the command processor. The system starts no
// program from a path it cannot take (process::StartsFrom: too long, or a device path). The rule holds for
// the path the command processor gets, links and short names resolved: an installer whose resolved path
// it does not take, or that cannot be resolved, is started from a copy, under its own name, in a new folder
// of a short temporary folder. Copies older than a day are removed, as the old download folders are.
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_installer/cli_installer.hpp"
#include "cli_installer/hand_over.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/windows.hpp"

// After the declarations: <windows.h> makes CopyFile a macro for its own call; the one called here is
// file_helpers::CopyFile.
#include <windows.h>
#undef CopyFile

namespace cli_installer {
namespace {

// A copy's folder: the prefix and six random characters.
constexpr std::string_view kCopyPattern = "talvanecloud-update-XXXXXX";
constexpr std::string_view kCopyPrefix = kCopyPattern.substr(0, kCopyPattern.size() - 6);

// The folders a copy may go to, in turn: the system's temporary folder (none where the system gives none:
// "."), and the Windows folder's.
std::vector<std::string> copyFolders() {
  std::vector<std::string> folders;
  if (std::string temp = file_helpers::TempFolder(); temp != ".") folders.push_back(std::move(temp));
  wchar_t windows[MAX_PATH + 1];
  const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH + 1);
  if (length > 0 && length <= MAX_PATH) {
    folders.push_back(platform::Join({platform::windows::Narrow(std::wstring_view(windows, length)), "Temp"}));
  }
  return folders;
}

bool startsResolved(const std::string& path) {
  auto resolved = process::EvalSymlinks(path);
  return resolved && process::StartsFrom(*resolved);
}

errs::Result<std::string> startableCopy(const std::string& path) {
  const std::vector<std::string> folders = copyFolders();
  for (const std::string& folder : folders) cleanTempArea(folder, kCopyPrefix);
  if (startsResolved(path)) return path;
  const std::string name = path.substr(path.find_last_of("\\/") + 1);
  std::string failure = "no temporary folder takes a copy of " + path;
  for (const std::string& folder : folders) {
    // Decided on the folder's own path, which the copy's resolved path starts with.
    auto resolved = process::EvalSymlinks(folder);
    if (!resolved) continue;
    std::string copyFolder = platform::Join({*resolved, kCopyPattern});
    if (!process::StartsFrom(platform::Join({copyFolder, name}))) continue;
    if (!file_helpers::MakeUniqueFolder(copyFolder)) {
      failure = errs::FromErrno(errno, "mkdir " + copyFolder).Text();
      continue;
    }
    const std::string copy = platform::Join({copyFolder, name});
    if (auto copied = file_helpers::CopyFile(path, copy); !copied) return errs::Fail(copied.error());
    return copy;
  }
  return errs::Fail(failure);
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
