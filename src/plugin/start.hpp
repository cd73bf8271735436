// The entry of every plug-in process: answers the metadata request or runs the plug-in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/plugin.hpp"
#include "plugin/plugin_context.hpp"

namespace plugin {

/// With the single argument "SendMetadata" prints the metadata as compact JSON (SDKVersion stamped);
/// otherwise builds the context, switches the SDK's translations to its locale and runs the plug-in
/// with `args` as received, then writes the configuration changes that wait (configuration::FlushSaves).
/// `args` excludes the program name.
void StartWithArgs(Plugin& plugin, const std::vector<std::string>& args);

/// The context of the named plug-in over a fresh configuration repository. A configuration that
/// cannot be loaded ends the process ("configuration error: ..."), as does a name that is not one
/// plain path component.
std::shared_ptr<PluginContext> InitPluginContext(const std::string& pluginName);

}  // namespace plugin
