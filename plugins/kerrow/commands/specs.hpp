// The command records, constant data: what the plug-in publishes and what each command declares. The
// list itself (specs.cpp) holds one entry per command, its record and the class it is made of.
#pragma once

#include <span>

#include "plugins/common/help.hpp"

namespace kerrow::commands {

/// The records in registration order.
std::span<const plugincommon::CommandSpec> CommandSpecs();

/// The default access group of the permission commands.
inline constexpr std::string_view kDefaultAccessGroup = "kerrow-provision-access-group";

/// T with the values every record text may name (the default access group).
std::string recordText(std::string_view id, const text::Value& values);

}  // namespace kerrow::commands
