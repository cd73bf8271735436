// The entry of every plug-in process: answers the metadata request or runs the plug-in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "plugin/plugin.hpp"
#include "plugin/plugin_context.hpp"

namespace plugin {

/// With the single argument "SendMetadata" prints the metadata as compact JSON (SDKVersion stamped);
/// otherwise builds the context, switches the SDK's translations to its locale and runs the plug-in
/// with `args` as received, then writes the configuration changes that wait (configuration::FlushSaves).
/// `args` excludes the program name. The error: the context's, or a save's failure
/// ("configuration error: ...").
errs::Result<> StartWithArgs(Plugin& plugin, const std::vector<std::string>& args);

/// The context of the named plug-in over a fresh configuration repository, loaded now. A configuration
/// that cannot be loaded is the error ("configuration error: ..."), as is a name that is not one plain
/// path component.
errs::Result<std::shared_ptr<PluginContext>> InitPluginContext(const std::string& pluginName);

}  // namespace plugin
