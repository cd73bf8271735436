// On Windows the release is its installer, started through the command processor, from where the system
// starts a program (process::StartableCopy: the installer itself, or a copy in a short temporary folder
// where its resolved path is too long or a device path).
#include <string>
#include <string_view>
#include <utility>

#include "cli_installer/cli_installer.hpp"
#include "cli_installer/hand_over.hpp"
#include "common/process/process.hpp"

namespace cli_installer {
namespace {

// The folder of an installer's copy: the prefix and six random characters.
constexpr std::string_view kCopyPrefix = "talvanecloud-update-";

}  // namespace

HandOver SystemHandOver(std::string /*executable: the installer replaces it*/) {
  HandOver windows = InstallerHandOver(process::SystemLauncher());
  windows.Install = [install = std::move(windows.Install)](const std::string& path, bool quiet) -> errs::Result<> {
    auto startablePath = process::StartableCopy(path, kCopyPrefix);
    if (!startablePath) return errs::Fail(startablePath.error());
    return install(*startablePath, quiet);
  };
  return windows;
}

}  // namespace cli_installer
