// The plug-in object: metadata, the command application and the action of each command.
#include "plugins/common/plugin_shell.hpp"

#include <utility>

#include "plugins/common/app.hpp"

namespace plugincommon {

PluginShell::PluginShell(ShellValues values) : values_(std::move(values)) {}

plugin::PluginMetadata PluginShell::GetMetadataWithoutCommands() { return values_.Header; }

std::vector<std::string> PluginShell::CommandNamespaces() { return SpecNamespaces(values_.Specs); }

errs::Result<> PluginShell::LoadMessages() { return values_.LoadMessages ? values_.LoadMessages() : errs::Result<>{}; }

plugin::PluginMetadata PluginShell::GetMetadata() {
  return PublishedMetadata(GetMetadataWithoutCommands(), values_.Specs, values_.RecordText);
}

void PluginShell::Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) {
  ui_ = StartChild(*context, values_.RecordText);

  AppTexts texts;
  texts.Name = values_.AppName;
  texts.Version = values_.AppVersion;
  texts.Word = values_.Word;
  texts.IncorrectUsage = values_.T("Incorrect Usage.", text::Value());
  texts.NotRegistered = [T = values_.T](const std::string& command, const std::string& app) {
    return T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
             text::Map{{"Command", command}, {"App", app}});
  };
  RunCommandApp(texts, values_.Commands(), ui_, context, args);
}

}  // namespace plugincommon
