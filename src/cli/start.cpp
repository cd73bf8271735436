// Start-up of the dispatch and the in-process start of a built-in plug-in.
#include "cli/start.hpp"

#include <chrono>

#include "api/repository_locator.hpp"
#include "builtin_plugins/namespace_commands.hpp"
#include "cli/app.hpp"
#include "cli/cmdline.hpp"
#include "cli/core_factory.hpp"
#include "cli/core_runner.hpp"
#include "cli/plugin_runner.hpp"
#include "command_registry/registry.hpp"
#include "plugin/start.hpp"
#include "pluginupdate/pluginupdate.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace {

// The locator's plug-in repository client, asked for at its first use, so that a run that never
// reads a repository builds no REST client.
class lazyPluginRepository final : public api::PluginRepository {
 public:
  explicit lazyPluginRepository(std::shared_ptr<cli::dependency> dep) : dep_(std::move(dep)) {}
  errs::Result<api::PluginList> Plugins(const std::string& repositoryURL) override {
    return dep_->RepositoryLocator()->PluginRepository()->Plugins(repositoryURL);
  }

 private:
  std::shared_ptr<cli::dependency> dep_;
};

std::chrono::nanoseconds orDefault(std::chrono::nanoseconds configured, std::chrono::nanoseconds fallback) {
  return configured > std::chrono::nanoseconds::zero() ? configured : fallback;
}

}  // namespace

errs::Result<> main::runBuiltinPlugin(const std::vector<std::string>& args) {
  if (args.size() == 2) return errs::Fail("Invalid usage: plugin name not specified");
  auto found = dep->BuiltinPlugins().GetPlugin(args[2]);
  if (found == nullptr) return errs::Fail("plugin '" + args[2] + "' not found");
  if (auto loaded = found->LoadMessages(); !loaded) return loaded;
  return plugin::StartWithArgs(*found, std::vector<std::string>(args.begin() + 3, args.end()));
}

errs::Result<> main::Run(const std::vector<std::string>& args) {
  using namespace std::chrono_literals;
  veltric::SetClientName(args.front());
  if (args.size() >= 2 && args[1] == "run-builtin") {
    if (auto usable = dep->NeedStores(); !usable) return usable;
    return runBuiltinPlugin(args);
  }

  auto& ui = dep->UI();
  // The version line needs neither the command registry nor the application's commands: no plug-in command
  // takes a version word first, the application always reads it as its version flag.
  if (IsVersionRequest(args)) return newVersionApp(ui).Run(args);
  auto config = dep->CoreConfig();
  auto coreRunner = std::make_shared<coreCommandRunner>(ui, config);
  const auto notificationInterval = orDefault(config->UpdateNotificationInterval(), 24h);
  const auto refreshInterval = orDefault(config->UpdateCheckInterval(), 4h);
  const auto retryInterval = orDefault(config->UpdateRetryCheckInterval(), 600s);
  auto fetcher = std::make_shared<pluginupdate::latestVersionFetcher>(refreshInterval, retryInterval,
                                                                      std::make_shared<lazyPluginRepository>(dep));
  auto checker = std::make_shared<pluginupdate::checker>(notificationInterval, std::move(fetcher));
  auto pluginRunner = std::make_shared<pluginCommandRunner>(ui, config, std::move(checker));

  Cmdline cmdline(ui, config, coreRunner, pluginRunner, command_registry::NewCommandRegistry(),
                  [dep = dep] { return dep->NeedStores(); });
  coreFactory factory(dep);
  if (auto loaded = cmdline.LoadCoreCommands(factory); !loaded) return loaded;
  for (const auto& builtin : dep->BuiltinPlugins()) {
    auto commands = [builtin] { return std::vector<plugin::Command>(builtin->GetMetadata().Commands); };
    auto namespaceCommands = [builtin](std::string_view path) { return builtin_plugins::NamespaceCommands(*builtin, path); };
    if (auto loaded = cmdline.LoadPluginCommandsLazily(builtin->CommandNamespaces(), builtin->GetMetadataWithoutCommands(),
                                                       commands, namespaceCommands);
        !loaded) {
      return loaded;
    }
  }
  for (const auto& installed : dep->PluginsConfig()->Plugins()) {
    if (auto loaded = cmdline.LoadPluginCommands(installed, false); !loaded) return loaded;
  }
  return cmdline.Run(args);
}

}  // namespace cli
