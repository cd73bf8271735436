// The plug-in validator: names, minimum client version, then every namespace and command against a
// scratch registry holding the client's, the built-in plug-ins' and the installed plug-ins' entries.
#include "commands/plugin/helpers/validator.hpp"

#include <algorithm>
#include <string>

#include "command_registry/registry.hpp"
#include "common/text/strings.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "i18n/i18n.hpp"
#include "plugins_config/plugins_config.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands::plugin::helpers {
namespace {

using i18n::T;
using Owner = std::shared_ptr<const command_registry::Plugin>;

std::string fullName(const std::string& parent, const std::string& name) {
  return std::string(text::Trim(parent + " " + name, " "));
}

bool matchesAny(const std::vector<std::string>& candidates, const std::string& name) {
  return std::any_of(candidates.begin(), candidates.end(),
                     [&](const std::string& c) { return text::EqualFold(c, name); });
}

class check {
 public:
  check(const PluginValidator& validator, const ::plugin::PluginMetadata& metadata)
      : validator_(validator), metadata_(metadata), registry_(command_registry::NewCommandRegistry()) {
    auto owner = std::make_shared<command_registry::Plugin>();
    static_cast<::plugin::PluginMetadata&>(*owner) = metadata;
    owner->External = true;
    owner_ = owner;
  }

  errs::Result<> run() {
    if (metadata_.Name.empty()) return errs::Fail(T("Plug-in name is empty or blank."));
    // It becomes plugins/<name>/<name> on every system.
    if (!config_helpers::ValidatePluginName(metadata_.Name)) {
      return errs::Fail(T("Plug-in name '{{.Plugin}}' is not valid: a plug-in name must be a single path component, "
                          "not beginning with '.', not ending with '.' or a blank, without '/', '\\', ':', '?', '*', "
                          "'\"', '<', '>', '|' or control characters, not a device name that Windows reserves (CON, "
                          "PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9, COM¹ to COM³, LPT0 to LPT9, LPT¹ to LPT³, in "
                          "any letter case and with any extension), and not the plug-ins' own 'config.json' in any "
                          "letter case.",
                          text::Map{{"Plugin", terminal::EntityNameColor(metadata_.Name)}}));
    }
    if (auto free = ensureNameOrAliasNotTaken(); !free) return free;
    if (auto version = ensureMinCLIVersion(); !version) return version;
    return validateCommands();
  }

 private:
  errs::Result<> ensureNameOrAliasNotTaken() const {
    for (const auto& name : metadata_.NameAndAliases()) {
      const auto preserved = std::any_of(validator_.BuiltinPlugins.begin(), validator_.BuiltinPlugins.end(),
                                         [&](const auto& builtin) {
                                           return matchesAny(builtin->NameAndAliases(), name);
                                         });
      if (preserved) {
        return errs::Fail(T("Plug-in name '{{.Plugin}}' is preserved.", text::Map{{"Plugin", terminal::EntityNameColor(name)}}));
      }
      const auto taken = std::any_of(validator_.InstalledPlugins.begin(), validator_.InstalledPlugins.end(),
                                     [&](const auto& installed) { return matchesAny(installed.NameAndAliases(), name); });
      if (taken) {
        return errs::Fail(
            T("Plug-in name '{{.Plugin}}' is already taken.", text::Map{{"Plugin", terminal::EntityNameColor(name)}}));
      }
    }
    return {};
  }

  errs::Result<> ensureMinCLIVersion() const {
    const std::string minimum = metadata_.MinCliVersion.String();
    if (::helpers::IsMinCLIVersion(minimum)) return {};
    return errs::Fail(T("Plug-in being installed requires a minimum CLI version {{.MinVersion}}. Current CLI version is "
                        "{{.CurVersion}}. Run '{{.Command}}' to update your CLI and try again.",
                        text::Map{{"MinVersion", minimum},
                                  {"CurVersion", veltric::kClientVersion},
                                  {"Command", terminal::CommandColor(veltric::ClientName() + " update")}}));
  }

  void loadExistingCommands() {
    if (validator_.CommandFactory != nullptr) (void)validator_.CommandFactory->LoadCoreCommands(*registry_);
    for (const auto& builtin : validator_.BuiltinPlugins) (void)registry_->LoadFromPlugin(builtin->GetMetadata(), true);
    for (const auto& installed : validator_.InstalledPlugins) (void)registry_->LoadFromPlugin(installed, false);
  }

  bool isUnderTest(const Owner& owner) const { return owner != nullptr && owner->External && owner->Name == metadata_.Name; }

  bool pluginNamespaceExists(const std::string& path) const {
    auto ns = registry_->Namespace(path);
    return ns != nullptr && ns->Plugin != nullptr && ns->Plugin->Name == metadata_.Name;
  }

  bool sharedNamespaceExists(const std::string& path) const {
    auto ns = registry_->Namespace(path);
    return ns != nullptr && ns->Plugin == nullptr && !ns->PlaceHolder;
  }

  errs::Result<> checkNamespaceName(const std::string& name, const std::string& parent) const {
    if (name == "help" || name == "*") return errs::Fail(T("Namespace name/alias should not be 'help' or '*'."));
    const std::string full = fullName(parent, name);
    if (auto ns = registry_->Namespace(full)) {
      const Owner& owner = ns->Plugin;
      if (owner != nullptr && owner->External) {
        if (isUnderTest(owner)) {
          return errs::Fail(T("Namespace name/alias '{{.Namespace}}' already exists in the plug-in being installed.",
                              text::Map{{"Namespace", full}}));
        }
        return errs::Fail(T("Namespace name/alias '{{.Namespace}}' in the plug-in being installed already exists in the "
                            "installed plug-in '{{.Plugin}}'.",
                            text::Map{{"Namespace", full}, {"Plugin", owner->Name}}));
      }
      return errs::Fail(T("Namespace name/alias '{{.Namespace}}' in the plug-in being installed already exists.",
                          text::Map{{"Namespace", full}}));
    }
    if (auto command = registry_->Command(full)) {
      const auto owner = command->GetMetadata().Plugin;
      if (owner != nullptr && owner->External) {
        return errs::Fail(T("Namespace name/alias '{{.Namespace}}' in the plug-in being installed is already used by a "
                            "command/alias in the installed plug-in '{{.Plugin}}'.",
                            text::Map{{"Namespace", full}, {"Plugin", owner->Name}}));
      }
      return errs::Fail(T("Namespace name/alias '{{.Namespace}}' in the plug-in being installed is already used by a "
                          "native command/alias.",
                          text::Map{{"Namespace", full}}));
    }
    return {};
  }

  errs::Result<> checkCommandName(const std::string& name, const std::string& nsPath) const {
    if (name == "help" && !pluginNamespaceExists(nsPath)) {
      return errs::Fail(
          T("Command/alias 'help' in the plug-in being installed should have a namespace defined in the plug-in."));
    }
    if (name == "*" && !pluginNamespaceExists(nsPath)) {
      return errs::Fail(T("Command '*' in the plug-in being installed must have a namespace defined in the plug-in."));
    }
    const std::string full = fullName(nsPath, name);
    if (auto ns = registry_->Namespace(full)) {
      const Owner& owner = ns->Plugin;
      if (owner != nullptr && owner->External) {
        if (isUnderTest(owner)) {
          return errs::Fail(T("Command/alias '{{.Command}}' is already taken by a namespace in the plug-in being installed.",
                              text::Map{{"Command", full}}));
        }
        return errs::Fail(T("Command/alias '{{.Command}}' in the plug-in being installed is already taken by a namespace "
                            "in the installed plug-in '{{.Plugin}}'.",
                            text::Map{{"Command", full}, {"Plugin", owner->Name}}));
      }
      return errs::Fail(T("Command/alias '{{.Command}}' in the plug-in being installed is already taken by a namespace.",
                          text::Map{{"Command", full}}));
    }
    if (auto command = registry_->Command(full)) {
      const auto owner = command->GetMetadata().Plugin;
      if (owner != nullptr && owner->External) {
        if (isUnderTest(owner)) {
          return errs::Fail(T("Command/alias '{{.Command}}' already exists in the plug-in being installed.",
                              text::Map{{"Command", full}}));
        }
        return errs::Fail(T("Command/alias '{{.Command}}' in the plug-in being installed is a command/alias in the "
                            "installed plug-in '{{.Plugin}}'.",
                            text::Map{{"Command", full}, {"Plugin", owner->Name}}));
      }
      return errs::Fail(T("Command/alias '{{.Command}}' in the plug-in being installed is a native command/alias.",
                          text::Map{{"Command", full}}));
    }
    return {};
  }

  errs::Result<> validateCommands() {
    loadExistingCommands();
    std::vector<const ::plugin::Namespace*> namespaces;
    for (const auto& ns : metadata_.Namespaces) namespaces.push_back(&ns);
    std::stable_sort(namespaces.begin(), namespaces.end(),
                     [](const auto* a, const auto* b) { return a->ParentName < b->ParentName; });
    for (const auto* ns : namespaces) {
      if (ns->Name.empty()) return errs::Fail(T("Namespace name is empty or blank."));
      if (!ns->ParentName.empty() && !pluginNamespaceExists(ns->ParentName) && !sharedNamespaceExists(ns->ParentName)) {
        return errs::Fail(T("Parent namespace of '{{.Namespace}}' in the plug-in being installed is not recognized. "
                            "Ensure it's defined.",
                            text::Map{{"Namespace", ns->Name}}));
      }
      for (const auto& name : ns->NameAndAliases()) {
        if (auto ok = checkNamespaceName(name, ns->ParentName); !ok) return ok;
      }
      command_registry::Namespace entry;
      entry.ParentName = ns->ParentName;
      entry.Name = ns->Name;
      entry.Aliases = {ns->Aliases.begin(), ns->Aliases.end()};
      entry.Plugin = owner_;
      (void)registry_->AddNamespace(entry);
    }
    for (const auto& command : metadata_.Commands) {
      if (command.Name.empty()) return errs::Fail(T("Command name is empty or blank."));
      if (!command.Namespace.empty() && !pluginNamespaceExists(command.Namespace) &&
          !sharedNamespaceExists(command.Namespace)) {
        return errs::Fail(
            T("Namespace '{{.Namespace}}' in the plug-in being installed is not recognized. Ensure it's defined.",
              text::Map{{"Namespace", command.Namespace}}));
      }
      std::vector<std::string> names{command.Name};
      if (!command.Aliases.empty()) {
        names.insert(names.end(), command.Aliases.begin(), command.Aliases.end());
      } else if (!command.Alias.empty()) {
        names.push_back(command.Alias);
      }
      for (const auto& name : names) {
        if (auto ok = checkCommandName(name, command.Namespace); !ok) return ok;
      }
      (void)registry_->AddCommand(std::make_shared<command_registry::NonRunnableCommand>(
          command_registry::MetadataIn(command.Namespace, command.Name, "", "", {},
                                       {.Aliases = {names.begin() + 1, names.end()}, .Plugin = owner_})));
    }
    return {};
  }

  const PluginValidator& validator_;
  const ::plugin::PluginMetadata& metadata_;
  std::shared_ptr<command_registry::CommandRegistry> registry_;
  Owner owner_;
};

}  // namespace

errs::Result<> PluginValidator::Validate(const ::plugin::PluginMetadata& metadata) const {
  const auto normalized = plugins_config::NormalizePluginMetadata(metadata);
  return check(*this, normalized).run();
}

}  // namespace commands::plugin::helpers
