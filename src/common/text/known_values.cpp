// Masking of known secret values in a text, wherever a stretch of it reads as one of them.
//
// Each reading of the text (as it is, JSON escapes, XML or HTML references, percent-escapes, some at once,
// each twice) is decoded as a stream of units, each unit the bytes it reads as and the stretch of the text it
// takes, and the stream goes through one Aho-Corasick automaton of all the values. A reading of a reading's
// output is decoded over that output, held once with a record of its units (a byte per escape, one per run of
// plain bytes), from which its stretches are found. So nothing is held per value found but a mark per byte of
// the text, nor per escape but a byte of that record.
#include "common/text/known_values.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/text/hex_digits.hpp"
#include "common/text/html_references.hpp"
#include "common/text/strconv.hpp"
#include "common/text/strings.hpp"

namespace text {
namespace {

// One unit of a text as a reading reads it: the UTF-8 bytes it stands for (an HTML name may stand for two
// characters) and the stretch [begin, end) of the text it takes.
struct Unit {
  std::array<char, 8> bytes{};
  std::size_t size = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

void putByte(Unit& u, unsigned char c) {
  u.bytes[0] = static_cast<char>(c);
  u.size = 1;
}

// Adds the UTF-8 bytes of a code point to the unit's; false for a surrogate or a number past the last code point.
bool addRune(Unit& u, char32_t cp) {
  if (!ValidRune(cp)) return false;
  char* out = u.bytes.data() + u.size;
  if (cp < 0x80) {
    *out = static_cast<char>(cp);
    ++u.size;
    return true;
  }
  std::size_t n = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  u.size += n;
  for (std::size_t i = n; i-- > 1; cp >>= 6) out[i] = static_cast<char>(0x80 | (cp & 0x3F));
  out[0] = static_cast<char>((0xF00u >> n) | cp);
  return true;
}
// The UTF-8 bytes of a code point; false for a surrogate or a number past the last code point.
bool putRune(Unit& u, char32_t cp) {
  u.size = 0;
  return addRune(u, cp);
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
[[gnu::always_inline]] inline unsigned openerBit(char c) {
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
// a JSON string: "Pw\/x%20y"); "+" as a blank and as itself, as a form and a path write it. Those marked in
// kReadTwice are read again over what they decoded (JSON text in a JSON string, a value percent-encoded
// twice, HTML escaped twice), "+" a blank: the others would read the same text but for a rare byte.
constexpr Reading kReadings[] = {
    {.json = true},
    {.xml = true},
    {.html = true},
    {.percent = true, .plus = true},
    {.percent = true},
    {.json = true, .html = true, .percent = true, .plus = true},
    {.json = true, .html = true, .percent = true},
};
constexpr bool kReadTwice[] = {true, false, true, true, false, true, false};
static_assert(std::size(kReadTwice) == std::size(kReadings));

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

// An HTML name of the table: its one or two code points, and whether HTML reads it without its ";" too.
struct HtmlName {
  bool found = false;
  bool legacy = false;
  char32_t cp = 0;
  char32_t second = 0;  // or 0

  void Put(Unit& u) const {
    putRune(u, cp);
    if (second != 0) addRune(u, second);
  }
};
// The table's names by a hash of them, made at first use: open addressing, each slot a record's offset in the
// table plus one (0 for none) and its name's length.
class HtmlNames {
 public:
  HtmlNames() {
    for (std::size_t at = 0; at < kTable.size();) {
      std::size_t end = at;
      while (!high(end)) ++end;
      std::size_t slot = hash(kTable.substr(at, end - at));
      while (slots_[slot].offset != 0) slot = (slot + 1) % kSlots;
      slots_[slot] = {.offset = static_cast<std::uint32_t>(at + 1), .length = static_cast<std::uint32_t>(end - at)};
      at = end + 1 + ((static_cast<unsigned char>(kTable[end]) & 2) != 0 ? 6 : 3);
    }
  }

  HtmlName Find(std::string_view name) const {
    for (std::size_t slot = hash(name); slots_[slot].offset != 0; slot = (slot + 1) % kSlots) {
      const std::size_t at = slots_[slot].offset - 1;
      if (slots_[slot].length != name.size() || kTable.compare(at, name.size(), name) != 0) continue;
      const std::size_t end = at + name.size();
      const unsigned flags = static_cast<unsigned char>(kTable[end]);
      return {.found = true, .legacy = (flags & 1) != 0, .cp = codePoint(end + 1),
              .second = (flags & 2) != 0 ? codePoint(end + 4) : 0};
    }
    return {};
  }

 private:
  static constexpr std::string_view kTable = detail::kHtmlReferences;
  static constexpr std::size_t kSlots = 4096;  // about twice the names

  static bool high(std::size_t at) { return static_cast<unsigned char>(kTable[at]) >= 0x80; }
  static std::size_t hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h % kSlots;
  }
  static char32_t codePoint(std::size_t from) {
    char32_t cp = 0;
    for (std::size_t k = from; k < from + 3; ++k) cp = (cp << 7) | (static_cast<unsigned char>(kTable[k]) & 0x7Fu);
    return cp;
  }

  struct Slot {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  std::array<Slot, kSlots> slots_{};
};

HtmlName findHtmlName(std::string_view name) {
  static const HtmlNames names;
  return names.Find(name);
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
    if (const HtmlName name = findHtmlName(rest.substr(0, n)); name.found) return name.Put(u), n + 2;
  }
  for (std::size_t k = std::min(n, detail::kLongestLegacyHtmlName); k >= 2; --k) {
    if (const HtmlName name = findHtmlName(rest.substr(0, k)); name.legacy) return name.Put(u), k + 1;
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
  [[gnu::always_inline]] bool Next(Unit& u) {
    if (at_ >= in_.size()) return false;
    const auto c = static_cast<unsigned char>(in_[at_]);
    if ((openerBit(static_cast<char>(c)) & openers_) == 0 && (c < 0x80 || !raw1252_)) {
      putByte(u, c);
      u.begin = at_;
      u.end = ++at_;
      ++steps_;
      return true;
    }
    return next(u);
  }
  // Whether an escape was decoded.
  bool Decoded() const { return decoded_; }

 private:
  // The unit at an opener or a byte of windows-1252.
  [[gnu::noinline]] bool next(Unit& u) {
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

// A reading's output as it was read: the bytes, and a record of its units, each the number of bytes it reads as
// and of the text's bytes it takes. A byte below 0x80 records a run of that many plus one units of one byte
// each; another, 0x80 | (bytes - 1) << 4 | taken, one unit, its taken 0 when a number of seven bits a byte, low
// first, follows.
struct Output {
  std::string bytes;
  std::string units;
  bool inRun = false;

  void Add(const Unit& u) {
    bytes.append(u.bytes.data(), u.size);
    const std::size_t taken = u.end - u.begin;
    if (u.size == 1 && taken == 1) {
      if (inRun && units.back() < 0x7F) {
        ++units.back();
      } else {
        units += '\0';
        inRun = true;
      }
      return;
    }
    inRun = false;
    units += static_cast<char>(0x80 | (u.size - 1) << 4 | (taken < 16 ? taken : 0));
    if (taken >= 16) {
      for (std::size_t rest = taken; rest != 0; rest >>= 7) units += static_cast<char>((rest & 0x7F) | (rest >= 0x80 ? 0x80 : 0));
    }
  }
  std::size_t Capacity() const { return bytes.capacity() + units.capacity(); }
};

// The stretch of the text each byte of a reading's output takes, asked for bytes in order, from its record.
class Map {
 public:
  explicit Map(std::string_view units) : units_(units) {}

  [[gnu::always_inline]] const Unit& At(std::size_t i) {
    while (i >= start_ + unit_.size) next();
    return unit_;
  }

 private:
  void next() {
    start_ += unit_.size;
    unit_.begin = unit_.end;
    if (run_ > 0) {
      --run_;
      unit_.size = 1;
      ++unit_.end;
      return;
    }
    const auto b = static_cast<unsigned char>(units_[at_++]);
    if (b < 0x80) {
      run_ = b;
      unit_.size = 1;
      ++unit_.end;
      return;
    }
    unit_.size = ((b >> 4) & 7u) + 1;
    std::size_t taken = b & 0xFu;
    if (taken == 0) {
      for (unsigned shift = 0;; shift += 7) {
        const auto c = static_cast<unsigned char>(units_[at_++]);
        taken |= static_cast<std::size_t>(c & 0x7F) << shift;
        if (c < 0x80) break;
      }
    }
    unit_.end = unit_.begin + taken;
  }

  std::string_view units_;
  std::size_t at_ = 0;
  std::size_t run_ = 0;
  Unit unit_;
  std::size_t start_ = 0;  // of unit_ in the output
};

// One Aho-Corasick automaton of the values: a trie whose states are numbered breadth first, so that each
// state's children, sorted by byte, are consecutive (the child of edge e is state e + 1), with a failure link
// per state and the length of the longest value that ends in it.
class Automaton {
 public:
  // The values, and the other spellings of them, of kShortestMaskedValue bytes up to `longest`.
  Automaton(std::span<const std::string> values, std::span<const std::string> spellings, std::size_t longest) {
    // The trie as the values build it: each state's children in a list sorted by byte.
    struct Node {
      std::uint32_t child = 0;
      std::uint32_t sibling = 0;
      std::uint32_t end = 0;  // the length of the value it spells, or 0
      unsigned char byte = 0;
    };
    std::vector<Node> trie(1);
    const auto add = [&](const std::string& v) {
      if (v.size() < kShortestMaskedValue || v.size() > longest) return;
      std::uint32_t s = 0;
      for (const char ch : v) {
        const auto c = static_cast<unsigned char>(ch);
        std::uint32_t before = 0;
        std::uint32_t at = trie[s].child;
        for (; at != 0 && trie[at].byte < c; at = trie[at].sibling) before = at;
        if (at == 0 || trie[at].byte != c) {
          const auto added = static_cast<std::uint32_t>(trie.size());
          trie.push_back({.sibling = at, .byte = c});
          (before != 0 ? trie[before].sibling : trie[s].child) = added;
          at = added;
        }
        s = at;
      }
      trie[s].end = static_cast<std::uint32_t>(v.size());
      longest_ = std::max(longest_, v.size());
    };
    for (const std::string& v : values) add(v);
    for (const std::string& v : spellings) add(v);
    // Breadth first: `order` holds the trie's states by their new numbers.
    const std::size_t states = trie.size();
    std::vector<std::uint32_t> order{0};
    order.reserve(states);
    states_.resize(states + 1);
    bytes_.resize(states - 1);
    for (std::size_t q = 0; q < states; ++q) {
      states_[q].first = static_cast<std::uint32_t>(order.size() - 1);
      for (std::uint32_t c = trie[order[q]].child; c != 0; c = trie[c].sibling) {
        bytes_[order.size() - 1] = trie[c].byte;
        if (q == 0) root_[trie[c].byte] = static_cast<std::uint32_t>(order.size());
        order.push_back(c);
      }
    }
    states_[states].first = static_cast<std::uint32_t>(states - 1);
    // Failure links: a state's is found from its parent's, which is shallower, as is the link itself.
    std::size_t steps = 0;
    for (std::size_t q = 0; q < states; ++q) {
      for (std::uint32_t e = states_[q].first; e < states_[q + 1].first; ++e) {
        State& t = states_[e + 1];
        t.fail = q == 0 ? 0 : Step(states_[q].fail, bytes_[e], steps);
        t.longest = trie[order[e + 1]].end != 0 ? trie[order[e + 1]].end : states_[t.fail].longest;
      }
    }
  }

  bool Empty() const { return longest_ == 0; }
  std::size_t Longest() const { return longest_; }
  std::size_t Bytes() const { return states_.size() * (sizeof(State) + 1) + sizeof root_; }

  // The state after `c`; counts each move.
  [[gnu::always_inline]] std::uint32_t Step(std::uint32_t s, unsigned char c, std::size_t& steps) const {
    ++steps;
    return s == 0 ? root_[c] : stepFrom(s, c, steps);
  }
  // The length of the longest value that ends in state `s`, or 0.
  std::uint32_t LongestAt(std::uint32_t s) const { return states_[s].longest; }

 private:
  [[gnu::noinline]] std::uint32_t stepFrom(std::uint32_t s, unsigned char c, std::size_t& steps) const {
    for (;; ++steps) {
      if (s == 0) return root_[c];
      const auto begin = bytes_.begin() + states_[s].first;
      const auto end = bytes_.begin() + states_[s + 1].first;
      if (const auto it = std::lower_bound(begin, end, c); it != end && *it == c) {
        return static_cast<std::uint32_t>(it - bytes_.begin()) + 1;
      }
      s = states_[s].fail;
    }
  }

  std::size_t longest_ = 0;
  std::array<std::uint32_t, 256> root_{};
  struct State {
    std::uint32_t first = 0;    // its first edge
    std::uint32_t fail = 0;     // the state of the longest proper suffix of its text that one spells
    std::uint32_t longest = 0;  // the length of the longest value its text ends in, or 0
  };
  std::vector<State> states_;         // and one past the last, for the end of the last state's edges
  std::vector<unsigned char> bytes_;  // per edge, sorted within a state's
};

// The bytes of the text to mask, one mark each: 0 none, 1 masked, 2 masked and the first of a stretch that only
// touches the one before it (a value echoed twice in a row), so that each is masked apart.
class Marks {
 public:
  explicit Marks(std::size_t size) : size_(size) {}

  // Marks [begin, end): it joins every stretch it overlaps.
  void Mark(std::size_t begin, std::size_t end) {
    if (marks_.empty()) marks_.assign(size_, 0);
    const bool touches = begin > 0 && marks_[begin - 1] != 0 && marks_[begin] == 0;
    const bool first = touches || marks_[begin] == 2;
    if (end < size_ && marks_[end] != 0 && marks_[end - 1] == 0) marks_[end] = 2;
    std::fill(marks_.begin() + static_cast<std::ptrdiff_t>(begin), marks_.begin() + static_cast<std::ptrdiff_t>(end), 1);
    if (first) marks_[begin] = 2;
  }
  bool Empty() const { return marks_.empty(); }

  std::string Apply(std::string_view text, std::string_view mask) const {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < size_;) {
      if (marks_[i] == 0) {
        ++i;
        continue;
      }
      out.append(text.substr(copied, i - copied));
      out += mask;
      for (++i; i < size_ && marks_[i] == 1; ++i) {
      }
      copied = i;
    }
    out.append(text.substr(copied));
    return out;
  }

 private:
  std::size_t size_;
  std::string marks_;
};

// Feeds a reading's bytes through the automaton and marks the stretch of the text each value found reads:
// from the first byte of the value's first unit to the last of its last. Places that overlap are joined
// while no later one can reach them, then marked, so each byte is marked once per reading.
class Matcher {
 public:
  Matcher(const Automaton& automaton, Marks& marks, std::size_t& steps)
      : automaton_(automaton), marks_(marks), steps_(steps), begins_(std::bit_ceil(automaton.Longest())) {}

  [[gnu::always_inline]] void Feed(unsigned char c, std::size_t begin, std::size_t end) {
    begins_[fed_++ & (begins_.size() - 1)] = begin;
    state_ = automaton_.Step(state_, c, steps_);
    if (const std::size_t length = automaton_.LongestAt(state_); length != 0) {
      found(begins_[(fed_ - length) & (begins_.size() - 1)], end);
    }
  }
  // The reading's end.
  void Finish() {
    for (; head_ < pending_.size(); ++head_) marks_.Mark(pending_[head_].first, pending_[head_].second);
    pending_.clear();
    head_ = 0;
    state_ = 0;
    fed_ = 0;
  }
  std::size_t Bytes() const { return begins_.size() * sizeof(std::size_t); }

 private:
  void found(std::size_t begin, std::size_t end) {
    // A later value ends at a later byte and begins at most Longest() - 1 bytes before it.
    const std::size_t longest = automaton_.Longest();
    const std::size_t reach = fed_ + 1 >= longest ? begins_[(fed_ + 1 - longest) & (begins_.size() - 1)] : 0;
    for (; head_ < pending_.size() && pending_[head_].second <= reach; ++head_) {
      marks_.Mark(pending_[head_].first, pending_[head_].second);
    }
    if (head_ == pending_.size()) {
      pending_.clear();
      head_ = 0;
    }
    while (pending_.size() > head_ && begin < pending_.back().second) {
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
  std::vector<std::pair<std::size_t, std::size_t>> pending_;  // from head_ on, joined while a later one may reach them
  std::size_t head_ = 0;
};

// What a reading found in its output: whether it decoded an escape, and the openers the output holds.
struct Pass {
  bool decoded = false;
  unsigned openers = 0;
};

// Reads the text with `reading`, or, given `once`, its output `once` of the text (its stretches found from the
// record of its units), and feeds the output to the matcher; keeps the output in `keep` when given.
// Given `plusAsItself`, feeds it the same reading with each "+" it read as a blank read as itself: the reading
// without "+" as a blank, from the same decoding.
Pass readAndMatch(std::string_view text, const Output* once, const Reading& reading, bool in1252,
                  Matcher& matcher, MaskWork& work, std::size_t fixedBytes, Output* keep,
                  Matcher* plusAsItself = nullptr) {
  Map first(once != nullptr ? std::string_view(once->units) : std::string_view());
  const std::string_view in = once != nullptr ? std::string_view(once->bytes) : text;
  Decoder decoder(in, reading, in1252 && once == nullptr, in1252, work.steps);
  Pass pass;
  Unit u;
  if (keep != nullptr) keep->bytes.reserve(text.size());  // no reading but windows-1252's is longer than what it reads
  while (decoder.Next(u)) {
    std::size_t begin = u.begin;
    std::size_t end = u.end;
    if (once != nullptr) {
      begin = first.At(u.begin).begin;
      end = first.At(u.end - 1).end;
    }
    if (keep != nullptr) keep->Add(u);
    for (std::size_t k = 0; k < u.size; ++k) {
      pass.openers |= openerBit(u.bytes[k]);
      matcher.Feed(static_cast<unsigned char>(u.bytes[k]), begin, end);
    }
    if (plusAsItself != nullptr) {
      if (u.size == 1 && u.bytes[0] == ' ' && in[u.begin] == '+') {
        plusAsItself->Feed('+', begin, end);
      } else {
        for (std::size_t k = 0; k < u.size; ++k) plusAsItself->Feed(static_cast<unsigned char>(u.bytes[k]), begin, end);
      }
    }
  }
  pass.decoded = decoder.Decoded();
  matcher.Finish();
  if (plusAsItself != nullptr) plusAsItself->Finish();
  work.heldBytes = std::max(work.heldBytes, fixedBytes + (once != nullptr ? once->Capacity() : 0) +
                                                (keep != nullptr ? keep->Capacity() : 0));
  return pass;
}

// Whether a text names a charset HTML reads as windows-1252 (ISO-8859-1 and US-ASCII among them): a
// Content-Type's "charset" parameter, an HTML meta's "charset" (or its content's), the "encoding" of an XML
// declaration; any letter case, blanks around the "=", the label quoted or not.
bool namesWindows1252(std::string_view s) {
  static constexpr std::string_view kLabels =
      " ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1"
      " iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252 ";
  static constexpr std::string_view kNames[] = {"charset", "encoding"};
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
  for (std::size_t at = 0; at < s.size(); ++at) {
    const char c = static_cast<char>(s[at] | 0x20);
    if (c != 'c' && c != 'e') continue;
    const std::string_view name = kNames[c == 'c' ? 0 : 1];
    if (s.size() - at < name.size() || !EqualFoldASCII(s.substr(at, name.size()), name)) continue;
    std::size_t i = at + name.size();
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i == s.size() || s[i] != '=') continue;
    for (++i; i < s.size() && (isBlank(s[i]) || s[i] == '"' || s[i] == '\''); ++i) {
    }
    std::size_t end = i;
    while (end < s.size() && end - i <= 16 && (isAsciiAlnum(s[end]) || s[end] == '-' || s[end] == '_' ||
                                                 s[end] == ':' || s[end] == '.')) {
      ++end;
    }
    const std::string label = " " + ToLowerASCII(s.substr(i, end - i)) + " ";
    if (end > i && kLabels.find(label) != std::string_view::npos) return true;
  }
  return false;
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

// The values as a server that read them otherwise may echo them: a value's line breaks as XML and HTML fold them
// (each CR LF and lone CR a LF) and each LF as CR LF; a value whose bytes are no UTF-8 in windows-1252 and,
// where it differs, in ISO-8859-1.
std::vector<std::string> otherSpellings(std::span<const std::string> values) {
  std::vector<std::string> out;
  const auto add = [&](const std::string& spelling, const std::string& value) {
    if (spelling != value) out.push_back(spelling);
  };
  for (const std::string& v : values) {
    if (v.size() < kShortestMaskedValue) continue;
    if (v.find_first_of("\r\n") != std::string::npos) {
      std::string lf;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') continue;
        lf += v[i] == '\r' ? '\n' : v[i];
      }
      std::string crlf;
      for (const char c : lf) crlf += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
      add(lf, v);
      add(crlf, v);
    }
    if (!isUtf8(v)) {
      std::string cp1252;
      std::string latin1;
      for (const char c : v) {
        const auto b = static_cast<unsigned char>(c);
        AppendRune(cp1252, b < 0x80 ? b : windows1252(b));
        AppendRune(latin1, b);
      }
      add(cp1252, v);
      if (latin1 != cp1252) add(latin1, v);
    }
  }
  return out;
}

}  // namespace

std::string MaskKnownValues(std::string_view text, std::span<const std::string> values, std::string_view mask,
                            std::string_view contentType, MaskWork* work) {
  MaskWork own;
  MaskWork& cost = work != nullptr ? *work : own;
  // A byte of the text reads as at most four bytes: a longer value cannot be found.
  const std::vector<std::string> spellings = otherSpellings(values);
  const Automaton automaton(values, spellings, 4 * text.size());
  if (automaton.Empty()) return std::string(text);
  unsigned present = 0;
  std::size_t high = 0;
  for (const char c : text) {
    present |= openerBit(c);
    high += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
  }
  Marks marks(text.size());
  Matcher matcher(automaton, marks, cost.steps);
  Matcher plusAsItself(automaton, marks, cost.steps);
  const std::size_t fixedBytes = automaton.Bytes() + matcher.Bytes() + text.size() / 4;
  // Windows-1252 where the reply declares it, or where its bytes, or those of its percent-escapes, may be
  // no UTF-8 (its charset unknown).
  const bool read1252 = (high != 0 || (present & kPercent) != 0) &&
                        (namesWindows1252(contentType) || (high != 0 && !isUtf8(text)) || escapesHighByte(text) ||
                         namesWindows1252(text));
  for (const bool in1252 : {false, true}) {
    if (in1252 && !read1252) break;
    if (!in1252 || high != 0) readAndMatch(text, nullptr, Reading{}, in1252, matcher, cost, fixedBytes, nullptr);
    std::array<Pass, std::size(kReadings)> once;
    std::array<std::pair<Reading, Reading>, std::size(kReadings)> readTwice;  // as the text and its output hold them
    std::size_t twiceRead = 0;
    bool fused = false;  // the reading was made with the one before it
    for (std::size_t i = 0; i < std::size(kReadings); ++i) {
      const Reading& reading = kReadings[i];
      // A reading of what the text holds: one that reads it as another does is read once.
      const Reading within = reading.Within(present);
      if (std::exchange(fused, false)) {
        once[i] = once[i - 1];
        continue;
      }
      if (within == Reading{}) continue;
      std::size_t same = 0;
      while (same < i && !(kReadings[same].Within(present) == within)) ++same;
      // Without bytes from 0x80 a reading without percent-escapes reads in windows-1252 as in UTF-8.
      if (in1252 && high == 0 && !within.percent) continue;
      // Read again what decoded into an opener of the reading.
      const bool twice = kReadTwice[i];
      // A reading with "+" as a blank and the next, the same without it, are made from one decoding.
      Reading withoutPlus = within;
      withoutPlus.plus = false;
      fused = same == i && within.plus && i + 1 < std::size(kReadings) &&
              kReadings[i + 1].Within(present) == withoutPlus;
      Output output;
      once[i] = same < i ? once[same]
                         : readAndMatch(text, nullptr, within, in1252, matcher, cost, fixedBytes,
                                        twice ? &output : nullptr, fused ? &plusAsItself : nullptr);
      if (!twice || !once[i].decoded || (once[i].openers & reading.Openers()) == 0) continue;
      const std::pair pair{within, reading.Within(once[i].openers)};
      if (std::find(readTwice.begin(), readTwice.begin() + static_cast<std::ptrdiff_t>(twiceRead), pair) !=
          readTwice.begin() + static_cast<std::ptrdiff_t>(twiceRead)) {
        continue;
      }
      readTwice[twiceRead++] = pair;
      if (output.bytes.empty()) {
        Decoder decoder(text, within, in1252, in1252, cost.steps);
        for (Unit u; decoder.Next(u);) output.Add(u);
      }
      readAndMatch(text, &output, reading, in1252, matcher, cost, fixedBytes, nullptr);
    }
  }
  if (marks.Empty()) return std::string(text);
  return marks.Apply(text, mask);
}

}  // namespace text
