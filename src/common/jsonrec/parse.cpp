// Reading JSON bytes into a Json value, with its syntax checks and error texts.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/first_value.hpp"
#include "common/jsonrec/utf8_numbers.hpp"
#include "common/text/hex_digits.hpp"

namespace jsonrec {
namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A byte in single quotes for syntax errors: the byte is taken as a code point (so 0xE9 is 'é'),
// with backslash escapes for quotes, the backslash and control characters.
std::string quoteChar(unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  std::string s = "'";
  switch (c) {
    case '\a': s += "\\a"; break;
    case '\b': s += "\\b"; break;
    case '\f': s += "\\f"; break;
    case '\n': s += "\\n"; break;
    case '\r': s += "\\r"; break;
    case '\t': s += "\\t"; break;
    case '\v': s += "\\v"; break;
    case '\\': s += "\\\\"; break;
    default:
      if (c < 0x20 || c == 0x7F) {
        s += "\\x";
        s.push_back(kHex[c >> 4]);
        s.push_back(kHex[c & 0xF]);
      } else if (c < 0x7F || (c > 0xA0 && c != 0xAD)) {
        detail::AppendRune(s, c);
      } else {
        s += "\\u00";
        s.push_back(kHex[c >> 4]);
        s.push_back(kHex[c & 0xF]);
      }
  }
  return s + "'";
}

// Out-of-range literal: infinite when its magnitude is large, zero when it is tiny.
double outOfRange(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  std::int64_t magnitude = 0;
  bool seenNonZero = false, afterPoint = false;
  std::size_t i = negative ? 1 : 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      afterPoint = true;
    } else if (!seenNonZero && text[i] == '0') {
      if (afterPoint) --magnitude;
    } else {
      if (!afterPoint) ++magnitude;
      seenNonZero = true;
    }
  }
  if (i < text.size()) {
    std::int64_t exp = 0;
    std::string_view e = text.substr(i + 1);
    if (!e.empty() && e[0] == '+') e.remove_prefix(1);
    // Bounded far beyond any text's count of digits, and so that the sum cannot overflow.
    constexpr std::int64_t kBound = std::int64_t{1} << 60;
    auto res = std::from_chars(e.data(), e.data() + e.size(), exp);
    if (res.ec == std::errc::result_out_of_range) exp = e[0] == '-' ? -kBound : kBound;
    magnitude += std::clamp(exp, -kBound, kBound);
  }
  double v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -v : v;
}

// The syntax error at `pos` of `in`, whose byte there is `c`.
template <class Kind = SyntaxError>
errs::Error syntaxError(std::string_view in, std::size_t pos, unsigned char c, std::string_view context) {
  std::string text = "invalid character " + quoteChar(c) + " " + std::string(context);
  return errs::Make<Kind>(std::move(text), pos < in.size() ? pos + 1 : in.size());
}

errs::Error endError(std::string_view in) { return errs::Make<SyntaxError>("unexpected end of JSON input", in.size()); }

// The members of the objects being built, innermost last, with keys that can still move.
using Members = std::vector<std::pair<std::string, Json>>;

// A member's key hash and its place in the object.
struct KeyAt {
  std::size_t hash;
  std::size_t index;
  bool operator<(const KeyAt& other) const { return hash != other.hash ? hash < other.hash : index < other.index; }
};

// Marks in `dropped` each member whose key an earlier member of the `count` at `m` has, and moves the last
// value of each repeated key to its first member; false when no key repeats. Few members are compared
// pairwise; more are found by sorting their (hash, place) pairs, a contiguous array, and comparing key texts
// only inside a run of one hash, itself sorted by key then place: n log n in the keys whatever they are.
bool markRepeatedKeys(Members::value_type* m, std::size_t count, std::vector<KeyAt>& keys, std::vector<bool>& dropped) {
  constexpr std::size_t kFewKeys = 16;
  if (count <= kFewKeys) {
    bool any = false;
    for (std::size_t a = 0; a < count; ++a) {
      if (any && dropped[a]) continue;
      std::size_t last = a;
      for (std::size_t b = a + 1; b < count; ++b) {
        if ((any && dropped[b]) || m[b].first != m[a].first) continue;
        if (!any) dropped.assign(count, false);
        any = true;
        dropped[b] = true;
        last = b;
      }
      if (last != a) m[a].second = std::move(m[last].second);
    }
    return any;
  }
  keys.resize(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = {std::hash<std::string_view>{}(m[i].first), i};
  std::sort(keys.begin(), keys.end());
  bool any = false;
  for (std::size_t i = 0; i < count;) {
    std::size_t end = i + 1;
    while (end < count && keys[end].hash == keys[i].hash) ++end;
    if (end - i > 1) {
      // One hash: the run's members by key, equal keys in their order; each group's first takes its last value.
      std::sort(keys.begin() + static_cast<std::ptrdiff_t>(i), keys.begin() + static_cast<std::ptrdiff_t>(end),
                [m](const KeyAt& a, const KeyAt& b) {
                  const int c = m[a.index].first.compare(m[b.index].first);
                  return c != 0 ? c < 0 : a.index < b.index;
                });
      for (std::size_t g = i; g < end;) {
        std::size_t groupEnd = g + 1;
        while (groupEnd < end && m[keys[groupEnd].index].first == m[keys[g].index].first) ++groupEnd;
        if (groupEnd - g > 1) {
          if (!any) dropped.assign(count, false);
          any = true;
          for (std::size_t k = g + 1; k < groupEnd; ++k) dropped[keys[k].index] = true;
          m[keys[g].index].second = std::move(m[keys[groupEnd - 1].index].second);
        }
        g = groupEnd;
      }
    }
    i = end;
  }
  return any;
}

// The object of the members from `from` on, which it takes out of `members`: a key that stands twice keeps its
// first place and its last value. It costs n log n in the keys (a search of the object on each insertion
// cost n squared).
Json takeObject(Members& members, std::size_t from, std::vector<KeyAt>& keys) {
  Json object = Json::object();
  auto& into = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  Members::value_type* const m = members.data() + from;
  const std::size_t count = members.size() - from;
  into.reserve(count);
  std::vector<bool> dropped;
  const bool repeated = markRepeatedKeys(m, count, keys, dropped);
  for (std::size_t i = 0; i < count; ++i) {
    if (!repeated || !dropped[i]) into.emplace_back(std::move(m[i].first), std::move(m[i].second));
  }
  members.resize(from);
  return object;
}

class Parser {
 public:
  Parser(std::string_view in, std::size_t maxDepth, std::size_t pos = 0) : in_(in), maxDepth_(maxDepth), pos_(pos) {}
  /// Every number read as a 64-bit float (see ParseFreeForm).
  Parser& FloatNumbers() {
    floats_ = true;
    return *this;
  }

  errs::Result<Json> Run() { return run<true>(nullptr); }

  /// Checks the syntax as Run does without building the value: the members of a top-level object and
  /// whether any object repeats a key go to `scanned`.
  errs::Result<> Check(Scanned& scanned) {
    auto checked = run<false>(&scanned);
    if (!checked) return std::unexpected(checked.error());
    return {};
  }

  /// Checks one value from the read position as Check does, and stops after it; whether an object in it
  /// repeats a key goes to `duplicateKeys`, the texts of its items, when it is a list, to `items`.
  errs::Result<> CheckOne(bool& duplicateKeys, std::vector<std::string_view>* items = nullptr) {
    one_ = true;
    items_ = items;
    Scanned scanned;
    auto checked = run<false>(&scanned);
    if (!checked) return std::unexpected(checked.error());
    if (scanned.DuplicateKeys) duplicateKeys = true;
    return {};
  }

  std::size_t pos() const { return pos_; }
  const std::optional<errs::Error>& error() const { return err_; }
  bool readString(std::string& out) { return scanString(&out); }
  bool readScalar(Json& out) {
    if (at() == '-' || isDigit(at())) return scanNumber(out);
    return scanLiteral(out);
  }

 private:
  template <bool kBuild>
  errs::Result<Json> run(Scanned* scanned) {
    enum class Expect { kValue, kValueOrClose, kKeyOrClose, kKey, kColon, kObjectNext, kArrayNext, kEnd };
    struct Frame {
      Json value;
      std::string key;
      bool array = false;
      std::size_t keysFrom = 0;  // the frame's first entry in `keys`, or in `members` when building
    };
    std::vector<Frame> stack;
    // The members of each open object (building only).
    Members members;
    std::vector<KeyAt> keyHashes;
    // The keys read so far in each open object (checking only).
    detail::KeyHashes keys;
    std::size_t memberStart = 0;
    Json root;
    Expect expect = Expect::kValue;
    auto complete = [&](Json&& v) {
      if (stack.empty()) {
        if constexpr (kBuild) root = std::move(v);
        expect = Expect::kEnd;
      } else if (stack.back().array) {
        if constexpr (kBuild) {
          stack.back().value.push_back(std::move(v));
        } else if (items_ != nullptr && stack.size() == 1) {
          items_->push_back(in_.substr(memberStart, pos_ - memberStart));
        }
        expect = Expect::kArrayNext;
      } else {
        Frame& f = stack.back();
        if constexpr (kBuild) {
          members.emplace_back(std::move(f.key), std::move(v));
        } else if (stack.size() == 1 && !one_) {
          scanned->Members.push_back({std::move(f.key), in_.substr(memberStart, pos_ - memberStart)});
        }
        expect = Expect::kObjectNext;
      }
    };
    auto close = [&] {
      ++pos_;
      Json v;
      if constexpr (kBuild) {
        v = stack.back().array ? std::move(stack.back().value) : takeObject(members, stack.back().keysFrom, keyHashes);
      } else {
        keys.Close(stack.back().keysFrom, scanned->DuplicateKeys);
      }
      stack.pop_back();
      complete(std::move(v));
    };
    while (true) {
      if (one_ && expect == Expect::kEnd) return root;
      while (pos_ < in_.size() && isSpace(at())) ++pos_;
      if (pos_ == in_.size()) {
        if (expect == Expect::kEnd) return root;
        return failEnd();
      }
      unsigned char c = at();
      switch (expect) {
        case Expect::kValueOrClose:
          if (c == ']') {
            close();
            break;
          }
          [[fallthrough]];
        case Expect::kValue: {
          if (stack.size() == 1) memberStart = pos_;
          if (c == '{' || c == '[') {
            if (stack.size() >= maxDepth_) return fail<DepthError>(c, "exceeded max depth");
            ++pos_;
            Frame f;
            f.array = c == '[';
            if constexpr (kBuild) {
              if (f.array) f.value = Json::array();
              f.keysFrom = members.size();
            } else {
              f.keysFrom = keys.hashes.size();
              if (stack.empty() && c == '{') scanned->Object = true;
            }
            stack.push_back(std::move(f));
            expect = c == '{' ? Expect::kKeyOrClose : Expect::kValueOrClose;
            break;
          }
          Json v;
          if (c == '"') {
            if constexpr (kBuild) {
              std::string s;
              if (!scanString(&s)) return std::unexpected(*err_);
              v = std::move(s);
            } else {
              if (!scanString(nullptr)) return std::unexpected(*err_);
            }
          } else if (c == '-' || isDigit(c)) {
            if (!scanNumber(v)) return std::unexpected(*err_);
          } else if (c == 't' || c == 'f' || c == 'n') {
            if (!scanLiteral(v)) return std::unexpected(*err_);
          } else {
            return fail(c, "looking for beginning of value");
          }
          complete(std::move(v));
          break;
        }
        case Expect::kKeyOrClose:
          if (c == '}') {
            close();
            break;
          }
          [[fallthrough]];
        case Expect::kKey:
          if (c != '"') return fail(c, "looking for beginning of object key string");
          if (!scanString(&stack.back().key)) return std::unexpected(*err_);
          if constexpr (!kBuild) {
            keys.Add(stack.back().keysFrom, std::hash<std::string_view>{}(stack.back().key), scanned->DuplicateKeys);
          }
          expect = Expect::kColon;
          break;
        case Expect::kColon:
          if (c != ':') return fail(c, "after object key");
          ++pos_;
          expect = Expect::kValue;
          break;
        case Expect::kObjectNext:
          if (c == '}') {
            close();
          } else if (c == ',') {
            ++pos_;
            expect = Expect::kKey;
          } else {
            return fail(c, "after object key:value pair");
          }
          break;
        case Expect::kArrayNext:
          if (c == ']') {
            close();
          } else if (c == ',') {
            ++pos_;
            expect = Expect::kValue;
          } else {
            return fail(c, "after array element");
          }
          break;
        case Expect::kEnd:
          return fail(c, "after top-level value");
      }
    }
  }

  // The byte at the read position; past the end a blank, so the end ends a number or a word.
  unsigned char at() const { return pos_ < in_.size() ? static_cast<unsigned char>(in_[pos_]) : ' '; }

  template <class Kind = SyntaxError>
  std::unexpected<errs::Error> fail(unsigned char c, std::string_view context) {
    err_ = syntaxError<Kind>(in_, pos_, c, context);
    return std::unexpected(*err_);
  }
  std::unexpected<errs::Error> failEnd() {
    err_ = endError(in_);
    return std::unexpected(*err_);
  }

  // Four hex digits at the read position, or -1 (nothing consumed).
  int peekHex4() const { return static_cast<int>(text::HexNumber(in_.substr(pos_), 4)); }

  // Reads a string literal into `out` (only checks it when null).
  bool scanString(std::string* out) {
    if (out != nullptr) out->clear();
    ++pos_;
    while (true) {
      // A run of printable ASCII without quote or backslash is copied as it is, in one piece.
      std::size_t end = pos_;
      // Eight bytes at a time while none is a control byte, a quote, a backslash or from 0x80 up.
      while (end + 8 <= in_.size()) {
        std::uint64_t w;
        std::memcpy(&w, in_.data() + end, sizeof w);
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
        if ((w & kHigh) != 0) break;
        // With every byte below 0x80, a subtraction sets a byte's high bit only where that byte is below
        // the subtrahend (0x20), or zero after the XOR (a quote, a backslash).
        const std::uint64_t special =
            ((w - kOnes * 0x20) | ((w ^ (kOnes * '"')) - kOnes) | ((w ^ (kOnes * '\\')) - kOnes)) & kHigh;
        if (special != 0) break;
        end += 8;
      }
      while (end < in_.size()) {
        const auto b = static_cast<unsigned char>(in_[end]);
        if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
        ++end;
      }
      if (end > pos_) {
        if (out != nullptr) out->append(in_.data() + pos_, end - pos_);
        pos_ = end;
      }
      if (pos_ >= in_.size()) return (failEnd(), false);
      unsigned char c = at();
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return (fail(c, "in string literal"), false);
      if (c >= 0x80) {
        detail::Rune r = detail::DecodeRune(in_.substr(pos_));
        if (out == nullptr) {
        } else if (r.value < 0) {
          *out += "\xEF\xBF\xBD";
        } else {
          out->append(in_.substr(pos_, r.size));
        }
        pos_ += r.size;
        continue;
      }
      ++pos_;
      if (c != '\\') {
        if (out != nullptr) out->push_back(static_cast<char>(c));
        continue;
      }
      unsigned char e = at();
      std::string scratch;
      std::string& put = out != nullptr ? *out : scratch;
      switch (e) {
        case '"': case '\\': case '/': put.push_back(static_cast<char>(e)); break;
        case 'b': put.push_back('\b'); break;
        case 'f': put.push_back('\f'); break;
        case 'n': put.push_back('\n'); break;
        case 'r': put.push_back('\r'); break;
        case 't': put.push_back('\t'); break;
        case 'u': {
          ++pos_;
          for (std::size_t i = 0; i < 4; ++i) {
            if (pos_ + i < in_.size() && text::HexDigit(in_[pos_ + i]) >= 0) continue;
            pos_ += i;
            return (fail(at(), "in \\u hexadecimal character escape"), false);
          }
          int r = peekHex4();
          pos_ += 4;
          if (r >= 0xD800 && r < 0xE000) {
            int low = -1;
            if (r < 0xDC00 && in_.substr(pos_, 2) == "\\u") {
              pos_ += 2;
              low = peekHex4();
              pos_ -= 2;
            }
            if (low >= 0xDC00 && low < 0xE000) {
              r = 0x10000 + ((r - 0xD800) << 10) + (low - 0xDC00);
              pos_ += 6;
            } else {
              r = 0xFFFD;
            }
          }
          detail::AppendRune(put, r);
          continue;
        }
        default:
          return (fail(e, "in string escape code"), false);
      }
      ++pos_;
    }
  }

  bool scanNumber(Json& out) {
    std::size_t start = pos_;
    bool integer = true;
    if (at() == '-') {
      ++pos_;
      if (!isDigit(at())) return (fail(at(), "in numeric literal"), false);
    }
    if (at() == '0') {
      ++pos_;
    } else {
      while (isDigit(at())) ++pos_;
    }
    if (at() == '.') {
      ++pos_;
      integer = false;
      if (!isDigit(at())) return (fail(at(), "after decimal point in numeric literal"), false);
      while (isDigit(at())) ++pos_;
    }
    if (at() == 'e' || at() == 'E') {
      ++pos_;
      integer = false;
      if (at() == '+' || at() == '-') ++pos_;
      if (!isDigit(at())) return (fail(at(), "in exponent of numeric literal"), false);
      while (isDigit(at())) ++pos_;
    }
    std::string_view text = in_.substr(start, pos_ - start);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (integer && !floats_) {
      if (text[0] == '-') {
        std::int64_t i = 0;
        if (std::from_chars(first, last, i).ec == std::errc{}) return (out = i, true);
      } else {
        std::uint64_t u = 0;
        if (std::from_chars(first, last, u).ec == std::errc{}) return (out = u, true);
      }
    }
    double d = 0;
    if (std::from_chars(first, last, d).ec == std::errc::result_out_of_range) d = outOfRange(text);
    out = d;
    return true;
  }

  bool scanLiteral(Json& out) {
    unsigned char c = at();
    std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
    ++pos_;
    for (std::size_t i = 1; i < word.size(); ++i) {
      if (at() != static_cast<unsigned char>(word[i])) {
        std::string context = "in literal " + std::string(word) + " (expecting '" + word[i] + "')";
        return (fail(at(), context), false);
      }
      ++pos_;
    }
    if (c == 'n') {
      out = nullptr;
    } else {
      out = c == 't';
    }
    return true;
  }

  std::string_view in_;
  std::size_t maxDepth_;
  std::size_t pos_ = 0;
  bool floats_ = false;
  bool one_ = false;  // one value from the read position, its members not kept
  std::vector<std::string_view>* items_ = nullptr;  // the items of a list read as one value
  std::optional<errs::Error> err_;
};

}  // namespace

std::optional<std::string_view> PlainString(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  const std::string_view inner = text.substr(1, text.size() - 2);
  // One pass without branches: a control byte, one from 0x80 up, a backslash or a quote.
  unsigned special = 0;
  for (const char ch : inner) {
    const auto b = static_cast<unsigned char>(ch);
    special |= static_cast<unsigned>(static_cast<unsigned char>(b - 0x20) >= 0x60) | static_cast<unsigned>(b == '\\') |
               static_cast<unsigned>(b == '"');
  }
  if (special != 0) return std::nullopt;
  return inner;
}

errs::Result<Json> Parse(std::string_view bytes, std::size_t maxDepth) {
  try {
    return Parser(bytes, maxDepth).Run();
  } catch (const std::exception& e) {
    return errs::Fail(std::string("json: ") + e.what());
  }
}

errs::Result<Json> ParseFreeForm(std::string_view bytes, std::size_t maxDepth) {
  try {
    return Parser(bytes, maxDepth).FloatNumbers().Run();
  } catch (const std::exception& e) {
    return errs::Fail(std::string("json: ") + e.what());
  }
}

errs::Result<Scanned> Scan(std::string_view bytes, std::size_t maxDepth) {
  try {
    Scanned scanned;
    if (auto checked = Parser(bytes, maxDepth).Check(scanned); !checked) return std::unexpected(checked.error());
    return scanned;
  } catch (const std::exception& e) {
    return errs::Fail(std::string("json: ") + e.what());
  }
}

std::vector<std::string_view> ItemTexts(std::string_view list) {
  std::vector<std::string_view> items;
  detail::Cursor c{list};
  if (c.Peek() == '[') detail::ItemTextsAt(c, items);
  return items;
}

namespace {

// Writes the value at the cursor as DumpSorted writes its parsed value, one level at a time; false when it
// nests deeper than the writer recurses (the caller dumps the parsed value instead).
class SortedTextWriter {
 public:
  SortedTextWriter(std::string& out, std::optional<std::string_view> unit) : out_(out), unit_(unit) {}

  bool Value(detail::Cursor& c, std::size_t depth) {
    if (depth > kMaxDepth) return false;
    const unsigned char first = c.Peek();
    if (first == '"') {
      string(c);
    } else if (first == '{') {
      return object(c, depth);
    } else if (first == '[') {
      return array(c, depth);
    } else if (first == 't' || first == 'f' || first == 'n') {
      const std::size_t size = first == 'f' ? 5 : 4;
      out_.append(c.in.substr(c.pos, size));
      c.pos += size;
    } else {
      Json number;
      detail::ReadScalar(c, number);
      if (number.is_number_unsigned()) {
        detail::AppendUnsigned(out_, number.get<std::uint64_t>());
      } else if (number.is_number_integer()) {
        detail::AppendInteger(out_, number.get<std::int64_t>());
      } else {
        out_ += detail::FormatFloat(number.get<double>());
      }
    }
    return true;
  }

 private:
  static constexpr std::size_t kMaxDepth = 64;

  void newline(std::size_t level) {
    if (unit_) detail::AppendLineBreak(out_, *unit_, level);
  }

  // A literal of printable ASCII that needs no escape is written as it stands; any other is decoded and
  // written again.
  void string(detail::Cursor& c) {
    std::size_t end = c.pos + 1;
    for (;; ++end) {
      const auto b = static_cast<unsigned char>(c.in[end]);
      if (b == '"') {
        ++end;
        out_.append(c.in.substr(c.pos, end - c.pos));
        c.pos = end;
        return;
      }
      if (b < 0x20 || b >= 0x80 || b == '\\' || b == '<' || b == '>' || b == '&') break;
    }
    detail::ReadString(c, scratch_);
    detail::AppendString(out_, scratch_);
  }

  bool array(detail::Cursor& c, std::size_t depth) {
    if (!c.Open(']')) {
      out_ += "[]";
      return true;
    }
    out_.push_back('[');
    bool first = true;
    do {
      if (!first) out_.push_back(',');
      first = false;
      newline(depth + 1);
      if (!Value(c, depth + 1)) return false;
    } while (c.Next());
    newline(depth);
    out_.push_back(']');
    return true;
  }

  bool object(detail::Cursor& c, std::size_t depth) {
    if (!c.Open('}')) {
      out_ += "{}";
      return true;
    }
    // The members of every object being written, innermost last: this one's are [base, end).
    const std::size_t base = members_.size();
    do {
      Member& m = members_.emplace_back();
      detail::ReadKey(c, m.key);
      c.Peek();
      m.value = c.pos;
      detail::SkipValue(c);
    } while (c.Next());
    const std::size_t end = members_.size();
    const std::size_t after = c.pos;
    // A key that stands twice keeps its last value, as the parsed value does: equal keys stay in their order.
    std::sort(members_.begin() + static_cast<std::ptrdiff_t>(base), members_.end(), [](const Member& a, const Member& b) {
      const int order = a.key.compare(b.key);
      return order != 0 ? order < 0 : a.value < b.value;
    });
    out_.push_back('{');
    bool first = true;
    for (std::size_t i = base; i < end; ++i) {
      if (i + 1 < end && members_[i + 1].key == members_[i].key) continue;
      if (!first) out_.push_back(',');
      first = false;
      newline(depth + 1);
      detail::AppendString(out_, members_[i].key);
      out_ += unit_ ? ": " : ":";
      c.pos = members_[i].value;
      if (!Value(c, depth + 1)) return false;
    }
    members_.resize(base);
    c.pos = after;
    newline(depth);
    out_.push_back('}');
    return true;
  }

  struct Member {
    std::string key;
    std::size_t value;  // where the value starts
  };
  std::vector<Member> members_;
  std::string& out_;
  std::optional<std::string_view> unit_;
  std::string scratch_;
};

}  // namespace

std::string DumpSortedText(std::string_view bytes, int indent) {
  std::string out;
  const std::string unit(indent < 0 ? 0 : static_cast<std::size_t>(indent), ' ');
  detail::Cursor c{bytes};
  SortedTextWriter writer(out, indent < 0 ? std::nullopt : std::optional<std::string_view>(unit));
  if (writer.Value(c, 0)) return out;
  auto parsed = Parse(bytes);
  return parsed ? DumpSorted(*parsed, indent) : std::string();
}

namespace detail {

[[gnu::noinline]] unsigned char Cursor::CheckedPeek() {
  if (checks->error) return 0;
  while (pos < in.size() && isSpace(static_cast<unsigned char>(in[pos]))) ++pos;
  if (pos == in.size()) {
    checks->error = endError(in);
    return 0;
  }
  return static_cast<unsigned char>(in[pos]);
}

[[gnu::noinline]] bool Cursor::CheckedOpen(unsigned char close) {
  if (checks->error) return false;
  if (checks->frames.size() >= checks->maxDepth) {
    checks->error = syntaxError<DepthError>(in, pos, static_cast<unsigned char>(in[pos]), "exceeded max depth");
    return false;
  }
  ++pos;
  checks->frames.push_back(close == '}' ? checks->keys.hashes.size() : Checks::kList);
  if (CheckedPeek() != close) return !checks->error;
  ++pos;
  checks->Close();
  return false;
}

[[gnu::noinline]] bool Cursor::CheckedNext() {
  const unsigned char c = CheckedPeek();
  if (checks->error) return false;
  if (c == ',') {
    ++pos;
    return true;
  }
  const bool list = checks->frames.back() == Checks::kList;
  if (c == (list ? ']' : '}')) {
    ++pos;
    checks->Close();
    return false;
  }
  checks->error = syntaxError(in, pos, c, list ? "after array element" : "after object key:value pair");
  return false;
}

[[gnu::noinline]] bool Cursor::CheckedLiteral(unsigned char first) {
  if (checks->error) return false;
  Parser p(in, 0, pos);
  Json value;
  if (!p.readScalar(value)) {
    checks->error = p.error();
    return false;
  }
  pos = p.pos();
  return first == 't';
}

namespace {

[[gnu::noinline]] void checkedReadString(Cursor& c, std::string& out) {
  if (c.checks->error) {
    out.clear();
    return;
  }
  Parser p(c.in, 0, c.pos);
  if (!p.readString(out)) c.checks->error = p.error();
  c.pos = p.pos();
}

[[gnu::noinline]] void checkedReadKey(Cursor& c, std::string& out) {
  Checks& checks = *c.checks;
  const unsigned char first = c.Peek();
  if (!checks.error && first != '"') checks.error = syntaxError(c.in, c.pos, first, "looking for beginning of object key string");
  if (checks.error) {
    out.clear();
    return;
  }
  // A key of plain bytes is taken as it stands.
  std::size_t end = c.pos + 1;
  while (end < c.in.size()) {
    const auto b = static_cast<unsigned char>(c.in[end]);
    if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
    ++end;
  }
  if (end < c.in.size() && c.in[end] == '"') {
    out.assign(c.in.data() + c.pos + 1, end - c.pos - 1);
    c.pos = end + 1;
  } else {
    checkedReadString(c, out);
    if (checks.error) return;
  }
  checks.keys.Add(checks.frames.back(), std::hash<std::string_view>{}(out), checks.duplicateKeys);
  const unsigned char colon = c.Peek();
  if (checks.error) return;
  if (colon != ':') {
    checks.error = syntaxError(c.in, c.pos, colon, "after object key");
    return;
  }
  ++c.pos;
}

[[gnu::noinline]] void checkedReadScalar(Cursor& c, Json& out) {
  if (c.checks->error) {
    out = nullptr;
    return;
  }
  Parser p(c.in, 0, c.pos);
  if (!p.readScalar(out)) c.checks->error = p.error();
  c.pos = p.pos();
}

[[gnu::noinline]] std::string_view checkedSkip(Cursor& c, std::vector<std::string_view>* items = nullptr) {
  Checks& checks = *c.checks;
  c.Peek();
  if (checks.error) return {};
  const std::size_t start = c.pos;
  Parser p(c.in, checks.maxDepth - checks.frames.size(), c.pos);
  if (auto checked = p.CheckOne(checks.duplicateKeys, items); !checked) {
    checks.error = checked.error();
    return {};
  }
  c.pos = p.pos();
  return c.in.substr(start, c.pos - start);
}

}  // namespace

void ReadString(Cursor& c, std::string& out) {
  if (c.checks != nullptr) return checkedReadString(c, out);
  Parser p(c.in, 0, c.pos);
  p.readString(out);
  c.pos = p.pos();
}

void ReadKey(Cursor& c, std::string& out) {
  if (c.checks != nullptr) return checkedReadKey(c, out);
  c.Peek();
  ReadString(c, out);
  c.Peek();
  ++c.pos;  // the colon
}

void ReadScalar(Cursor& c, Json& out) {
  if (c.checks != nullptr) return checkedReadScalar(c, out);
  Parser p(c.in, 0, c.pos);
  p.readScalar(out);
  c.pos = p.pos();
}

void ItemTextsAt(Cursor& c, std::vector<std::string_view>& items) {
  if (c.checks != nullptr) {
    checkedSkip(c, &items);
    return;
  }
  if (!c.Open(']')) return;
  do {
    items.push_back(SkipValue(c));
  } while (c.Next());
}

std::string_view SkipValue(Cursor& c) {
  if (c.checks != nullptr) return checkedSkip(c);
  c.Peek();
  const std::size_t start = c.pos;
  const std::string_view in = c.in;
  std::size_t pos = c.pos;
  std::size_t depth = 0;
  do {
    const auto b = static_cast<unsigned char>(in[pos]);
    if (b == '"') {
      for (++pos; in[pos] != '"'; ++pos) {
        if (in[pos] == '\\') ++pos;
      }
      ++pos;
    } else if (b == '{' || b == '[') {
      ++depth;
      ++pos;
    } else if (b == '}' || b == ']') {
      --depth;
      ++pos;
    } else if (b == ',' || b == ':' || isSpace(b)) {
      ++pos;
    } else {
      while (pos < in.size() && in[pos] != ',' && in[pos] != ']' && in[pos] != '}' &&
             !isSpace(static_cast<unsigned char>(in[pos]))) {
        ++pos;
      }
    }
  } while (depth > 0);
  c.pos = pos;
  return in.substr(start, pos - start);
}

Json ReadValue(Cursor& c) {
  auto parsed = Parse(SkipValue(c));
  return parsed ? std::move(*parsed) : Json();
}

}  // namespace detail

errs::Result<CheckedRead> ReadChecked(std::string_view bytes,
                                      const std::function<bool(std::string_view, detail::Cursor&)>& member) {
  try {
    detail::Checks checks;
    detail::Cursor c{bytes, 0, &checks};
    CheckedRead read;
    bool stopped = false;
    if (c.Peek() == '{') {
      read.Object = true;
      if (c.Open('}')) {
        std::string key;
        do {
          detail::ReadKey(c, key);
          if (checks.error) break;
          if (!member(key, c)) {
            stopped = true;
            break;
          }
        } while (c.Next());
      }
    } else {
      detail::SkipValue(c);
    }
    if (stopped) {
      // Checked apart, from the start: the reader left the cursor inside the value.
      auto scanned = Scan(bytes);
      if (!scanned) return std::unexpected(scanned.error());
      read.DuplicateKeys = scanned->DuplicateKeys;
      read.Stopped = true;
      return read;
    }
    while (!checks.error && c.pos < bytes.size() && isSpace(static_cast<unsigned char>(bytes[c.pos]))) ++c.pos;
    if (!checks.error && c.pos < bytes.size()) {
      checks.error = syntaxError(bytes, c.pos, static_cast<unsigned char>(bytes[c.pos]), "after top-level value");
    }
    if (checks.error) return std::unexpected(*checks.error);
    read.DuplicateKeys = checks.duplicateKeys;
    return read;
  } catch (const std::exception& e) {
    return errs::Fail(std::string("json: ") + e.what());
  }
}

namespace {

bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t FirstValueLength(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlankByte(s[i])) ++i;
  if (i == s.size()) return i;
  char c = s[i];
  if (c == '{' || c == '[' || c == '"') {
    int depth = 0;
    bool inString = false;
    for (; i < s.size(); ++i) {
      char ch = s[i];
      if (inString) {
        // On to the next quote; it ends the string unless an odd run of backslashes stands before it (the
        // run cannot reach back past `i`, which follows the opening quote or an escaped one).
        const void* quote = std::memchr(s.data() + i, '"', s.size() - i);
        if (quote == nullptr) return s.size();
        const size_t at = static_cast<size_t>(static_cast<const char*>(quote) - s.data());
        size_t run = 0;
        while (at - run > i && s[at - run - 1] == '\\') ++run;
        i = at;
        if (run % 2 == 0) {
          inString = false;
          if (depth == 0) return i + 1;
        }
      } else if (ch == '"') {
        inString = true;
      } else if (ch == '{' || ch == '[') {
        ++depth;
      } else if (ch == '}' || ch == ']') {
        if (--depth <= 0) return i + 1;
      }
    }
    return s.size();
  }
  if (c == '-' || isDigitByte(c)) {
    if (c == '-') ++i;
    if (i < s.size() && s[i] == '0') {
      ++i;
    } else {
      while (i < s.size() && isDigitByte(s[i])) ++i;
    }
    if (i + 1 < s.size() && s[i] == '.' && isDigitByte(s[i + 1])) {
      i += 2;
      while (i < s.size() && isDigitByte(s[i])) ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      size_t j = i + 1;
      if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
      if (j < s.size() && isDigitByte(s[j])) {
        i = j;
        while (i < s.size() && isDigitByte(s[i])) ++i;
      }
    }
    return i;
  }
  for (std::string_view literal : {"true", "false", "null"}) {
    if (s.substr(i, literal.size()) == literal) return i + literal.size();
  }
  return s.size();
}

}  // namespace jsonrec
