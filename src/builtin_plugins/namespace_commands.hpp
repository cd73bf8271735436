// Built-in plug-ins that make the commands of each of their namespaces apart.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "plugin/plugin.hpp"

namespace builtin_plugins {

/// The commands of one of a plug-in's own namespaces (its full path), as its whole metadata lists them,
/// made without the others'; nothing when it cannot make them apart.
using NamespaceCommandsFunc = std::function<std::optional<std::vector<plugin::Command>>(std::string_view path)>;

/// RegisterPlugin, with the maker of each namespace's commands.
int RegisterPlugin(std::shared_ptr<plugin::Plugin> plugin, NamespaceCommandsFunc byNamespace);

/// The commands of the namespace at `path` of a registered plug-in, normalised as its metadata is;
/// nothing for a plug-in registered without a maker.
std::optional<std::vector<plugin::Command>> NamespaceCommands(const plugin::Plugin& builtin, std::string_view path);

}  // namespace builtin_plugins
