// The command registry: the run's tree of namespaces and commands, and the command-line parser.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"
#include "command_registry/tree_command.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin.hpp"

namespace command_registry {

/// Namespace found, command found (or nullptr), remaining words.
using ParseResult =
    std::tuple<std::shared_ptr<command_registry::Namespace>, std::shared_ptr<command_registry::Command>,
               std::vector<std::string>>;

/// Makes the commands of one family; called at most once per registry, when the family is first needed.
using CommandFamily = std::function<std::vector<std::shared_ptr<command_registry::Command>>()>;
/// Makes the child namespaces of one namespace; called at most once per registry, when they are first needed.
using NamespaceFamily = std::function<std::vector<command_registry::Namespace>()>;
/// A command tree holding at least the top-level command of that name (the whole tree for "").
using TreeBranchFunc = std::function<std::shared_ptr<const TreeCommand>(std::string_view name)>;
/// The commands of a plug-in's namespace, by the namespace's full path; nothing when not made apart.
using NamespaceCommandsFunc = std::function<std::optional<std::vector<plugin::Command>>(std::string_view path)>;

/// A top-level parent command of a command tree as the registry shows it before the tree is made.
struct TreeNamespaceOutline {
  std::string Name{};
  std::vector<std::string> Aliases{};
  std::string Description{};
  /// Every leaf below it is hidden.
  bool Hidden = false;
  /// The names and aliases of its children, when known without making the tree (a table checked against
  /// the tree): a look-up of another word in the namespace then leaves the branch unmade.
  std::optional<std::span<const std::string_view>> ChildWords{};
};

/// Names and aliases are compared exactly. Within one namespace every word is unique; first come wins.
class CommandRegistry {
 public:
  virtual ~CommandRegistry();
  virtual errs::Result<> AddCommand(std::shared_ptr<command_registry::Command> command) = 0;
  virtual errs::Result<> AddNamespace(const command_registry::Namespace& ns) = 0;
  /// The command of that full name ("iam api-keys"); nullptr when none.
  virtual std::shared_ptr<command_registry::Command> Command(std::string_view fullName) const = 0;
  /// Mirrors one command of the command tree (a leaf as a command, a parent as a namespace).
  virtual errs::Result<> LoadFromTree(const TreeCommand* command) = 0;
  /// Adds a plug-in's namespaces and commands; clashing entries are left out. Never fails.
  virtual errs::Result<> LoadFromPlugin(const plugin::PluginMetadata& metadata, bool builtin) = 0;
  /// Adds a plug-in's namespaces now and its commands, from `commands`, when a look-up or listing first
  /// reaches one of those namespaces: a run that never reaches them pays nothing for them. For a plug-in
  /// whose commands all lie in its own namespaces. By default everything is loaded at once.
  /// A plug-in without namespaces of its own waits in `hosts`, the existing namespaces its commands go to;
  /// with none given its commands are loaded at once.
  /// With `namespaceCommands`, which makes the commands of one of the plug-in's namespaces (by its full
  /// path) or answers nothing when it cannot, a reached namespace loads only its own commands, as long as
  /// every namespace the plug-in declares was added as its own.
  virtual errs::Result<> LoadFromPluginLazily(const plugin::PluginMetadata& metadata,
                                              std::function<std::vector<plugin::Command>()> commands,
                                              bool builtin, const std::vector<std::string>& hosts = {},
                                              NamespaceCommandsFunc namespaceCommands = nullptr);
  /// Adds commands that all lie in the namespace at `path` or below it, made by `family` only when a
  /// look-up or listing first reaches that namespace: a run that never does builds none of them and pays
  /// nothing for their metadata. Commands waiting in one namespace are loaded in the order they were
  /// added. By default everything is made and added at once.
  virtual errs::Result<> AddCommandFamily(std::string_view path, CommandFamily family);
  /// Adds the child namespaces `family` makes (each with the namespace at `path` as its parent) when a
  /// look-up or listing first reaches that namespace. By default they are made and added at once.
  virtual errs::Result<> AddNamespaceFamily(std::string_view path, NamespaceFamily family);
  /// Mirrors a command tree whose top-level commands are the parents in `outline`, in order: the
  /// namespaces are added now from the outline, and the tree is made by `root` only when one of them is
  /// first reached; then that parent's children are mirrored. `root` is given the parent's name and may
  /// make a tree that holds only that top-level command; given "" it makes the whole tree. By default the
  /// whole tree is made and its top-level commands mirrored at once.
  virtual errs::Result<> LoadFromTreeOutline(std::vector<TreeNamespaceOutline> outline, TreeBranchFunc root);
  /// The namespace of that path (words separated by white space); the root for ""; nullptr when none.
  virtual std::shared_ptr<command_registry::Namespace> Namespace(std::string_view path) const = 0;
  /// Parses the words after the program name, rewriting help requests first.
  virtual ParseResult Parse(const std::vector<std::string>& args) const = 0;
  virtual std::shared_ptr<command_registry::Namespace> Root() const = 0;
};

/// An empty registry whose root is a new, empty namespace.
std::shared_ptr<CommandRegistry> NewCommandRegistry();

/// The part before the last blank and the part after it; ("", whole) without a blank.
std::pair<std::string, std::string> Split(std::string_view fullName);

}  // namespace command_registry
