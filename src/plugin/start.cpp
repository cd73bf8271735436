// The plug-in process entry: the metadata answer and the ordinary run.
#include "plugin/start.hpp"

#include <array>
#include <iostream>
#include <stdexcept>

#include "configuration/config_helpers/config_helpers.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/saves.hpp"
#include "sdk/i18n/i18n.hpp"

namespace plugin {

std::shared_ptr<PluginContext> InitPluginContext(const std::string& pluginName) {
  auto config = core_config::NewCoreConfig(
      [](const errs::Error& err) { throw std::runtime_error("configuration error: " + err.Text()); });
  auto dir = config_helpers::PluginDir(pluginName);
  if (!dir) throw std::runtime_error(dir.error().Text());
  return createPluginContext(*dir, std::move(config));
}

void StartWithArgs(Plugin& plugin, const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "SendMetadata") {
    PluginMetadata metadata = plugin.GetMetadata();
    metadata.SDKVersion = SDKVersion();
    std::cout << MarshalMetadata(metadata) << std::flush;
    std::cout.clear();  // a failed write is ignored
    return;
  }
  auto context = InitPluginContext(plugin.NameAndAliases().front());
  sdk::i18n::SetT(sdk::i18n::Tfunc(std::array{context->Locale()}));
  plugin.Run(context, args);
  // Written while the context lives, so that a save that fails is reported as any other failure.
  configuration::FlushSaves();
}

}  // namespace plugin
