// "plugin list" and "plugin show": the installed plug-ins.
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

namespace commands::plugin {
namespace {

using command_registry::BoolFlag;
using i18n::T;

// Installed plug-ins in name order.
std::string displayName(const ::plugin::PluginMetadata& metadata, const std::string& separator) {
  return text::Join(metadata.NameAndAliases(), separator);
}

// Attaches `node` under the namespace path, making foreign nodes for words nothing declares.
void attach(cmd& root, const std::string& path, std::unique_ptr<cmd> node) {
  cmd* at = &root;
  for (const auto& word : text::Fields(path)) {
    cmd* next = at->child(word);
    if (next == nullptr) {
      auto foreign = std::make_unique<cmd>();
      foreign->name = word;
      foreign->foreign = true;
      foreign->parent = at;
      next = foreign.get();
      at->subCommands.push_back(std::move(foreign));
    }
    at = next;
  }
  node->parent = at;
  at->subCommands.push_back(std::move(node));
}

std::unique_ptr<cmd> node(const std::string& name, const std::vector<std::string>& aliases,
                          const std::string& description) {
  auto n = std::make_unique<cmd>();
  n->name = name;
  n->aliases = aliases;
  n->description = description;
  return n;
}

}  // namespace

cmd* cmd::child(const std::string& word) const {
  for (const auto& sub : subCommands) {
    if (sub->name == word || std::find(sub->aliases.begin(), sub->aliases.end(), word) != sub->aliases.end()) {
      return sub.get();
    }
  }
  return nullptr;
}

std::string cmd::nameAliases() const {
  std::string out = name;
  for (const auto& alias : aliases) out += "," + alias;
  return out;
}

std::string cmd::fullName() const {
  std::string out = nameAliases();
  for (const cmd* above = parent; above != nullptr; above = above->parent) out = above->nameAliases() + " " + out;
  return out;
}

void cmd::visit(const std::function<void(const cmd&)>& action) {
  action(*this);
  std::stable_partition(subCommands.begin(), subCommands.end(),
                        [](const std::unique_ptr<cmd>& sub) { return sub->subCommands.empty(); });
  for (auto& sub : subCommands) sub->visit(action);
}

PluginCommands getPluginCommands(const ::plugin::PluginMetadata& metadata) {
  PluginCommands out{std::make_unique<cmd>(), {}};
  std::vector<const ::plugin::Namespace*> namespaces;
  for (const auto& ns : metadata.Namespaces) namespaces.push_back(&ns);
  std::stable_sort(namespaces.begin(), namespaces.end(),
                   [](const auto* a, const auto* b) { return a->ParentName < b->ParentName; });
  for (const auto* ns : namespaces) {
    attach(*out.root, ns->ParentName, node(ns->Name, {ns->Aliases.begin(), ns->Aliases.end()}, ns->Description));
  }
  for (const auto& command : metadata.Commands) {
    attach(*out.root, command.Namespace,
           node(command.Name, {command.Aliases.begin(), command.Aliases.end()}, command.Description));
  }
  const cmd* root = out.root.get();
  out.root->visit([&](const cmd& n) {
    if (&n != root && !n.foreign) out.nodes.push_back(&n);
  });
  return out;
}

// ---- list ----

command_registry::CommandMetadata PluginList::GetMetadata() const {
  return command_registry::MetadataIn("plugin", "list", T("List all installed plug-ins"),
                                      T("${COMMAND_NAME} plugin list"), {BoolFlag("c", T("Show plugin commands"))});
}

errs::Result<> PluginList::Run(command_registry::Context& context) {
  ui_->Say(T("Listing installed plug-ins..."));
  ui_->Say("");
  if (context.Bool("c")) {
    printPluginsWithCommands();
    return {};
  }
  return printPluginsWithStatus();
}

errs::Result<api::PluginList> PluginList::getRepoPlugins() {
  auto repo = helpers::GetPluginRepo(*coreConfig_, kOfficialRepoName);
  if (!repo) return errs::Fail(repo.error());
  return repoFetcher(*coreConfig_, *repo, pluginRepository_).FetchPlugins();
}

namespace {

errs::Result<std::string> getPluginStatus(const ::plugin::PluginMetadata& metadata, const api::PluginList& repoPlugins) {
  if (repoPlugins.empty()) return std::string();
  auto match = repoPlugins.GetPlugin(metadata.NameAndAliases());
  if (!match) return errs::Fail(match.error());
  if (!*match) return std::string();
  const auto latest = (*match)->LatestCompatibleBinary();
  if (latest && ::helpers::CompareVersion(latest->Version, metadata.Version.String()) == 1) {
    return T("Update Available");
  }
  return std::string();
}

}  // namespace

errs::Result<> PluginList::printPluginsWithStatus() {
  std::vector<errs::Error> failures;
  api::PluginList repoPlugins;
  if (auto fetched = getRepoPlugins()) {
    repoPlugins = std::move(*fetched);
  } else {
    failures.push_back(fetched.error());
  }
  auto table = ui_->Table({T("Plugin Name"), T("Version"), T("Status")});
  for (const auto& metadata : sortedPlugins(*pluginsConfig_)) {
    auto status = getPluginStatus(metadata, repoPlugins);
    if (!status) failures.push_back(status.error());
    table->Add({displayName(metadata, "/"), metadata.Version.String(), status ? *status : std::string()});
  }
  if (!failures.empty()) printErrors(*ui_, failures);
  table->Print();
  ui_->Say("");
  if (!failures.empty()) return errs::Fail(errors::NewExitError(1, ""));
  return {};
}

void PluginList::printPluginsWithCommands() {
  auto table = ui_->Table({T("Plugin Name"), T("Version"), T("Command Name"), T("Command Help")});
  for (const auto& metadata : sortedPlugins(*pluginsConfig_)) {
    const auto commands = getPluginCommands(metadata);
    for (const cmd* n : commands.nodes) {
      table->Add({displayName(metadata, ", "), metadata.Version.String(), n->fullName(), n->description});
    }
  }
  table->Print();
  ui_->Say("");
}

// ---- show ----

command_registry::CommandMetadata PluginShow::GetMetadata() const {
  return command_registry::MetadataIn("plugin", "show", T("Show details of an installed plug-in"),
                                      T("${COMMAND_NAME} plugin show PLUGIN-NAME"));
}

errs::Result<> PluginShow::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  const std::string name = context.Args()[0];
  auto found = pluginsConfig_->GetPlugin({name});
  if (!found) return errs::Fail(found.error());
  if (!*found) {
    return errs::Fail(
        T("Plug-in '{{.Name}}' was not installed.", text::Map{{"Name", terminal::EntityNameColor(name)}}));
  }
  printPluginDetail(**found);
  return {};
}

void PluginShow::printPluginDetail(const ::plugin::PluginMetadata& metadata) {
  const ::plugin::VersionType zero{};
  auto table = ui_->Table({"", ""});
  table->Add({T("Plugin Name"), displayName(metadata, "/")});
  table->Add({T("Plugin Version"), metadata.Version.String()});
  table->Add({T("Plugin SDK Version"), metadata.SDKVersion == zero ? "" : metadata.SDKVersion.String()});
  table->Add({T("Minimal Talvane Cloud CLI version required"),
              metadata.MinCliVersion == zero ? "N/A" : metadata.MinCliVersion.String()});
  table->Print();
  ui_->Say("");

  ui_->Say(terminal::HeaderColor(T("Commands:")));
  const auto commands = getPluginCommands(metadata);
  if (commands.nodes.empty()) {
    ui_->Say(T("No command"));
    return;
  }
  std::ostringstream buffer;
  auto rows = terminal::NewTable(buffer, {"", ""});
  for (const cmd* n : commands.nodes) rows->Add({n->fullName(), n->description});
  rows->Print();
  const std::string rendered = buffer.str();
  const auto firstBreak = rendered.find('\n');
  ui_->Say(firstBreak == std::string::npos ? std::string() : rendered.substr(firstBreak + 1));
}

std::shared_ptr<PluginList> NewPluginList(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                                          std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig,
                                          std::shared_ptr<api::PluginRepository> pluginRepository) {
  return std::make_shared<PluginList>(ui, std::move(coreConfig), std::move(pluginsConfig), std::move(pluginRepository));
}

std::shared_ptr<PluginShow> NewPluginShow(terminal::UI& ui, std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig) {
  return std::make_shared<PluginShow>(ui, std::move(pluginsConfig));
}

}  // namespace commands::plugin
