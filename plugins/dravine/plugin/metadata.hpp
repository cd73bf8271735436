// The plug-in's answer to the client: its command records as the plug-in contract's namespaces,
// commands and flags.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "plugin/plugin.hpp"
#include "plugins/dravine/metadata/records.hpp"

namespace dravine {

/// One client command per leaf of the records: top-level commands without subcommands in namespace
/// "dv", each subcommand of a namespace command in "dv <category>"; texts translated, usages as stored
/// ("${COMMAND_NAME}" kept), no aliases or hidden marks.
jsonrec::List<plugin::Command> GetPluginCommands(std::span<const metadata::CommandRecord> commands);
/// Those of GetPluginCommands whose namespace is `path`, in the same order, made without the others.
std::vector<plugin::Command> GetNamespaceCommands(std::span<const metadata::CommandRecord> commands,
                                                  std::string_view path);

/// The flags as declared: names as written, HasValue false only for booleans, none hidden.
jsonrec::List<plugin::Flag> convertToPluginFlags(std::span<const metadata::FlagRecord> flags);

/// The 17 namespace records with their descriptions translated.
jsonrec::List<plugin::Namespace> PluginNamespaces();

/// A record's description or usage: translated unless the record keeps it fixed.
std::string DescriptionOf(const metadata::CommandRecord& command);
std::string UsageOf(const metadata::CommandRecord& command);

}  // namespace dravine
