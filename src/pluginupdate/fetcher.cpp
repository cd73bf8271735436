// The latest-version cache plugins/.cache/latest.json: its refresh rules and the wrapper that keeps it
// fresh after reads of the official repository.
#include "pluginupdate/pluginupdate.hpp"

#include <algorithm>

#include "api/plugin_repo_json.hpp"
#include "common/platform/platform.hpp"
#include "common/text/strings.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "configuration/persistor.hpp"
#include "i18n/i18n.hpp"
#include "plugins_config/plugins_config.hpp"
#include "pluginupdate/files.hpp"
#include "veltric/env.hpp"

#ifndef TC_OFFICIAL_HOSTS
#define TC_OFFICIAL_HOSTS "plugins.cloud.talvane.com"
#endif
#ifndef TC_OFFICIAL_PLUGIN_REPO_URL
#define TC_OFFICIAL_PLUGIN_REPO_URL "https://plugins.cloud.talvane.com"
#endif

namespace pluginupdate {
namespace {

std::string latestPluginsCachePath() { return platform::Join({config_helpers::PluginRepoCacheDir(), "latest.json"}); }

// A missing cache and one that does not decode are both the empty record.
errs::Result<LatestPluginsData> loadLatestPlugins(const std::string& path) {
  auto bytes = configuration::ReadDocument(path);
  if (!bytes) return errs::Fail(bytes.error());
  LatestPluginsData data;
  if (!*bytes) return data;
  if (!jsonrec::Unmarshal(**bytes, data)) return LatestPluginsData{};
  return data;
}

errs::Result<> updateLatestPlugins(const std::string& path, const LatestPluginsData& data) {
  return writeWholeFile(path, jsonrec::Marshal(data, 2));
}

LatestPluginsData successfulRead(const std::string& url, api::PluginList& plugins) {
  return LatestPluginsData{.LastUpdated = localNow(),
                           .Success = true,
                           .RepositoryURL = url,
                           .CLIVersion = std::string(veltric::kClientVersion),
                           .Plugins = plugins.LatestPlugins()};
}

}  // namespace

std::string OfficialPluginRepoURL() { return TC_OFFICIAL_PLUGIN_REPO_URL; }

const std::vector<std::string>& OfficialHosts() {
  static const std::vector<std::string> hosts{TC_OFFICIAL_HOSTS};
  return hosts;
}

LatestVersionFetcher::~LatestVersionFetcher() = default;

errs::Result<std::optional<api::PluginBinary>> LatestPluginsData::GetPlugin(const std::vector<std::string>& names) const {
  std::vector<api::PluginBinary> matches;
  for (const auto& binary : Plugins.value_or(std::vector<api::PluginBinary>{})) {
    const bool hit = std::any_of(binary.PluginName.begin(), binary.PluginName.end(), [&](const std::string& candidate) {
      return std::any_of(names.begin(), names.end(),
                         [&](const std::string& name) { return text::EqualFold(candidate, name); });
    });
    if (hit) matches.push_back(binary);
  }
  if (matches.empty()) return std::nullopt;
  if (matches.size() > 1) {
    return errs::Fail(i18n::T("multiple repo plug-ins were found that match '{{.NameAliases}}'",
                              text::Map{{"NameAliases", text::Join(names, ", ")}}));
  }
  return std::move(matches.front());
}

errs::Result<std::optional<api::PluginBinary>> latestVersionFetcher::GetLatest(const std::vector<std::string>& names) {
  auto data = fetchLatestPlugins();
  if (!data) return errs::Fail(data.error());
  return data->GetPlugin(names);
}

errs::Result<LatestPluginsData> latestVersionFetcher::fetchLatestPlugins() {
  auto data = loadLatestPlugins(latestPluginsCachePath());
  if (!data) return errs::Fail(errs::Wrap(i18n::T("Could not load latest plugins cache: "), data.error()));
  if (shouldRefresh(*data)) return refresh();
  return data;
}

bool latestVersionFetcher::shouldRefresh(const LatestPluginsData& data) const {
  const auto age = timeSince(data.LastUpdated, localNow());
  if (age > refreshInterval_) return true;
  if (data.Success && data.CLIVersion == veltric::kClientVersion && data.RepositoryURL == OfficialPluginRepoURL()) {
    return false;
  }
  if (!data.Success && age < retryInterval_) return false;
  return true;
}

errs::Result<LatestPluginsData> latestVersionFetcher::refresh() {
  const std::string url = OfficialPluginRepoURL();
  auto plugins = pluginRepo_->Plugins(url);
  if (!plugins) {
    const LatestPluginsData failed{.LastUpdated = localNow(),
                                   .Success = false,
                                   .RepositoryURL = url,
                                   .CLIVersion = std::string(veltric::kClientVersion),
                                   .Plugins = std::nullopt};
    (void)updateLatestPlugins(latestPluginsCachePath(), failed);
    return errs::Fail(errs::Wrap(i18n::T("Could not get plugins from repository: "), plugins.error()));
  }
  LatestPluginsData data = successfulRead(url, *plugins);
  if (auto written = updateLatestPlugins(latestPluginsCachePath(), data); !written) return errs::Fail(written.error());
  return data;
}

errs::Result<api::PluginList> PluginRepositoryWrapper::Plugins(const std::string& repositoryURL) {
  auto plugins = wrapped_->Plugins(repositoryURL);
  if (plugins && repositoryURL == OfficialPluginRepoURL()) {
    api::PluginList copy = *plugins;  // LatestPlugins sorts the versions; the caller gets the list as read
    (void)updateLatestPlugins(latestPluginsCachePath(), successfulRead(repositoryURL, copy));
  }
  return plugins;
}

}  // namespace pluginupdate
