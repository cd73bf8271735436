// The command records, constant data: what the plug-in publishes and what each command declares. The
// list itself (specs.cpp) holds one entry per command, its record and the class it is made of.
#pragma once

#include <span>

#include "plugins/common/help.hpp"

namespace catalog::commands {

/// The records in registration order.
std::span<const plugincommon::CommandSpec> CommandSpecs();

}  // namespace catalog::commands
