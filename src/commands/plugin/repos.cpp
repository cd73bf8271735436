// "plugin repo-add", "plugin repo-remove" and "plugin repos": the configured plug-in repositories.
#include "commands/plugin/plugin.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::plugin {
namespace {

using i18n::T;

// The address shown in the message of an address that is not one.
constexpr const char* kExampleRepoURL = "https://plugins.example.com";

errs::Result<> validateURL(const std::string& url) {
  if (url.starts_with("http://") || url.starts_with("https://")) return {};
  return errs::Fail(T("{{.URL}} is not a valid repo URL. Provide a URL, for example, ", text::Map{{"URL", url}}) +
                    kExampleRepoURL);
}

}  // namespace

// ---- repo-add ----

command_registry::CommandMetadata PluginRepoAdd::GetMetadata() const {
  return command_registry::MetadataIn("plugin", "repo-add", T("Add a new plug-in repository"),
                                      T("${COMMAND_NAME} plugin repo-add REPO_NAME URL"));
}

// The checks run from cheap to costly: argument count, form of the address, name already taken,
// and only then a request to the repository. The configuration is changed last, so a refusal
// before that leaves it as it was.
errs::Result<> PluginRepoAdd::Run(command_registry::Context& context) {
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  // Must stay a named local: name and url below are references into it, and the lambda captures
  // them in turn.
  const auto args = context.Args();
  const std::string& name = args[0];
  const std::string& url = args[1];
  if (auto valid = validateURL(url); !valid) return valid;
  // The index decides what is downloaded and run: only over https, or from this machine.
  if (auto secure = ::helpers::RequireSecureAddress(url); !secure) return secure;
  // A name that is taken: refused for another address, else nothing to do.
  auto taken = [&](const sdk::models::PluginRepo& existing) -> errs::Result<> {
    if (existing.URL != url) {
      return errs::Fail(T("Plug-in repo named '{{.RepoName}}' already exists. Try a different name.",
                          text::Map{{"RepoName", terminal::EntityNameColor(name)}}));
    }
    // Adding the same pair again is a success, which lets a script repeat the command. The name
    // shown is the stored one, which may be spelled differently from the typed one.
    ui_->Say(T("{{.RepoURL}} already registered as {{.RepoName}}",
               text::Map{{"RepoURL", terminal::EntityNameColor(url)},
                         {"RepoName", terminal::EntityNameColor(existing.Name)}}));
    return {};
  };
  // Asked before the network is used, so a taken name is answered without a request.
  if (auto existing = config_->PluginRepo(name)) return taken(*existing);
  // Serves as a trial: the fetched list is thrown away, and an address from which no list can be
  // obtained is not saved.
  if (auto listed = pluginRepo_->Plugins(url); !listed) {
    return errs::Fail(T("An error occurred when obtaining plug-ins from the repository.\n{{.Error}}\nTry again later.",
                        text::Map{{"Error", listed.error().Text()}}));
  }
  // Another run may have taken the name meanwhile: the addition is then judged as if it came after it.
  auto added = config_->AddPluginRepo({name, url});
  // The result has two layers. The outer one fails when the addition itself failed; the inner one
  // holds an entry when the name was already there, and is empty when the new entry was stored.
  if (!added) return errs::Fail(added.error());
  if (*added) return taken(**added);
  ui_->Ok();
  ui_->Say(T("{{.URL}} added as '{{.RepoName}}'.",
             text::Map{{"URL", url}, {"RepoName", terminal::EntityNameColor(name)}}));
  ui_->Say("");
  return {};
}

// ---- repo-remove ----

command_registry::CommandMetadata PluginRepoRemove::GetMetadata() const {
  return command_registry::MetadataIn("plugin", "repo-remove", T("Remove a plug-in repository"),
                                      T("${COMMAND_NAME} plugin repo-remove REPO_NAME"));
}

// Both refusals come before anything is changed: first the official repository, then a name that
// is not configured.
errs::Result<> PluginRepoRemove::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  const std::string name = context.Args()[0];
  // Compared without regard to letter case, so another spelling of the official name is refused
  // too.
  if (text::EqualFold(name, kOfficialRepoName)) {
    return errs::Fail(T("Default plug-in repository cannot be removed."));
  }
  // One set of values serves both the refusal and the success message.
  const text::Map names{{"RepoName", terminal::EntityNameColor(name)}};
  if (!config_->PluginRepo(name)) {
    return errs::Fail(T("Plug-in repo named '{{.RepoName}}' does not exist. Check the name and try again.", names));
  }
  config_->UnsetPluginRepo(name);
  ui_->Ok();
  ui_->Say(T("'{{.RepoName}}' is successfully removed from list of repositories.", names));
  return {};
}

// ---- repos ----

command_registry::CommandMetadata PluginRepos::GetMetadata() const {
  return command_registry::MetadataIn("plugin", "repos", T("List all the added plug-in repositories"),
                                      T("${COMMAND_NAME} plugin repos"));
}

// Collects the rows first and writes nothing until the loop is done; the heading then comes out
// ahead of the table because Print is called after it.
errs::Result<> PluginRepos::Run(command_registry::Context& context) {
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  auto table = ui_->Table({T("Repo Name"), T("URL"), T("Description")});
  for (const auto& repo : config_->PluginRepos()) {
    // The description is added here, not read from the configuration. Other repositories get a row
    // of two cells under the three headings.
    if (repo.Name == kOfficialRepoName) {
      table->Add({repo.Name, repo.URL, T("Official repository(Formerly named 'Veltric')")});
    } else {
      table->Add({repo.Name, repo.URL});
    }
  }
  ui_->Say(T("Listing added plug-in repositories..."));
  ui_->Say("");
  table->Print();
  ui_->Say("");
  return {};
}

std::shared_ptr<PluginRepoAdd> NewPluginRepoAdd(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                std::shared_ptr<api::PluginRepository> pluginRepo) {
  // Adding and removing need the ReadWriter, since they change the configuration; the listing
  // makes do with the Repository interface.
  return std::make_shared<PluginRepoAdd>(ui, std::move(config), std::move(pluginRepo));
}

std::shared_ptr<PluginRepoRemove> NewPluginRepoRemove(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config) {
  return std::make_shared<PluginRepoRemove>(ui, std::move(config));
}

std::shared_ptr<PluginRepos> NewPluginRepos(terminal::UI& ui, std::shared_ptr<core_config::Repository> config) {
  return std::make_shared<PluginRepos>(ui, std::move(config));
}

}  // namespace commands::plugin
