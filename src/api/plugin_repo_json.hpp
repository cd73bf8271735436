// JSON forms of the plug-in repository records; include in .cpp files that encode or decode them.
#pragma once

#include <string>
#include <vector>

#include "api/plugin_repo.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/extra_codecs.hpp"

namespace jsonrec {

/// A plug-in name list is a JSON list of texts.
template <>
struct Codec<api::PluginName> {
  static void Encode(const api::PluginName& value, Json& out) {
    out = ToJson(static_cast<const std::vector<std::string>&>(value));
  }
  static errs::Result<> Decode(const Json& in, api::PluginName& value) {
    return FromJson(in, static_cast<std::vector<std::string>&>(value));
  }
  static bool IsEmpty(const api::PluginName& value) { return value.empty(); }
};

}  // namespace jsonrec
