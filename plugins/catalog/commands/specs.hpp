// The twelve command records, constant data: what the plug-in publishes and what each command declares.
#pragma once

#include <array>
#include <span>

#include "plugins/common/help.hpp"

namespace catalog::commands {

/// Positions of the records, in the order of registration.
enum CommandIndex : size_t {
  kSearch,
  kEntry,
  kEntryCreate,
  kEntryUpdate,
  kEntryVisibility,
  kEntryVisibilitySet,
  kEntryDelete,
  kMarketplace,
  kService,
  kLocations,
  kEntryCopy,
  kBlacklist,
  kCommandCount
};

/// The records in registration order.
std::span<const plugincommon::CommandSpec> CommandSpecs();

}  // namespace catalog::commands
