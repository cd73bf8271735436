// JSON form of plugin::List (null when never set); include in .cpp files that encode plug-in metadata.
#pragma once

#include <vector>

#include "common/jsonrec/codec.hpp"
#include "plugin/list.hpp"

namespace jsonrec {

template <class T>
struct Codec<plugin::List<T>> {
  static void Encode(const plugin::List<T>& value, Json& out) {
    if (value.IsNull()) {
      out = nullptr;
      return;
    }
    out = ToJson(static_cast<const std::vector<T>&>(value));
  }
  static errs::Result<> Decode(const Json& in, plugin::List<T>& value) {
    std::vector<T> items;
    auto result = FromJson(in, items);
    if (in.is_array()) value = plugin::List<T>(std::move(items));  // a mismatch leaves the list as it was
    return result;
  }
  using Items = std::vector<T>;
  /// An array read straight from text, into a new list as Decode does.
  template <class DecodeItems>
  static errs::Result<> DecodeArray(plugin::List<T>& value, DecodeItems&& decode) {
    std::vector<T> items;
    auto result = decode(items);
    value = plugin::List<T>(std::move(items));
    return result;
  }
  static errs::Result<> DecodeNull(plugin::List<T>& value) {
    value.SetNull();
    return {};
  }
  static bool IsEmpty(const plugin::List<T>& value) { return value.empty(); }
  template <class Write>
  static void WriteAs(const plugin::List<T>& value, Write&& write) {
    if (value.IsNull()) {
      write(nullptr);
    } else {
      write(static_cast<const std::vector<T>&>(value));
    }
  }
};

}  // namespace jsonrec
