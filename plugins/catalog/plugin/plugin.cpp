// The plug-in object: metadata, the command application and the action of each command.
#include "plugins/catalog/plugin/plugin.hpp"

#include <iostream>

#include "plugins/catalog/commands/commands.hpp"
#include "plugins/catalog/errors/errors.hpp"
#include "plugins/catalog/i18n/i18n.hpp"
#include "plugins/catalog/version/version.hpp"
#include "plugins/common/app.hpp"
#include "plugins/common/help.hpp"

namespace catalog {
namespace {

std::string translate(std::string_view id, const text::Value& values) { return i18n::T(id, values); }

}  // namespace

plugin::PluginMetadata ResourceCatalogPlugin::GetMetadataWithoutCommands() {
  plugin::PluginMetadata metadata;
  metadata.Name = "resource-catalog";
  metadata.Version = plugin::VersionType{version::Major, version::Minor, version::Build};
  metadata.MinCliVersion = plugin::VersionType{0, 5, 0};
  return metadata;
}

std::vector<std::string> ResourceCatalogPlugin::CommandNamespaces() { return plugincommon::SpecNamespaces(commands::CommandSpecs()); }

plugin::PluginMetadata ResourceCatalogPlugin::GetMetadata() {
  return plugincommon::PublishedMetadata(GetMetadataWithoutCommands(), commands::CommandSpecs(), translate);
}

void ResourceCatalogPlugin::Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) {
  ui = plugincommon::StartChild(*context, translate);

  plugincommon::AppTexts texts;
  texts.Name = "veltric catalog";
  texts.Version = "0.1.0";
  texts.Word = "catalog";
  texts.IncorrectUsage = i18n::T("Incorrect Usage.");
  texts.NotRegistered = [](const std::string& command, const std::string& app) {
    return i18n::T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
                   text::Map{{"Command", command}, {"App", app}});
  };
  plugincommon::RunCommandApp(texts, commands::getCommands(), ui, context, args);
}

std::shared_ptr<plugin::Plugin> NewResourceCatalogPlugin() { return std::make_shared<ResourceCatalogPlugin>(); }

}  // namespace catalog
