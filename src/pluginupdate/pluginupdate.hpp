// Update notices of installed plug-ins, answered from a cache of the newest compatible binary of every
// plug-in of the official repository (plugins/.cache/latest.json).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/plugin_repo.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/time.hpp"
#include "plugin/plugin.hpp"

namespace pluginupdate {

/// The official plug-in repository's address (a setting of the build).
std::string OfficialPluginRepoURL();
/// The eight hosts of the platform's own repositories and downloads (settings of the build).
const std::vector<std::string>& OfficialHosts();

/// What to tell the user; empty when there is nothing to say.
class Notification {
 public:
  Notification() = default;
  explicit Notification(std::string text) : text_(std::move(text)) {}
  const std::string& String() const { return text_; }

 private:
  std::string text_;
};

class PluginVersionChecker {
 public:
  virtual ~PluginVersionChecker();
  /// The notice for the installed plug-in, at most once per notification interval; an error of the
  /// check-time file or of the lookup comes with no notice.
  virtual errs::Result<Notification> CheckPlugin(const plugin::PluginMetadata& metadata) = 0;
};

class LatestVersionFetcher {
 public:
  virtual ~LatestVersionFetcher();
  /// The newest compatible binary of the official repository's plug-in that one of `names` names
  /// (letter case ignored); nullopt when none does.
  virtual errs::Result<std::optional<api::PluginBinary>> GetLatest(const std::vector<std::string>& names) = 0;
};

/// The content of the cache document.
struct LatestPluginsData {
  jsonrec::Time LastUpdated;  // the zero value (1970) means never refreshed
  bool Success = false;
  std::string RepositoryURL;
  std::string CLIVersion;
  std::optional<std::vector<api::PluginBinary>> Plugins;  // null after a failed refresh

  /// The one cached binary that one of `names` names (letter case ignored); several match: an error.
  errs::Result<std::optional<api::PluginBinary>> GetPlugin(const std::vector<std::string>& names) const;

  static constexpr auto JSONFields() {
    using D = LatestPluginsData;
    return jsonrec::Fields{jsonrec::Field{"LastUpdated", &D::LastUpdated}, jsonrec::Field{"Success", &D::Success},
                           jsonrec::Field{"RepositoryURL", &D::RepositoryURL}, jsonrec::Field{"CLIVersion", &D::CLIVersion},
                           jsonrec::Field{"Plugins", &D::Plugins}};
  }
};

/// Reads the official repository at most once per refresh interval (once per retry interval after a
/// failed read) and otherwise answers from the cache.
class latestVersionFetcher final : public LatestVersionFetcher {
 public:
  /// `pluginRepo` is the plain repository client, not a PluginRepositoryWrapper.
  latestVersionFetcher(std::chrono::nanoseconds refreshInterval, std::chrono::nanoseconds retryInterval,
                       std::shared_ptr<api::PluginRepository> pluginRepo)
      : refreshInterval_(refreshInterval), retryInterval_(retryInterval), pluginRepo_(std::move(pluginRepo)) {}

  errs::Result<std::optional<api::PluginBinary>> GetLatest(const std::vector<std::string>& names) override;

 private:
  errs::Result<LatestPluginsData> fetchLatestPlugins();
  bool shouldRefresh(const LatestPluginsData& data) const;
  errs::Result<LatestPluginsData> refresh();

  std::chrono::nanoseconds refreshInterval_;
  std::chrono::nanoseconds retryInterval_;
  std::shared_ptr<api::PluginRepository> pluginRepo_;
};

/// Remembers per plug-in, in plugins/<name>/.lastcheck, when it last looked for an update.
class checker final : public PluginVersionChecker {
 public:
  checker(std::chrono::nanoseconds notificationInterval, std::shared_ptr<LatestVersionFetcher> fetcher)
      : notificationInterval_(notificationInterval), latestVersionFetcher_(std::move(fetcher)) {}

  errs::Result<Notification> CheckPlugin(const plugin::PluginMetadata& metadata) override;

 private:
  /// Whether a notice is due; when it is, the check time is moved to now first.
  errs::Result<bool> wantNotify(const std::string& name) const;
  /// The newer cached binary, or an empty one.
  errs::Result<api::PluginBinary> checkUpdate(const plugin::PluginMetadata& metadata) const;

  std::chrono::nanoseconds notificationInterval_;
  std::shared_ptr<LatestVersionFetcher> latestVersionFetcher_;
};

/// A repository client that rewrites the cache after every successful read of the official repository.
class PluginRepositoryWrapper final : public api::PluginRepository {
 public:
  explicit PluginRepositoryWrapper(std::shared_ptr<api::PluginRepository> wrapped) : wrapped_(std::move(wrapped)) {}

  /// The wrapped client's answer, unchanged.
  errs::Result<api::PluginList> Plugins(const std::string& repositoryURL) override;

 private:
  std::shared_ptr<api::PluginRepository> wrapped_;
};

}  // namespace pluginupdate
