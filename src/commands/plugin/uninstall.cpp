// "plugin uninstall" and the namespace record.
#include "commands/plugin/plugin.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::plugin {

using i18n::T;

// The name is the same "plugin" that the commands here pass to MetadataIn as their namespace;
// change them together.
command_registry::Namespace Namespace() {
  command_registry::Namespace ns;
  ns.Name = "plugin";
  ns.Description = T("Manage plug-ins and plug-in repositories");
  return ns;
}

command_registry::CommandMetadata PluginUninstall::GetMetadata() const {
  return command_registry::MetadataIn("plugin", "uninstall", T("Uninstall the plug-in"),
                                      T("${COMMAND_NAME} plugin uninstall PLUGIN-NAME"));
}

// A plug-in that is not installed is reported but counts as success, so repeating the command does
// no harm.
errs::Result<> PluginUninstall::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  const std::string typed = context.Args()[0];
  ui_->Say(T("Uninstalling plug-in '{{.Plugin}}'...", text::Map{{"Plugin", terminal::EntityNameColor(typed)}}));
  // Two layers again: the outer one tells whether the store could be read, the inner one whether
  // the plug-in is in it.
  auto found = pluginsConfig_->GetPlugin({typed});
  if (!found) return errs::Fail(found.error());
  if (!*found) {
    ui_->Say(T("Plug-in '{{.Plugin}}' was not installed.", text::Map{{"Plugin", terminal::EntityNameColor(typed)}}));
    return {};
  }
  // From here on the recorded name is used instead of the typed one. It is copied, so the closing
  // message does not depend on the record after its removal.
  const std::string name = (*found)->Name;
  // A failure returns at once, before OK and the success message.
  if (auto removed = pluginInstaller_->Uninstall(name); !removed) return removed;
  ui_->Ok();
  ui_->Say(T("Plug-in '{{.Plugin}}' was successfully uninstalled.", text::Map{{"Plugin", terminal::EntityNameColor(name)}}));
  return {};
}

std::shared_ptr<PluginUninstall> NewPluginUninstall(terminal::UI& ui,
                                                    std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                                    std::shared_ptr<helpers::PluginInstaller> pluginInstaller) {
  return std::make_shared<PluginUninstall>(ui, std::move(pluginsConfig), std::move(pluginInstaller));
}

}  // namespace commands::plugin
