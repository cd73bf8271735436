// Start-up of the shared objects of a run.
#include "cli/dependency.hpp"

#include <array>
#include <utility>

#include "api/repository_locator.hpp"
#include "cli/cli.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/rest/rest.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "http/http.hpp"
#include "i18n/detection/detection.hpp"
#include "i18n/i18n.hpp"
#include "pluginupdate/pluginupdate.hpp"
#include "sdk/i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "trace/trace.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace {

constexpr std::string_view kOfficialRepoName = "Talvane Cloud";
constexpr std::string_view kRetiredRepoName = "Veltric";

// A store's failure as a command's: "Configuration error: " and its text.
errs::Error configurationError(const errs::Error& err) { return errs::New("Configuration error: " + err.Text()); }

}  // namespace

terminal::UI& processUI() {
  static const std::unique_ptr<terminal::UI> ui = terminal::NewStdUI();
  return *ui;
}

dependency::dependency(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                       std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                       builtin_plugins::PluginList builtinPlugins,
                       std::shared_ptr<configuration::StoreFailures> storeFailures)
    : ui_(&ui),
      coreConfig_(std::move(coreConfig)),
      pluginsConfig_(std::move(pluginsConfig)),
      builtinPlugins_(std::move(builtinPlugins)),
      storeFailures_(std::move(storeFailures)) {}

errs::Result<> dependency::NeedStores() {
  storesNeeded_ = true;
  if (auto failed = storeFailures_->First()) return errs::Fail(configurationError(*failed));
  return {};
}

std::optional<errs::Error> dependency::NeededStoresFailure() const {
  if (!storesNeeded_) return std::nullopt;
  if (auto failed = storeFailures_->First()) return configurationError(*failed);
  return std::nullopt;
}

std::shared_ptr<rest::Client> dependency::RESTClient() const {
  std::call_once(restOnce_, [this] {
    restClient_ = http::NewRESTClient(*coreConfig_);
  });
  return restClient_;
}

std::shared_ptr<api::RepositoryLocator> dependency::RepositoryLocator() const {
  std::call_once(locatorOnce_, [this] { repositoryLocator_ = api::NewRepositoryLocator(coreConfig_, RESTClient()); });
  return repositoryLocator_;
}

void clearPluginsConflitWithBuiltins(plugins_config::PluginsConfig& store, const builtin_plugins::PluginList& builtins) {
  std::vector<std::string> marked;
  for (const auto& installed : store.Plugins()) {
    for (const auto& word : installed.NameAndAliases()) {
      if (builtins.GetPlugin(word) != nullptr) {
        marked.push_back(installed.Name);
        break;
      }
    }
  }
  for (const auto& name : marked) {
    (void)store.RemovePlugin({name});
    auto dir = config_helpers::PluginDir(name);
    if (!dir) continue;
    // Never onto anything already there (a plain rename would replace an empty folder).
    (void)file_helpers::RenameFolder(*dir, *dir + ".deprecated");
  }
}

void ensureOfficialPluginRepo(core_config::Repository& config) {
  const std::string url = pluginupdate::OfficialPluginRepoURL();
  auto official = config.PluginRepo(std::string(kOfficialRepoName));
  if (official && official->URL != url) {
    config.UnsetPluginRepo(std::string(kOfficialRepoName));
    official.reset();
  }
  if (!official) config.SetPluginRepo(sdk::models::PluginRepo{.Name = std::string(kOfficialRepoName), .URL = url});
  if (auto retired = config.PluginRepo(std::string(kRetiredRepoName))) config.UnsetPluginRepo(retired->Name);
}

std::shared_ptr<dependency> initDependency() {
  auto failures = std::make_shared<configuration::StoreFailures>();
  auto coreConfig = core_config::NewCoreConfig(configuration::StoreFailures::Recorder(failures));
  auto pluginsConfig = plugins_config::NewPluginsConfig(configuration::StoreFailures::Recorder(failures));
  auto builtins = builtin_plugins::BuiltinPlugins();
  clearPluginsConflitWithBuiltins(*pluginsConfig, builtins);

  auto dep = std::make_shared<dependency>(processUI(), coreConfig, pluginsConfig, std::move(builtins), failures);

  ensureOfficialPluginRepo(*coreConfig);

  detection::JibberJabberDetector detector;
  // A configured locale without a catalogue (a hand-edited document) ends the start.
  auto translate = i18n::Init(coreConfig->Locale(), detector);
  if (!translate) {
    ExitWithErr(translate.error());
  } else {
    i18n::SetT(std::move(*translate));
  }
  const std::array<std::string, 3> sources{coreConfig->Locale(), detector.DetectLocale(), detector.DetectLanguage()};
  sdk::i18n::SetT(sdk::i18n::Tfunc(sources));

  terminal::SetColorEnabledSetting(coreConfig->ColorEnabled());
  terminal::InitColorSupport();

  std::string traceSetting = veltric::EnvTrace.Get();
  if (traceSetting.empty()) traceSetting = coreConfig->Trace();
  trace::SetLogger(trace::NewLogger(traceSetting));
  return dep;
}

}  // namespace cli
