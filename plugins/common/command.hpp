// The contract of every command of a built-in plug-in that the plug-in's command application drives.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cliapp/context.hpp"
#include "cliapp/flag.hpp"
#include "common/errs/errs.hpp"
#include "plugins/common/help.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace plugincommon {

struct CommandMetadata {
  std::string Namespace;  // the plug-in's namespace
  std::string Name;
  std::vector<std::string> Aliases;
  std::string Description;  // translated
  std::string Usage;        // "${BINARY_NAME}" left for the command application
  std::vector<cliapp::Flag> Flags;
};

class Command {
 public:
  virtual ~Command() = default;
  /// The declaration; no effects, also before Setup.
  virtual CommandMetadata GetMetadata() const = 0;
  /// Runs once with the parsed command line.
  virtual errs::Result<> Run(cliapp::Context& ctx) = 0;
  /// Keeps the UI and the context and makes the plug-in's repositories; sends nothing.
  virtual void Setup(std::shared_ptr<terminal::UI> ui, std::shared_ptr<plugin::PluginContext> context) = 0;
};

/// One command of a plug-in's list: its record and how its class is made with it. A plug-in declares each
/// command once, as one entry of one constant list; its records and its commands both follow from it.
struct CommandEntry {
  CommandSpec Spec;
  std::unique_ptr<Command> (*Make)(const CommandSpec& spec);
};

/// The `Make` of a command class constructed from its record.
template <class C>
std::unique_ptr<Command> MakeCommand(const CommandSpec& spec) {
  return std::make_unique<C>(spec);
}

/// The records of a list, in its order, for the published metadata, which makes no command.
template <std::size_t N>
constexpr std::array<CommandSpec, N> SpecsOf(const CommandEntry (&entries)[N]) {
  std::array<CommandSpec, N> specs{};
  for (std::size_t i = 0; i < N; ++i) specs[i] = entries[i].Spec;
  return specs;
}

/// Fresh instances of the list's commands, in its order.
inline std::vector<std::unique_ptr<Command>> MakeCommands(std::span<const CommandEntry> entries) {
  std::vector<std::unique_ptr<Command>> out;
  out.reserve(entries.size());
  for (const CommandEntry& entry : entries) out.push_back(entry.Make(entry.Spec));
  return out;
}

}  // namespace plugincommon
