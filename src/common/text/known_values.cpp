// Masking of known secret values in a text, wherever a stretch of it reads as one of them.
#include "common/text/known_values.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "common/text/strconv.hpp"

namespace text {
namespace {

// One unit of the text as read: the bytes it stands for and how many bytes of the text it takes.
struct Unit {
  std::array<char, 4> bytes{};
  std::size_t size = 0;      // of bytes
  std::size_t consumed = 0;  // 0: no unit there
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
  if (!ValidRune(cp)) return u;
  std::string spelt;
  AppendRune(spelt, cp);
  std::copy(spelt.begin(), spelt.end(), u.bytes.begin());
  u.size = spelt.size();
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
  if (rest.size() < 4 || std::string_view("#aglq").find(rest[1]) == std::string_view::npos) return {};
  for (const auto& [name, c] : kNamed) {
    if (rest.starts_with(name)) return byteUnit(c, name.size());
  }
  if (rest[1] != '#') return {};
  const bool hex = rest[2] == 'x' || rest[2] == 'X';
  std::size_t i = hex ? 3 : 2;
  const std::size_t first = i;
  // Leading zeros stand for nothing, however many; eight digits after them reach past the last code point.
  while (i < rest.size() && rest[i] == '0') ++i;
  const std::size_t significant = i;
  std::uint32_t cp = 0;
  for (; i < rest.size() && i - significant < 8; ++i) {
    const int d = hex ? hexDigit(rest[i]) : (rest[i] >= '0' && rest[i] <= '9' ? rest[i] - '0' : -1);
    if (d < 0) break;
    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
  }
  if (i == first || i >= rest.size() || rest[i] != ';') return {};
  return codePointUnit(cp, i + 1);
}

// The escapes a reading of the text decodes; every other byte, and an opener that opens no escape of the
// reading (a "\q", a lone "&" or "%"), reads as itself.
struct Reading {
  bool json = false;     // JSON string escapes
  bool xml = false;      // XML references
  bool percent = false;  // percent-escapes
  bool plus = false;     // "+" as a blank
};
// Each format alone, and all of them at once for a value spelt by more than one (a query in a JSON string:
// "Pw\/x%20y"); "+" as a blank and as itself, as a form and a path write it.
constexpr Reading kReadings[] = {
    {.json = true},
    {.xml = true},
    {.percent = true, .plus = true},
    {.percent = true},
    {.json = true, .xml = true, .percent = true, .plus = true},
    {.json = true, .xml = true, .percent = true},
};

// The escape at `at` as the reading decodes it, or no unit.
Unit escapeAt(std::string_view s, std::size_t at, const Reading& reading) {
  switch (s[at]) {
    case '\\': return reading.json ? jsonEscape(s, at) : Unit{};
    case '&': return reading.xml ? xmlReference(s, at) : Unit{};
    case '+': return reading.plus ? byteUnit(' ', 1) : Unit{};
    case '%':
      if (!reading.percent) return {};
      if (const long byte = hexNumber(s, at + 1, 2); byte >= 0) return byteUnit(static_cast<char>(byte), 3);
      return {};
    default: return {};
  }
}

// An escape as a reading decoded it: where its bytes are in the text read and where it is in the text.
struct Escape {
  std::size_t decoded = 0;
  std::size_t size = 0;
  std::size_t source = 0;
  std::size_t consumed = 0;
};

// The text as a reading reads it, and the escapes it decoded; between them the bytes are the text's.
struct Decoded {
  std::string bytes;
  std::vector<Escape> escapes;

  // The stretch of the text the bytes [begin, end) come from; a unit they take part of counts whole.
  std::pair<std::size_t, std::size_t> Source(std::size_t begin, std::size_t end) const {
    return {unit(begin).first, unit(end - 1).second};
  }

 private:
  std::pair<std::size_t, std::size_t> unit(std::size_t at) const {
    auto after = std::upper_bound(escapes.begin(), escapes.end(), at,
                                  [](std::size_t pos, const Escape& e) { return pos < e.decoded; });
    if (after == escapes.begin()) return {at, at + 1};
    const Escape& e = *std::prev(after);
    if (at < e.decoded + e.size) return {e.source, e.source + e.consumed};
    const std::size_t source = e.source + e.consumed + (at - e.decoded - e.size);
    return {source, source + 1};
  }
};

Decoded decode(std::string_view s, const Reading& reading) {
  std::array<bool, 256> opens{};
  if (reading.json) opens['\\'] = true;
  if (reading.xml) opens['&'] = true;
  if (reading.percent) opens['%'] = true;
  if (reading.plus) opens['+'] = true;
  Decoded d;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < s.size(); ++at) {
    if (!opens[static_cast<unsigned char>(s[at])]) continue;
    const Unit u = escapeAt(s, at, reading);
    if (u.consumed == 0) continue;
    if (d.bytes.empty()) d.bytes.reserve(s.size());
    d.bytes.append(s.substr(copied, at - copied));
    d.escapes.push_back({.decoded = d.bytes.size(), .size = u.size, .source = at, .consumed = u.consumed});
    d.bytes.append(u.bytes.data(), u.size);
    at += u.consumed - 1;
    copied = at + 1;
  }
  if (!d.escapes.empty()) d.bytes.append(s.substr(copied));
  return d;
}

// Notes the stretch [begin, end) of every place `haystack` holds a value; `span` gives the stretch of the
// text a found range of `haystack` takes.
template <typename Span>
void findValues(std::string_view haystack, std::span<const std::string> values, const Span& span,
                std::vector<std::pair<std::size_t, std::size_t>>& found) {
  for (const std::string& value : values) {
    if (value.size() < kShortestMaskedValue || value.size() > haystack.size()) continue;
    const std::boyer_moore_horspool_searcher searcher(value.begin(), value.end());
    const std::size_t first = found.size();
    for (auto it = haystack.begin();;) {
      it = std::search(it, haystack.end(), searcher);
      if (it == haystack.end()) break;
      const auto at = static_cast<std::size_t>(it - haystack.begin());
      const std::pair<std::size_t, std::size_t> stretch = span(at, at + value.size());
      // The value's places come in order: one that overlaps the last extends it ("aaaa" in "aaaaaa").
      if (found.size() > first && stretch.first < found.back().second) {
        found.back().second = std::max(found.back().second, stretch.second);
      } else {
        found.push_back(stretch);
      }
      ++it;
    }
  }
}

}  // namespace

std::string MaskKnownValues(std::string_view text, std::span<const std::string> values, std::string_view mask) {
  if (std::none_of(values.begin(), values.end(),
                   [](const std::string& v) { return v.size() >= kShortestMaskedValue; })) {
    return std::string(text);
  }
  std::vector<std::pair<std::size_t, std::size_t>> found;
  findValues(text, values, [](std::size_t begin, std::size_t end) { return std::pair{begin, end}; }, found);
  for (const Reading& reading : kReadings) {
    const Decoded d = decode(text, reading);
    if (d.escapes.empty()) continue;  // reads as written
    findValues(d.bytes, values, [&](std::size_t begin, std::size_t end) { return d.Source(begin, end); }, found);
  }
  if (found.empty()) return std::string(text);

  // Stretches that overlap are masked as one, so no part of a value shows; stretches that only touch (a
  // value echoed twice in a row) are masked each.
  std::sort(found.begin(), found.end());
  std::string out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < found.size();) {
    auto [begin, end] = found[i];
    for (++i; i < found.size() && found[i].first < end; ++i) end = std::max(end, found[i].second);
    out.append(text.substr(copied, begin - copied));
    out += mask;
    copied = end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace text
