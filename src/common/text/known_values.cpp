// Masking of known secret values in a text, wherever a stretch of it reads as one of them.
//
// Each reading of the text (as it is, JSON escapes, XML or HTML references, percent-escapes, some at once,
// each twice) is decoded as a stream of units, each unit the bytes it reads as and the stretch of the text it
// takes, and the stream goes through one Aho-Corasick automaton of all the values. A layer that reads the
// output of another is decoded over that output, held once, and its stretches are found by decoding the
// layer below again in step. So nothing is held per escape or per value found but a mark of two bits per
// byte of the text.
#include "common/text/known_values.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <tuple>
#include <utility>
#include <vector>

#include "common/text/hex_digits.hpp"
#include "common/text/html_references.hpp"
#include "common/text/strconv.hpp"

namespace text {
namespace {

// One unit of a text as a reading reads it: the UTF-8 bytes it stands for and the stretch [begin, end) of the
// text it takes.
struct Unit {
  std::array<char, 4> bytes{};
  std::size_t size = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

void putByte(Unit& u, unsigned char c) {
  u.bytes[0] = static_cast<char>(c);
  u.size = 1;
}

// The UTF-8 bytes of a code point; false for a surrogate or a number past the last code point.
bool putRune(Unit& u, char32_t cp) {
  if (!ValidRune(cp)) return false;
  if (cp < 0x80) {
    putByte(u, static_cast<unsigned char>(cp));
    return true;
  }
  std::size_t n = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  u.size = n;
  for (std::size_t i = n; i-- > 1; cp >>= 6) u.bytes[i] = static_cast<char>(0x80 | (cp & 0x3F));
  u.bytes[0] = static_cast<char>((0xF00u >> n) | cp);
  return true;
}

// Windows-1252's characters for the bytes 0x80 to 0x9F (the five it leaves out stand for the C1 controls, as
// HTML reads them); from 0xA0 on a byte is the code point of its number, as in ISO-8859-1.
char32_t windows1252(unsigned char b) {
  static constexpr char16_t kC1[32] = {
      0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
      0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  return b >= 0x80 && b < 0xA0 ? kC1[b - 0x80] : b;
}

// The bytes that open an escape, one bit each.
constexpr unsigned kBackslash = 1, kAmpersand = 2, kPercent = 4, kPlus = 8;
unsigned openerBit(char c) {
  switch (c) {
    case '\\': return kBackslash;
    case '&': return kAmpersand;
    case '%': return kPercent;
    case '+': return kPlus;
    default: return 0;
  }
}

// The escapes a reading of the text decodes; every other byte, and an opener that opens no escape of the
// reading (a "\q", a lone "&" or "%"), reads as itself.
struct Reading {
  bool json = false;     // JSON string escapes
  bool xml = false;      // XML references
  bool html = false;     // HTML references
  bool percent = false;  // percent-escapes
  bool plus = false;     // "+" as a blank

  unsigned Openers() const {
    return (json ? kBackslash : 0) | (xml || html ? kAmpersand : 0) | (percent ? kPercent : 0) |
           (plus ? kPlus : 0);
  }
  // The reading of a text that holds only the openers `present`.
  Reading Within(unsigned present) const {
    const bool amp = (present & kAmpersand) != 0;
    return {.json = json && (present & kBackslash) != 0, .xml = xml && amp, .html = html && amp,
            .percent = percent && (present & kPercent) != 0, .plus = plus && (present & kPlus) != 0};
  }
  bool operator==(const Reading&) const = default;
};
// Each format alone, and JSON, HTML and percent-escapes at once for a value spelt by more than one (a query in
// a JSON string: "Pw\/x%20y"); "+" as a blank and as itself, as a form and a path write it.
constexpr Reading kReadings[] = {
    {.json = true},
    {.xml = true},
    {.html = true},
    {.percent = true, .plus = true},
    {.percent = true},
    {.json = true, .html = true, .percent = true, .plus = true},
    {.json = true, .html = true, .percent = true},
};
// How many times a reading decodes what it decoded (JSON text in a JSON string, a value percent-encoded twice).
constexpr int kLayers = 2;

// A JSON string's escape at the start of `s` (a backslash): the short ones, and \uXXXX in either case, a
// surrogate pair of two of them standing for one code point. The bytes it takes, or 0.
std::size_t jsonEscape(std::string_view s, Unit& u) {
  static constexpr std::string_view kShort = "\"\\/bfnrt";
  static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
  if (s.size() < 2) return 0;
  if (s[1] != 'u') {
    const std::size_t k = kShort.find(s[1]);
    if (k == std::string_view::npos) return 0;
    putByte(u, static_cast<unsigned char>(kMeant[k]));
    return 2;
  }
  const long unit = HexNumber(s.substr(2), 4);
  if (unit < 0) return 0;
  if (unit < 0xD800 || unit > 0xDBFF) return putRune(u, static_cast<char32_t>(unit)) ? 6 : 0;
  if (s.size() < 12 || s[6] != '\\' || s[7] != 'u') return 0;
  const long low = HexNumber(s.substr(8), 4);
  if (low < 0xDC00 || low > 0xDFFF) return 0;
  return putRune(u, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00))) ? 12 : 0;
}

// The digits of a numeric character reference, after its "&#": decimal, or hexadecimal (either case) after
// an "x" or "X", any number of them; the code point (0x110000 for one past the last), the bytes taken with a
// ";" that follows, and whether one did. No bytes: no digits.
struct Numeric {
  char32_t cp = 0;
  std::size_t size = 0;
  bool semicolon = false;
};
Numeric numericReference(std::string_view s) {
  const bool hex = !s.empty() && (s[0] == 'x' || s[0] == 'X');
  std::size_t i = hex ? 1 : 0;
  const std::size_t first = i;
  char32_t cp = 0;
  for (; i < s.size(); ++i) {
    const int d = hex ? HexDigit(s[i]) : s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1;
    if (d < 0) break;
    cp = std::min<char32_t>(cp * (hex ? 16 : 10) + static_cast<char32_t>(d), 0x110000);
  }
  if (i == first) return {};
  const bool semicolon = i < s.size() && s[i] == ';';
  return {.cp = cp, .size = i + (semicolon ? 1 : 0), .semicolon = semicolon};
}

// An XML reference at the start of `s` (an ampersand): a decimal or hexadecimal character reference with its
// ";", or one of the named entities.
std::size_t xmlReference(std::string_view s, Unit& u) {
  static constexpr std::string_view kNames[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
  static constexpr std::string_view kChars = "&<>\"'";
  const std::string_view rest = s.substr(1);
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (rest.starts_with(kNames[i])) return putByte(u, static_cast<unsigned char>(kChars[i])), kNames[i].size() + 1;
  }
  if (!rest.starts_with('#')) return 0;
  const Numeric n = numericReference(rest.substr(1));
  return n.semicolon && putRune(u, n.cp) ? n.size + 2 : 0;
}

// An HTML name of the table: its code point, and whether HTML reads it without its ";" too.
struct HtmlName {
  bool found = false;
  bool legacy = false;
  char32_t cp = 0;
};
HtmlName findHtmlName(std::string_view name) {
  const std::string_view table = detail::kHtmlReferences;
  const auto high = [&](std::size_t at) { return static_cast<unsigned char>(table[at]) >= 0x80; };
  std::size_t lo = 0;
  std::size_t hi = table.size();
  while (lo < hi) {
    std::size_t at = lo + (hi - lo) / 2;
    while (at > lo && (high(at) || !high(at - 1))) --at;  // back to the start of its record
    std::size_t end = at;
    while (!high(end)) ++end;
    const std::string_view there = table.substr(at, end - at);
    if (name == there) {
      const unsigned first = static_cast<unsigned char>(table[end]) & 0x7F;
      const bool legacy = first >= 0x60;
      return {.found = true, .legacy = legacy,
              .cp = ((first & (legacy ? 0x1Fu : 0x7Fu)) << 7) | (static_cast<unsigned char>(table[end + 1]) & 0x7Fu)};
    }
    if (name < there) {
      hi = at;
    } else {
      lo = end + 2;
    }
  }
  return {};
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// A character reference at the start of `s` (an ampersand), as HTML reads one in text: a numeric one with or
// without its ";" (0, a surrogate or a number past the last code point the replacement character, 0x80 to
// 0x9F windows-1252's characters), a name with its ";", or the longest name HTML reads without it.
std::size_t htmlReference(std::string_view s, Unit& u) {
  const std::string_view rest = s.substr(1);
  if (rest.starts_with('#')) {
    const Numeric n = numericReference(rest.substr(1));
    if (n.size == 0) return 0;
    const char32_t cp = n.cp == 0 || !ValidRune(n.cp) ? kRuneError : n.cp < 0xA0 ? windows1252(static_cast<unsigned char>(n.cp)) : n.cp;
    putRune(u, cp);
    return n.size + 2;
  }
  std::size_t n = 0;
  while (n < rest.size() && n <= detail::kLongestHtmlName && isAsciiAlnum(rest[n])) ++n;
  if (n < rest.size() && rest[n] == ';' && n <= detail::kLongestHtmlName) {
    if (const HtmlName name = findHtmlName(rest.substr(0, n)); name.found) return putRune(u, name.cp), n + 2;
  }
  for (std::size_t k = std::min(n, detail::kLongestLegacyHtmlName); k >= 2; --k) {
    if (const HtmlName name = findHtmlName(rest.substr(0, k)); name.legacy) return putRune(u, name.cp), k + 1;
  }
  return 0;
}

// A reading of a text as a stream of units.
class Decoder {
 public:
  // `raw1252`: the text's own bytes from 0x80 are windows-1252 (a reading of the reply itself, not of a
  // layer below, which is UTF-8 already); `escaped1252`: so are the bytes of its percent-escapes.
  Decoder(std::string_view in, const Reading& reading, bool raw1252, bool escaped1252, std::size_t& steps)
      : in_(in), reading_(reading), openers_(reading.Openers()), raw1252_(raw1252), escaped1252_(escaped1252),
        steps_(steps) {}

  // The next unit, its stretch in the text read; false at its end.
  bool Next(Unit& u) {
    if (at_ >= in_.size()) return false;
    const auto c = static_cast<unsigned char>(in_[at_]);
    std::size_t taken = (openerBit(static_cast<char>(c)) & openers_) != 0 ? escape(u) : 0;
    if (taken == 0) {
      if (c < 0x80 || !raw1252_) {
        putByte(u, c);
      } else {
        putRune(u, windows1252(c));
      }
      taken = 1;
    } else {
      decoded_ = true;
    }
    u.begin = at_;
    at_ += taken;
    u.end = at_;
    steps_ += taken;
    return true;
  }
  // Whether an escape was decoded.
  bool Decoded() const { return decoded_; }

 private:
  std::size_t escape(Unit& u) const {
    const std::string_view s = in_.substr(at_);
    switch (s[0]) {
      case '\\': return jsonEscape(s, u);
      case '&': return reading_.html ? htmlReference(s, u) : xmlReference(s, u);
      case '+': return putByte(u, ' '), 1;
      default: {  // '%'
        const long byte = HexNumber(s.substr(1), 2);
        if (byte < 0) return 0;
        if (byte < 0x80 || !escaped1252_) {
          putByte(u, static_cast<unsigned char>(byte));
        } else {
          putRune(u, windows1252(static_cast<unsigned char>(byte)));
        }
        return 3;
      }
    }
  }

  std::string_view in_;
  Reading reading_;
  unsigned openers_;
  bool raw1252_;
  bool escaped1252_;
  std::size_t& steps_;
  std::size_t at_ = 0;
  bool decoded_ = false;
};

// The stretch of the text each byte of a layer's output reads, asked for bytes in order: the layer is decoded
// again, in step with the one above it, over the layer below (none: over the text).
class Map {
 public:
  Map(Decoder decoder, Map* below) : decoder_(decoder), below_(below) {}

  std::pair<std::size_t, std::size_t> At(std::size_t i) {
    while (i >= start_ + unit_.size) {
      start_ += unit_.size;
      decoder_.Next(unit_);
      stretch_ = below_ == nullptr ? std::pair{unit_.begin, unit_.end}
                                   : std::pair{below_->At(unit_.begin).first, below_->At(unit_.end - 1).second};
    }
    return stretch_;
  }

 private:
  Decoder decoder_;
  Map* below_;
  Unit unit_;
  std::size_t start_ = 0;  // of unit_ in the output
  std::pair<std::size_t, std::size_t> stretch_;
};

// One Aho-Corasick automaton of the values: a trie with its edges sorted by byte, a failure link per state and
// the length of the longest value that ends in it.
class Automaton {
 public:
  // The values of kShortestMaskedValue bytes up to `longest`.
  Automaton(std::span<const std::string> values, std::size_t longest) {
    std::vector<std::string_view> kept;
    for (const std::string& v : values) {
      if (v.size() >= kShortestMaskedValue && v.size() <= longest) kept.emplace_back(v);
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    std::vector<std::uint32_t> ends{0};          // per state, the length of the value it spells, or 0
    std::vector<std::tuple<std::uint32_t, unsigned char, std::uint32_t>> edges;  // from, byte, to
    std::vector<std::uint32_t> path{0};          // the states along the last value
    std::string_view last;
    for (const std::string_view v : kept) {
      const std::size_t shared = static_cast<std::size_t>(std::mismatch(v.begin(), v.end(), last.begin(), last.end()).first - v.begin());
      path.resize(shared + 1);
      for (std::size_t k = shared; k < v.size(); ++k) {
        const auto state = static_cast<std::uint32_t>(ends.size());
        ends.push_back(0);
        edges.emplace_back(path.back(), static_cast<unsigned char>(v[k]), state);
        path.push_back(state);
      }
      ends[path.back()] = static_cast<std::uint32_t>(v.size());
      longest_ = std::max(longest_, v.size());
      last = v;
    }
    std::sort(edges.begin(), edges.end());
    const std::size_t states = ends.size();
    first_.assign(states + 1, 0);
    bytes_.reserve(edges.size());
    to_.reserve(edges.size());
    for (const auto& [from, byte, to] : edges) {
      ++first_[from + 1];
      bytes_.push_back(byte);
      to_.push_back(to);
      if (from == 0) root_[byte] = to;
    }
    for (std::size_t s = 0; s < states; ++s) first_[s + 1] += first_[s];
    // Failure links breadth first: a state's link is found from its parent's, which is shallower.
    fail_.assign(states, 0);
    longestAt_.assign(states, 0);
    std::vector<std::uint32_t> queue{0};
    std::size_t steps = 0;
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const std::uint32_t s = queue[q];
      for (std::uint32_t e = first_[s]; e < first_[s + 1]; ++e) {
        const std::uint32_t t = to_[e];
        fail_[t] = s == 0 ? 0 : Step(fail_[s], bytes_[e], steps);
        longestAt_[t] = ends[t] != 0 ? ends[t] : longestAt_[fail_[t]];
        queue.push_back(t);
      }
    }
  }

  bool Empty() const { return longest_ == 0; }
  std::size_t Longest() const { return longest_; }
  std::size_t Bytes() const { return first_.size() * 16 + bytes_.size() * 5 + sizeof root_; }

  // The state after `c`; counts each move.
  std::uint32_t Step(std::uint32_t s, unsigned char c, std::size_t& steps) const {
    for (;;) {
      ++steps;
      if (s == 0) return root_[c];
      const auto begin = bytes_.begin() + first_[s];
      const auto end = bytes_.begin() + first_[s + 1];
      if (const auto it = std::lower_bound(begin, end, c); it != end && *it == c) return to_[static_cast<std::size_t>(it - bytes_.begin())];
      s = fail_[s];
    }
  }
  // The length of the longest value that ends in state `s`, or 0.
  std::size_t LongestAt(std::uint32_t s) const { return longestAt_[s]; }

 private:
  std::size_t longest_ = 0;
  std::array<std::uint32_t, 256> root_{};
  std::vector<std::uint32_t> first_;  // per state, its first edge
  std::vector<unsigned char> bytes_;  // per edge
  std::vector<std::uint32_t> to_;     // per edge
  std::vector<std::uint32_t> fail_;
  std::vector<std::uint32_t> longestAt_;
};

// The bytes of the text to mask: a mark per byte, and where one stretch only touches the one before it (a
// value echoed twice in a row), so that each is masked apart.
class Marks {
 public:
  explicit Marks(std::size_t size) : size_(size) {}

  // Marks [begin, end): it joins every stretch it overlaps.
  void Mark(std::size_t begin, std::size_t end) {
    if (masked_.empty()) {
      masked_.assign(size_, false);
      touching_.assign(size_, false);
    }
    if (begin > 0 && masked_[begin - 1] && !masked_[begin]) touching_[begin] = true;
    if (end < size_ && masked_[end] && !masked_[end - 1]) touching_[end] = true;
    for (std::size_t i = begin + 1; i < end; ++i) touching_[i] = false;
    for (std::size_t i = begin; i < end; ++i) masked_[i] = true;
  }
  bool Empty() const { return masked_.empty(); }

  std::string Apply(std::string_view text, std::string_view mask) const {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < size_;) {
      if (!masked_[i]) {
        ++i;
        continue;
      }
      out.append(text.substr(copied, i - copied));
      out += mask;
      for (++i; i < size_ && masked_[i] && !touching_[i]; ++i) {
      }
      copied = i;
    }
    out.append(text.substr(copied));
    return out;
  }

 private:
  std::size_t size_;
  std::vector<bool> masked_;
  std::vector<bool> touching_;
};

// Feeds a reading's bytes through the automaton and marks the stretch of the text each value found reads:
// from the first byte of the value's first unit to the last of its last. Places that overlap are joined
// while no later one can reach them, then marked, so each byte is marked once per reading.
class Matcher {
 public:
  Matcher(const Automaton& automaton, Marks& marks, std::size_t& steps)
      : automaton_(automaton), marks_(marks), steps_(steps), begins_(std::bit_ceil(automaton.Longest())) {}

  void Feed(unsigned char c, std::size_t begin, std::size_t end) {
    begins_[fed_++ & (begins_.size() - 1)] = begin;
    state_ = automaton_.Step(state_, c, steps_);
    if (const std::size_t length = automaton_.LongestAt(state_); length != 0) {
      found(begins_[(fed_ - length) & (begins_.size() - 1)], end);
    }
  }
  // The reading's end.
  void Finish() {
    for (const auto& [begin, end] : pending_) marks_.Mark(begin, end);
    pending_.clear();
    state_ = 0;
    fed_ = 0;
  }
  std::size_t Bytes() const { return begins_.size() * sizeof(std::size_t); }

 private:
  void found(std::size_t begin, std::size_t end) {
    // A later value ends at a later byte and begins at most Longest() - 1 bytes before it.
    const std::size_t longest = automaton_.Longest();
    const std::size_t reach = fed_ + 1 >= longest ? begins_[(fed_ + 1 - longest) & (begins_.size() - 1)] : 0;
    while (!pending_.empty() && pending_.front().second <= reach) {
      marks_.Mark(pending_.front().first, pending_.front().second);
      pending_.pop_front();
    }
    while (!pending_.empty() && begin < pending_.back().second) {
      begin = std::min(begin, pending_.back().first);
      pending_.pop_back();
    }
    pending_.emplace_back(begin, end);
  }

  const Automaton& automaton_;
  Marks& marks_;
  std::size_t& steps_;
  std::vector<std::size_t> begins_;  // of the last bytes fed, a ring
  std::size_t fed_ = 0;
  std::uint32_t state_ = 0;
  std::deque<std::pair<std::size_t, std::size_t>> pending_;
};

// What a reading found in its output: whether it decoded an escape, and the openers the output holds.
struct Pass {
  bool decoded = false;
  unsigned openers = 0;
};

// Reads the text with `reading` `layers` times over, each layer reading the output of the one below, and feeds
// the last layer's output to the matcher.
// `highBytes`: how many bytes of the text are 0x80 and up, which windows-1252 reads as up to three.
Pass readAndMatch(std::string_view text, const Reading& reading, int layers, bool in1252, std::size_t highBytes,
                  Matcher& matcher, MaskWork& work, std::size_t fixedBytes) {
  std::vector<std::string> outputs;  // of the layers below the last
  std::vector<Map> maps;             // of those outputs' bytes in the text
  outputs.reserve(static_cast<std::size_t>(layers));
  maps.reserve(static_cast<std::size_t>(layers));
  std::size_t held = fixedBytes;
  std::string_view in = text;
  for (int layer = 1; layer <= layers; ++layer) {
    Decoder decoder(in, reading, in1252 && layer == 1, in1252, work.steps);
    Unit u;
    if (layer < layers) {
      std::string& out = outputs.emplace_back();
      out.reserve(in.size() + (in1252 && layer == 1 ? 2 * highBytes : 0));
      while (decoder.Next(u)) out.append(u.bytes.data(), u.size);
      held += out.capacity();
      Map* below = maps.empty() ? nullptr : &maps.back();
      maps.emplace_back(Decoder(in, reading, in1252 && layer == 1, in1252, work.steps), below);
      in = out;
      continue;
    }
    work.heldBytes = std::max(work.heldBytes, held);
    Map* below = maps.empty() ? nullptr : &maps.back();
    Pass pass;
    while (decoder.Next(u)) {
      std::pair stretch{u.begin, u.end};
      if (below != nullptr) stretch = {below->At(u.begin).first, below->At(u.end - 1).second};
      for (std::size_t k = 0; k < u.size; ++k) {
        pass.openers |= openerBit(u.bytes[k]);
        matcher.Feed(static_cast<unsigned char>(u.bytes[k]), stretch.first, stretch.second);
      }
    }
    pass.decoded = decoder.Decoded();
    matcher.Finish();
    return pass;
  }
  return {};
}

// Whether a Content-Type names a charset HTML reads as windows-1252 (ISO-8859-1 and US-ASCII among them).
bool declaresWindows1252(std::string_view contentType) {
  static constexpr std::string_view kLabels =
      " ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1"
      " iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252 ";
  std::string lower(contentType);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  const std::size_t at = lower.find("charset=");
  if (at == std::string::npos) return false;
  std::string_view value = std::string_view(lower).substr(at + 8);
  value = value.substr(0, value.find(';'));
  while (!value.empty() && (value.back() == ' ' || value.back() == '"')) value.remove_suffix(1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '"')) value.remove_prefix(1);
  return !value.empty() && kLabels.find(" " + std::string(value) + " ") != std::string_view::npos;
}

// Whether a percent-escape of the text stands for a byte from 0x80.
bool escapesHighByte(std::string_view s) {
  for (std::size_t at = s.find('%'); at != std::string_view::npos; at = s.find('%', at + 1)) {
    if (HexNumber(s.substr(at + 1), 2) >= 0x80) return true;
  }
  return false;
}

bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const DecodedRune r = DecodeRune(s.substr(i));
    if (r.rune == kRuneError && r.width == 1) return false;
    i += r.width;
  }
  return true;
}

}  // namespace

std::string MaskKnownValues(std::string_view text, std::span<const std::string> values, std::string_view mask,
                            std::string_view contentType, MaskWork* work) {
  MaskWork own;
  MaskWork& cost = work != nullptr ? *work : own;
  // A unit of the text reads as at most four bytes: a longer value cannot be found.
  const Automaton automaton(values, 4 * text.size());
  if (automaton.Empty()) return std::string(text);
  unsigned present = 0;
  std::size_t high = 0;
  for (const char c : text) {
    present |= openerBit(c);
    high += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
  }
  Marks marks(text.size());
  Matcher matcher(automaton, marks, cost.steps);
  const std::size_t fixedBytes = automaton.Bytes() + matcher.Bytes() + text.size() / 4;
  // Windows-1252 where the reply declares it, or where its bytes, or those of its percent-escapes, may be
  // no UTF-8 (its charset unknown).
  const bool read1252 = (high != 0 || (present & kPercent) != 0) &&
                        (declaresWindows1252(contentType) || (high != 0 && !isUtf8(text)) || escapesHighByte(text));
  for (const bool in1252 : {false, true}) {
    if (in1252 && !read1252) break;
    if (!in1252 || high != 0) readAndMatch(text, Reading{}, 1, in1252, high, matcher, cost, fixedBytes);
    std::array<Pass, std::size(kReadings)> once;
    for (std::size_t i = 0; i < std::size(kReadings); ++i) {
      const Reading& reading = kReadings[i];
      // A reading of what the text holds: one that reads it as another does is read once.
      const Reading within = reading.Within(present);
      if (within == Reading{}) continue;
      std::size_t same = 0;
      while (same < i && !(kReadings[same].Within(present) == within)) ++same;
      once[i] = same < i ? once[same] : readAndMatch(text, within, 1, in1252, high, matcher, cost, fixedBytes);
      // Read again what decoded into an opener of the reading.
      Pass pass = once[i];
      for (int layers = 2; layers <= kLayers && pass.decoded && (pass.openers & reading.Openers()) != 0; ++layers) {
        pass = readAndMatch(text, reading, layers, in1252, high, matcher, cost, fixedBytes);
      }
    }
  }
  if (marks.Empty()) return std::string(text);
  return marks.Apply(text, mask);
}

}  // namespace text
