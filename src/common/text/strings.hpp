// Small byte-wise text helpers: trimming, splitting, joining and ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

/// The ASCII white space: blank, tab, newline, vertical tab, form feed and carriage return.
inline constexpr std::string_view kASCIISpace = " \t\n\v\f\r";

/// `s` without the leading and trailing bytes found in `cutset`.
std::string_view Trim(std::string_view s, std::string_view cutset = kASCIISpace);
/// `s` without the trailing bytes found in `cutset`.
std::string_view TrimRight(std::string_view s, std::string_view cutset = kASCIISpace);

/// The pieces of `s` between the separators: one more than there are separators, empty pieces kept
/// (an empty `s` is one empty piece).
std::vector<std::string_view> Split(std::string_view s, char sep);
/// The same pieces as copies.
std::vector<std::string> SplitCopy(std::string_view s, char sep);
/// The words of `s` between runs of ASCII white space; none for a blank `s`.
std::vector<std::string> Fields(std::string_view s);

/// The parts with `sep` between each two, empty parts included.
template <class Range>
std::string Join(const Range& parts, std::string_view sep) {
  std::string out;
  bool first = true;
  for (const auto& part : parts) {
    if (!first) out += sep;
    out += part;
    first = false;
  }
  return out;
}

/// `s` with A-Z lowered; every other byte kept.
std::string ToLowerASCII(std::string_view s);
/// `s` with a-z raised; every other byte kept.
std::string ToUpperASCII(std::string_view s);
/// `s` with its first byte raised when it is a-z.
std::string CapitalizeASCII(std::string_view s);
/// s in double quotes with only '"' and '\\' escaped; other bytes as they are (the quoting of
/// parse-error messages, unlike Quote, which also escapes control characters and invalid UTF-8).
std::string QuoteSimple(std::string_view s);
/// Equal but for the case of A-Z. Inline: record decoding compares every member name with it.
inline bool EqualFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}
/// Equal but for letter case: each pair of characters alike, or alike once both are lowered or both
/// raised (Unicode simple mappings). A byte that starts no valid UTF-8 sequence equals only itself.
bool EqualFold(std::string_view a, std::string_view b);
/// Equal once both are lowered (Unicode simple mapping); invalid bytes as in EqualFold.
bool EqualLowered(std::string_view a, std::string_view b);

}  // namespace text
