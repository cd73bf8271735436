// "plugin repo-plugins" and "plugin repo-plugin": what the plug-in repositories offer.
#include <algorithm>
#include <sstream>

#include "commands/plugin/helpers/repo_fetcher.hpp"
#include "commands/plugin/plugin.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "pluginupdate/pluginupdate.hpp"
#include "terminal/color.hpp"
#include "terminal/table.hpp"
#include "veltric/env.hpp"

namespace commands::plugin {
namespace {

using command_registry::StringFlag;
using i18n::T;

// How a repository plug-in compares with the installed ones; the order is the listing's.
enum class pluginStatus { UpdateAvailable = 0, NotInstalled = 1, Installed = 2, Unknown = 3 };

// The switch has no default: Unknown leaves it by break and shares the final return with a value
// outside the enumeration, so a row in the listing has a status text in either case.
std::string statusString(pluginStatus status) {
  switch (status) {
    case pluginStatus::UpdateAvailable:
      return T("Update Available");
    case pluginStatus::NotInstalled:
      return T("Not Installed");
    case pluginStatus::Installed:
      return T("Installed");
    case pluginStatus::Unknown:
      break;
  }
  return T("Unknown");
}

// One row of the listing. It owns its plug-in record, moved in from the fetched list, and the
// Unknown default is what stays when the status could not be worked out.
struct repoPlugin {
  api::Plugin plugin;
  pluginStatus status = pluginStatus::Unknown;
};

// Three outcomes come from two lookups. A store that cannot be read is an error, not a status; a
// plug-in absent from the store is NotInstalled; otherwise the newest compatible binary decides.
errs::Result<pluginStatus> calculateStatus(plugins_config::PluginsConfig& store, api::Plugin& plugin) {
  // The store is asked under the name and aliases the repository gives the plug-in.
  const api::PluginName names = plugin.PluginName();
  auto installed = store.GetPlugin(names);
  if (!installed) return errs::Fail(installed.error());
  if (!*installed) return pluginStatus::NotInstalled;
  const auto latest = plugin.LatestCompatibleBinary();
  // Without a binary that fits there is nothing to upgrade to, so an installed plug-in counts as
  // up to date here instead of failing.
  if (!latest) return pluginStatus::Installed;
  // Only a strictly newer version is an update. With 1.2.0 installed, an offered 1.3.0 gives
  // UpdateAvailable, while 1.2.0 or 1.1.0 gives Installed.
  return ::helpers::CompareVersion(latest->Version, (*installed)->Version.String()) > 0 ? pluginStatus::UpdateAvailable
                                                                                          : pluginStatus::Installed;
}

}  // namespace

// An empty name, as from a missing -r, and "Veltric" in any letter case both become the official
// repository's name. Other names pass through unchanged, and whether they exist is found out when
// the repository is looked up.
std::string repoNameOrDefault(const std::string& name) {
  if (name.empty() || text::EqualFold(name, "Veltric")) return kOfficialRepoName;
  return name;
}

// Writes one line per error and then a blank line. The blank line comes even for an empty list, so
// the callers check that there are errors first.
void printErrors(terminal::UI& ui, const std::vector<errs::Error>& errors) {
  for (const auto& error : errors) {
    ui.Say(terminal::Colorize(T("Error: "), {31, 1}) + error.Text());
  }
  ui.Say("");
}

// Builds a short text of at most three versions: with 1.0, 1.1, 1.2 and 1.3 stored in that order,
// the result is "1.3, 1.2, 1.1...". The reversal is done on the caller's object, so call this once
// for a given plug-in; a second call would turn the order back.
std::string versionsString(api::Plugin& plugin) {
  plugin.ReverseVersions();
  std::string out;
  for (size_t i = 0; i < plugin.Versions.size() && i < 3; ++i) {
    if (i > 0) out += ", ";
    out += plugin.Versions[i].Version;
  }
  // The dots appear only when something was left out: exactly three versions get none.
  if (plugin.Versions.size() > 3) out += "...";
  return out;
}

// Puts one author on each line. Trimming the joined text removes the separator when one half is
// missing: an author with only the contact "a@b" first gives ": a@b" and then "a@b".
std::string authorsString(const std::vector<api::Author>& authors) {
  std::string out;
  for (const auto& author : authors) {
    const std::string line(text::Trim(author.Name + ": " + author.Contact, ": "));
    // An author with neither name nor contact is trimmed to nothing and must not leave a blank
    // line in the table cell.
    if (line.empty()) continue;
    if (!out.empty()) out += "\n";
    out += line;
  }
  return out;
}

// ---- repo-plugins ----

command_registry::CommandMetadata RepoPlugins::GetMetadata() const {
  return command_registry::MetadataIn("plugin", "repo-plugins",
                                      T("List all available plug-ins in all added repositories"),
                                      T("${COMMAND_NAME} plugin repo-plugins [-r REPO_NAME]"),
                                      {StringFlag("r", T("Repo Name - List plug-ins from just this repository"))});
}

// The two modes fail differently. With -r, a repository that cannot be read ends the run at once,
// before the hints. Without it, the readable repositories and the hints are still printed and the
// failure is returned last.
errs::Result<> RepoPlugins::Run(command_registry::Context& context) {
  bool unreadable = false;
  if (const std::string name = context.String("r"); !name.empty()) {
    if (auto listed = listPluginsInRepo(name); !listed) return listed;
  } else {
    unreadable = !listPluginsInAllRepo();
  }
  ui_->Say(T("Use {{.Command}} to update a plugin from a repo.",
             text::Map{{"Command", terminal::CommandColor(veltric::ClientName() +
                                                          " plugin update PLUGIN_NAME -r REPO_NAME")}}));
  ui_->Say(T("Use {{.Command}} to upgrade all available plugins from a repo.",
             text::Map{{"Command",
                        terminal::CommandColor(veltric::ClientName() + " plugin update --all -r REPO_NAME")}}));
  ui_->Say("");
  // Repositories that could not be read make the run a failure, reported by the listing above.
  if (unreadable) return errs::Fail(errors::NewExitError(1, ""));
  return {};
}

// Wraps the single repository in a one-element list so that the same printing code serves both
// modes. Nothing is printed from it unless the lookup and the fetch both succeed.
errs::Result<> RepoPlugins::listPluginsInRepo(const std::string& name) {
  ui_->Say(T("Getting plug-ins from repository '{{.RepoName}}'...",
             text::Map{{"RepoName", terminal::EntityNameColor(name)}}));
  auto repo = helpers::GetPluginRepo(*coreConfig_, name);
  if (!repo) return errs::Fail(repo.error());
  auto plugins = repoFetcher(*coreConfig_, *repo, pluginRepository_).FetchPlugins();
  if (!plugins) return errs::Fail(plugins.error());
  std::vector<std::pair<std::string, api::PluginList>> repos;
  repos.emplace_back(name, std::move(*plugins));
  printRepoPlugins(repos);
  return {};
}

// Returns true when each configured repository was read, which includes the case of none
// configured. Errors are collected and printed after the tables, so that one unreachable
// repository does not hide what the others offer.
bool RepoPlugins::listPluginsInAllRepo() {
  ui_->Say(T("Getting plug-ins from all repositories..."));
  std::vector<std::pair<std::string, api::PluginList>> repos;
  std::vector<errs::Error> failures;
  for (const auto& repo : coreConfig_->PluginRepos()) {
    auto plugins = repoFetcher(*coreConfig_, repo, pluginRepository_).FetchPlugins();
    if (!plugins) {
      failures.push_back(plugins.error());
      continue;
    }
    repos.emplace_back(repo.Name, std::move(*plugins));
  }
  printRepoPlugins(repos);
  if (!failures.empty()) printErrors(*ui_, failures);
  return failures.empty();
}

// Prints one table per repository and uses up the lists while doing so: each plug-in is moved out
// of its list, so callers must not read the lists afterwards.
void RepoPlugins::printRepoPlugins(std::vector<std::pair<std::string, api::PluginList>>& repos) {
  for (auto& [repoName, list] : repos) {
    std::vector<repoPlugin> plugins;
    std::vector<errs::Error> failures;
    for (auto& plugin : list) {
      repoPlugin entry{std::move(plugin)};
      // The status is taken from entry.plugin, because the loop variable was emptied by the move
      // just above. It is also worked out before versionsString reverses the versions of the same
      // object.
      auto status = calculateStatus(*pluginsConfig_, entry.plugin);
      if (status) {
        entry.status = *status;
      } else {
        // A failed status does not drop the plug-in: it stays in the table as Unknown and the
        // reason is printed below the table.
        failures.push_back(errs::Wrap(T("Could not get status of repo plug-in '{{.Name}}':\n",
                                        text::Map{{"Name", entry.plugin.PluginName().String()}}),
                                      status.error()));
      }
      plugins.push_back(std::move(entry));
    }
    // Compares the numeric values of the enumeration, so renumbering it changes the listing.
    // Statuses 2, 1, 0, 1 come out as 0, 1, 1, 2, and the two equal entries keep the repository's
    // order.
    const auto byStatus = [](const repoPlugin& a, const repoPlugin& b) { return a.status < b.status; };
    // Usually every entry has the same status: a stable sort would move each whole record for nothing.
    if (!std::is_sorted(plugins.begin(), plugins.end(), byStatus)) {
      std::stable_sort(plugins.begin(), plugins.end(), byStatus);
    }
    ui_->Say(terminal::Colorize(T("\nRepository: ") + repoName, {33, 1}));
    auto table = ui_->Table({T("Status"), T("Name"), T("Versions"), T("Description")});
    for (auto& entry : plugins) {
      // The entry cannot be const here: versionsString reverses its versions in place, once per
      // row.
      table->Add({statusString(entry.status), entry.plugin.PluginName().String(), versionsString(entry.plugin),
                  entry.plugin.Description});
    }
    table->Print();
    if (!failures.empty()) printErrors(*ui_, failures);
  }
  ui_->Say("");
}

// ---- repo-plugin ----

command_registry::CommandMetadata RepoPlugin::GetMetadata() const {
  return command_registry::MetadataIn(
      "plugin", "repo-plugin", T("Show the details of a plug-in in the repository"),
      T("${COMMAND_NAME} plugin repo-plugin PLUGIN_NAME [-r REPO_NAME]\n\nIf no repository is specified, the "
        "command uses the official plug-in repository '{{.DefaultRepo}}'.",
        text::Map{{"DefaultRepo", kOfficialRepoName}}),
      {StringFlag("r", T("The name of the repository"))});
}

// Takes exactly one plug-in name. Unlike the listing command, a missing -r means the official
// repository, not all of them.
errs::Result<> RepoPlugin::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  const std::string pluginName = context.Args()[0];
  const std::string repoName = repoNameOrDefault(context.String("r"));
  ui_->Say(T("Looking up '{{.Plugin}}' from repository '{{.RepoName}}'...",
             text::Map{{"Plugin", terminal::EntityNameColor(pluginName)},
                       {"RepoName", terminal::EntityNameColor(repoName)}}));
  auto repo = helpers::GetPluginRepo(*coreConfig_, repoName);
  if (!repo) return errs::Fail(repo.error());
  // FetchPlugin takes a list of names to look for; here it holds just the one typed.
  auto plugin = repoFetcher(*coreConfig_, *repo, pluginRepository_).FetchPlugin({pluginName});
  if (!plugin) return errs::Fail(plugin.error());
  printPlugin(*plugin);
  return {};
}

// Builds the version table first, as text, and then places it as a single cell inside the outer
// table of details. The plug-in's versions are left reversed.
void RepoPlugin::printPlugin(api::Plugin& plugin) {
  std::string versions;
  // Without versions the cell stays empty; an inner table would otherwise show its headings with
  // no rows.
  if (!plugin.Versions.empty()) {
    plugin.ReverseVersions();
    std::ostringstream buffer;
    auto table = terminal::NewTable(buffer, {T("Version"), T("Compatible"), T("SHA1"), T("Minimal CLI version required")});
    const std::string platform = ::helpers::DeterminePlatform();
    for (const auto& version : plugin.Versions) {
      // Stays empty when this version has no binary for the current platform, which leaves the
      // SHA1 column blank for that row. The first binary that matches the platform wins.
      std::string checksum;
      for (const auto& binary : version.Binaries) {
        if (binary.Platform == platform) {
          checksum = binary.Checksum;
          break;
        }
      }
      table->Add({version.Version, plugin.CheckVersion(version.Version) ? T("Yes") : T("No"), checksum,
                  version.MinCLIVersion.empty() ? "N/A" : version.MinCLIVersion});
    }
    table->Print();
    versions = buffer.str();
    // The inner table ends its last row with a line break, which would add an empty line to the
    // outer cell. One is removed.
    if (!versions.empty() && versions.back() == '\n') versions.pop_back();
  }
  std::string tags;
  // The separator goes in front of each tag but the first, so "a" and "b" give "a, b".
  for (const auto& tag : plugin.Tags) tags += (tags.empty() ? "" : ", ") + tag;
  // Two columns without headings: the labels in the first column do that work.
  auto table = ui_->Table({"", ""});
  table->Add({T("Name: "), plugin.PluginName().String()});
  table->Add({T("Description: "), plugin.Description});
  table->Add({T("Company: "), plugin.Company});
  table->Add({T("Homepage: "), plugin.Homepage});
  table->Add({T("Authors: "), authorsString(plugin.Authors)});
  table->Add({T("Versions: "), versions});
  table->Add({T("Tags: "), tags});
  table->Print();
  ui_->Say("");
}

// The terminal is passed by reference, while the configuration, the plug-in store and the
// repository client are handed over as shared pointers. The same holds for the factory below,
// which has no store because showing a repository plug-in does not look at the installed ones.
std::shared_ptr<RepoPlugins> NewRepoPlugins(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                                            std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                            std::shared_ptr<api::PluginRepository> pluginRepository) {
  return std::make_shared<RepoPlugins>(ui, std::move(coreConfig), std::move(pluginsConfig), std::move(pluginRepository));
}

std::shared_ptr<RepoPlugin> NewRepoPlugin(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                                          std::shared_ptr<api::PluginRepository> pluginRepository) {
  return std::make_shared<RepoPlugin>(ui, std::move(coreConfig), std::move(pluginRepository));
}

}  // namespace commands::plugin
