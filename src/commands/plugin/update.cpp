// "plugin update": one installed plug-in to the newest compatible or a given version, or every
// installed plug-in that its repository offers a newer compatible version of.
#include <algorithm>

#include "commands/plugin/helpers/repo_fetcher.hpp"
#include "commands/plugin/helpers/validator.hpp"
#include "commands/plugin/plugin.hpp"
#include "errors/errors.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::plugin {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

// Joins the name and aliases with slashes: "echo" and "e" become "echo/e".
std::string displayName(const ::plugin::PluginMetadata& metadata) {
  std::string out;
  for (const auto& name : metadata.NameAndAliases()) out += (out.empty() ? "" : "/") + name;
  return out;
}

// The keys are the placeholders used by both pairText and doUpdate, so renaming one means changing
// both message templates. The new name comes from the binary's record, since it can differ from
// the installed one.
text::Map pairValues(const ::plugin::PluginMetadata& installed, const api::PluginBinary& binary) {
  return text::Map{{"OldName", terminal::EntityNameColor(displayName(installed))},
                   {"OldVersion", terminal::EntityNameColor(installed.Version.String())},
                   {"NewName", terminal::EntityNameColor(binary.PluginName.String())},
                   {"NewVersion", terminal::EntityNameColor(binary.Version)}};
}

// Gives the text for one update, used both for the list printed before updating all and for the
// choices in the menu.
std::string pairText(const PluginUpdate::pluginUpdate& update) {
  return T("'{{.OldName}} {{.OldVersion}}' to '{{.NewName}} {{.NewVersion}}'", pairValues(update.installed, update.update));
}

}  // namespace

command_registry::CommandMetadata PluginUpdate::GetMetadata() const {
  return command_registry::MetadataIn(
      "plugin", "update", T("Upgrade the plug-in from the repository"),
      T("${COMMAND_NAME} plugin update [PLUGIN NAME] [-r REPO_NAME] [-v VERSION] [--all]\n\nIf no repository is "
        "specified, the command uses the official plug-in repository '{{.DefaultRepo}}'.\nIf no plugin is "
        "specified, the command checks upgrades for all plug-ins installed.\nIf no version is specified, the "
        "command upgrades the plug-in to the latest available version.\n\nEXAMPLE:\n   ${COMMAND_NAME} plugin "
        "update\n   ${COMMAND_NAME} plugin update --all\n   ${COMMAND_NAME} plugin update --all -r MyRepo\n   "
        "${COMMAND_NAME} plugin update plugin-echo\n   ${COMMAND_NAME} plugin update plugin-echo -v 1.0.1",
        text::Map{{"DefaultRepo", kOfficialRepoName}}),
      {StringFlag("r", T("Repo name where the plug-in binary is located")),
       StringFlag("v", T("Version of the plug-in to be upgraded to")),
       BoolFlag("all", T("Update all available plug-ins"))});
}

// A plug-in name selects the single update, and --all is then not looked at. Without a name, each
// installed plug-in is checked.
errs::Result<> PluginUpdate::Run(command_registry::Context& context) {
  // A version makes sense for one plug-in only, so -v without a name is a usage error.
  if (context.IsSet("v") && context.NArg() == 0) return errs::Fail(errors::ErrInvalidUsage());
  const std::string repoName = repoNameOrDefault(context.String("r"));
  if (context.NArg() > 0) return updatePlugin(repoName, context.Args()[0], context.String("v"));
  return updateAllPlugins(repoName, context.Bool("all"));
}

// Settles what can be answered from the local store before the repository is contacted. Two cases
// end here as success: the plug-in is not installed, or it already has the requested version.
errs::Result<> PluginUpdate::updatePlugin(const std::string& repoName, const std::string& pluginName,
                                          const std::string& version) {
  auto found = pluginsConfig_->GetPlugin({pluginName});
  if (!found) return errs::Fail(found.error());
  if (!*found) {
    ui_->Say(T("Plug-in '{{.PluginName}}' was not installed.",
               text::Map{{"PluginName", terminal::EntityNameColor(pluginName)}}));
    return {};
  }
  // A reference into found, which therefore has to live until the update below has returned.
  const auto& installed = **found;
  // Only equality stops the run. With 1.2.0 installed, -v 1.2.0 ends here, while -v 1.1.0 goes on,
  // so an explicit version can also take the plug-in back.
  if (!version.empty() && ::helpers::CompareVersion(installed.Version.String(), version) == 0) {
    ui_->Say(T("Plug-in '{{.Plugin}}' was already installed.",
               text::Map{{"Plugin", terminal::EntityNameColor(displayName(installed) + " " + version)}}));
    return {};
  }
  ui_->Say(T("Plug-in '{{.PluginName}}' was installed.",
             text::Map{{"PluginName", terminal::EntityNameColor(displayName(installed) + " " + installed.Version.String())}}));
  if (!version.empty()) return updatePluginToVersion(repoName, installed, version);
  return updatePluginToLatest(repoName, installed);
}

// Fetches the repository's entry for an installed plug-in, searching by its name and its aliases.
// It also has a side effect that later steps rely on.
errs::Result<api::Plugin> PluginUpdate::fetchInstalled(const std::string& repoName,
                                                       const ::plugin::PluginMetadata& installed) {
  auto repo = helpers::GetPluginRepo(*config_, repoName);
  if (!repo) return errs::Fail(repo.error());
  // doUpdate reads repo_ to decide whether downloads are verified, so it must be set before any
  // update starts. updateAllPlugins, which does not come through here, sets it itself.
  repo_ = *repo;
  return repoFetcher(*config_, *repo, pluginRepository_).FetchPlugin(installed.NameAndAliases());
}

// Does not compare versions: the caller has already ruled out an equal one, and any other version
// that CompatibleBinary finds is installed as asked. A version it cannot supply is an error.
errs::Result<> PluginUpdate::updatePluginToVersion(const std::string& repoName, const ::plugin::PluginMetadata& installed,
                                                   const std::string& version) {
  ui_->Say(T("Looking up {{.PluginName}} from repository '{{.RepoName}}'...",
             text::Map{{"PluginName", terminal::EntityNameColor(displayName(installed))},
                       {"RepoName", terminal::EntityNameColor(repoName)}}));
  auto plugin = fetchInstalled(repoName, installed);
  if (!plugin) return errs::Fail(plugin.error());
  auto binary = plugin->CompatibleBinary(version);
  if (!binary) return errs::Fail(binary.error());
  return doUpdate(installed, *binary);
}

// Unlike the update to a given version, this one never goes back: with 1.2.0 installed, a latest
// of 1.2.0 or 1.1.0 is reported as no update.
errs::Result<> PluginUpdate::updatePluginToLatest(const std::string& repoName, const ::plugin::PluginMetadata& installed) {
  ui_->Say(T("Checking upgrades for plug-in '{{.PluginName}}' from repository '{{.RepoName}}'...",
             text::Map{{"PluginName", terminal::EntityNameColor(displayName(installed))},
                       {"RepoName", terminal::EntityNameColor(repoName)}}));
  auto plugin = fetchInstalled(repoName, installed);
  if (!plugin) return errs::Fail(plugin.error());
  auto latest = plugin->LatestCompatibleBinary();
  // An empty latest means that no compatible binary was found. It ends in the same message as an
  // up-to-date plug-in, and as success.
  if (latest && ::helpers::CompareVersion(latest->Version, installed.Version.String()) > 0) {
    return doUpdate(installed, *latest);
  }
  noAvailableUpdates();
  return {};
}

// Works in two phases: first compare each installed plug-in with one fetched list, then act on the
// updates found. Problems in the first phase do not stop the second, but they still make the run
// fail at the end.
errs::Result<> PluginUpdate::updateAllPlugins(const std::string& repoName, bool all) {
  const auto installed = sortedPlugins(*pluginsConfig_);
  if (installed.empty()) {
    ui_->Say(T("No plug-ins were installed."));
    return {};
  }
  ui_->Say(T("Checking upgrades for all installed plug-ins from repository '{{.RepoName}}'...",
             text::Map{{"RepoName", terminal::EntityNameColor(repoName)}}));
  auto repo = helpers::GetPluginRepo(*config_, repoName);
  if (!repo) return errs::Fail(repo.error());
  // Needed by doUpdate, as in fetchInstalled.
  repo_ = *repo;
  auto plugins = repoFetcher(*config_, *repo, pluginRepository_).FetchPlugins();
  if (!plugins) return errs::Fail(plugins.error());

  std::vector<errs::Error> checkErrors;
  std::vector<pluginUpdate> updates;
  for (const auto& metadata : installed) {
    // The match has two layers: a failed lookup is remembered as an error, while an empty result
    // only means that this repository does not offer the plug-in, which is normal and passed over
    // silently.
    auto match = plugins->GetPlugin(metadata.NameAndAliases());
    if (!match) {
      checkErrors.push_back(errs::Wrap(T("Could not check upgrade for plug-in '{{.Name}}':\n",
                                         text::Map{{"Name", terminal::EntityNameColor(displayName(metadata))}}),
                                       match.error()));
      continue;
    }
    if (!*match) continue;
    auto latest = (*match)->LatestCompatibleBinary();
    if (latest && ::helpers::CompareVersion(latest->Version, metadata.Version.String()) > 0) {
      // Keeps its own copy of the installed record, so the later update does not depend on the
      // loop variable.
      updates.push_back({metadata, std::move(*latest)});
    }
  }
  // Printed before any update or menu, so the user knows which plug-ins are left out of the
  // choice.
  if (!checkErrors.empty()) printErrors(*ui_, checkErrors);

  // Starts as success, which is what remains when there is nothing to update.
  errs::Result<> acted;
  if (updates.empty()) {
    noAvailableUpdates();
  } else if (updates.size() == 1) {
    // A single update is carried out without asking, with or without --all.
    ui_->Say(T("\nPlug-in '{{.PluginName}}' is available for an upgrade.",
               text::Map{{"PluginName", terminal::EntityNameColor(displayName(updates.front().installed))}}));
    acted = doUpdate(updates.front().installed, updates.front().update);
  } else if (all) {
    ui_->Say(T("\nFollowing plug-ins are going to be updated:"));
    for (const auto& update : updates) ui_->Say("* " + pairText(update));
    ui_->Say("");
    acted = doUpdateAll(updates);
  } else {
    // Several updates without --all: the user picks one, all or none.
    acted = selectUpdate(updates);
  }
  // The error of an update goes first, as it carries its own text. The check errors are already on
  // the screen, so they add only the exit code 1 with an empty message.
  if (!acted) return acted;
  if (!checkErrors.empty()) return errs::Fail(errors::NewExitError(1, ""));
  return {};
}

// The position in the menu is the position in updates, so both must keep the same order. The entry
// for all comes last: with three updates, choices 0 to 2 are single ones and 3 is all.
errs::Result<> PluginUpdate::selectUpdate(const std::vector<pluginUpdate>& updates) {
  std::vector<std::string> choices;
  for (const auto& update : updates) choices.push_back(pairText(update));
  choices.push_back(T("all of above"));
  ui_->Say("");
  auto chosen = ui_->SelectOne(
      choices, T("Following plug-ins are available for upgrading.\nSelect one to continue (or press enter to skip):"));
  if (!chosen) return errs::Fail(chosen.error());
  // A negative choice means that the user skipped, which counts as success. It has to be handled
  // before the casts below, which would turn it into a huge index.
  if (*chosen < 0) {
    ui_->Say(T("Plug-in upgrade was canceled."));
    return {};
  }
  ui_->Say("");
  // The index just past the last update is the added entry for all; it has to be caught before it
  // is used as an index.
  if (static_cast<size_t>(*chosen) == updates.size()) return doUpdateAll(updates);
  const auto& update = updates[static_cast<size_t>(*chosen)];
  return doUpdate(update.installed, update.update);
}

// Goes on after a failure, so one broken plug-in does not hold up the rest. Updates already made
// stay in place.
errs::Result<> PluginUpdate::doUpdateAll(const std::vector<pluginUpdate>& updates) {
  bool failed = false;
  for (const auto& update : updates) {
    if (auto done = doUpdate(update.installed, update.update); !done) {
      // Each error is shown here because the result returned after the loop has an empty message.
      // The text goes in as an argument and not as the format, so a percent sign in it stays plain
      // text.
      ui_->Failed("%v", {done.error().Text()});
      failed = true;
    }
    ui_->Say("");
  }
  if (failed) return errs::Fail(errors::NewExitError(1, ""));
  return {};
}

// The common end of each update path: announce, download, then hand the file to updateBinary. It
// expects repo_ to hold the repository that the binary came from.
errs::Result<> PluginUpdate::doUpdate(const ::plugin::PluginMetadata& installed, const api::PluginBinary& binary) {
  ui_->Say(T("Update '{{.OldName}} {{.OldVersion}}' to '{{.NewName}} {{.NewVersion}}'", pairValues(installed, binary)));
  if (!binary.ReleaseNotesLink.empty()) ui_->Say(T("Release notes: ") + binary.ReleaseNotesLink);
  // Created anew for each update and kept as a local, so it is still alive while updateBinary
  // works on the downloaded file.
  auto downloader = createPluginDownloader(*ui_, *config_, downloadsVerified(repo_));
  if (!downloader) return errs::Fail(downloader.error());
  // The checksum comes from the same repository entry as the address. A failed download returns
  // here, with the installed plug-in not yet touched.
  auto path = downloader->second.DownloadWithChecksum(binary.URL, binary.Checksum);
  if (!path) return errs::Fail(path.error());
  return updateBinary(installed, *path);
}

// Runs the new binary to learn its metadata, checks that, and only then replaces the installed
// plug-in. Keep this order: a file that gives no metadata or clashes with other commands must be
// refused while the old plug-in is still in place.
errs::Result<> PluginUpdate::updateBinary(const ::plugin::PluginMetadata& installed, const std::string& path) {
  ui_->Say(T("Updating binary..."));
  auto metadata = runAndGetPluginMetadata(path);
  if (!metadata) {
    return errs::Fail(T("Unable to obtain plug-in's metadata. Error: {{.Error}}", text::Map{{"Error", metadata.error().Text()}}));
  }
  // The call can succeed and still give no name, so this is checked apart from the failure above.
  if (metadata->Name.empty()) {
    return errs::Fail(T("Unable to obtain plug-in's name. Ensure that you specified the correct plug-in and try again."));
  }
  // The plug-in being updated is left out of the comparison, or its new version would clash with
  // its own names and commands. The list is built from the store for each update, not once for the
  // whole run.
  helpers::PluginValidator validator{builtinPlugins_, otherInstalledPlugins(*pluginsConfig_, installed.Name),
                                     commandFactory_};
  if (auto valid = validator.Validate(*metadata); !valid) return valid;
  // Gets the old name and the new metadata separately: installed.Name tells which entry to
  // replace, even when the new binary calls itself something else.
  if (auto placed = helpers::NewPluginInstaller(pluginsConfig_)->Update(installed.Name, *metadata, path); !placed) {
    return errs::Fail(placed.error());
  }
  ui_->Ok();
  ui_->Say(T("The plug-in was successfully upgraded."));
  return {};
}

void PluginUpdate::noAvailableUpdates() { ui_->Say(T("No updates are available.")); }

// commandFactory is a plain pointer that is only passed along, so its owner has to keep it alive
// as long as the command uses it. The built-in plug-ins are needed for the validation before a
// binary is placed.
std::shared_ptr<PluginUpdate> NewPluginUpdate(terminal::UI& ui, std::shared_ptr<core_config::Repository> config,
                                              std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                              std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins,
                                              ::helpers::CommandFactory* commandFactory,
                                              std::shared_ptr<api::PluginRepository> pluginRepository) {
  return std::make_shared<PluginUpdate>(ui, std::move(config), std::move(pluginsConfig), std::move(builtinPlugins),
                                        commandFactory, std::move(pluginRepository));
}

}  // namespace commands::plugin
