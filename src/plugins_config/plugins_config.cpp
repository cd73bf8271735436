// The installed-plug-ins store over plugins/config.json, and the normal form of plug-in metadata.
#include "plugins_config/plugins_config.hpp"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "common/file_helpers/file_system.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/errors.hpp"
#include "common/jsonrec/first_value.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/process/process.hpp"
#include "common/text/strings.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "configuration/merge.hpp"
#include "configuration/store_load.hpp"
#include "i18n/i18n.hpp"

namespace plugins_config {

PluginsConfig::~PluginsConfig() = default;

std::string MultipleInstalledPluginsFoundError::Error() const {
  std::string names;
  for (const auto& name : NameAliases) names += (names.empty() ? "" : "/") + name;
  return i18n::T("Multiple installed plug-ins found for '{{.Names}}'.", text::Map{{"Names", names}});
}

namespace {

// The document's content: installed plug-ins by name.
struct PluginData {
  std::map<std::string, plugin::PluginMetadata> Plugins;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"Plugins", &PluginData::Plugins}}; }
};

class pluginData : public configuration::DataInterface {
 public:
  explicit pluginData(PluginData& data) : data_(data) {}
  errs::Result<std::string> Marshal() override { return jsonrec::Marshal(data_, 2); }
  errs::Result<> Unmarshal(std::string_view bytes) override {
    auto decoded = jsonrec::Unmarshal(bytes, data_);
    if (!decoded && bytes.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      const auto& err = decoded.error();
      const auto* mismatch = err.As<jsonrec::UnmarshalTypeError>();
      undecodable_ = err.As<jsonrec::SyntaxError>() != nullptr ||
                     (mismatch != nullptr && mismatch->Struct().empty() && mismatch->Field().empty());
    }
    return decoded;
  }
  /// The bytes read were no document at all (the persistor has moved them aside).
  bool undecodable() const { return undecodable_; }

 private:
  PluginData& data_;
  bool undecodable_ = false;
};

// The "Plugins" object of a store's JSON form; an empty object when it has none.
const jsonrec::Json& entriesOf(const jsonrec::Json& store) {
  static const jsonrec::Json none = jsonrec::Json::object();
  auto it = store.find("Plugins");
  return it != store.end() && it->is_object() ? *it : none;
}

// The entries as the document held them where the refresh at first use replaced them in memory.
using AsLoaded = std::map<std::string, plugin::PluginMetadata>;

// A save of the store. The plug-in entries changed from `base` (the store as last loaded or saved:
// added, replaced or removed) are made on the file's entries, and the other entries stay as the file
// has them; an entry the refresh replaced is written as refreshed where the file still holds it as it
// was loaded (another process may have installed it anew since).
class storeSave : public configuration::DataInterface {
 public:
  storeSave(PluginData& data, const std::optional<jsonrec::Json>& base, const AsLoaded& asLoaded)
      : data_(data), base_(base), asLoaded_(asLoaded) {}
  errs::Result<std::string> Marshal() override { return jsonrec::Marshal(merged_ ? *merged_ : data_, 2); }
  errs::Result<> Unmarshal(std::string_view) override { return errs::Fail("storeSave: write only"); }
  void Rebase(const std::optional<std::string>& onDisk) override {
    if (!onDisk || !base_) return;
    auto theirs = jsonrec::Parse(*onDisk);
    if (!theirs || !theirs->is_object()) return;
    const jsonrec::Json* entries = nullptr;
    for (auto it = theirs->begin(); it != theirs->end(); ++it) {
      if (text::EqualFoldASCII("Plugins", it.key())) entries = &it.value();
    }
    if (entries == nullptr || !entries->is_object()) return;
    const jsonrec::Json ours = jsonrec::ToJson(data_);
    jsonrec::Json merged{{"Plugins", configuration::MergeChanges(entriesOf(*base_), entriesOf(ours), jsonrec::Copy(*entries))}};
    PluginData record;
    if (!jsonrec::FromJson(merged, record)) return;
    for (const auto& [name, loaded] : asLoaded_) {
      auto refreshed = data_.Plugins.find(name);
      auto onFile = record.Plugins.find(name);
      if (refreshed != data_.Plugins.end() && onFile != record.Plugins.end() && onFile->second == loaded) {
        onFile->second = refreshed->second;
      }
    }
    merged_ = std::move(record);
  }

 private:
  PluginData& data_;
  const std::optional<jsonrec::Json>& base_;
  const AsLoaded& asLoaded_;
  std::optional<PluginData> merged_;
};

// The length of the first JSON value of `text` (leading blanks included) when it is an object or an
// array; the whole text otherwise, for the parser to judge.
size_t firstValueLength(std::string_view text) {
  const size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || (text[i] != '{' && text[i] != '[')) return text.size();
  return jsonrec::FirstValueLength(text);
}

// Whether a plain folder (no link) or a regular file (no link) stands at the path.
bool isKind(const std::string& path, file_helpers::EntryKind kind) { return file_helpers::EntryAt(path) == kind; }

class pluginsConfig : public PluginsConfig {
 public:
  pluginsConfig(std::shared_ptr<configuration::Persistor> persistor, OnError onError,
                std::shared_ptr<ExecCommander> commander)
      : load_(std::move(onError)), persistor_(std::move(persistor)), commander_(std::move(commander)) {}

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
    if (auto loaded = beforeChange(); !loaded) return loaded;
    keepBase();
    if (auto found = getPlugin(names); found && *found) data_.Plugins.erase((*found)->Name);
    return save();
  }

  errs::Result<> SetPlugin(const plugin::PluginMetadata& metadata) override {
    std::unique_lock lock(lock_);
    if (auto loaded = beforeChange(); !loaded) return loaded;
    keepBase();
    data_.Plugins.insert_or_assign(metadata.Name, metadata);
    return save();
  }

 private:
  // The first operation loads the document and asks every plug-in for fresh metadata. Entries whose
  // name is not one plain path component are dropped, since paths are built from plug-in names. A
  // document that was no document at all (the persistor has kept its bytes aside and warned) is
  // rebuilt from the plug-in folders and saved; that save's failure is reported once the load is over,
  // as the load's is (configuration::StoreLoad, which also refuses the changes of a store whose load
  // failed: it holds no plug-ins).
  void init() { (void)load_.Ensure([this] { return load(); }); }
  errs::Result<> beforeChange() { return load_.BeforeChange([this] { return load(); }); }
  errs::Result<> load() {
    pluginData doc(data_);
    if (auto loaded = persistor_->Load(doc); !loaded) {
      data_.Plugins.clear();
      return loaded;
    }
    std::erase_if(data_.Plugins, [](const auto& entry) {
      return !config_helpers::ValidatePluginName(entry.first) || !config_helpers::ValidatePluginName(entry.second.Name);
    });
    std::set<std::string> fresh;
    if (doc.undecodable()) {
      fresh = rebuild();
      if (auto saved = write(); !saved) load_.ReportAfterLoad(saved.error());
    }
    reloadMetadata(fresh);
    remember();  // the refresh is written apart from this run's changes (storeSave)
    return {};
  }

  // The metadata of every plug-in folder whose executable answers with the folder's own name.
  std::set<std::string> rebuild() {
    std::set<std::string> found;
    const std::string root = config_helpers::PluginRepoDir();
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(platform::PathFromUTF8(root), ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::string name = platform::PathToUTF8(it->path().filename());
      if (name.starts_with(".") || !config_helpers::ValidatePluginName(name)) continue;
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      if (data_.Plugins.contains(name)) continue;
      auto dir = config_helpers::PluginDir(name);
      auto binary = config_helpers::PluginBinaryLocation(name);
      if (!dir || !binary || !isKind(*dir, file_helpers::EntryKind::Folder) || !isKind(*binary, file_helpers::EntryKind::File)) continue;
      auto metadata = LoadPluginMetadata(*commander_, *binary);
      if (!metadata || metadata->Name != name) continue;
      data_.Plugins.insert_or_assign(name, NormalizePluginMetadata(std::move(*metadata)));
      found.insert(name);
    }
    return found;
  }

  // Each plug-in's answer replaces its stored metadata in memory; it reaches the document with the
  // next change made through the store. A plug-in that does not answer, answers with no metadata or
  // under another name keeps what was stored: its entry, folder and executable are all keyed by the
  // stored name.
  void reloadMetadata(const std::set<std::string>& skip) {
    for (auto& [name, stored] : data_.Plugins) {
      if (skip.contains(name)) continue;
      plugin::PluginMetadata loaded = stored;
      if (auto binary = config_helpers::PluginBinaryLocation(name)) {
        auto answered = LoadPluginMetadata(*commander_, *binary);
        if (answered && answered->Name == name) stored = std::move(*answered);
      }
      stored = NormalizePluginMetadata(std::move(stored));
      if (!(stored == loaded)) asLoaded_.insert_or_assign(name, std::move(loaded));
    }
  }

  // Every change of the entries is made after keepBase().
  errs::Result<> save() {
    auto saved = write();
    if (!saved) load_.Report(saved.error());
    return saved;
  }
  errs::Result<> write() {
    storeSave doc(data_, base_, asLoaded_);
    if (auto saved = persistor_->Save(doc); !saved) return saved;
    asLoaded_.clear();
    remember();
    return {};
  }

  // The entries as this run has them in common with the file are the entries it holds now; what it
  // changes next is told from them. Their JSON form is made only when a change is about to be made, so a
  // run that only reads the store never encodes it.
  void remember() { baseIsData_ = true; }
  void keepBase() {
    if (!baseIsData_) return;
    base_ = jsonrec::ToJson(data_);
    baseIsData_ = false;
  }

  errs::Result<std::optional<plugin::PluginMetadata>> getPlugin(const std::vector<std::string>& names) const {
    std::vector<plugin::PluginMetadata> matches;
    for (const auto& [key, metadata] : data_.Plugins) {
      bool hit = false;
      for (const auto& candidate : metadata.NameAndAliases()) {
        for (const auto& name : names) hit = hit || text::EqualFold(candidate, name);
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
  std::optional<jsonrec::Json> base_;  // unknown until loaded: a save then writes the store whole
  AsLoaded asLoaded_;                   // the refreshed entries not yet written
  bool baseIsData_ = false;            // base_ is stale: the entries held are the base
  configuration::StoreLoad load_;  // the one-time load, its failure, and where failures go
  std::shared_mutex lock_;
  std::shared_ptr<configuration::Persistor> persistor_;
  std::shared_ptr<ExecCommander> commander_;
};

}  // namespace

std::shared_ptr<PluginsConfig> NewPluginsConfig(OnError onError) {
  return NewPluginsConfigFromPersistor(
      std::make_shared<configuration::DiskPersistor>(config_helpers::PluginsConfigFilePath()), std::move(onError));
}

std::shared_ptr<PluginsConfig> NewPluginsConfigFromPersistor(std::shared_ptr<configuration::Persistor> persistor,
                                                             OnError onError,
                                                             std::shared_ptr<ExecCommander> commander) {
  if (!commander) commander = std::make_shared<RealCommander>();
  return std::make_shared<pluginsConfig>(std::move(persistor), std::move(onError), std::move(commander));
}

ExecCommander::~ExecCommander() = default;

errs::Result<std::string> RealCommander::RunAndGetOutput(const std::string& program,
                                                         const std::vector<std::string>& args) {
  process::Program probe;
  probe.Path = program;
  probe.Args = args;
  auto ran = process::RunAndCapture(probe, kMetadataProbeTimeout, kMetadataProbeMaxOutput);
  if (!ran) return errs::Fail(ran.error());
  if (ran->ExitCode != 0) return errs::Fail("exit status " + std::to_string(ran->ExitCode));
  return std::move(ran->Output);
}

errs::Result<plugin::PluginMetadata> DecodePluginMetadata(std::string_view output) {
  const std::string prefix = i18n::T("Invalid plugin metadata: ");
  const std::string_view first = output.substr(0, firstValueLength(output));
  plugin::PluginMetadata metadata;
  // An object is decoded straight from its text; anything else is parsed for the parser's verdict.
  if (const size_t at = first.find_first_not_of(" \t\r\n"); at != std::string_view::npos && first[at] == '{') {
    if (auto decoded = jsonrec::Unmarshal(first, metadata); !decoded) return errs::Fail(errs::Wrap(prefix, decoded.error()));
    return metadata;
  }
  auto parsed = jsonrec::Parse(first);
  if (!parsed) return errs::Fail(errs::Wrap(prefix, parsed.error()));
  if (!parsed->is_object()) return errs::Fail(prefix + "not a JSON object");
  if (auto decoded = jsonrec::FromJson(*parsed, metadata); !decoded) return errs::Fail(errs::Wrap(prefix, decoded.error()));
  return metadata;
}

errs::Result<plugin::PluginMetadata> LoadPluginMetadata(ExecCommander& commander, const std::string& executable) {
  auto output = commander.RunAndGetOutput(executable, {"SendMetadata"});
  if (!output) return errs::Fail(output.error());
  return DecodePluginMetadata(*output);
}

plugin::PluginMetadata NormalizePluginMetadata(plugin::PluginMetadata metadata) {
  for (auto& ns : metadata.Namespaces) {
    if (!ns.ParentName.empty() || !ns.Aliases.empty()) continue;
    auto words = text::Fields(ns.Name);
    if (words.size() < 2) continue;
    ns.Name = words.back();
    words.pop_back();
    std::string parent;
    for (const auto& word : words) parent += (parent.empty() ? "" : " ") + word;
    ns.ParentName = parent;
  }
  for (auto& command : metadata.Commands) NormalizePluginCommand(command);
  return metadata;
}

void NormalizePluginCommand(plugin::Command& command) {
  if (!command.Alias.empty() && command.Aliases.empty()) command.Aliases = {command.Alias};
}

}  // namespace plugins_config
