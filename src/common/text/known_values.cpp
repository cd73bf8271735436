// Masking of known secret values in a text, wherever a stretch of it reads as one of them.
#include "common/text/known_values.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace text {
namespace {

// How a stretch of the text is read besides as it is written: as a JSON string's content, as XML text, or as
// a form or query value.
enum class Syntax { Json, Xml, Percent };
constexpr Syntax kSyntaxes[] = {Syntax::Json, Syntax::Xml, Syntax::Percent};

// One unit of the text as read: the bytes it stands for and how many bytes of the text it takes.
struct Unit {
  std::array<char, 4> bytes{};
  std::size_t size = 0;      // of bytes
  std::size_t consumed = 0;  // 0: the text there is no unit of its syntax
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number the `digits` hexadecimal digits at `at` spell (either case), or -1.
long hexNumber(std::string_view s, std::size_t at, std::size_t digits) {
  if (s.size() - at < digits) return -1;
  long n = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int d = hexDigit(s[at + i]);
    if (d < 0) return -1;
    n = n * 16 + d;
  }
  return n;
}

Unit byteUnit(char c, std::size_t consumed) {
  Unit u;
  u.bytes[0] = c;
  u.size = 1;
  u.consumed = consumed;
  return u;
}

// The UTF-8 bytes of a code point; no unit for a surrogate or a number past the last code point.
Unit codePointUnit(std::uint32_t cp, std::size_t consumed) {
  Unit u;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return u;
  if (cp < 0x80) {
    u.bytes[0] = static_cast<char>(cp);
    u.size = 1;
  } else if (cp < 0x800) {
    u.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    u.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    u.size = 2;
  } else if (cp < 0x10000) {
    u.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    u.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    u.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    u.size = 3;
  } else {
    u.bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
    u.bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    u.bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    u.bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
    u.size = 4;
  }
  u.consumed = consumed;
  return u;
}

// A JSON string's escape at `at` (a backslash): the short ones, and \uXXXX in either case, a surrogate pair
// of two of them standing for one code point.
Unit jsonEscape(std::string_view s, std::size_t at) {
  if (s.size() - at < 2) return {};
  switch (s[at + 1]) {
    case '"': return byteUnit('"', 2);
    case '\\': return byteUnit('\\', 2);
    case '/': return byteUnit('/', 2);
    case 'b': return byteUnit('\b', 2);
    case 'f': return byteUnit('\f', 2);
    case 'n': return byteUnit('\n', 2);
    case 'r': return byteUnit('\r', 2);
    case 't': return byteUnit('\t', 2);
    case 'u': break;
    default: return {};
  }
  const long unit = hexNumber(s, at + 2, 4);
  if (unit < 0) return {};
  if (unit < 0xD800 || unit > 0xDBFF) return codePointUnit(static_cast<std::uint32_t>(unit), 6);
  if (s.size() - at < 12 || s[at + 6] != '\\' || s[at + 7] != 'u') return {};
  const long low = hexNumber(s, at + 8, 4);
  if (low < 0xDC00 || low > 0xDFFF) return {};
  return codePointUnit(static_cast<std::uint32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)), 12);
}

// An XML reference at `at` (an ampersand): decimal or hexadecimal (either case) character references and
// the named entities.
Unit xmlReference(std::string_view s, std::size_t at) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  const std::string_view rest = s.substr(at);
  for (const auto& [name, c] : kNamed) {
    if (rest.starts_with(name)) return byteUnit(c, name.size());
  }
  if (rest.size() < 4 || rest[1] != '#') return {};
  const bool hex = rest[2] == 'x' || rest[2] == 'X';
  std::size_t i = hex ? 3 : 2;
  const std::size_t first = i;
  std::uint32_t cp = 0;
  // Eight digits reach past the last code point whatever the leading zeros, and keep each reference short.
  for (; i < rest.size() && i - first < 8; ++i) {
    const int d = hex ? hexDigit(rest[i]) : (rest[i] >= '0' && rest[i] <= '9' ? rest[i] - '0' : -1);
    if (d < 0) break;
    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
  }
  if (i == first || i >= rest.size() || rest[i] != ';') return {};
  return codePointUnit(cp, i + 1);
}

// Whether `c` opens an escape of `syntax`.
bool opensEscape(char c, Syntax syntax) {
  switch (syntax) {
    case Syntax::Json: return c == '\\';
    case Syntax::Xml: return c == '&';
    case Syntax::Percent: return c == '%' || c == '+';
  }
  return false;
}

// The escape at `at` as `syntax` reads it; a "%" that opens none is itself.
Unit escapeAt(std::string_view s, std::size_t at, Syntax syntax) {
  switch (syntax) {
    case Syntax::Json: return jsonEscape(s, at);
    case Syntax::Xml: return xmlReference(s, at);
    case Syntax::Percent:
      if (s[at] == '+') return byteUnit(' ', 1);
      if (const long byte = hexNumber(s, at + 1, 2); byte >= 0) return byteUnit(static_cast<char>(byte), 3);
      break;
  }
  return byteUnit(s[at], 1);
}

// The length of the stretch of `s` from `at` that `syntax` reads as `value`, or 0.
std::size_t matchLength(std::string_view s, std::size_t at, std::string_view value, Syntax syntax) {
  std::size_t pos = at;
  std::size_t matched = 0;
  while (matched < value.size()) {
    if (pos >= s.size()) return 0;
    if (!opensEscape(s[pos], syntax)) {
      if (s[pos] != value[matched]) return 0;
      ++pos;
      ++matched;
      continue;
    }
    const Unit u = escapeAt(s, pos, syntax);
    if (u.consumed == 0 || value.size() - matched < u.size ||
        std::memcmp(u.bytes.data(), value.data() + matched, u.size) != 0) {
      return 0;
    }
    matched += u.size;
    pos += u.consumed;
  }
  return pos - at;
}

}  // namespace

std::string MaskKnownValues(std::string_view text, std::span<const std::string> values, std::string_view mask) {
  // The bytes a stretch that reads as a value can open with: the value's first byte, or what opens an escape.
  std::array<bool, 256> opens{};
  bool any = false;
  for (const std::string& value : values) {
    if (value.size() < kShortestMaskedValue) continue;
    opens[static_cast<unsigned char>(value.front())] = true;
    any = true;
  }
  if (!any) return std::string(text);
  std::array<bool, 256> escapes{};
  for (const char c : {'\\', '&', '%', '+'}) {
    opens[static_cast<unsigned char>(c)] = true;
    escapes[static_cast<unsigned char>(c)] = true;
  }

  std::string out;
  std::size_t copied = 0;
  std::size_t nextEscape = 0;  // the first byte at or after `at` that opens an escape, or text.size()
  for (std::size_t at = 0; at < text.size();) {
    if (!opens[static_cast<unsigned char>(text[at])]) {
      ++at;
      continue;
    }
    if (nextEscape < at) {
      nextEscape = at;
      while (nextEscape < text.size() && !escapes[static_cast<unsigned char>(text[nextEscape])]) ++nextEscape;
    }
    // Where two values match at one place, the longer stretch is masked.
    std::size_t longest = 0;
    for (const std::string& value : values) {
      if (value.size() < kShortestMaskedValue) continue;
      if (text.size() - at >= value.size() && std::memcmp(text.data() + at, value.data(), value.size()) == 0) {
        longest = std::max(longest, value.size());
      }
      // Until its first escape a stretch reads as it is written: the other readings differ from that only
      // where an escape comes within the value's length.
      if (nextEscape >= at + value.size()) continue;
      for (const Syntax syntax : kSyntaxes) {
        longest = std::max(longest, matchLength(text, at, value, syntax));
      }
    }
    if (longest == 0) {
      ++at;
      continue;
    }
    out.append(text.substr(copied, at - copied));
    out += mask;
    at += longest;
    copied = at;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace text
