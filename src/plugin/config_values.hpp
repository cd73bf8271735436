// The settings' value conversions: JSON to and from values, and the typed getters' rules.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/text/value.hpp"

namespace plugin {

/// JSON numbers become float64 values, null a nil value.
text::Value valueFromJson(const jsonrec::Json& json);
/// Fails for a number JSON cannot hold ("json: unsupported value: NaN").
errs::Result<jsonrec::Json> valueToJson(const text::Value& value);

std::optional<std::string> toString(const text::Value& value);
std::optional<bool> toBool(const text::Value& value);
std::optional<int64_t> toInt(const text::Value& value);
std::optional<double> toFloat(const text::Value& value);
std::optional<text::Map> toStringMap(const text::Value& value);
std::optional<std::map<std::string, std::string>> toStringMapString(const text::Value& value);

/// A list whose every element converts; nullopt at the first that does not.
template <class T, std::optional<T> (*Convert)(const text::Value&)>
std::optional<std::vector<T>> toSlice(const text::Value& value) {
  if (value.kind() != text::Value::Kind::List) return std::nullopt;
  std::vector<T> out;
  for (const auto& item : value.AsList()) {
    auto converted = Convert(item);
    if (!converted) return std::nullopt;
    out.push_back(std::move(*converted));
  }
  return out;
}

}  // namespace plugin
