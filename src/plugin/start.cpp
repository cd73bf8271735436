// The plug-in process entry: the metadata answer and the ordinary run.
#include "plugin/start.hpp"

#include <array>
#include <iostream>
#include <mutex>
#include <optional>

#include "configuration/config_helpers/config_helpers.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/saves.hpp"
#include "sdk/i18n/i18n.hpp"

namespace plugin {
namespace {

// The first load or save failure of the context's configuration, as "configuration error: ...".
class configurationFailure {
 public:
  void Record(const errs::Error& err) {
    std::lock_guard guard(lock_);
    if (!first_) first_ = errs::New("configuration error: " + err.Text());
  }
  std::optional<errs::Error> First() const {
    std::lock_guard guard(lock_);
    return first_;
  }

 private:
  mutable std::mutex lock_;
  std::optional<errs::Error> first_;
};

errs::Result<std::shared_ptr<PluginContext>> contextOf(const std::string& pluginName,
                                                      const std::shared_ptr<configurationFailure>& failure) {
  auto config = core_config::NewCoreConfig([failure](const errs::Error& err) { failure->Record(err); });
  (void)config->Locale();  // the load
  if (auto failed = failure->First()) return errs::Fail(*failed);
  auto dir = config_helpers::PluginDir(pluginName);
  if (!dir) return errs::Fail(dir.error());
  return createPluginContext(*dir, std::move(config));
}

}  // namespace

errs::Result<std::shared_ptr<PluginContext>> InitPluginContext(const std::string& pluginName) {
  return contextOf(pluginName, std::make_shared<configurationFailure>());
}

errs::Result<> StartWithArgs(Plugin& plugin, const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "SendMetadata") {
    PluginMetadata metadata = plugin.GetMetadata();
    metadata.SDKVersion = SDKVersion();
    std::cout << MarshalMetadata(metadata) << std::flush;
    std::cout.clear();  // a failed write is ignored
    return {};
  }
  auto failure = std::make_shared<configurationFailure>();
  auto context = contextOf(plugin.NameAndAliases().front(), failure);
  if (!context) return errs::Fail(context.error());
  sdk::i18n::SetT(sdk::i18n::Tfunc(std::array{(*context)->Locale()}));
  plugin.Run(*context, args);
  // Written while the context lives, so that a save that fails is reported as any other failure.
  configuration::FlushSaves();
  if (auto failed = failure->First()) return errs::Fail(*failed);
  return {};
}

}  // namespace plugin
