// The two marks of the permission report.
#pragma once

#include <string>

namespace kerrow::ui::icons {

/// "✔" in the success colour (bold green); the bare mark with colours off.
std::string Checkmark();
/// "❌" in the failure colour (bold red); the bare mark with colours off.
std::string X();

}  // namespace kerrow::ui::icons
