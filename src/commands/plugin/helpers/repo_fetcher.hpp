// Finding a configured plug-in repository and reading its plug-ins.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/plugin_repo.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "sdk/models/models.hpp"

namespace commands::plugin::helpers {

/// The configured repository whose name equals `repoName` without regard to case, as stored; none is
/// an error naming the name as given and the command that lists the repositories.
errs::Result<sdk::models::PluginRepo> GetPluginRepo(const core_config::Repository& config, const std::string& repoName);

/// No plug-in of the repository answers to the names asked for.
class RepoPluginNotFoundError : public errs::ErrorBase {
 public:
  RepoPluginNotFoundError(std::string repo, api::PluginName pluginName)
      : Repo(std::move(repo)), PluginName(std::move(pluginName)) {}
  std::string Error() const override;

  std::string Repo;
  api::PluginName PluginName;
};

/// One repository's plug-ins, read anew on every fetch.
class RepoPluginFetcher {
 public:
  RepoPluginFetcher(sdk::models::PluginRepo repo, std::shared_ptr<api::PluginRepository> client)
      : r_(std::move(repo)), api_(std::move(client)) {}

  /// The whole index; a client error comes back after "Unable to fetch plug-ins from repository ...".
  errs::Result<api::PluginList> FetchPlugins() const;
  /// The one plug-in that a name or alias of `names` names; none is a RepoPluginNotFoundError.
  errs::Result<api::Plugin> FetchPlugin(const std::vector<std::string>& names) const;

 private:
  sdk::models::PluginRepo r_;
  std::shared_ptr<api::PluginRepository> api_;
};

RepoPluginFetcher NewRepoPluginFetcher(sdk::models::PluginRepo repo, std::shared_ptr<api::PluginRepository> client);

}  // namespace commands::plugin::helpers
