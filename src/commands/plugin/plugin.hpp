// The "plugin" namespace and its commands: listing and showing installed plug-ins, browsing and
// managing plug-in repositories, and removing plug-ins.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "api/plugin_repo.hpp"
#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"
#include "commands/plugin/helpers/downloader.hpp"
#include "commands/plugin/helpers/installer.hpp"
#include "commands/plugin/helpers/repo_fetcher.hpp"
#include "helpers/helpers.hpp"
#include "common/errs/errs.hpp"
#include "common/process/end_signals.hpp"
#include "configuration/core_config/repository.hpp"
#include "plugin/plugin.hpp"
#include "plugins_config/plugins_config.hpp"
#include "terminal/ui.hpp"

namespace commands::plugin {

/// The name of the official plug-in repository.
inline constexpr const char* kOfficialRepoName = "Talvane Cloud";

command_registry::Namespace Namespace();

/// The repository a command reads when none is named: an empty name, or the former official name
/// "Veltric" in any case, is the official repository.
std::string repoNameOrDefault(const std::string& name);

/// Each error as a bold red "Error: " and its text, then an empty line.
void printErrors(terminal::UI& ui, const std::vector<errs::Error>& errors);

/// A temporary download folder, removed with everything in it when this goes, and by an end signal until
/// then (process::RemovedOnEnd).
struct TmpDir {
  std::string path;
  process::RemovedOnEnd removal;
  TmpDir() = default;
  TmpDir(const TmpDir&) = delete;
  TmpDir& operator=(const TmpDir&) = delete;
  ~TmpDir();
};

/// A new folder "VeltricFileDownload..." (mode 0700) in the system's temporary folder (TMPDIR), made and
/// registered for removal by an end signal as one step.
errs::Result<std::unique_ptr<TmpDir>> createTmpDir();
/// A downloader into a new temporary folder, its progress on the UI's writer; with `alwaysVerify` its
/// client checks certificates whatever the configuration says.
errs::Result<std::pair<std::unique_ptr<TmpDir>, helpers::PluginDownloader>> createPluginDownloader(
    terminal::UI& ui, const core_config::Repository& coreConfig, bool alwaysVerify);
/// The fetcher of a repository through the update cache's wrapper; the official repository is read
/// with certificate checks whatever the configuration says.
helpers::RepoPluginFetcher repoFetcher(const core_config::Repository& coreConfig, const sdk::models::PluginRepo& repo,
                                       std::shared_ptr<api::PluginRepository> client);
/// Whether the binaries of the repository are downloaded with certificate checks whatever the
/// configuration says (the official repository).
bool downloadsVerified(const sdk::models::PluginRepo& repo);
/// The executable's answer to "SendMetadata" (bounded in time and size).
errs::Result<::plugin::PluginMetadata> runAndGetPluginMetadata(const std::string& executable);
/// Every installed plug-in whose Name is not `name` (exactly).
std::vector<::plugin::PluginMetadata> otherInstalledPlugins(plugins_config::PluginsConfig& store, const std::string& name);
/// Whether the address's host (with its port) is one of the official hosts, exactly.
bool isOfficialRepo(const std::string& url);
/// The installed plug-ins in order of name.
std::vector<::plugin::PluginMetadata> sortedPlugins(plugins_config::PluginsConfig& store);

/// One node of a plug-in's command tree: a namespace or a command.
struct cmd {
  std::string name;
  std::vector<std::string> aliases;
  std::string description;
  cmd* parent = nullptr;
  std::vector<std::unique_ptr<cmd>> subCommands;
  bool foreign = false;  // holds a path word that no declared namespace supplies

  /// The first child named or aliased `word` exactly.
  cmd* child(const std::string& word) const;
  /// The name, then the aliases, joined by ",".
  std::string nameAliases() const;
  /// The nameAliases of every node from the root down to this one, each after one blank.
  std::string fullName() const;
  /// Depth first, each node before its children; leaves go before the nodes with children.
  void visit(const std::function<void(const cmd&)>& action);
};

/// The declared namespaces and commands of a plug-in as a tree, in visiting order (root and foreign
/// nodes left out). The root owns the nodes.
struct PluginCommands {
  std::unique_ptr<cmd> root;
  std::vector<const cmd*> nodes;
};
PluginCommands getPluginCommands(const ::plugin::PluginMetadata& metadata);

/// The versions column of a repository plug-in: the three newest, "..." after them when there are more.
std::string versionsString(api::Plugin& plugin);
/// "name: contact" of each author, colons and blanks trimmed, empty ones dropped, one a line.
std::string authorsString(const std::vector<api::Author>& authors);

class PluginList final : public command_registry::Command {
 public:
  PluginList(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
             std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
             std::shared_ptr<api::PluginRepository> pluginRepository)
      : ui_(&ui), coreConfig_(std::move(coreConfig)), pluginsConfig_(std::move(pluginsConfig)),
        pluginRepository_(std::move(pluginRepository)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  errs::Result<> printPluginsWithStatus();
  void printPluginsWithCommands();
  errs::Result<api::PluginList> getRepoPlugins();

  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> coreConfig_;
  std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig_;
  std::shared_ptr<api::PluginRepository> pluginRepository_;
};

class PluginShow final : public command_registry::Command {
 public:
  PluginShow(terminal::UI& ui, std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig)
      : ui_(&ui), pluginsConfig_(std::move(pluginsConfig)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  void printPluginDetail(const ::plugin::PluginMetadata& metadata);

  terminal::UI* ui_;
  std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig_;
};

class RepoPlugins final : public command_registry::Command {
 public:
  RepoPlugins(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
              std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
              std::shared_ptr<api::PluginRepository> pluginRepository)
      : ui_(&ui), coreConfig_(std::move(coreConfig)), pluginsConfig_(std::move(pluginsConfig)),
        pluginRepository_(std::move(pluginRepository)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  errs::Result<> listPluginsInRepo(const std::string& name);
  /// False when some repository could not be read.
  bool listPluginsInAllRepo();
  void printRepoPlugins(std::vector<std::pair<std::string, api::PluginList>>& repos);

  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> coreConfig_;
  std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig_;
  std::shared_ptr<api::PluginRepository> pluginRepository_;
};

class RepoPlugin final : public command_registry::Command {
 public:
  RepoPlugin(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
             std::shared_ptr<api::PluginRepository> pluginRepository)
      : ui_(&ui), coreConfig_(std::move(coreConfig)), pluginRepository_(std::move(pluginRepository)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  void printPlugin(api::Plugin& plugin);

  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> coreConfig_;
  std::shared_ptr<api::PluginRepository> pluginRepository_;
};

class PluginRepoAdd final : public command_registry::Command {
 public:
  PluginRepoAdd(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                std::shared_ptr<api::PluginRepository> pluginRepo)
      : ui_(&ui), config_(std::move(config)), pluginRepo_(std::move(pluginRepo)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::PluginRepository> pluginRepo_;
};

class PluginRepoRemove final : public command_registry::Command {
 public:
  PluginRepoRemove(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config)
      : ui_(&ui), config_(std::move(config)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
};

class PluginRepos final : public command_registry::Command {
 public:
  PluginRepos(terminal::UI& ui, std::shared_ptr<core_config::Repository> config) : ui_(&ui), config_(std::move(config)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> config_;
};

class PluginUninstall final : public command_registry::Command {
 public:
  PluginUninstall(terminal::UI& ui, std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                  std::shared_ptr<helpers::PluginInstaller> pluginInstaller)
      : ui_(&ui), pluginsConfig_(std::move(pluginsConfig)), pluginInstaller_(std::move(pluginInstaller)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig_;
  std::shared_ptr<helpers::PluginInstaller> pluginInstaller_;
};

class PluginInstall final : public command_registry::Command {
 public:
  PluginInstall(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins, ::helpers::CommandFactory* commandFactory,
                std::shared_ptr<api::PluginRepository> pluginRepository)
      : ui_(&ui), coreConfig_(std::move(coreConfig)), pluginsConfig_(std::move(pluginsConfig)),
        builtinPlugins_(std::move(builtinPlugins)), commandFactory_(commandFactory),
        pluginRepository_(std::move(pluginRepository)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  errs::Result<> installFromRepository(const std::string& repoName, const std::string& pluginName,
                                       const std::string& version, bool force);
  errs::Result<> installFromLocalOrRepository(const std::string& argument, bool force);
  errs::Result<> installFromLocal(const std::string& path, bool force);
  static errs::Result<std::string> createExecutableCopy(const std::string& path, const std::string& dir);
  errs::Result<> installFromURL(const std::string& address, bool force);
  errs::Result<> installBinary(const std::string& executable, bool force);
  errs::Result<std::optional<::plugin::PluginMetadata>> findInstalledPlugin(const std::vector<std::string>& names);
  errs::Result<bool> confirmUpdate(const ::plugin::PluginMetadata& installed, const std::vector<std::string>& newNames,
                                   const std::string& newVersion);

  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> coreConfig_;
  std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig_;
  std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins_;
  ::helpers::CommandFactory* commandFactory_;
  std::shared_ptr<api::PluginRepository> pluginRepository_;
};

class PluginUpdate final : public command_registry::Command {
 public:
  /// One pending update: the installed plug-in and the binary chosen for it.
  struct pluginUpdate {
    ::plugin::PluginMetadata installed;
    api::PluginBinary update;
  };

  PluginUpdate(terminal::UI& ui, std::shared_ptr<core_config::Repository> config,
               std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
               std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins, ::helpers::CommandFactory* commandFactory,
               std::shared_ptr<api::PluginRepository> pluginRepository)
      : ui_(&ui), config_(std::move(config)), pluginsConfig_(std::move(pluginsConfig)),
        builtinPlugins_(std::move(builtinPlugins)), commandFactory_(commandFactory),
        pluginRepository_(std::move(pluginRepository)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  errs::Result<> updatePlugin(const std::string& repoName, const std::string& pluginName, const std::string& version);
  errs::Result<api::Plugin> fetchInstalled(const std::string& repoName, const ::plugin::PluginMetadata& installed);
  errs::Result<> updatePluginToVersion(const std::string& repoName, const ::plugin::PluginMetadata& installed,
                                       const std::string& version);
  errs::Result<> updatePluginToLatest(const std::string& repoName, const ::plugin::PluginMetadata& installed);
  errs::Result<> updateAllPlugins(const std::string& repoName, bool all);
  errs::Result<> selectUpdate(const std::vector<pluginUpdate>& updates);
  errs::Result<> doUpdateAll(const std::vector<pluginUpdate>& updates);
  errs::Result<> doUpdate(const ::plugin::PluginMetadata& installed, const api::PluginBinary& binary);
  errs::Result<> updateBinary(const ::plugin::PluginMetadata& installed, const std::string& path);
  void noAvailableUpdates();

  terminal::UI* ui_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig_;
  std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins_;
  ::helpers::CommandFactory* commandFactory_;
  std::shared_ptr<api::PluginRepository> pluginRepository_;
  sdk::models::PluginRepo repo_;  // the repository of this run, once looked up
};

std::shared_ptr<PluginInstall> NewPluginInstall(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                                                std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                                std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins,
                                                ::helpers::CommandFactory* commandFactory,
                                                std::shared_ptr<api::PluginRepository> pluginRepository);
std::shared_ptr<PluginUpdate> NewPluginUpdate(terminal::UI& ui, std::shared_ptr<core_config::Repository> config,
                                              std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                              std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins,
                                              ::helpers::CommandFactory* commandFactory,
                                              std::shared_ptr<api::PluginRepository> pluginRepository);
std::shared_ptr<PluginList> NewPluginList(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                                          std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                          std::shared_ptr<api::PluginRepository> pluginRepository);
std::shared_ptr<PluginShow> NewPluginShow(terminal::UI& ui, std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig);
std::shared_ptr<RepoPlugins> NewRepoPlugins(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                                            std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                            std::shared_ptr<api::PluginRepository> pluginRepository);
std::shared_ptr<RepoPlugin> NewRepoPlugin(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                                          std::shared_ptr<api::PluginRepository> pluginRepository);
std::shared_ptr<PluginRepoAdd> NewPluginRepoAdd(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                std::shared_ptr<api::PluginRepository> pluginRepo);
std::shared_ptr<PluginRepoRemove> NewPluginRepoRemove(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config);
std::shared_ptr<PluginRepos> NewPluginRepos(terminal::UI& ui, std::shared_ptr<core_config::Repository> config);
std::shared_ptr<PluginUninstall> NewPluginUninstall(terminal::UI& ui,
                                                    std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                                    std::shared_ptr<helpers::PluginInstaller> pluginInstaller);

}  // namespace commands::plugin
