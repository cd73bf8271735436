// Fuzz harness: arbitrary bytes as traced text. After the masking, no JSON member whose name (as a JSON reader
// decodes it, escapes and all) is a secret's keeps its value: under password, token or apikey a text value is
// hidden; under another credential's name any value but a literal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "common/text/strings.hpp"
#include "fuzz/fuzz_json_walk.hpp"
#include "trace/trace.hpp"

namespace {

constexpr std::string_view kHidden = "[PRIVATE DATA HIDDEN]";
constexpr std::string_view kTextSecrets[] = {"password", "token", "apikey"};
constexpr std::string_view kCredentials[] = {"passwd", "secret", "api_key", "api-key", "passcode", "refresh",
                                             "private_key", "privatekey", "credential", "securitycode",
                                             "securityquestionanswer"};

// Whether the name's last `word` has no "_" after it.
bool names(std::string_view lower, std::span<const std::string_view> words) {
  for (std::string_view word : words) {
    const std::size_t at = lower.rfind(word);
    if (at != std::string_view::npos && lower.substr(at + word.size()).find('_') == std::string_view::npos) return true;
  }
  return false;
}

bool hidden(const jsonrec::Json& value) {
  return value.is_string() && value.get_ref<const std::string&>() == kHidden;
}

bool jsonMasked(const jsonrec::Json& root) {
  return fuzz::AllMembers(root, [](std::string_view key, const jsonrec::Json& member) {
    const std::string lower = text::ToLowerASCII(key);
    const bool credential = names(lower, kCredentials) || lower == "key";
    if (credential && !member.is_null() && !member.is_boolean() && !hidden(member)) return false;
    return credential || !names(lower, kTextSecrets) || !member.is_string() || hidden(member);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string sanitized = trace::Sanitize(input);
  // A JSON body that stays JSON has its secret members hidden.
  if (jsonrec::Parse(input)) {
    auto tree = jsonrec::Parse(sanitized);
    if (tree && !jsonMasked(*tree)) std::abort();
  }
  return 0;
}
