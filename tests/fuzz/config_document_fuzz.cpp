// Fuzz harness: arbitrary bytes as either configuration document; whatever decodes must re-encode stably, and
// holds in a few of its text fields what a plain second reading of the document finds there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "configuration/core_config/cf_config_data.hpp"
#include "configuration/core_config/raw_copy.hpp"
#include "configuration/core_config/vt_config_data.hpp"

namespace {

// Decoding the full form of a record gives the same full form again.
template <class Data>
void checkRoundTrip(Data& data) {
  auto first = data.Marshal();
  if (!first) std::abort();
  Data again;
  if (!again.Unmarshal(*first)) std::abort();
  auto second = again.Marshal();
  if (!second || *second != *first) std::abort();
}

std::string lowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// A text field as a plain second reading of the document finds it: the one member whose name is the field's in
// any letter case; nullopt where that reading leaves it open (two such members, or a key not all ASCII) and ""
// for a null or no member.
std::optional<std::string> plainText(const jsonrec::Json& document, std::string_view name) {
  std::vector<const jsonrec::Json*> found;
  for (auto it = document.begin(); it != document.end(); ++it) {
    const std::string& key = it.key();
    for (char c : key) {
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    }
    if (lowerASCII(key) == lowerASCII(name)) found.push_back(&it.value());
  }
  if (found.size() > 1) return std::nullopt;
  if (found.empty() || found.front()->is_null()) return "";
  if (!found.front()->is_string()) std::abort();  // a document that decodes has its text fields as text
  return found.front()->get<std::string>();
}

template <class Data>
using TextFields = std::vector<std::pair<std::string_view, std::string Data::*>>;

const TextFields<core_config::VTConfigData> kVTTexts = {
    {"APIEndpoint", &core_config::VTConfigData::APIEndpoint}, {"Region", &core_config::VTConfigData::Region},
    {"RegionID", &core_config::VTConfigData::RegionID},       {"CloudName", &core_config::VTConfigData::CloudName},
    {"IAMToken", &core_config::VTConfigData::IAMToken},       {"Locale", &core_config::VTConfigData::Locale},
    {"Trace", &core_config::VTConfigData::Trace},             {"ColorEnabled", &core_config::VTConfigData::ColorEnabled},
};
const TextFields<core_config::CFConfigData> kCFTexts = {
    {"Target", &core_config::CFConfigData::Target},           {"AccessToken", &core_config::CFConfigData::AccessToken},
    {"UaaEndpoint", &core_config::CFConfigData::UaaEndpoint}, {"Locale", &core_config::CFConfigData::Locale},
    {"Trace", &core_config::CFConfigData::Trace},
};

template <class Data>
void feed(std::string_view bytes, const TextFields<Data>& texts) {
  Data data;
  bool decoded = static_cast<bool>(data.Unmarshal(bytes));
  if (auto document = jsonrec::Parse(bytes); decoded && document && document->is_object()) {
    // A Cloud Foundry document of another format version reads as zero values.
    bool current = true, open = false;
    if constexpr (std::is_same_v<Data, core_config::CFConfigData>) {
      const jsonrec::Json* version = nullptr;
      for (auto it = document->begin(); it != document->end(); ++it) {
        if (lowerASCII(it.key()) != "configversion") continue;
        open = open || version != nullptr;
        version = &it.value();
      }
      current = version != nullptr && version->is_number_integer() &&
                version->get<std::int64_t>() == core_config::kCFConfigVersion;
    }
    for (const auto& [name, field] : texts) {
      const std::optional<std::string> plain = plainText(*document, name);
      if (plain && !open && data.*field != (current ? *plain : "")) std::abort();
    }
  }
  if (decoded) {
    // The raw form of what was read must be a document again.
    core_config::rawDocument raw(data.Raw());
    auto rawBytes = raw.Marshal();
    if (!rawBytes) std::abort();
    // Each byte of the compact form is written after at most a line break, its indentation and a blank: the
    // nesting bound keeps the indented rewrite within a fixed multiple of the document.
    const std::size_t compact = jsonrec::Dump(data.Raw().Json()).size();
    if (rawBytes->size() > (2 * core_config::kMaxDocumentDepth + 3) * compact) std::abort();
    core_config::RawCopy reread;
    core_config::rawDocument back(reread);
    if (!back.Unmarshal(*rawBytes)) std::abort();
  }
  // Decoded, partly decoded or untouched: the record always re-encodes (as the load's repair does).
  checkRoundTrip(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  feed(bytes, kVTTexts);
  feed(bytes, kCFTexts);
  return 0;
}
