// Fuzz harness: arbitrary bytes as a REST reply of the infrastructure client. The value reader, the in-place
// reader, the item-by-item reader and the streamed reader agree (same values, same error texts); what decodes
// re-encodes stably; nesting past the depth limit fails with the depth error; the debug log's masking leaves
// no secret member's value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "fuzz/fuzz_json_walk.hpp"
#include "infra/datatypes/json.hpp"

namespace {

constexpr std::size_t kMaxDepth = 1000;  // the readers' nesting limit
constexpr std::string_view kSecrets[] = {"password", "apiKey", "authenticationKey"};

std::string resultText(const errs::Result<>& result) { return result ? std::string() : result.error().Text(); }

// The items and outcome of reading the text item by item.
struct Items {
  std::vector<std::string> Texts;
  std::string Error;
  bool operator==(const Items&) const = default;
};

Items readItems(std::string_view text) {
  Items items;
  auto result = datatypes::ReadJSONItems(text, [&](const datatypes::Source& item) {
    items.Texts.push_back(datatypes::EncodeJSON(item.ToValue()));
  });
  items.Error = resultText(result);
  return items;
}

Items streamItems(std::string_view text, std::size_t cut) {
  Items items;
  datatypes::JsonItemStream stream([&](const datatypes::Source& item) {
    items.Texts.push_back(datatypes::EncodeJSON(item.ToValue()));
  });
  stream.Feed(text.substr(0, cut));
  stream.Feed(text.substr(cut));
  items.Error = resultText(stream.Finish());
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = datatypes::DecodeJSON(text);
  auto read = datatypes::ReadJSON(text);
  if (decoded.has_value() != read.has_value()) std::abort();
  if (!decoded && decoded.error().Text() != read.error().Text()) std::abort();

  Items items = readItems(text);
  if (items != streamItems(text, size == 0 ? 0 : data[0] % (size + 1))) std::abort();
  if (items != streamItems(text, size / 2)) std::abort();

  if (!decoded) {
    // A document that is no array hands nothing over; otherwise the error is the document's.
    if (!items.Error.empty() && items.Error != decoded.error().Text()) std::abort();
    return 0;
  }
  std::string encoded = datatypes::EncodeJSON(*decoded);
  if (datatypes::EncodeJSON(read->Root().ToValue()) != encoded) std::abort();
  // Stable from the first writing on, but for a negative zero, which is written "-0" and read as the integer 0.
  auto again = datatypes::DecodeJSON(encoded);
  if (!again) std::abort();
  std::string reencoded = datatypes::EncodeJSON(*again);
  if (reencoded != encoded && (encoded.find("-0") == std::string::npos || !datatypes::DecodeJSON(reencoded) ||
                               datatypes::EncodeJSON(*datatypes::DecodeJSON(reencoded)) != reencoded)) {
    std::abort();
  }

  if (!items.Error.empty()) std::abort();
  if (decoded->kind() == datatypes::Value::Kind::Array) {
    const datatypes::Array& whole = decoded->AsArray();
    if (whole.size() != items.Texts.size()) std::abort();
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (datatypes::EncodeJSON(whole[i]) != items.Texts[i]) std::abort();
    }
  } else if (!items.Texts.empty()) {
    std::abort();
  }

  // Past the depth limit, whatever the document: the depth error.
  std::string deep = std::string(kMaxDepth + 1, '[') + std::string(text) + std::string(kMaxDepth + 1, ']');
  auto tooDeep = datatypes::DecodeJSON(deep);
  if (tooDeep || tooDeep.error().Text().find("exceeded max depth") == std::string::npos) std::abort();

  std::string masked = datatypes::MaskJSONMembers(text, kSecrets);
  auto maskedValue = jsonrec::Parse(masked);
  if (!maskedValue || !fuzz::MembersMasked(*maskedValue, kSecrets, datatypes::kMasked)) std::abort();
  return 0;
}
