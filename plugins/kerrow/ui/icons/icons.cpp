// The permission report's marks.
#include "plugins/kerrow/ui/icons/icons.hpp"

#include "terminal/color.hpp"

namespace kerrow::ui::icons {

std::string Checkmark() { return terminal::SuccessColor("\u2714"); }
std::string X() { return terminal::FailureColor("\u274C"); }

}  // namespace kerrow::ui::icons
