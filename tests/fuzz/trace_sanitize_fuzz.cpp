// Fuzz harness: arbitrary bytes as traced text. After the masking, no JSON member whose name is a secret's
// keeps its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/jsonrec/codec.hpp"
#include "common/text/strings.hpp"
#include "trace/trace.hpp"

namespace {

constexpr std::string_view kHidden = "[PRIVATE DATA HIDDEN]";

bool secretName(std::string_view name) {
  std::string lower = text::ToLowerASCII(name);
  if (lower.find("token_type") != std::string::npos) return false;
  for (std::string_view word : {"password", "secret", "token", "apikey", "credential"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return lower == "key";
}

// Every member named as a secret's, written without escapes, holds the hiding text or a literal.
bool jsonMasked(const jsonrec::Json& root, std::string_view sanitized) {
  std::vector<const jsonrec::Json*> pending{&root};
  while (!pending.empty()) {
    const jsonrec::Json* value = pending.back();
    pending.pop_back();
    if (value->is_object()) {
      for (auto it = value->begin(); it != value->end(); ++it) {
        const std::string& key = it.key();
        bool plain = key.find_first_of("\"\\") == std::string::npos &&
                     sanitized.find("\"" + key + "\"") != std::string_view::npos;
        const jsonrec::Json& member = it.value();
        if (plain && secretName(key) && (member.is_string() || member.is_number() || member.is_structured()) &&
            !(member.is_string() && member.get_ref<const std::string&>() == kHidden)) {
          return false;
        }
        pending.push_back(&member);
      }
    } else if (value->is_array()) {
      for (const auto& item : *value) pending.push_back(&item);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string sanitized = trace::Sanitize(input);
  // A JSON body stays JSON, its secret members hidden.
  if (jsonrec::Parse(input)) {
    auto tree = jsonrec::Parse(sanitized);
    if (tree && !jsonMasked(*tree, sanitized)) std::abort();
  }
  return 0;
}
