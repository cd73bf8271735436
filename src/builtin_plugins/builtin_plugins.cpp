// The registered built-in plug-ins: registration under a lock, case-insensitive look-up, the wrapper.
#include "builtin_plugins/builtin_plugins.hpp"
#include "builtin_plugins/namespace_commands.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <mutex>
#include <shared_mutex>

#include "common/text/strings.hpp"
#include "plugins_config/plugins_config.hpp"
#include "terminal/ui.hpp"

namespace builtin_plugins {

namespace {

// Holds the names taken at registration, and the metadata without commands and the whole metadata, each
// normalised when first asked for (a header may translate its texts: a run that lists no command of the plug-in
// never makes it); runs the plug-in it wraps.
class builtinPlugin : public plugin::Plugin {
 public:
  // Reads only the names, and dereferences the plug-in at once, so `wrapped` must not be null.
  // registerLocked checks this before it builds a wrapper.
  explicit builtinPlugin(std::shared_ptr<plugin::Plugin> wrapped)
      : plugin_(std::move(wrapped)), names_(plugin_->NameAndAliases()) {}
  plugin::PluginMetadata GetMetadata() override {
    // call_once lets concurrent first callers wait for a single normalisation. If the plug-in
    // throws, the flag stays unset and the next call tries again. Callers get a copy, so they
    // cannot alter the kept metadata.
    std::call_once(once_, [this] { metadata_ = plugins_config::NormalizePluginMetadata(plugin_->GetMetadata()); });
    return metadata_;
  }
  plugin::PluginMetadata GetMetadataWithoutCommands() override {
    // A separate flag from once_, so asking for the header never triggers the making of the
    // commands.
    std::call_once(headerOnce_,
                   [this] { header_ = plugins_config::NormalizePluginMetadata(plugin_->GetMetadataWithoutCommands()); });
    return header_;
  }
  std::vector<std::string> NameAndAliases() override { return names_; }
  std::vector<std::string> CommandNamespaces() override { return plugin_->CommandNamespaces(); }
  errs::Result<> LoadMessages() override { return plugin_->LoadMessages(); }
  // Asks the maker afresh on each call and keeps nothing, unlike the metadata. nullopt means that
  // the commands cannot be made apart; an empty vector is a real answer, a namespace without
  // commands.
  std::optional<std::vector<plugin::Command>> namespaceCommands(std::string_view path) const {
    // Calling an empty std::function would throw, so a plug-in registered without a maker is
    // answered here.
    if (!byNamespace_) return std::nullopt;
    auto commands = byNamespace_(path);
    if (commands) {
      for (auto& command : *commands) plugins_config::NormalizePluginCommand(command);
    }
    return commands;
  }
  NamespaceCommandsFunc byNamespace_;
  void Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) override {
    plugin_->Run(std::move(context), args);
  }

 private:
  // Must stay declared before names_: members are initialised in declaration order, and names_ is
  // filled through plugin_.
  std::shared_ptr<plugin::Plugin> plugin_;
  std::vector<std::string> names_;
  std::once_flag headerOnce_;
  plugin::PluginMetadata header_;
  std::once_flag once_;
  plugin::PluginMetadata metadata_;
};

// Registration takes the lock exclusively and BuiltinPlugins takes it shared, so readers do not
// block one another.
struct registered {
  std::shared_mutex lock;
  PluginList plugins;
};

// A local static is built on first use, so registration also works from another unit's static
// initialiser, whatever order those run in.
registered& registeredPlugins() {
  static registered list;
  return list;
}

// Adds the wrapper of `plugin` to `plugins`; the failure's text when it cannot be added.
std::string registerLocked(PluginList& plugins, std::shared_ptr<plugin::Plugin> plugin, NamespaceCommandsFunc byNamespace) {
  if (plugin == nullptr) return "register plugin: plugin is nil";
  auto wrapper = std::make_shared<builtinPlugin>(std::move(plugin));
  wrapper->byNamespace_ = std::move(byNamespace);
  // Every word is checked before anything is added, so a refusal leaves the list untouched. With
  // "dev" registered, a plug-in with the alias "DEV" is refused, because GetPlugin ignores letter
  // case.
  for (const auto& word : wrapper->NameAndAliases()) {
    if (plugins.GetPlugin(word) != nullptr) {
      return fmt::format("register plugin: plugin name or alias'{}' already taken", word);
    }
  }
  plugins.push_back(std::move(wrapper));
  return "";
}


}  // namespace

std::shared_ptr<plugin::Plugin> PluginList::GetPlugin(std::string_view name) const {
  for (const auto& candidate : *this) {
    for (const auto& word : candidate->NameAndAliases()) {
      if (text::EqualFold(word, name)) return candidate;
    }
  }
  return nullptr;
}

std::shared_ptr<plugin::Plugin> newBuiltinPlugin(std::shared_ptr<plugin::Plugin> wrapped) {
  return std::make_shared<builtinPlugin>(std::move(wrapped));
}

int RegisterPlugin(std::shared_ptr<plugin::Plugin> plugin) { return RegisterPlugin(std::move(plugin), nullptr); }

// The lock covers both the duplicate check and the append; otherwise two threads could each find a
// name free and both add it.
int RegisterPlugin(std::shared_ptr<plugin::Plugin> plugin, NamespaceCommandsFunc byNamespace) {
  std::string failure;
  {
    auto& list = registeredPlugins();
    std::unique_lock lock(list.lock);
    failure = registerLocked(list.plugins, std::move(plugin), std::move(byNamespace));
  }
  // The lock is already released here, so printing the failure does not hold up other users of the
  // list.
  if (failure.empty()) return 0;
  // A fault of the build.
  terminal::NewStdUI()->Failed("%v", {failure});
  return 1;
}

std::optional<std::vector<plugin::Command>> NamespaceCommands(const plugin::Plugin& builtin, std::string_view path) {
  // The pointer form of the cast yields null for a plug-in that is not one of these wrappers,
  // where the reference form would throw.
  const auto* wrapper = dynamic_cast<const builtinPlugin*>(&builtin);
  return wrapper != nullptr ? wrapper->namespaceCommands(path) : std::nullopt;
}

PluginList BuiltinPlugins() {
  auto& list = registeredPlugins();
  std::shared_lock lock(list.lock);
  // The copy is made before the lock is released, so callers can walk it while others register.
  // Later registrations do not appear in it.
  return list.plugins;
}

}  // namespace builtin_plugins
