// Conversion of the command records into the plug-in contract's records.
#include "plugins/dravine/plugin/metadata.hpp"

#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine {

using metadata::Text;

std::string DescriptionOf(const metadata::CommandRecord& command) {
  const auto text = Text(command.Description);
  return command.TranslateDescription ? i18n::T(text) : std::string(text);
}

std::string UsageOf(const metadata::CommandRecord& command) {
  const auto text = Text(command.Usage);
  return command.TranslateUsage ? i18n::T(text) : std::string(text);
}

jsonrec::List<plugin::Flag> convertToPluginFlags(std::span<const metadata::FlagRecord> flags) {
  std::vector<plugin::Flag> out;
  out.reserve(flags.size());
  for (const auto& flag : flags) {
    out.push_back(plugin::Flag{.Name = std::string(Text(flag.Name)),
                               .Description = i18n::T(Text(flag.Description)),
                               .HasValue = flag.Kind != metadata::FlagKind::Bool,
                               .Hidden = false});
  }
  return out;
}

namespace {

plugin::Command pluginCommand(const metadata::CommandRecord& leaf, std::string ns) {
  return plugin::Command{.Namespace = std::move(ns),
                         .Name = std::string(Text(leaf.Name)),
                         .Description = DescriptionOf(leaf),
                         .Usage = UsageOf(leaf),
                         .Flags = convertToPluginFlags(metadata::Flags(leaf))};
}

constexpr std::string_view kTopNamespace = "dv";

}  // namespace

jsonrec::List<plugin::Command> GetPluginCommands(std::span<const metadata::CommandRecord> commands) {
  std::vector<plugin::Command> out;
  for (const auto& command : commands) {
    if (command.SubcommandCount == 0) {
      out.push_back(pluginCommand(command, std::string(kTopNamespace)));
      continue;
    }
    for (const auto& sub : metadata::Subcommands(command)) {
      out.push_back(pluginCommand(sub, std::string(kTopNamespace) + " " + std::string(Text(sub.Category))));
    }
  }
  return out;
}

std::vector<plugin::Command> GetNamespaceCommands(std::span<const metadata::CommandRecord> commands,
                                                  std::string_view path) {
  std::vector<plugin::Command> out;
  if (path == kTopNamespace) {
    for (const auto& command : commands) {
      if (command.SubcommandCount == 0) out.push_back(pluginCommand(command, std::string(path)));
    }
    return out;
  }
  if (!path.starts_with(kTopNamespace) || path.size() <= kTopNamespace.size() || path[kTopNamespace.size()] != ' ') {
    return out;
  }
  const std::string_view category = path.substr(kTopNamespace.size() + 1);
  for (const auto& command : commands) {
    for (const auto& sub : metadata::Subcommands(command)) {
      if (Text(sub.Category) == category) out.push_back(pluginCommand(sub, std::string(path)));
    }
  }
  return out;
}

jsonrec::List<plugin::Namespace> PluginNamespaces() {
  std::vector<plugin::Namespace> out;
  for (const auto& ns : metadata::MetadataNamespaces()) {
    out.push_back(plugin::Namespace{.ParentName = std::string(Text(ns.ParentName)),
                                    .Name = std::string(Text(ns.Name)),
                                    .Description = i18n::T(Text(ns.Description))});
  }
  return out;
}

}  // namespace dravine
