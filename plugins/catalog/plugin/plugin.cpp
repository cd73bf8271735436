// The plug-in's values in the shared plug-in object.
#include "plugins/catalog/plugin/plugin.hpp"

#include "plugins/catalog/commands/commands.hpp"
#include "plugins/catalog/i18n/i18n.hpp"
#include "plugins/catalog/version/version.hpp"
#include "plugins/common/plugin_shell.hpp"

namespace catalog {

std::shared_ptr<plugin::Plugin> NewResourceCatalogPlugin() {
  plugincommon::ShellValues values;
  values.Header.Name = "resource-catalog";
  // The header's version comes from the version constants, while AppVersion below is a literal of
  // its own; changing one does not change the other.
  values.Header.Version = plugin::VersionType{version::Major, version::Minor, version::Build};
  values.Header.MinCliVersion = plugin::VersionType{0, 5, 0};
  values.Specs = commands::CommandSpecs();
  // RecordText and T both go through i18n::T, so command records and messages at run time take
  // their words from the same lookup.
  values.RecordText = [](std::string_view id, const text::Value& v) { return i18n::T(id, v); };
  values.AppName = "veltric catalog";
  values.AppVersion = "0.1.0";
  values.Word = "catalog";
  values.T = [](std::string_view id, const text::Value& v) { return i18n::T(id, v); };
  values.LoadMessages = [] { return i18n::Load(); };
  values.Commands = commands::getCommands;
  return std::make_shared<plugincommon::PluginShell>(std::move(values));
}

}  // namespace catalog
