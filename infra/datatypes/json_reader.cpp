// Reading JSON text into a token list that records and results are decoded from in place. Text
// this reader does not take (syntax errors, rare forms) is read by DecodeJSON, which gives the error.
#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include "common/jsonrec/utf8_numbers.hpp"
#include "common/text/hex_digits.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/readers.hpp"

namespace datatypes {

/// A document read in place: its tokens, and the strings whose value differs from their text (escapes,
/// bad UTF-8). Outside the file's own namespace, since the document's storage holds it.
struct JsonTokens {
  std::vector<detail::Token> tokens;
  std::deque<std::string> decoded;
};

namespace {

using detail::Token;
using Tokens = JsonTokens;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// The number of tokens the reading of valid JSON text makes (one per string, name, other scalar and
/// container), counted ahead so that the token list is made at its size once: grown as it fills, a long
/// document's list would be copied, and held twice, at each doubling. Counting stops where nesting passes
/// the limit, as the reading does.
std::size_t tokenCount(std::string_view text) {
  std::size_t count = 0, depth = 0;
  bool valueNext = true;  // a scalar other than a string may begin here
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '"':
        ++count;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
          if (text[i] == '\\') ++i;
        }
        valueNext = false;
        break;
      case '{':
      case '[':
        if (++depth > detail::kMaxDepth) return count;
        ++count;
        valueNext = true;
        break;
      case ':':
      case ',':
        valueNext = true;
        break;
      case '}':
      case ']':
        if (depth > 0) --depth;
        valueNext = false;
        break;
      case ' ':
      case '\n':
      case '\r':
      case '\t':
        break;
      default:
        if (valueNext) ++count;
        valueNext = false;
    }
  }
  return count;
}

/// Takes what the JSON records library's parser takes and makes the values DecodeJSON makes from it:
/// negative integers Int, other integers Uint, integers beyond 64 bits and other numbers Double.
/// Returns false for anything else, and for numbers out of the double range.
class Reader {
 public:
  /// `sized`: the token list is made at the text's size first (else it grows, as an item's list reused for
  /// every item of an array does only while the items grow).
  Reader(std::string_view in, Tokens& out, bool sized = true)
      : p_(in.data()), end_(in.data() + in.size()), out_(out) {
    if (sized) out_.tokens.reserve(tokenCount(in));
  }

  /// Reads the whole text as one value at nesting `depth` (an array's item is at 1).
  bool Run(std::size_t depth = 0) {
    skipSpace();
    if (!value(depth)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  Token& push(Value::Kind kind) {
    Token& t = out_.tokens.emplace_back();
    t.kind = kind;
    t.u = 0;
    return t;
  }

  bool value(std::size_t depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return container(depth + 1, Value::Kind::Struct, '}');
      case '[':
        return container(depth + 1, Value::Kind::Array, ']');
      case '"':
        return string();
      case 't':
        return literal("true", Value::Kind::Bool, true);
      case 'f':
        return literal("false", Value::Kind::Bool, false);
      case 'n':
        return literal("null", Value::Kind::Null, false);
      default:
        return (*p_ == '-' || isDigit(*p_)) && number();
    }
  }

  bool container(std::size_t depth, Value::Kind kind, char close) {
    if (depth > detail::kMaxDepth) return false;
    ++p_;
    const std::size_t at = out_.tokens.size();
    push(kind);
    std::uint32_t count = 0;
    skipSpace();
    if (p_ != end_ && *p_ == close) {
      ++p_;
    } else {
      for (;;) {
        skipSpace();
        if (kind == Value::Kind::Struct) {
          if (p_ == end_ || *p_ != '"' || !string()) return false;
          skipSpace();
          if (p_ == end_ || *p_ != ':') return false;
          ++p_;
          skipSpace();
        }
        if (!value(depth)) return false;
        ++count;
        skipSpace();
        if (p_ == end_) return false;
        if (*p_ == ',') {
          ++p_;
          continue;
        }
        if (*p_ != close) return false;
        ++p_;
        break;
      }
    }
    Token& t = out_.tokens[at];
    t.size = count;
    t.span = static_cast<std::uint32_t>(out_.tokens.size() - at);
    return true;
  }

  bool literal(std::string_view word, Value::Kind kind, bool b) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
      return false;
    }
    p_ += word.size();
    push(kind).b = b;
    return true;
  }

  bool number() {
    const char* start = p_;
    bool integer = true;
    if (*p_ == '-') {
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
    }
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      integer = false;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      integer = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    if (integer) {
      if (*start == '-') {
        std::int64_t i = 0;
        if (std::from_chars(start, p_, i).ec == std::errc{}) return (push(Value::Kind::Int).i = i, true);
      } else {
        std::uint64_t u = 0;
        if (std::from_chars(start, p_, u).ec == std::errc{}) return (push(Value::Kind::Uint).u = u, true);
      }
    }
    double d = 0;
    if (std::from_chars(start, p_, d).ec != std::errc{}) return false;
    push(Value::Kind::Double).d = d;
    return true;
  }

  // A string: in place when its value is its text, else decoded as the records library does.
  bool string() {
    const char* start = ++p_;
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') return pushString(start, static_cast<std::size_t>(p_++ - start));
      if (c == '\\' || c < 0x20) break;
      if (c < 0x80) {
        ++p_;
        continue;
      }
      const jsonrec::detail::Rune r = jsonrec::detail::DecodeRune(std::string_view(p_, end_ - p_));
      if (r.value < 0) break;
      p_ += r.size;
    }
    if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
    std::string& s = out_.decoded.emplace_back(start, p_);
    for (;;) {
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return pushString(s.data(), s.size());
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const jsonrec::detail::Rune r = jsonrec::detail::DecodeRune(std::string_view(p_, end_ - p_));
        if (r.value < 0) {
          s += "\xEF\xBF\xBD";
        } else {
          s.append(p_, r.size);
        }
        p_ += r.size;
        continue;
      }
      ++p_;
      if (c != '\\') {
        s.push_back(static_cast<char>(c));
        continue;
      }
      if (p_ == end_) return false;
      switch (const char e = *p_++) {
        case '"':
        case '\\':
        case '/':
          s.push_back(e);
          break;
        case 'b':
          s.push_back('\b');
          break;
        case 'f':
          s.push_back('\f');
          break;
        case 'n':
          s.push_back('\n');
          break;
        case 'r':
          s.push_back('\r');
          break;
        case 't':
          s.push_back('\t');
          break;
        case 'u': {
          int r = hex4();
          if (r < 0) return false;
          p_ += 4;
          if (r >= 0xD800 && r < 0xE000) {
            int low = -1;
            if (r < 0xDC00 && end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u') {
              p_ += 2;
              low = hex4();
              p_ -= 2;
            }
            if (low >= 0xDC00 && low < 0xE000) {
              r = 0x10000 + ((r - 0xD800) << 10) + (low - 0xDC00);
              p_ += 6;
            } else {
              r = 0xFFFD;
            }
          }
          jsonrec::detail::AppendRune(s, r);
          break;
        }
        default:
          return false;
      }
    }
  }

  // Four hex digits at the read position, or -1.
  int hex4() const {
    return static_cast<int>(text::HexNumber(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 4));
  }

  bool pushString(const char* s, std::size_t size) {
    Token& t = push(Value::Kind::String);
    t.s = s;
    t.size = static_cast<std::uint32_t>(size);
    return true;
  }

  const char* p_;
  const char* end_;
  Tokens& out_;
};

}  // namespace

struct JsonDocument::Data {
  JsonTokens read;   // the document, read in place
  Value value;   // or the document as DecodeJSON read it
  bool inPlace = false;
};

JsonDocument::JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

Source JsonDocument::Root() const {
  if (data_->inPlace) return Source(data_->read.tokens.data());
  return Source(data_->value);
}

errs::Result<JsonDocument> ReadJSON(std::string_view text) {
  JsonDocument doc;
  doc.data_ = std::make_unique<JsonDocument::Data>();
  if (text.size() < std::numeric_limits<std::uint32_t>::max() / 2 && Reader(text, doc.data_->read).Run()) {
    doc.data_->inPlace = true;
    return doc;
  }
  doc.data_->read = {};
  auto value = DecodeJSON(text);
  if (!value) return std::unexpected(value.error());
  doc.data_->value = std::move(*value);
  return doc;
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

/// Where the reading of the array stands: before "[", before the first item or "]", at an item, after an item
/// (before "," or "]"), after "," (before an item), after "]"; or holding the text from a fault on.
enum class ItemPhase { Open, First, Item, After, Next, Tail, Whole };

struct JsonItemStream::State {
  std::function<void(const Source&)> each;
  ItemPhase phase = ItemPhase::Open;
  std::string pending;    // the text not read yet (from the item being read on), or the held text
  std::size_t handed = 0;
  std::size_t skip = 0;   // the first items of the held text, handed over already
  JsonTokens item;        // one item's tokens at a time
  // The search for the end of the item being read, resumed where the last piece ended. An item ends past the
  // bracket that closes a container, the quote that closes a string, or the last character of a scalar;
  // brackets of either kind count alike, the item's reading checks them.
  std::size_t scanned = 0;
  std::size_t depth = 0;
  bool inString = false, escaped = false;

  /// Reads what `text` completes; `last`: nothing follows. Returns how much of `text` is done with (the rest is
  /// kept), unless it holds the text from a fault on.
  std::size_t run(std::string_view text, bool last);
  /// Holds the text from a fault at `at` on, behind a stand-in for what was read before it.
  void hold(std::string_view text, std::size_t at);
  /// The end of the item that begins at `start`, or npos while it is not complete.
  std::size_t itemEnd(std::string_view text, std::size_t start, bool last);
};

void JsonItemStream::State::hold(std::string_view text, std::size_t at) {
  // The items handed over are valid JSON, so the held text reads as the whole would from there on: the same
  // error text, or the items not yet handed over behind one stand-in item.
  std::string held;
  switch (phase) {
    case ItemPhase::Open:
    case ItemPhase::Whole:
      break;
    case ItemPhase::First:
    case ItemPhase::Item:
    case ItemPhase::Next:
      held = handed == 0 ? "[" : "[0,";
      break;
    case ItemPhase::After:
      // A closed array: no text after it (".5", "e5", "0") reads as part of it, as after a number it would.
      held = "[[]";
      break;
    case ItemPhase::Tail:
      held = handed == 0 ? "[]" : "[0]";
      break;
  }
  skip = phase == ItemPhase::Open || handed == 0 ? 0 : 1;
  held.append(text.substr(at));
  pending = std::move(held);
  phase = ItemPhase::Whole;
}

std::size_t JsonItemStream::State::itemEnd(std::string_view text, std::size_t start, bool last) {
  std::size_t q = start + scanned;
  for (; q < text.size(); ++q) {
    const char c = text[q];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
        if (depth == 0) return q + 1;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '{':
      case '[':
        ++depth;
        break;
      case '}':
      case ']':
        if (depth == 0) return q;
        if (--depth == 0) return q + 1;
        break;
      case ',':
        if (depth == 0) return q;
        break;
      default:
        if (depth == 0 && isSpace(c)) return q;
        break;
    }
  }
  scanned = q - start;
  if (last && depth == 0 && !inString) return q;
  return std::string_view::npos;
}

std::size_t JsonItemStream::State::run(std::string_view text, bool last) {
  std::size_t p = 0;
  auto skipSpace = [&] {
    while (p < text.size() && isSpace(text[p])) ++p;
  };
  for (;;) {
    switch (phase) {
      case ItemPhase::Whole:
        return text.size();
      case ItemPhase::Open:
        skipSpace();
        if (p == text.size()) {
          if (last) hold(text, p);
          return p;
        }
        if (text[p] != '[') {
          hold(text, p);
          return text.size();
        }
        ++p;
        phase = ItemPhase::First;
        break;
      case ItemPhase::First:
      case ItemPhase::Next:
        skipSpace();
        if (p == text.size()) {
          if (last) hold(text, p);
          return p;
        }
        if (phase == ItemPhase::First && text[p] == ']') {
          ++p;
          phase = ItemPhase::Tail;
        } else {
          phase = ItemPhase::Item;
        }
        break;
      case ItemPhase::Item: {
        const std::size_t stop = itemEnd(text, p, last);
        if (stop == std::string_view::npos) {
          if (last) hold(text, p);
          return p;
        }
        scanned = depth = 0;
        inString = escaped = false;
        const std::string_view read = text.substr(p, stop - p);
        item.tokens.clear();
        item.decoded.clear();
        if (read.empty() || read.size() >= std::numeric_limits<std::uint32_t>::max() / 2 ||
            !Reader(read, item, false).Run(1)) {
          hold(text, p);
          return text.size();
        }
        each(Source(item.tokens.data()));
        ++handed;
        p = stop;
        phase = ItemPhase::After;
        break;
      }
      case ItemPhase::After:
        skipSpace();
        if (p == text.size()) {
          if (last) hold(text, p);
          return p;
        }
        if (text[p] != ',' && text[p] != ']') {
          hold(text, p);
          return text.size();
        }
        phase = text[p++] == ']' ? ItemPhase::Tail : ItemPhase::Next;
        break;
      case ItemPhase::Tail:
        skipSpace();
        if (p < text.size()) {
          hold(text, p);
          return text.size();
        }
        return p;
    }
  }
}

JsonItemStream::JsonItemStream(std::function<void(const Source&)> each) : state_(std::make_unique<State>()) {
  state_->each = std::move(each);
}

JsonItemStream::~JsonItemStream() = default;

void JsonItemStream::Feed(std::string_view piece) {
  State& s = *state_;
  if (s.phase == ItemPhase::Whole) {
    s.pending.append(piece);
  } else if (s.pending.empty()) {
    // Straight from the piece; only what it leaves unread is copied.
    const std::size_t done = s.run(piece, false);
    if (s.phase != ItemPhase::Whole) s.pending.assign(piece.substr(done));
  } else {
    s.pending.append(piece);
    const std::size_t done = s.run(s.pending, false);
    if (s.phase != ItemPhase::Whole) s.pending.erase(0, done);
  }
}

errs::Result<> JsonItemStream::Finish() {
  State& s = *state_;
  if (s.phase != ItemPhase::Whole) {
    const std::string rest = std::move(s.pending);
    s.pending.clear();
    s.run(rest, true);
    if (s.phase != ItemPhase::Whole) return {};
  }
  // Text the in-place reading does not take: read whole, for its error or for the items not yet handed over.
  auto value = DecodeJSON(s.pending);
  s.pending.clear();
  if (!value) return std::unexpected(value.error());
  if (value->kind() != Value::Kind::Array) return {};
  const Array& items = value->AsArray();
  for (std::size_t i = s.skip; i < items.size(); ++i) s.each(Source(items[i]));
  return {};
}

errs::Result<> ReadJSONItems(std::string_view text, const std::function<void(const Source&)>& each) {
  JsonItemStream items(each);
  items.Feed(text);
  return items.Finish();
}

}  // namespace datatypes
