// The installed-plug-ins store: the metadata of every installed plug-in in plugins/config.json.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "configuration/persistor.hpp"
#include "configuration/store_failures.hpp"
#include "plugin/plugin.hpp"

namespace plugins_config {

/// Several installed plug-ins answer to the names asked for.
class MultipleInstalledPluginsFoundError : public errs::ErrorBase {
 public:
  MultipleInstalledPluginsFoundError(std::vector<std::string> nameAliases, std::vector<plugin::PluginMetadata> plugins)
      : NameAliases(std::move(nameAliases)), Plugins(std::move(plugins)) {}
  std::string Error() const override;

  std::vector<std::string> NameAliases;
  std::vector<plugin::PluginMetadata> Plugins;
};

/// The first operation loads the document; load and save failures go to the store's error callback,
/// under the operation's lock, once the load is over (never from inside its one-time guard). A store
/// whose load failed holds no plug-ins and is never written: each change is refused, with the load's
/// error to the callback and as the change's result.
class PluginsConfig {
 public:
  virtual ~PluginsConfig();
  /// The one installed plug-in whose name or an alias equals one of `names` (letter case ignored).
  /// None: nullopt. Several: MultipleInstalledPluginsFoundError.
  virtual errs::Result<std::optional<plugin::PluginMetadata>> GetPlugin(const std::vector<std::string>& names) = 0;
  /// Every installed plug-in, in no fixed order.
  virtual std::vector<plugin::PluginMetadata> Plugins() = 0;
  /// Removes the one plug-in that GetPlugin finds (none when several match), then saves: the save's
  /// failure, which the error callback is given too.
  virtual errs::Result<> RemovePlugin(const std::vector<std::string>& names) = 0;
  /// Stores the metadata under its exact Name, then saves: the save's failure, which the error callback
  /// is given too (the entry stays in memory).
  virtual errs::Result<> SetPlugin(const plugin::PluginMetadata& metadata) = 0;
};

using OnError = configuration::StoreErrorSink;

/// Runs a program and gives what it wrote to its standard output.
class ExecCommander {
 public:
  virtual ~ExecCommander();
  /// The output of a run that ended with status 0; any other end is an error.
  virtual errs::Result<std::string> RunAndGetOutput(const std::string& program, const std::vector<std::string>& args) = 0;
};

/// How long a plug-in may take to answer "SendMetadata", and how much it may write.
inline constexpr std::chrono::seconds kMetadataProbeTimeout{30};
inline constexpr size_t kMetadataProbeMaxOutput = 16u << 20;

/// Runs the program through the process layer, standard input and error on /dev/null, for at most
/// kMetadataProbeTimeout and kMetadataProbeMaxOutput bytes of output; then it is killed.
class RealCommander final : public ExecCommander {
 public:
  errs::Result<std::string> RunAndGetOutput(const std::string& program, const std::vector<std::string>& args) override;
};

/// The first JSON value of a plug-in's answer as metadata; what follows it is ignored. Nothing but
/// blanks, or no object, is an error.
errs::Result<plugin::PluginMetadata> DecodePluginMetadata(std::string_view output);

/// Asks the executable for its metadata ("SendMetadata") and decodes the answer.
errs::Result<plugin::PluginMetadata> LoadPluginMetadata(ExecCommander& commander, const std::string& executable);

/// The store over PluginsConfigFilePath(). Reads nothing yet.
std::shared_ptr<PluginsConfig> NewPluginsConfig(OnError onError);
/// `commander` null: a RealCommander.
std::shared_ptr<PluginsConfig> NewPluginsConfigFromPersistor(std::shared_ptr<configuration::Persistor> persistor,
                                                             OnError onError,
                                                             std::shared_ptr<ExecCommander> commander = nullptr);

/// Splits a multi-word top-level namespace name without aliases into parent path and name, and gives a
/// command with an old single Alias and no Aliases that alias as its list.
plugin::PluginMetadata NormalizePluginMetadata(plugin::PluginMetadata metadata);
/// A command's part of that: its single alias as its list of aliases when it has no list.
void NormalizePluginCommand(plugin::Command& command);

}  // namespace plugins_config
