// The registered built-in plug-ins: registration under a lock, case-insensitive look-up, the wrapper.
#include "builtin_plugins/builtin_plugins.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <mutex>
#include <shared_mutex>

#include "plugins_config/plugins_config.hpp"
#include "terminal/ui.hpp"

namespace builtin_plugins {

namespace {

// Holds the metadata without commands taken, normalised, at registration, and the whole metadata, normalised
// when first asked for; runs the plug-in it wraps.
class builtinPlugin : public plugin::Plugin {
 public:
  builtinPlugin(std::shared_ptr<plugin::Plugin> wrapped, plugin::PluginMetadata header)
      : plugin_(std::move(wrapped)), header_(std::move(header)) {}
  plugin::PluginMetadata GetMetadata() override {
    std::call_once(once_, [this] { metadata_ = plugins_config::NormalizePluginMetadata(plugin_->GetMetadata()); });
    return metadata_;
  }
  plugin::PluginMetadata GetMetadataWithoutCommands() override { return header_; }
  std::vector<std::string> CommandNamespaces() override { return plugin_->CommandNamespaces(); }
  void Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) override {
    plugin_->Run(std::move(context), args);
  }

 private:
  std::shared_ptr<plugin::Plugin> plugin_;
  plugin::PluginMetadata header_;
  std::once_flag once_;
  plugin::PluginMetadata metadata_;
};

struct registered {
  std::shared_mutex lock;
  PluginList plugins;
};

registered& registeredPlugins() {
  static registered list;
  return list;
}

// Adds the wrapper of `plugin` to `plugins`; the failure's text when it cannot be added.
std::string registerLocked(PluginList& plugins, std::shared_ptr<plugin::Plugin> plugin) {
  if (plugin == nullptr) return "register plugin: plugin is nil";
  auto wrapper = newBuiltinPlugin(std::move(plugin));
  for (const auto& word : wrapper->GetMetadataWithoutCommands().NameAndAliases()) {
    if (plugins.GetPlugin(word) != nullptr) {
      return fmt::format("register plugin: plugin name or alias'{}' already taken", word);
    }
  }
  plugins.push_back(std::move(wrapper));
  return "";
}

// A fault of the build: printed as a failure, and the process ends with 1.
[[noreturn]] void exitWithErr(const std::string& message) {
  terminal::NewStdUI()->Failed("%v", {message});
  std::exit(1);
}

}  // namespace

std::shared_ptr<plugin::Plugin> PluginList::GetPlugin(std::string_view name) const {
  for (const auto& candidate : *this) {
    for (const auto& word : candidate->GetMetadataWithoutCommands().NameAndAliases()) {
      if (plugins_config::EqualFold(word, name)) return candidate;
    }
  }
  return nullptr;
}

std::shared_ptr<plugin::Plugin> newBuiltinPlugin(std::shared_ptr<plugin::Plugin> wrapped) {
  auto metadata = plugins_config::NormalizePluginMetadata(wrapped->GetMetadataWithoutCommands());
  return std::make_shared<builtinPlugin>(std::move(wrapped), std::move(metadata));
}

void RegisterPlugin(std::shared_ptr<plugin::Plugin> plugin) {
  std::string failure;
  {
    auto& list = registeredPlugins();
    std::unique_lock lock(list.lock);
    failure = registerLocked(list.plugins, std::move(plugin));
  }
  if (!failure.empty()) exitWithErr(failure);  // outside the lock: exiting destroys the list
}

PluginList BuiltinPlugins() {
  auto& list = registeredPlugins();
  std::shared_lock lock(list.lock);
  return list.plugins;
}

}  // namespace builtin_plugins
