// The process-wide list of plug-ins compiled into the client, registered once at start-up.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/plugin.hpp"

namespace builtin_plugins {

/// Registered plug-ins, in registration order.
class PluginList : public std::vector<std::shared_ptr<plugin::Plugin>> {
 public:
  using std::vector<std::shared_ptr<plugin::Plugin>>::vector;
  /// The first plug-in whose metadata name or an alias equals `name` without regard to letter case
  /// (simple case folding); nullptr when none. Takes no lock.
  std::shared_ptr<plugin::Plugin> GetPlugin(std::string_view name) const;
};

/// Adds a built-in plug-in, wrapped so that its metadata is taken once and normalised, its header and its
/// commands each when first asked for (registration reads only its names). Returns 0; a null plug-in,
/// or a name or alias (letter case ignored) that an earlier one has, is not added: it prints the failure
/// and returns 1, the code the process ends with.
int RegisterPlugin(std::shared_ptr<plugin::Plugin> plugin);

/// A copy of the registered list (the wrappers are shared).
PluginList BuiltinPlugins();

/// The wrapper of one built-in plug-in: its names, its normalised metadata and the plug-in it runs.
std::shared_ptr<plugin::Plugin> newBuiltinPlugin(std::shared_ptr<plugin::Plugin> plugin);

}  // namespace builtin_plugins
