// The twelve command records, constant data: what the plug-in publishes and what each command declares.
#pragma once

#include <span>

#include "plugins/common/help.hpp"

namespace kerrow::commands {

/// Positions of the records, in the order of registration.
enum CommandIndex : size_t {
  kPermissionGet,
  kPermissionSet,
  kCreate,
  kCreateLocations,
  kCreateStatus,
  kEnvironments,
  kEnvironment,
  kServiceAliasCreate,
  kServiceCreate,
  kScaleUp,
  kScaleDown,
  kScaleStatus,
  kCommandCount
};

/// The records in registration order.
std::span<const plugincommon::CommandSpec> CommandSpecs();

/// The default access group of the permission commands.
inline constexpr std::string_view kDefaultAccessGroup = "kerrow-provision-access-group";

/// T with the values every record text may name (the default access group).
std::string recordText(std::string_view id, const text::Value& values);

}  // namespace kerrow::commands
