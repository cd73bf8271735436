// The built-in classic-infrastructure plug-in: its metadata answer and the run of one command line.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/app.hpp"
#include "plugin/plugin.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace dravine {

class DravinePlugin : public plugin::Plugin {
 public:
  /// Name "dravine", version 0.1.10, lowest client 0.4.3, the 17 namespaces and the 192 commands.
  plugin::PluginMetadata GetMetadata() override;
  /// The same without the commands.
  plugin::PluginMetadata GetMetadataWithoutCommands() override;
  /// "dravine", without translating the namespaces' texts.
  std::vector<std::string> NameAndAliases() override;
  /// The plug-in's catalogue of the locale the client's configuration and the system choose.
  errs::Result<> LoadMessages() override;
  /// Runs the command line (command name first, no namespace words) in the plug-in's own application.
  /// A refused command line prints "FAILED" and the text and ends with 1; an action's error ends the
  /// process with its code (the framework's exit handling).
  void Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) override;

 private:
  std::shared_ptr<terminal::UI> ui_;
};

std::shared_ptr<plugin::Plugin> NewDravinePlugin();
/// The commands of "dv" or of one "dv <category>" namespace as GetMetadata() lists them, without
/// translating the others' texts.
std::optional<std::vector<plugin::Command>> NamespaceCommands(std::string_view path);

/// The action of every leaf command: help and init without a session, every other command through the
/// action table on a session made from the plug-in's settings.
cliapp::ActionFunc GetCommandAction(std::shared_ptr<plugin::PluginContext> context, std::shared_ptr<terminal::UI> ui);

/// The command application of a run: "<client> dv", the records' commands, each leaf with `action`.
cliapp::App NewApp(const plugin::PluginContext& context, const cliapp::ActionFunc& action);

/// The three help templates, headings translated when called.
std::string AppHelpTemplate();
std::string CommandHelpTemplate();
std::string SubcommandHelpTemplate();

/// Installs the templates and a help printer that writes "${COMMAND_NAME}" as the client's name.
void initCustomizedHelp(const plugin::PluginContext& context);

}  // namespace dravine
