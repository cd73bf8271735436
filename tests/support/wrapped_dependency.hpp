// The command tree's dependency record for its tests: a UI and a configuration given, a REST client of its
// own and the repository locator over both (none without a configuration); no built-in plug-ins and no
// plug-ins store.
#pragma once

#include <memory>
#include <utility>

#include "api/repository_locator.hpp"
#include "cmd/dependency/dependency.hpp"
#include "common/rest/rest.hpp"

namespace test_support {

class WrappedDependency : public cmd::dependency::WrappedDependency {
 public:
  WrappedDependency(terminal::UI& ui, std::shared_ptr<core_config::Repository> config)
      : ui_(&ui), config_(std::move(config)), rest_(std::make_shared<rest::Client>()),
        locator_(config_ ? api::NewRepositoryLocator(config_, rest_) : nullptr) {}
  builtin_plugins::PluginList BuiltinPlugins() const override { return {}; }
  std::shared_ptr<core_config::Repository> CoreConfig() const override { return config_; }
  std::shared_ptr<plugins_config::PluginsConfig> PluginsConfig() const override { return nullptr; }
  std::shared_ptr<rest::Client> RESTClient() const override { return rest_; }
  std::shared_ptr<api::RepositoryLocator> RepositoryLocator() const override { return locator_; }
  terminal::UI& UI() const override { return *ui_; }

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<rest::Client> rest_;
  std::shared_ptr<api::RepositoryLocator> locator_;
};

}  // namespace test_support
