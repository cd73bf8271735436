// The dispatcher of one command line: hands it to the application, the command tree, a namespace's
// default run or the plug-in runner.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/core_command_runner.hpp"
#include "cmdtree/command.hpp"
#include "command_registry/command.hpp"
#include "command_registry/registry.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "helpers/helpers.hpp"
#include "plugin/plugin.hpp"
#include "terminal/ui.hpp"

namespace cli {

/// Runs a plug-in command as a child process; `args` are the words after the command's own.
class PluginCommandRunner {
 public:
  virtual ~PluginCommandRunner();
  virtual errs::Result<> Run(command_registry::Command& command, const std::vector<std::string>& args) = 0;
};

/// The core's namespaces, command table and command tree.
class CoreFactory : public helpers::CommandFactory {
 public:
  virtual std::shared_ptr<cmdtree::Command> TreeRootCommand() = 0;
};

/// True when any word, the program name included, is "--generate-bash-completion" or
/// "-generate-bash-completion".
bool requestCompletion(const std::vector<std::string>& args);

class Cmdline {
 public:
  /// Asked before a command runs (a registry, tree or plug-in command, or a namespace's default run):
  /// its error is the run's, and the command does not run. Help, a completion request and an unknown
  /// word need nothing.
  using NeedStores = std::function<errs::Result<>()>;

  /// The UI must outlive the dispatcher.
  Cmdline(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
          std::shared_ptr<CoreCommandRunner> coreCommandRunner,
          std::shared_ptr<PluginCommandRunner> pluginCommandRunner,
          std::shared_ptr<command_registry::CommandRegistry> reg, NeedStores needStores = nullptr);

  /// Loads the factory's namespaces and commands into the registry; the factory's tree root is taken
  /// when a tree command first runs, so the factory must outlive the dispatcher's runs.
  errs::Result<> LoadCoreCommands(CoreFactory& factory);
  errs::Result<> LoadPluginCommands(const plugin::PluginMetadata& metadata, bool builtin);
  /// A built-in plug-in: its namespaces now, its commands when the run first reaches them.
  /// With `namespaceCommands` a reached namespace of its own loads only its commands.
  errs::Result<> LoadPluginCommandsLazily(const std::vector<std::string>& hosts, const plugin::PluginMetadata& metadata,
                                          std::function<std::vector<plugin::Command>()> commands,
                                          command_registry::NamespaceCommandsFunc namespaceCommands = nullptr);

  /// Dispatches the command line (the program name first) once.
  errs::Result<> Run(const std::vector<std::string>& args);

  /// Runs a fresh application on the list; the result carries the exit code the framework reported.
  /// `everyChild` as for newApp.
  errs::Result<> runApp(const std::vector<std::string>& args, bool everyChild = false);
  /// Executes the command tree on the words after the program name.
  errs::Result<> runTree(const std::vector<std::string>& args);

  const command_registry::CommandRegistry& Registry() const { return *reg_; }

 private:
  /// The path with the root's name removed from its front when it starts with it.
  std::string withoutRootName(std::string path) const;

  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> coreConfig_;
  std::shared_ptr<CoreCommandRunner> coreCommandRunner_;
  std::shared_ptr<PluginCommandRunner> pluginCommandRunner_;
  std::shared_ptr<command_registry::CommandRegistry> reg_;
  NeedStores needStores_;
  CoreFactory* factory_ = nullptr;
  std::shared_ptr<cmdtree::Command> treeRoot_;
};

}  // namespace cli
