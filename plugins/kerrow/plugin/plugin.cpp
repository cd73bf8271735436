// The plug-in's values in the shared plug-in object.
#include "plugins/kerrow/plugin/plugin.hpp"

#include "plugins/common/plugin_shell.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "plugins/kerrow/version/version.hpp"

namespace kerrow {

std::shared_ptr<plugin::Plugin> NewCFAdminPlugin() {
  plugincommon::ShellValues values;
  values.Header.Name = "kerrow";
  values.Header.Version = plugin::VersionType{version::Major, version::Minor, version::Build};
  values.Header.MinCliVersion = plugin::VersionType{0, 1, 0};
  values.Specs = commands::CommandSpecs();
  values.RecordText = commands::recordText;
  values.AppName = "kerrow";
  values.AppVersion = "0.1.0";
  values.Word = "kerrow";
  values.T = [](std::string_view id, const text::Value& v) { return i18n::T(id, v); };
  values.LoadMessages = [] { return i18n::Load(); };
  values.Commands = commands::getCommands;
  return std::make_shared<plugincommon::PluginShell>(std::move(values));
}

}  // namespace kerrow
