// Registry commands: the metadata every command declares, the command interface and the metadata-only command.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "command_registry/context.hpp"
#include "command_registry/flag.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin.hpp"

namespace command_registry {

/// The owner of a plug-in's namespaces and commands: its metadata and whether it is an installed
/// executable (External) or a built-in plug-in. Every entry of one plug-in points to the same record.
struct Plugin : plugin::PluginMetadata {
  bool External = false;
};

struct CommandMetadata {
  std::string Name{};
  std::vector<std::string> Aliases{};
  std::string Description{};
  std::string Usage{};
  std::vector<Flag> Flags{};
  bool Hidden = false;
  /// Full path of the enclosing namespace (words joined by single blanks); empty at the top level.
  std::string Namespace{};
  /// Absent for core commands.
  std::shared_ptr<const command_registry::Plugin> Plugin{};

  bool IsCoreCommand() const { return Plugin == nullptr; }
  std::vector<std::string> NameAndAliases() const;
};

/// What only some commands have: other words for the command, the hidden mark (left out of help and
/// completion) and the owning plug-in (absent for core commands).
struct CommandTraits {
  std::vector<std::string> Aliases{};
  bool Hidden = false;
  std::shared_ptr<const command_registry::Plugin> Plugin{};
};

/// The metadata of a command of the namespace `ns` (its full path, "" at the top level) with the given
/// texts, flags and traits: the one way every registry command's metadata is made.
inline CommandMetadata MetadataIn(std::string ns, std::string name, std::string description, std::string usage,
                                  std::vector<Flag> flags = {}, CommandTraits traits = {}) {
  return CommandMetadata{.Name = std::move(name),
                         .Aliases = std::move(traits.Aliases),
                         .Description = std::move(description),
                         .Usage = std::move(usage),
                         .Flags = std::move(flags),
                         .Hidden = traits.Hidden,
                         .Namespace = std::move(ns),
                         .Plugin = std::move(traits.Plugin)};
}

class Command {
 public:
  virtual ~Command();
  virtual CommandMetadata GetMetadata() const = 0;
  virtual errs::Result<> Run(Context& context) = 0;
};

/// A command that only carries metadata: command-tree and plug-in commands. Never run in-process.
class NonRunnableCommand : public Command {
 public:
  explicit NonRunnableCommand(CommandMetadata metadata) : metadata_(std::move(metadata)) {}
  CommandMetadata GetMetadata() const override { return metadata_; }
  /// Always fails: "Command '<full name>' is not runnable."
  errs::Result<> Run(Context& context) override;

 private:
  CommandMetadata metadata_;
};

}  // namespace command_registry
