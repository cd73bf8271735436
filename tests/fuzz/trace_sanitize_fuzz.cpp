// Fuzz harness: arbitrary bytes as traced text. After the masking, no JSON member whose name (as a JSON reader
// decodes it, escapes and all) is a secret's keeps its value: under password, token or apikey a text value is
// hidden; under another credential's name any value but a literal.
//
// That check needs the masked text to stay JSON, which the form-field masking often breaks (a text value
// holding "token=" hides everything up to the next "&", quotes included). So a JSON input is also traced with
// marker secrets planted: every secret member's value becomes a marker text "SECRET<n>\"SECRET\\SECRETZ" (a
// quote and a backslash, escaped in JSON, each before the marker again), the value written
// out (compact or indented) as the body of a request whose query and authorization header hold markers too,
// and no marker may appear in the masked text, JSON or not.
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
constexpr std::string_view kMarker = "SECRET";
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

bool credential(std::string_view key) {
  const std::string lower = text::ToLowerASCII(key);
  return names(lower, kCredentials) || lower == "key";
}

bool textSecret(std::string_view key) { return names(text::ToLowerASCII(key), kTextSecrets); }

bool hidden(const jsonrec::Json& value) {
  return value.is_string() && value.get_ref<const std::string&>() == kHidden;
}

bool jsonMasked(const jsonrec::Json& root) {
  return fuzz::AllMembers(root, [](std::string_view key, const jsonrec::Json& member) {
    if (credential(key) && !member.is_null() && !member.is_boolean() && !hidden(member)) return false;
    return credential(key) || !textSecret(key) || !member.is_string() || hidden(member);
  });
}

// Replaces the value of every member the masking hides with the next marker; returns how many were planted.
int plantMarkers(jsonrec::Json& root) {
  int planted = 0;
  std::vector<jsonrec::Json*> pending{&root};
  while (!pending.empty()) {
    jsonrec::Json* value = pending.back();
    pending.pop_back();
    if (value->is_object()) {
      for (auto it = value->begin(); it != value->end(); ++it) {
        jsonrec::Json& member = it.value();
        const bool secret = credential(it.key()) ? !member.is_null() && !member.is_boolean()
                                                 : textSecret(it.key()) && member.is_string();
        if (secret) {
          // An escaped quote and backslash inside, each followed by the marker again: a masking that ends the
          // value at either leaves a marker behind.
          member = std::string(kMarker) + std::to_string(planted++) + "\"" + std::string(kMarker) + "\\" +
                   std::string(kMarker) + "Z";
        } else {
          pending.push_back(&member);
        }
      }
    } else if (value->is_array()) {
      for (auto& item : *value) pending.push_back(&item);
    }
  }
  return planted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string sanitized = trace::Sanitize(input);
  auto tree = jsonrec::Parse(input);
  if (!tree) return 0;
  // A JSON body that stays JSON has its secret members hidden.
  if (auto masked = jsonrec::Parse(sanitized); masked && !jsonMasked(*masked)) std::abort();

  if (jsonrec::Dump(*tree).find(kMarker) != std::string::npos) return 0;  // markers are the harness's own
  plantMarkers(*tree);
  const std::string body = jsonrec::Dump(*tree, size % 2 == 0 ? -1 : 2);
  const std::string exchange = "POST /v2/things?name=a&access_token=" + std::string(kMarker) +
                               "Q&limit=5 HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + std::string(kMarker) +
                               "A\r\nContent-Type: application/json\r\n\r\n" + body;
  if (trace::Sanitize(exchange).find(kMarker) != std::string::npos) std::abort();
  return 0;
}
