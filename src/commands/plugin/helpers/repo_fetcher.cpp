// Repository lookup and the repository plug-in fetcher.
#include "commands/plugin/helpers/repo_fetcher.hpp"

#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands::plugin::helpers {

using i18n::T;

errs::Result<sdk::models::PluginRepo> GetPluginRepo(const core_config::Repository& config,
                                                    const std::string& repoName) {
  if (auto repo = config.PluginRepo(repoName)) return *repo;
  return errs::Fail(T("'{{.RepoName}}' does not exist as an available plug-in repo.\nUse '{{.Command}}' to list all "
                      "the added repos.",
                      text::Map{{"RepoName", terminal::EntityNameColor(repoName)},
                                {"Command", terminal::CommandColor(veltric::ClientName() + " plugin repos")}}));
}

std::string RepoPluginNotFoundError::Error() const {
  return T("Plug-in '{{.Plugin}}' was not found in repository '{{.RepoName}}'.\nUse '{{.Command}}' to list plugins "
           "available in the repo.",
           text::Map{{"Plugin", terminal::EntityNameColor(PluginName.String())},
                     {"RepoName", terminal::EntityNameColor(Repo)},
                     {"Command", terminal::CommandColor(veltric::ClientName() + " plugin repo-plugins -r '" + Repo +
                                                        "'")}});
}

errs::Result<api::PluginList> RepoPluginFetcher::FetchPlugins() const {
  const std::string prefix =
      T("Unable to fetch plug-ins from repository '{{.RepoName}}':\n", text::Map{{"RepoName", r_.Name}});
  // An index read over plain http from another machine could name any download.
  if (auto secure = ::helpers::RequireSecureAddress(r_.URL); !secure) return errs::Fail(errs::Wrap(prefix, secure.error()));
  auto plugins = api_->Plugins(r_.URL);
  if (!plugins) return errs::Fail(errs::Wrap(prefix, plugins.error()));
  return plugins;
}

errs::Result<api::Plugin> RepoPluginFetcher::FetchPlugin(const std::vector<std::string>& names) const {
  auto plugins = FetchPlugins();
  if (!plugins) return errs::Fail(plugins.error());
  auto found = plugins->GetPlugin(names);
  if (!found) return errs::Fail(found.error());
  if (!*found) {
    return errs::Fail(errs::Make<RepoPluginNotFoundError>(r_.Name, api::PluginName(names.begin(), names.end())));
  }
  return std::move(**found);
}

RepoPluginFetcher NewRepoPluginFetcher(sdk::models::PluginRepo repo, std::shared_ptr<api::PluginRepository> client) {
  return RepoPluginFetcher(std::move(repo), std::move(client));
}

}  // namespace commands::plugin::helpers
