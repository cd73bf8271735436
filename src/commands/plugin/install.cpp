// "plugin install": a plug-in from a repository, an address or a local file, through a temporary
// folder, the metadata probe and the validator into the configuration folder.
#include <algorithm>

#include <cerrno>
#include <cstdlib>

#include "commands/plugin/helpers/repo_fetcher.hpp"
#include "commands/plugin/helpers/validator.hpp"
#include "commands/plugin/plugin.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/process/end_signals.hpp"
#include "common/process/process.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "helpers/helpers.hpp"
#include "http/http.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"
#include "pluginupdate/pluginupdate.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands::plugin {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

bool isURL(const std::string& argument) {
  for (const char* scheme : {"http://", "https://", "ftp://", "ftps://"}) {
    if (argument.starts_with(scheme)) return true;
  }
  return false;
}

bool isOfficialRepoURL(const std::string& url) { return url == pluginupdate::OfficialPluginRepoURL(); }

}  // namespace

// ---- shared with update ----

TmpDir::~TmpDir() {
  if (path.empty()) return;
  file_helpers::RemoveTree(path);  // links inside are removed, never followed
}

errs::Result<std::unique_ptr<TmpDir>> createTmpDir() {
  const std::string base = file_helpers::TempFolder();
  helpers::RemoveStaleDownloadFolders(base);  // left by runs that were killed
  std::string pattern = platform::Join({base, std::string(helpers::kTmpDirPrefix) + "XXXXXX"});
  int failed = EINTR;  // what an end signal before the folder's making gives
  auto dir = std::make_unique<TmpDir>();
  dir->removal = process::RemovedOnEnd::Made([&] {
    if (file_helpers::MakeUniqueFolder(pattern)) return pattern;
    failed = errno;
    return std::string();
  });
  if (!dir->removal) {
    return errs::Fail(T("Unable to create the temporary directory for saving binary. Error: {{.Error}}",
                        text::Map{{"Error", errs::FromErrno(failed, "mkdir " + pattern).Text()}}));
  }
  dir->path = pattern;
  return dir;
}

errs::Result<std::pair<std::unique_ptr<TmpDir>, helpers::PluginDownloader>> createPluginDownloader(
    terminal::UI& ui, const core_config::Repository& coreConfig, bool alwaysVerify) {
  auto dir = createTmpDir();
  if (!dir) return errs::Fail(dir.error());
  helpers::PluginDownloader downloader{&ui, http::NewFileDownloader((*dir)->path, coreConfig, ui.Writer())};
  if (alwaysVerify) downloader.FileDownloader.Client = http::NewVerifyingDownloadClient(coreConfig);
  return std::pair{std::move(*dir), std::move(downloader)};
}

helpers::RepoPluginFetcher repoFetcher(const core_config::Repository& coreConfig, const sdk::models::PluginRepo& repo,
                                       std::shared_ptr<api::PluginRepository> client) {
  if (isOfficialRepoURL(repo.URL)) {
    // The official index decides what is installed: always read with certificate checks.
    client = api::NewPluginRepository(http::NewRESTClient(coreConfig, {.AlwaysVerify = true}));
  }
  return helpers::NewRepoPluginFetcher(repo, std::make_shared<pluginupdate::PluginRepositoryWrapper>(std::move(client)));
}

bool downloadsVerified(const sdk::models::PluginRepo& repo) { return isOfficialRepoURL(repo.URL); }

errs::Result<::plugin::PluginMetadata> runAndGetPluginMetadata(const std::string& executable) {
  // A download or copy in a long temporary folder is started from where the system starts a program.
  auto startable = process::StartableCopy(executable, "talvanecloud-plugin-");
  if (!startable) return errs::Fail(startable.error());
  plugins_config::RealCommander commander;
  auto metadata = plugins_config::LoadPluginMetadata(commander, *startable);
  if (*startable != executable) file_helpers::RemoveTree(platform::PathToUTF8(platform::PathFromUTF8(*startable).parent_path()));
  return metadata;
}

std::vector<::plugin::PluginMetadata> otherInstalledPlugins(plugins_config::PluginsConfig& store, const std::string& name) {
  std::vector<::plugin::PluginMetadata> others;
  for (auto& metadata : store.Plugins()) {
    if (metadata.Name != name) others.push_back(std::move(metadata));
  }
  return others;
}


std::vector<::plugin::PluginMetadata> sortedPlugins(plugins_config::PluginsConfig& store) {
  auto plugins = store.Plugins();
  std::sort(plugins.begin(), plugins.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  return plugins;
}

bool isOfficialRepo(const std::string& url) {
  auto parsed = net::url::Parse(url);
  if (!parsed) return false;
  for (const auto& host : pluginupdate::OfficialHosts()) {
    if (parsed->Host == host) return true;
  }
  return false;
}

// ---- install ----

command_registry::CommandMetadata PluginInstall::GetMetadata() const {
  return command_registry::MetadataIn(
      "plugin", "install", T("Install CLI plug-in"),
      T("${COMMAND_NAME} plugin install PLUGIN_NAME [-r REPO_NAME] [-v VERSION] [-f]\n"
        "   ${COMMAND_NAME} plugin install LOCAL-PATH/TO/PLUGIN | URL [-f]\n"
        "\n"
        "If no repository is specified, the command uses the official plug-in repository '{{.DefaultRepo}}'.\n"
        "If no version is specified, the command selects the latest available version to install.\n"
        "\n"
        "EXAMPLE:\n"
        "   ${COMMAND_NAME} plugin install https://plugins.example.com/downloads/my-plugin\n"
        "   ${COMMAND_NAME} plugin install ~/Downloads/my-plugin\n"
        "   ${COMMAND_NAME} plugin install plugin-echo\n"
        "   ${COMMAND_NAME} plugin install plugin-echo -v 1.0.0\n"
        "   ${COMMAND_NAME} plugin install plugin-echo -r MyRepo -v 1.0.0",
        text::Map{{"DefaultRepo", kOfficialRepoName}}),
      {StringFlag("r", T("Repo name where the plug-in binary is located")),
       StringFlag("v", T("Version of the plug-in to be installed")),
       BoolFlag("f", T("Force install of plugin without confirmation"))});
}

errs::Result<> PluginInstall::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  const std::string argument = context.Args()[0];
  const bool force = context.Bool("f");
  if (context.IsSet("r") || context.IsSet("v")) {
    return installFromRepository(repoNameOrDefault(context.String("r")), argument, context.String("v"), force);
  }
  if (isURL(argument)) return installFromURL(argument, force);
  return installFromLocalOrRepository(argument, force);
}

errs::Result<> PluginInstall::installFromLocalOrRepository(const std::string& argument, bool force) {
  if (file_helpers::FileExists(argument)) return installFromLocal(argument, force);
  auto installed = installFromRepository(kOfficialRepoName, argument, "", force);
  if (installed) return installed;
  if (const auto* missing = installed.error().As<helpers::RepoPluginNotFoundError>()) {
    return errs::Fail(T("Plug-in '{{.Name}}' was not found on disk or in the repository '{{.Repo}}'.\nUse "
                        "'{{.Command}}' to list plugins available in the repo.",
                        text::Map{{"Name", terminal::EntityNameColor(missing->PluginName.String())},
                                  {"Repo", terminal::EntityNameColor(missing->Repo)},
                                  {"Command", terminal::CommandColor(veltric::ClientName() + " plugin repo-plugins -r '" +
                                                                     missing->Repo + "'")}}));
  }
  return installed;
}

errs::Result<> PluginInstall::installFromRepository(const std::string& repoName, const std::string& pluginName,
                                                    const std::string& version, bool force) {
  ui_->Say(T("Looking up '{{.Plugin}}' from repository '{{.RepoName}}'...",
             text::Map{{"Plugin", terminal::EntityNameColor(pluginName)},
                       {"RepoName", terminal::EntityNameColor(repoName)}}));
  auto repo = helpers::GetPluginRepo(*coreConfig_, repoName);
  if (!repo) return errs::Fail(repo.error());
  auto plugin = repoFetcher(*coreConfig_, *repo, pluginRepository_).FetchPlugin({pluginName});
  if (!plugin) return errs::Fail(plugin.error());

  api::PluginBinary binary;
  if (!version.empty()) {
    auto chosen = plugin->CompatibleBinary(version);
    if (!chosen) {
      if (chosen.error().As<api::PluginVersionNotFoundError>() != nullptr) {
        return errs::Fail(chosen.error().Text() +
                          T("\nUse '{{.Command}}' to list all available versions.",
                            text::Map{{"Command", terminal::CommandColor(veltric::ClientName() + " plugin repo-plugin " +
                                                                         pluginName + " -r '" + repoName + "'")}}));
      }
      return errs::Fail(chosen.error());
    }
    binary = std::move(*chosen);
  } else {
    auto latest = plugin->LatestCompatibleBinary();
    if (!latest) {
      return errs::Fail(T("Could not find compatible binary to install for plug-in {{.Name}}.",
                          text::Map{{"Name", terminal::EntityNameColor(plugin->PluginName().String())}}));
    }
    binary = std::move(*latest);
  }

  ui_->Say(T("Plug-in '{{.Name}} {{.Version}}' found in repository '{{.Repo}}'",
             text::Map{{"Name", terminal::EntityNameColor(binary.PluginName.String())},
                       {"Version", terminal::EntityNameColor(binary.Version)},
                       {"Repo", terminal::EntityNameColor(repoName)}}));
  if (!binary.ReleaseNotesLink.empty()) ui_->Say(T("Release notes: ") + binary.ReleaseNotesLink);
  if (!isOfficialRepo(repo->URL) || plugin->HasTag({"3rd-party"})) {
    ui_->Warn("%s", {T("Attention: Plugin {{.Name}} is not from official repository or is written by 3rd party. Install and "
                "use it at your own risk.",
                       text::Map{{"Name", binary.PluginName.String() + " " + binary.Version}})});
  }

  auto installed = findInstalledPlugin(plugin->PluginName());
  if (!installed) return errs::Fail(installed.error());
  if (*installed) {
    if (!force) {
      auto proceed = confirmUpdate(**installed, binary.PluginName, binary.Version);
      if (!proceed) return errs::Fail(proceed.error());
      if (!*proceed) return {};
    }
    force = true;
  }

  auto downloader = createPluginDownloader(*ui_, *coreConfig_, downloadsVerified(*repo));
  if (!downloader) return errs::Fail(downloader.error());
  auto path = downloader->second.DownloadWithChecksum(binary.URL, binary.Checksum);
  if (!path) return errs::Fail(path.error());
  return installBinary(*path, force);
}

errs::Result<> PluginInstall::installFromURL(const std::string& address, bool force) {
  // What is downloaded is run at once: only over https, or from this machine.
  if (auto secure = ::helpers::RequireSecureAddress(address); !secure) return secure;
  auto downloader = createPluginDownloader(*ui_, *coreConfig_, false);
  if (!downloader) return errs::Fail(downloader.error());
  auto path = downloader->second.Download(address);
  if (!path) return errs::Fail(path.error());
  return installBinary(*path, force);
}

errs::Result<> PluginInstall::installFromLocal(const std::string& path, bool force) {
  auto dir = createTmpDir();
  if (!dir) return errs::Fail(dir.error());
  auto copy = createExecutableCopy(path, (*dir)->path);
  if (!copy) return errs::Fail(copy.error());
  return installBinary(*copy, force);
}

errs::Result<std::string> PluginInstall::createExecutableCopy(const std::string& path, const std::string& dir) {
  const std::string copy = platform::PathToUTF8(platform::PathFromUTF8(dir) / platform::PathFromUTF8(path).filename());
  if (auto copied = file_helpers::CopyFile(path, copy); !copied) {
    return errs::Fail(T("Unable to copy the plug-in binary to the temporary location. Error: {{.Error}}.",
                        text::Map{{"Error", copied.error().Text()}}));
  }
  if (!file_helpers::SetMode(copy, 0700)) {
    return errs::Fail(T("Unable to make the plug-in binary executable. Error: {{.Error}}",
                        text::Map{{"Error", errs::FromErrno(errno, "chmod " + copy).Text()}}));
  }
  return copy;
}

errs::Result<> PluginInstall::installBinary(const std::string& executable, bool force) {
  ui_->Say(T("Installing binary..."));
  auto metadata = runAndGetPluginMetadata(executable);
  if (!metadata) {
    return errs::Fail(T("Unable to obtain plug-in's metadata. Error: {{.Error}}", text::Map{{"Error", metadata.error().Text()}}));
  }
  if (metadata->Name.empty()) {
    return errs::Fail(T("Unable to obtain plug-in's name. Ensure that you specified the correct plug-in and try again."));
  }
  auto installed = findInstalledPlugin(metadata->NameAndAliases());
  if (!installed) return errs::Fail(installed.error());
  auto installer = helpers::NewPluginInstaller(pluginsConfig_);
  helpers::PluginValidator validator{builtinPlugins_, {}, commandFactory_};
  errs::Result<std::string> placed;
  if (*installed) {
    if (!force) {
      auto proceed = confirmUpdate(**installed, metadata->NameAndAliases(), metadata->Version.String());
      if (!proceed) return errs::Fail(proceed.error());
      if (!*proceed) return {};
    }
    validator.InstalledPlugins = otherInstalledPlugins(*pluginsConfig_, (*installed)->Name);
    if (auto valid = validator.Validate(*metadata); !valid) return valid;
    placed = installer->Update((*installed)->Name, *metadata, executable);
  } else {
    validator.InstalledPlugins = pluginsConfig_->Plugins();
    if (auto valid = validator.Validate(*metadata); !valid) return valid;
    placed = installer->Install(*metadata, executable);
  }
  if (!placed) return errs::Fail(placed.error());
  ui_->Ok();
  ui_->Say(T("Plug-in '{{.Plugin}}' was successfully installed into {{.PluginDir}}. Use '{{.Command}}' to show its details.",
             text::Map{{"Plugin", terminal::EntityNameColor(metadata->Name + " " + metadata->Version.String())},
                       {"PluginDir", platform::PathToUTF8(platform::PathFromUTF8(*placed).parent_path())},
                       {"Command", terminal::CommandColor(veltric::ClientName() + " plugin show " + metadata->Name)}}));
  return {};
}

errs::Result<std::optional<::plugin::PluginMetadata>> PluginInstall::findInstalledPlugin(
    const std::vector<std::string>& names) {
  auto found = pluginsConfig_->GetPlugin(names);
  if (!found) return errs::Fail(found.error().Text() + " " + T("Please uninstall them and try again."));
  return found;
}

errs::Result<bool> PluginInstall::confirmUpdate(const ::plugin::PluginMetadata& installed,
                                                const std::vector<std::string>& newNames, const std::string& newVersion) {
  const std::string installedNames = text::Join(installed.NameAndAliases(), "/");
  const std::string old = installedNames + " " + installed.Version.String();
  std::string question;
  if (installed.Version.String() == newVersion && installedNames == text::Join(newNames, "/")) {
    question = T("Plug-in '{{.Old}}' was already installed. Do you want to re-install it or not? [y/N]",
                 text::Map{{"Old", terminal::EntityNameColor(old)}});
  } else {
    question = T("Plug-in '{{.Old}}' was already installed. Do you want to update it with '{{.New}}' or not? [y/N]",
                 text::Map{{"Old", terminal::EntityNameColor(old)},
                           {"New", terminal::EntityNameColor(text::Join(newNames, "/") + " " + newVersion)}});
  }
  auto answer = ui_->Confirm("%s", {question});
  if (!answer) return errs::Fail(answer.error());
  if (!*answer) ui_->Say(T("Plugin installation was canceled."));
  return *answer;
}

std::shared_ptr<PluginInstall> NewPluginInstall(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                                                std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                                std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins,
                                                ::helpers::CommandFactory* commandFactory,
                                                std::shared_ptr<api::PluginRepository> pluginRepository) {
  return std::make_shared<PluginInstall>(ui, std::move(coreConfig), std::move(pluginsConfig), std::move(builtinPlugins),
                                         commandFactory, std::move(pluginRepository));
}

}  // namespace commands::plugin
