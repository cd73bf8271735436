// The release replaces the executable where no installer is published for the system.
#include "cli_installer/hand_over.hpp"

namespace cli_installer {

HandOver SystemHandOver(std::string executable) { return ReplacingHandOver(std::move(executable)); }

}  // namespace cli_installer
