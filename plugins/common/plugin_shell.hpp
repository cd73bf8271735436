// The plug-in object of a built-in plug-in with command records: its metadata answer and the run of one
// command in its application. Each plug-in supplies only its values.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "plugin/plugin.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/common/command.hpp"
#include "plugins/common/help.hpp"
#include "terminal/ui.hpp"

namespace plugincommon {

/// What one plug-in is made of.
struct ShellValues {
  /// Name, version and lowest client; no commands.
  plugin::PluginMetadata Header;
  std::span<const CommandSpec> Specs;
  /// The texts of the command records (descriptions, option help, help headings).
  TranslateFunc RecordText;
  /// The application's name in its help, its version, and the first word of the line it parses.
  std::string AppName;
  std::string AppVersion;
  std::string Word;
  /// The plug-in's own catalogue, for the application's "Incorrect Usage." and unknown-command lines.
  TranslateFunc T;
  /// Loads the plug-in's own catalogue at the start of its process (LoadMessages).
  std::function<errs::Result<>()> LoadMessages;
  /// The plug-in's command objects, made when a run starts.
  std::function<std::vector<std::unique_ptr<Command>>()> Commands;
};

class PluginShell : public plugin::Plugin {
 public:
  explicit PluginShell(ShellValues values);

  /// The header with every record published through RecordText (constant records, no command objects).
  plugin::PluginMetadata GetMetadata() override;
  /// The header alone, without translating anything.
  plugin::PluginMetadata GetMetadataWithoutCommands() override;
  /// The records' namespaces.
  std::vector<std::string> CommandNamespaces() override;
  errs::Result<> LoadMessages() override;
  /// Runs Word and the arguments in the plug-in's application: the command's Setup and Run, its error
  /// mapped onto the exit code (invalid usage 2 with the help, any other 1); a command line the
  /// framework refuses prints its report and the help and ends with 2.
  void Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) override;

 private:
  ShellValues values_;
  std::shared_ptr<terminal::UI> ui_;
};

}  // namespace plugincommon
