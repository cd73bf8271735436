// The start-up dependency record: everything a run shares, built once per process, and the process-wide
// terminal UI.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "builtin_plugins/builtin_plugins.hpp"
#include "cmd/dependency/dependency.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/store_failures.hpp"
#include "plugins_config/plugins_config.hpp"
#include "terminal/ui.hpp"

namespace cli {

/// The one standard terminal UI of the process; ExitWithErr prints through it.
terminal::UI& processUI();

/// The record serves the command tree (through WrapDependency) and the core factory. The REST client and
/// the repository locator are built on their first use, so a run that sends nothing builds neither.
class dependency final : public cmd::dependency::WrappedDependency {
 public:
  dependency(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
             std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig, builtin_plugins::PluginList builtinPlugins,
             std::shared_ptr<configuration::StoreFailures> storeFailures =
                 std::make_shared<configuration::StoreFailures>());

  terminal::UI& UI() const override { return *ui_; }
  std::shared_ptr<core_config::Repository> CoreConfig() const override { return coreConfig_; }
  std::shared_ptr<plugins_config::PluginsConfig> PluginsConfig() const override { return pluginsConfig_; }
  std::shared_ptr<api::RepositoryLocator> RepositoryLocator() const override;
  std::shared_ptr<rest::Client> RESTClient() const override;
  builtin_plugins::PluginList BuiltinPlugins() const override { return builtinPlugins_; }

  /// Marks the run as one that needs the stores; their first failure so far, if any, is the error, as
  /// "Configuration error: " and its text. Every command needs them but the version line and help.
  errs::Result<> NeedStores();
  /// The stores' failure when the run needs them (NeedStores was called), a save's at the end included.
  std::optional<errs::Error> NeededStoresFailure() const;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> coreConfig_;
  std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig_;
  builtin_plugins::PluginList builtinPlugins_;
  std::shared_ptr<configuration::StoreFailures> storeFailures_;
  bool storesNeeded_ = false;

  mutable std::once_flag restOnce_;
  mutable std::shared_ptr<rest::Client> restClient_;
  mutable std::once_flag locatorOnce_;
  mutable std::shared_ptr<api::RepositoryLocator> repositoryLocator_;
};

/// Builds the record: both stores (their load and save failures go to the record's StoreFailures), the
/// built-in list with clashing installed plug-ins removed, the official plug-in repository entry, both
/// translation functions, the colour setting and the trace sink.
std::shared_ptr<dependency> initDependency();

/// Removes every installed plug-in whose name or an alias is a built-in plug-in's (letter case
/// ignored) and moves its folder aside with ".deprecated" appended. Failures are ignored.
void clearPluginsConflitWithBuiltins(plugins_config::PluginsConfig& store, const builtin_plugins::PluginList& builtins);

/// Makes the configured repositories hold "Talvane Cloud" at the official address and drop "Veltric";
/// a list that is already right is not written.
void ensureOfficialPluginRepo(core_config::Repository& config);

}  // namespace cli
