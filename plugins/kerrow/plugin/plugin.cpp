// The plug-in object: metadata, the command application and the action of each command.
#include "plugins/kerrow/plugin/plugin.hpp"

#include <iostream>

#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "plugins/kerrow/version/version.hpp"
#include "plugins/common/app.hpp"
#include "plugins/common/help.hpp"

namespace kerrow {
namespace {

std::string translate(std::string_view id, const text::Value& values) { return commands::recordText(id, values); }

}  // namespace

plugin::PluginMetadata CFAdminPlugin::GetMetadataWithoutCommands() {
  plugin::PluginMetadata metadata;
  metadata.Name = "kerrow";
  metadata.Version = plugin::VersionType{version::Major, version::Minor, version::Build};
  metadata.MinCliVersion = plugin::VersionType{0, 1, 0};
  return metadata;
}

std::vector<std::string> CFAdminPlugin::CommandNamespaces() { return plugincommon::SpecNamespaces(commands::CommandSpecs()); }

plugin::PluginMetadata CFAdminPlugin::GetMetadata() {
  return plugincommon::PublishedMetadata(GetMetadataWithoutCommands(), commands::CommandSpecs(), translate);
}

void CFAdminPlugin::Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) {
  ui = plugincommon::StartChild(*context, translate);

  plugincommon::AppTexts texts;
  texts.Name = "kerrow";
  texts.Version = "0.1.0";
  texts.Word = "kerrow";
  texts.IncorrectUsage = i18n::T("Incorrect Usage.");
  texts.NotRegistered = [](const std::string& command, const std::string& app) {
    return i18n::T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
                   text::Map{{"Command", command}, {"App", app}});
  };
  plugincommon::RunCommandApp(texts, commands::getCommands(), ui, context, args);
}

std::shared_ptr<plugin::Plugin> NewCFAdminPlugin() { return std::make_shared<CFAdminPlugin>(); }

}  // namespace kerrow
