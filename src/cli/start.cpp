// Start-up of the dispatch and the in-process start of a built-in plug-in.
#include "cli/start.hpp"

#include "cli/cmdline.hpp"
#include "cli/core_factory.hpp"
#include "cli/core_runner.hpp"
#include "cli/plugin_runner.hpp"
#include "command_registry/registry.hpp"
#include "plugin/start.hpp"
#include "veltric/env.hpp"

namespace cli {

errs::Result<> main::runBuiltinPlugin(const std::vector<std::string>& args) {
  if (args.size() == 2) return errs::Fail("Invalid usage: plugin name not specified");
  auto found = dep->BuiltinPlugins().GetPlugin(args[2]);
  if (found == nullptr) return errs::Fail("plugin '" + args[2] + "' not found");
  plugin::StartWithArgs(*found, std::vector<std::string>(args.begin() + 3, args.end()));
  return {};
}

errs::Result<> main::Run(const std::vector<std::string>& args) {
  veltric::SetClientName(args.front());
  if (args.size() >= 2 && args[1] == "run-builtin") return runBuiltinPlugin(args);

  auto& ui = dep->UI();
  auto config = dep->CoreConfig();
  auto coreRunner = std::make_shared<coreCommandRunner>(ui, config);
  // The update checker of installed plug-ins (over the configured update intervals and the plug-in
  // repository) is handed in here once plug-in management provides it.
  auto pluginRunner = std::make_shared<pluginCommandRunner>(ui, config, nullptr);

  Cmdline cmdline(ui, config, coreRunner, pluginRunner, command_registry::NewCommandRegistry());
  coreFactory factory(dep);
  if (auto loaded = cmdline.LoadCoreCommands(factory); !loaded) return loaded;
  for (const auto& builtin : dep->BuiltinPlugins()) {
    if (auto loaded = cmdline.LoadPluginCommands(builtin->GetMetadata(), true); !loaded) return loaded;
  }
  for (const auto& installed : dep->PluginsConfig()->Plugins()) {
    if (auto loaded = cmdline.LoadPluginCommands(installed, false); !loaded) return loaded;
  }
  return cmdline.Run(args);
}

}  // namespace cli
