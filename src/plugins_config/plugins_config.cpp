// The installed-plug-ins store over plugins/config.json, and the normal form of plug-in metadata.
#include "plugins_config/plugins_config.hpp"

#include <utf8proc.h>

#include <mutex>
#include <shared_mutex>

#include "common/jsonrec/codec.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "plugin/json.hpp"
#include "i18n/i18n.hpp"

namespace plugins_config {

PluginsConfig::~PluginsConfig() = default;

std::string MultipleInstalledPluginsFoundError::Error() const {
  std::string names;
  for (const auto& name : NameAliases) names += (names.empty() ? "" : "/") + name;
  return i18n::T("Multiple installed plug-ins found for '{{.Names}}'.", text::Map{{"Names", names}});
}

namespace {

std::vector<utf8proc_int32_t> runes(std::string_view s) {
  std::vector<utf8proc_int32_t> out;
  auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  auto left = static_cast<utf8proc_ssize_t>(s.size());
  while (left > 0) {
    utf8proc_int32_t rune = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &rune);
    if (n <= 0) {
      rune = -static_cast<utf8proc_int32_t>(*p) - 1;  // invalid bytes match only themselves
      n = 1;
    }
    out.push_back(rune);
    p += n;
    left -= n;
  }
  return out;
}

// The document's content: installed plug-ins by name.
struct PluginData {
  std::map<std::string, plugin::PluginMetadata> Plugins;
  static constexpr auto JSONFields() { return std::tuple{jsonrec::Field{"Plugins", &PluginData::Plugins}}; }
};

class pluginData : public configuration::DataInterface {
 public:
  explicit pluginData(PluginData& data) : data_(data) {}
  errs::Result<std::string> Marshal() override { return jsonrec::Marshal(data_, 2); }
  errs::Result<> Unmarshal(std::string_view bytes) override { return jsonrec::Unmarshal(bytes, data_); }

 private:
  PluginData& data_;
};

class pluginsConfig : public PluginsConfig {
 public:
  pluginsConfig(std::shared_ptr<configuration::Persistor> persistor, OnError onError)
      : onError_(std::move(onError)), persistor_(std::move(persistor)) {}

  errs::Result<std::optional<plugin::PluginMetadata>> GetPlugin(const std::vector<std::string>& names) override {
    std::shared_lock lock(lock_);
    init();
    return getPlugin(names);
  }

  std::vector<plugin::PluginMetadata> Plugins() override {
    std::shared_lock lock(lock_);
    init();
    std::vector<plugin::PluginMetadata> all;
    for (const auto& [name, metadata] : data_.Plugins) all.push_back(metadata);
    return all;
  }

  errs::Result<> RemovePlugin(const std::vector<std::string>& names) override {
    std::unique_lock lock(lock_);
    init();
    if (auto found = getPlugin(names); found && *found) data_.Plugins.erase((*found)->Name);
    save();
    return {};
  }

  void SetPlugin(const plugin::PluginMetadata& metadata) override {
    std::unique_lock lock(lock_);
    init();
    data_.Plugins.insert_or_assign(metadata.Name, metadata);
    save();
  }

 private:
  // The first operation loads the document; entries whose name is not one plain path component are
  // dropped, since paths are built from plug-in names.
  void init() {
    std::call_once(initOnce_, [this] {
      pluginData doc(data_);
      if (auto loaded = persistor_->Load(doc); !loaded && onError_) onError_(loaded.error());
      std::erase_if(data_.Plugins, [](const auto& entry) {
        return !config_helpers::ValidatePluginName(entry.first) ||
               !config_helpers::ValidatePluginName(entry.second.Name);
      });
      for (auto& [name, metadata] : data_.Plugins) metadata = NormalizePluginMetadata(std::move(metadata));
    });
  }

  void save() {
    pluginData doc(data_);
    if (auto saved = persistor_->Save(doc); !saved && onError_) onError_(saved.error());
  }

  errs::Result<std::optional<plugin::PluginMetadata>> getPlugin(const std::vector<std::string>& names) const {
    std::vector<plugin::PluginMetadata> matches;
    for (const auto& [key, metadata] : data_.Plugins) {
      bool hit = false;
      for (const auto& candidate : metadata.NameAndAliases()) {
        for (const auto& name : names) hit = hit || EqualFold(candidate, name);
      }
      if (hit) matches.push_back(metadata);
    }
    if (matches.empty()) return std::nullopt;
    if (matches.size() > 1) {
      return std::unexpected(errs::Make<MultipleInstalledPluginsFoundError>(names, std::move(matches)));
    }
    return std::move(matches.front());
  }

  PluginData data_;
  std::once_flag initOnce_;
  OnError onError_;
  std::shared_mutex lock_;
  std::shared_ptr<configuration::Persistor> persistor_;
};

std::vector<std::string> fields(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !isSpace(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool EqualFold(std::string_view a, std::string_view b) {
  auto ra = runes(a);
  auto rb = runes(b);
  if (ra.size() != rb.size()) return false;
  for (size_t i = 0; i < ra.size(); ++i) {
    if (ra[i] == rb[i] || ra[i] < 0 || rb[i] < 0) {
      if (ra[i] != rb[i]) return false;
      continue;
    }
    if (utf8proc_tolower(ra[i]) != utf8proc_tolower(rb[i]) && utf8proc_toupper(ra[i]) != utf8proc_toupper(rb[i])) {
      return false;
    }
  }
  return true;
}

std::shared_ptr<PluginsConfig> NewPluginsConfig(OnError onError) {
  return NewPluginsConfigFromPersistor(
      std::make_shared<configuration::DiskPersistor>(config_helpers::PluginsConfigFilePath()), std::move(onError));
}

std::shared_ptr<PluginsConfig> NewPluginsConfigFromPersistor(std::shared_ptr<configuration::Persistor> persistor,
                                                             OnError onError) {
  return std::make_shared<pluginsConfig>(std::move(persistor), std::move(onError));
}

plugin::PluginMetadata NormalizePluginMetadata(plugin::PluginMetadata metadata) {
  for (auto& ns : metadata.Namespaces) {
    if (!ns.ParentName.empty() || !ns.Aliases.empty()) continue;
    auto words = fields(ns.Name);
    if (words.size() < 2) continue;
    ns.Name = words.back();
    words.pop_back();
    std::string parent;
    for (const auto& word : words) parent += (parent.empty() ? "" : " ") + word;
    ns.ParentName = parent;
  }
  for (auto& command : metadata.Commands) {
    if (!command.Alias.empty() && command.Aliases.empty()) command.Aliases = {command.Alias};
  }
  return metadata;
}

}  // namespace plugins_config
