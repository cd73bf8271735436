// A plug-in's private settings: one JSON object in <plug-in folder>/config.json, with typed getters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "configuration/persistor.hpp"

namespace plugin {

/// A stored value whose kind does not fit the typed getter. Its text is not translated.
class PluginConfigInvalidTypeError : public errs::ErrorBase {
 public:
  PluginConfigInvalidTypeError(std::string key, std::string expectedType, text::Value value)
      : Key(std::move(key)), ExpectedType(std::move(expectedType)), Value(std::move(value)) {}
  std::string Error() const override;

  std::string Key;
  std::string ExpectedType;
  text::Value Value;
};

/// Values are the kinds JSON decoding gives (bool, float64 numbers, string, list, map; null is absent)
/// or whatever Set stored. The first operation loads the document. A document that cannot be loaded
/// holds no values: the typed getters and the changes give the load's error (the changes write
/// nothing), the untyped getters nil or the default. A typed getter meets a value of the wrong kind with
/// a PluginConfigInvalidTypeError, in place of the default (`value_or(default)` gives it back); an
/// absent value gives the default and no error.
class PluginConfig {
 public:
  virtual ~PluginConfig();

  /// The load's failure, if any (the document is loaded now when no operation has loaded it yet).
  virtual errs::Result<> Load() = 0;

  /// One change per key: the value is stored, or the key removed when the value is nil. The document
  /// is then written once, so the file holds all of the changes or none of them; a failed write is
  /// Set's error, and the in-memory values stay changed.
  virtual errs::Result<> Apply(const std::vector<std::pair<std::string, text::Value>>& changes) = 0;
  virtual errs::Result<> Erase(const std::string& key) = 0;
  /// The key holds a value that is not null.
  virtual bool Exists(const std::string& key) = 0;
  /// The stored value; a nil Value when absent.
  virtual text::Value Get(const std::string& key) = 0;
  virtual errs::Result<bool> GetBool(const std::string& key) = 0;
  virtual errs::Result<bool> GetBoolWithDefault(const std::string& key, bool defaultValue) = 0;
  virtual errs::Result<double> GetFloat(const std::string& key) = 0;
  virtual errs::Result<std::vector<double>> GetFloatSlice(const std::string& key) = 0;
  virtual errs::Result<double> GetFloatWithDefault(const std::string& key, double defaultValue) = 0;
  virtual errs::Result<int64_t> GetInt(const std::string& key) = 0;
  virtual errs::Result<std::vector<int64_t>> GetIntSlice(const std::string& key) = 0;
  virtual errs::Result<int64_t> GetIntWithDefault(const std::string& key, int64_t defaultValue) = 0;
  virtual errs::Result<std::string> GetString(const std::string& key) = 0;
  virtual errs::Result<text::Map> GetStringMap(const std::string& key) = 0;
  virtual errs::Result<std::map<std::string, std::string>> GetStringMapString(const std::string& key) = 0;
  virtual errs::Result<std::vector<std::string>> GetStringSlice(const std::string& key) = 0;
  virtual errs::Result<std::string> GetStringWithDefault(const std::string& key, const std::string& defaultValue) = 0;
  /// The stored value, or the default when absent.
  virtual text::Value GetWithDefault(const std::string& key, text::Value defaultValue) = 0;
  virtual errs::Result<> Set(const std::string& key, text::Value value) = 0;
};

/// Settings over the given persistor (nothing is read until the first operation).
std::shared_ptr<PluginConfig> NewPluginConfig(std::shared_ptr<configuration::Persistor> persistor);
/// Settings in the file at `path` (a disk persistor).
std::shared_ptr<PluginConfig> NewPluginConfigAt(const std::string& path);

}  // namespace plugin
