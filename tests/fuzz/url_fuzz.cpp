// Fuzz harness: arbitrary bytes as a URL, a query string and a path segment. A parsed URL prints a text that
// parses to the same URL, its host and path unchanged; escaping is undone by unescaping, also with the escapes'
// hex digits in lower case; path cleaning is settled after one pass.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto parsed = net::url::Parse(text)) {
    std::string printed = parsed->String();
    auto again = net::url::Parse(printed);
    if (!again || again->String() != printed) std::abort();
    // A path never reads back as a host: a URL without one prints a text without one, with the same path (but
    // for the "./" that keeps a first segment with a colon from reading as a scheme).
    if (again->Host != parsed->Host || (again->Path != parsed->Path && again->Path != "./" + parsed->Path)) std::abort();
    (void)parsed->Parse(text);
  }
  (void)net::url::ParseRequestURI(text);
  if (auto query = net::url::ParseQuery(text)) {
    std::string encoded = query->Encode();
    auto again = net::url::ParseQuery(encoded);
    if (!again || again->Encode() != encoded) std::abort();
  }
  auto unescaped = net::url::QueryUnescape(net::url::QueryEscape(text));
  if (!unescaped || *unescaped != text) std::abort();
  auto path = net::url::PathUnescape(net::url::PathEscape(text));
  if (!path || *path != text) std::abort();
  // The same escapes with lower-case hex digits decode alike.
  std::string lowered = net::url::QueryEscape(text);
  for (size_t i = 0; i + 2 < lowered.size(); ++i) {
    if (lowered[i] != '%') continue;
    for (size_t j = i + 1; j <= i + 2; ++j) {
      if (lowered[j] >= 'A' && lowered[j] <= 'F') lowered[j] = static_cast<char>(lowered[j] - 'A' + 'a');
    }
  }
  auto fromLowered = net::url::QueryUnescape(lowered);
  if (!fromLowered || *fromLowered != text) std::abort();
  auto segment = net::url::PathSegment(text);
  bool refused = text.empty() || text == "." || text == "..";
  if (segment.has_value() == refused) std::abort();
  if (segment && segment->find_first_of("/?#") != std::string::npos) std::abort();
  std::string clean = net::url::CleanPath(text);
  if (net::url::CleanPath(clean) != clean) std::abort();
  std::string request = net::url::CleanRequestPath(text);
  if (request.empty() || request[0] != '/') std::abort();
  return 0;
}
