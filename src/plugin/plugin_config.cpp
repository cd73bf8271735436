// A plug-in's private settings: loading once, saving whole, and the typed getters' conversions.
#include "plugin/plugin_config.hpp"

#include <fmt/format.h>

#include <mutex>
#include <shared_mutex>

#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/errors.hpp"
#include "configuration/merge.hpp"
#include "configuration/store_load.hpp"
#include "plugin/config_values.hpp"
#include "sdk/i18n/i18n.hpp"

namespace plugin {

PluginConfig::~PluginConfig() = default;

std::string PluginConfigInvalidTypeError::Error() const {
  return fmt::format("plugin config: invalid type of value for key '{}', expected type {}, but got {}", Key,
                     ExpectedType, Value.TypeName());
}

namespace {

// The settings map as a document: indented JSON with sorted keys; numbers read as float64.
class pd : public configuration::DataInterface {
 public:
  explicit pd(text::Map& data) : data_(data) {}
  errs::Result<std::string> Marshal() override {
    auto json = valueToJson(text::Value(data_));
    if (!json) return std::unexpected(json.error());
    return jsonrec::DumpSorted(*json, 2);
  }
  errs::Result<> Unmarshal(std::string_view bytes) override {
    auto parsed = jsonrec::Parse(bytes);
    if (!parsed) return std::unexpected(parsed.error());
    // Another JSON type at the top is no settings document at all (the persistor keeps its bytes aside);
    // null holds nothing to keep.
    if (!parsed->is_object() && !parsed->is_null()) {
      return errs::Fail(errs::Make<jsonrec::UnmarshalTypeError>(parsed->type_name(), "map[string]interface {}"));
    }
    auto value = valueFromJson(*parsed);
    if (value.kind() != text::Value::Kind::Map) return errs::Fail("plugin config: the document is not a JSON object");
    data_ = value.AsMap();
    return {};
  }

 private:
  text::Map& data_;
};

// A save of the settings map. When the file no longer holds `base` (the settings as last loaded or
// saved), another process has saved since: the keys changed from `base` (set or removed) are made on
// the file's settings instead, and the other keys keep the file's values.
class settingsSave : public configuration::DataInterface {
 public:
  settingsSave(text::Map& data, const std::optional<jsonrec::Json>& base) : data_(data), base_(base) {}
  errs::Result<std::string> Marshal() override {
    if (merged_) return jsonrec::DumpSorted(*merged_, 2);
    return pd(data_).Marshal();
  }
  errs::Result<> Unmarshal(std::string_view) override { return errs::Fail("settingsSave: write only"); }
  void Rebase(const std::optional<std::string>& onDisk) override {
    if (!onDisk || !base_) return;
    auto theirs = jsonrec::Parse(*onDisk);
    if (!theirs || !theirs->is_object() || configuration::SameJson(*theirs, *base_)) return;
    auto ours = valueToJson(text::Value(data_));
    if (!ours) return;  // Marshal reports it
    merged_ = configuration::MergeChanges(*base_, *ours, std::move(*theirs));
  }

 private:
  text::Map& data_;
  const std::optional<jsonrec::Json>& base_;
  std::optional<jsonrec::Json> merged_;
};

class pluginConfig : public PluginConfig {
 public:
  explicit pluginConfig(std::shared_ptr<configuration::Persistor> persistor) : persistor_(std::move(persistor)) {}

  errs::Result<> Load() override {
    std::shared_lock lock(lock_);
    return init();
  }

  errs::Result<> Apply(const std::vector<std::pair<std::string, text::Value>>& changes) override {
    std::unique_lock lock(lock_);
    if (auto loaded = beforeChange(); !loaded) return loaded;
    for (const auto& [key, value] : changes) {
      if (value.IsNil()) {
        data_.erase(key);
      } else {
        data_.insert_or_assign(key, value);
      }
    }
    return save();
  }
  errs::Result<> Erase(const std::string& key) override {
    std::unique_lock lock(lock_);
    if (auto loaded = beforeChange(); !loaded) return loaded;
    data_.erase(key);
    return save();
  }
  bool Exists(const std::string& key) override { return !Get(key).IsNil(); }
  text::Value Get(const std::string& key) override {
    std::shared_lock lock(lock_);
    (void)init();
    auto it = data_.find(key);
    return it == data_.end() ? text::Value() : it->second;
  }
  text::Value GetWithDefault(const std::string& key, text::Value defaultValue) override {
    auto value = Get(key);
    return value.IsNil() ? defaultValue : value;
  }
  errs::Result<> Set(const std::string& key, text::Value value) override {
    std::unique_lock lock(lock_);
    if (auto loaded = beforeChange(); !loaded) return loaded;
    data_.insert_or_assign(key, std::move(value));
    return save();
  }

  errs::Result<bool> GetBool(const std::string& key) override { return GetBoolWithDefault(key, false); }
  errs::Result<bool> GetBoolWithDefault(const std::string& key, bool defaultValue) override {
    return typed(key, defaultValue, toBool, "bool");
  }
  errs::Result<double> GetFloat(const std::string& key) override { return GetFloatWithDefault(key, 0.0); }
  errs::Result<double> GetFloatWithDefault(const std::string& key, double defaultValue) override {
    return typed(key, defaultValue, toFloat, "float");
  }
  errs::Result<int64_t> GetInt(const std::string& key) override { return GetIntWithDefault(key, 0); }
  errs::Result<int64_t> GetIntWithDefault(const std::string& key, int64_t defaultValue) override {
    return typed(key, defaultValue, toInt, "int");
  }
  errs::Result<std::string> GetString(const std::string& key) override { return GetStringWithDefault(key, ""); }
  errs::Result<std::string> GetStringWithDefault(const std::string& key, const std::string& defaultValue) override {
    return typed(key, defaultValue, toString, "string");
  }
  errs::Result<std::vector<std::string>> GetStringSlice(const std::string& key) override {
    return typed(key, std::vector<std::string>{}, toSlice<std::string, toString>, "[]string");
  }
  errs::Result<std::vector<int64_t>> GetIntSlice(const std::string& key) override {
    return typed(key, std::vector<int64_t>{}, toSlice<int64_t, toInt>, "[]int");
  }
  errs::Result<std::vector<double>> GetFloatSlice(const std::string& key) override {
    return typed(key, std::vector<double>{}, toSlice<double, toFloat>, "[]float64");
  }
  errs::Result<text::Map> GetStringMap(const std::string& key) override {
    return typed(key, text::Map{}, toStringMap, "map[string]interface{}");
  }
  errs::Result<std::map<std::string, std::string>> GetStringMapString(const std::string& key) override {
    return typed(key, std::map<std::string, std::string>{}, toStringMapString, "map[string]string");
  }
 private:
  template <class T, class Convert>
  errs::Result<T> typed(const std::string& key, T defaultValue, Convert convert, const char* expectedType) {
    if (auto loaded = Load(); !loaded) return std::unexpected(loaded.error());
    auto value = Get(key);
    if (value.IsNil()) return defaultValue;
    auto converted = convert(value);
    if (!converted) return std::unexpected(errs::Make<PluginConfigInvalidTypeError>(key, expectedType, value));
    return std::move(*converted);
  }

  // Loads the document on the first operation (configuration::StoreLoad, without a sink: the failures
  // are values); a document that cannot be loaded leaves no values, and its error is every later
  // typed getter's and change's.
  errs::Result<> init() { return load_.Ensure([this] { return load(); }); }
  errs::Result<> beforeChange() { return load_.BeforeChange([this] { return load(); }); }
  errs::Result<> load() {
    pd doc(data_);
    if (auto loaded = persistor_->Load(doc); !loaded) {
      data_.clear();
      return loaded;
    }
    remember();
    return {};
  }

  errs::Result<> save() {
    settingsSave doc(data_, base_);
    auto saved = persistor_->Save(doc);
    if (!saved) return errs::Fail(sdk::i18n::T("Unable to save plugin config: ") + saved.error().Text());
    remember();
    return {};
  }

  // The settings as this run has them in common with the file; what it changes next is told from it.
  void remember() {
    auto json = valueToJson(text::Value(data_));
    base_ = json ? std::optional<jsonrec::Json>(std::move(*json)) : std::nullopt;
  }

  configuration::StoreLoad load_;
  std::shared_mutex lock_;
  text::Map data_;
  std::optional<jsonrec::Json> base_;  // unknown when absent: a save then writes the settings whole
  std::shared_ptr<configuration::Persistor> persistor_;
};

}  // namespace

std::shared_ptr<PluginConfig> NewPluginConfig(std::shared_ptr<configuration::Persistor> persistor) {
  return std::make_shared<pluginConfig>(std::move(persistor));
}

std::shared_ptr<PluginConfig> NewPluginConfigAt(const std::string& path) {
  return NewPluginConfig(std::make_shared<configuration::DiskPersistor>(path));
}

}  // namespace plugin
