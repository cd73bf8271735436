// On Windows the release is its installer, started through the command processor.
#include "cli_installer/hand_over.hpp"

namespace cli_installer {

HandOver SystemHandOver(std::string /*executable: the installer replaces it*/) {
  return InstallerHandOver(process::SystemLauncher());
}

}  // namespace cli_installer
