// What every command of the command tree is built from: the core's shared objects and a terminal UI
// that can be silenced for the rest of the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "builtin_plugins/builtin_plugins.hpp"
#include "configuration/core_config/repository.hpp"
#include "plugins_config/plugins_config.hpp"
#include "terminal/ui.hpp"

namespace api {
class RepositoryLocator;
}
namespace rest {
struct Client;
}

namespace cmd::dependency {

/// The terminal UI of the command tree. While silent, Ok, Say and Warn print nothing; failures,
/// prompts, tables and key-value tables still print.
class UI : public terminal::UI {
 public:
  /// Rows of (key, value) as a two-column table without its header line; nothing for no rows.
  virtual void DisplayKeyValueTable(const std::vector<std::vector<std::string>>& rows) = 0;
  virtual void SetSlient(bool slient) = 0;
  virtual bool Slient() const = 0;
};

/// The core's dependency record as the tree sees it before wrapping: its UI is the plain terminal UI.
class WrappedDependency {
 public:
  virtual ~WrappedDependency();
  virtual builtin_plugins::PluginList BuiltinPlugins() const = 0;
  virtual std::shared_ptr<core_config::Repository> CoreConfig() const = 0;
  virtual std::shared_ptr<plugins_config::PluginsConfig> PluginsConfig() const = 0;
  virtual std::shared_ptr<rest::Client> RESTClient() const = 0;
  virtual std::shared_ptr<api::RepositoryLocator> RepositoryLocator() const = 0;
  virtual terminal::UI& UI() const = 0;
};

/// What the tree commands receive.
class Dependency {
 public:
  virtual ~Dependency();
  virtual builtin_plugins::PluginList BuiltinPlugins() const = 0;
  virtual std::shared_ptr<core_config::Repository> CoreConfig() const = 0;
  virtual std::shared_ptr<plugins_config::PluginsConfig> PluginsConfig() const = 0;
  virtual std::shared_ptr<rest::Client> RESTClient() const = 0;
  virtual std::shared_ptr<api::RepositoryLocator> RepositoryLocator() const = 0;
  /// Always the same UI, so a silence switched on holds for the rest of the run.
  virtual dependency::UI& UI() const = 0;
};

/// A Dependency forwarding to `wrapped`, with a new, not silent UI over the wrapped terminal UI.
std::shared_ptr<Dependency> WrapDependency(std::shared_ptr<WrappedDependency> wrapped);

/// A silenceable UI over `ui`, which must outlive it.
std::unique_ptr<UI> NewUIWrapper(terminal::UI& ui);

}  // namespace cmd::dependency
