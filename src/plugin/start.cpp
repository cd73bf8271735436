// The plug-in process entry: the metadata answer and the ordinary run.
#include "plugin/start.hpp"

#include <array>
#include <ostream>

#include "configuration/config_helpers/config_helpers.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/saves.hpp"
#include "configuration/store_failures.hpp"
#include "sdk/i18n/i18n.hpp"
#include "terminal/stream.hpp"

namespace plugin {
namespace {

// A failure of the context's configuration stores, as "configuration error: ...".
errs::Error configurationError(const errs::Error& err) { return errs::New("configuration error: " + err.Text()); }

errs::Result<std::shared_ptr<PluginContext>> contextOf(const std::string& pluginName,
                                                      const std::shared_ptr<configuration::StoreFailures>& failures) {
  auto config = core_config::NewCoreConfig(configuration::StoreFailures::Recorder(failures));
  if (auto loaded = config->Load(); !loaded) return errs::Fail(configurationError(loaded.error()));
  auto dir = config_helpers::PluginDir(pluginName);
  if (!dir) return errs::Fail(dir.error());
  return createPluginContext(*dir, std::move(config));
}

}  // namespace

errs::Result<std::shared_ptr<PluginContext>> InitPluginContext(const std::string& pluginName) {
  return contextOf(pluginName, std::make_shared<configuration::StoreFailures>());
}

errs::Result<> StartWithArgs(Plugin& plugin, const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "SendMetadata") {
    PluginMetadata metadata = plugin.GetMetadata();
    metadata.SDKVersion = SDKVersion();
    // JSON escapes every control character, so the terminal's filter passes it byte for byte.
    std::ostream& out = terminal::Stdout();
    out << MarshalMetadata(metadata) << std::flush;
    out.clear();  // a failed write is ignored
    return {};
  }
  auto failures = std::make_shared<configuration::StoreFailures>();
  auto context = contextOf(plugin.NameAndAliases().front(), failures);
  if (!context) return errs::Fail(context.error());
  sdk::i18n::SetT(sdk::i18n::Tfunc(std::array{(*context)->Locale()}));
  plugin.Run(*context, args);
  // Written while the context lives, so that a save that fails is reported as any other failure.
  configuration::FlushSaves();
  if (auto failed = failures->First()) return errs::Fail(configurationError(*failed));
  return {};
}

}  // namespace plugin
