// JSON forms of the Cloud Foundry configuration document.
#include "configuration/core_config/cf_config_data.hpp"

#include "common/jsonrec/codec.hpp"

namespace core_config {

CFConfigData NewCFConfigData() {
  CFConfigData data;
  data.UAAOAuthClient = "cf";
  data.UAAOAuthClientSecret = "";
  return data;
}

errs::Result<std::string> CFConfigData::Marshal() {
  ConfigVersion = kCFConfigVersion;
  jsonrec::Json doc = jsonrec::ToJson(*this);
  std::string bytes = jsonrec::Dump(doc, 2);
  raw_.Json() = std::move(doc);
  return bytes;
}

errs::Result<> CFConfigData::Unmarshal(std::string_view bytes) {
  auto parsed = ParseDocument(bytes);
  if (!parsed) return std::unexpected(parsed.error());
  auto decoded = jsonrec::FromJson(*parsed, *this);
  if (!decoded) return decoded;
  if (ConfigVersion == kCFConfigVersion) {
    raw_.Json() = parsed->is_object() ? std::move(*parsed) : jsonrec::Json::object();
    return {};
  }
  // Another format version: start over from zero values (not the defaults of a new document).
  CFConfigData reset;
  reset.ConfigVersion = kCFConfigVersion;
  jsonrec::Json resetDoc = jsonrec::ToJson(reset);
  reset.ConfigVersion = 0;
  *this = std::move(reset);
  raw_.Json() = std::move(resetDoc);
  return {};
}

}  // namespace core_config
