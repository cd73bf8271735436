// UTF-8 runes, quoting and unquoting of strings and runes, unsigned integers in C's spelling.
#include "common/text/strconv.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include <utf8proc.h>

#include "common/text/hex_digits.hpp"

namespace text {
namespace {

bool inRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// Writes the highest digit first and pads with zeros: 0x1B with 4 digits comes out as 001b. Bits
// above the requested digits are dropped.
void appendHex(std::string& out, uint32_t v, int digits) {
  for (int s = (digits - 1) * 4; s >= 0; s -= 4) out += kLowerHex[(v >> s) & 0xF];
}

// The quote and the backslash are tested before anything else because both are printable and would
// otherwise go out unescaped. Just the quote in use is escaped, so ' stays bare inside "...".
void appendEscapedRune(std::string& out, char32_t r, char quote, bool asciiOnly) {
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out += '\\';
    AppendRune(out, r);
    return;
  }
  // With asciiOnly a printable rune of 0x80 or more falls through to the numeric escapes below.
  if (asciiOnly) {
    if (r < 0x80 && IsPrint(r)) {
      out += static_cast<char>(r);
      return;
    }
  } else if (IsPrint(r)) {
    AppendRune(out, r);
    return;
  }
  switch (r) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  if (r < ' ' || r == 0x7F) {
    out += "\\x";
    appendHex(out, r, 2);
    return;
  }
  if (!ValidRune(r)) r = kRuneError;
  if (r < 0x10000) {
    out += "\\u";
    appendHex(out, r, 4);
  } else {
    out += "\\U";
    appendHex(out, r, 8);
  }
}

// One character of a quoted literal at s[i]: appends it to out (escapes resolved) and advances i.
bool unquoteOne(std::string_view s, size_t& i, char quote, std::string& out) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == static_cast<unsigned char>(quote) && (quote == '\'' || quote == '"')) return false;
  // The bytes are copied, not encoded again from the decoded rune, so an invalid byte stays that
  // byte and does not turn into U+FFFD.
  if (c >= 0x80) {
    DecodedRune d = DecodeRune(s.substr(i));
    out.append(s.substr(i, d.width));
    i += d.width;
    return true;
  }
  if (c != '\\') {
    out += static_cast<char>(c);
    ++i;
    return true;
  }
  // A backslash that ends the body has nothing to escape.
  if (i + 1 >= s.size()) return false;
  char e = s[i + 1];
  // From here on, i stands just after the escape letter, which is where the hexadecimal digits
  // start.
  i += 2;
  switch (e) {
    case 'a': out += '\a'; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'v': out += '\v'; return true;
    case '\\': out += '\\'; return true;
    case '\'':
    case '"':
      // Just the quote that encloses the literal may be escaped: \' inside "..." is bad syntax.
      if (e != quote) return false;
      out += e;
      return true;
    case 'x':
    case 'u':
    case 'U': {
      size_t n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      const long digits = HexNumber(s.substr(i), n);
      if (digits < 0) return false;
      const auto v = static_cast<uint32_t>(digits);
      i += n;
      if (e == 'x') {
        out += static_cast<char>(v);
        return true;
      }
      if (!ValidRune(v)) return false;
      AppendRune(out, v);
      return true;
    }
    default:
      if (e >= '0' && e <= '7') {
        // An octal escape has exactly three digits. The first is already in e, so two more must
        // follow: \101 gives 1, then 8, then 65, the letter A.
        if (i + 2 > s.size()) return false;
        uint32_t v = static_cast<uint32_t>(e - '0');
        for (size_t k = 0; k < 2; ++k) {
          char o = s[i + k];
          if (o < '0' || o > '7') return false;
          v = v * 8 + static_cast<uint32_t>(o - '0');
        }
        // Three octal digits can exceed a byte: \377 is 255 and passes, \400 is 256 and fails.
        if (v > 255) return false;
        i += 2;
        out += static_cast<char>(v);
        return true;
      }
      return false;
  }
}

}  // namespace

bool ValidRune(char32_t r) { return r <= kMaxRune && !(r >= 0xD800 && r <= 0xDFFF); }

DecodedRune DecodeRune(std::string_view s) {
  if (s.empty()) return {kRuneError, 0};
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  if (c0 < 0x80) return {c0, 1};
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (inRange(c0, 0xC2, 0xDF)) {
    n = 2;
  } else if (inRange(c0, 0xE0, 0xEF)) {
    n = 3;
    // The range of the second byte is narrowed for four lead bytes: after E0 it excludes overlong
    // forms, after ED the surrogates, after F0 overlong forms again, and after F4 values above
    // kMaxRune.
    if (c0 == 0xE0) lo = 0xA0;
    if (c0 == 0xED) hi = 0x9F;
  } else if (inRange(c0, 0xF0, 0xF4)) {
    n = 4;
    if (c0 == 0xF0) lo = 0x90;
    if (c0 == 0xF4) hi = 0x8F;
  } else {
    return {kRuneError, 1};
  }
  // The length is tested first, so neither b(1) nor the loop below reads past the end of a
  // truncated sequence.
  if (s.size() < n || !inRange(b(1), lo, hi)) return {kRuneError, 1};
  // The lead byte keeps its payload bits and each further byte adds six: E2 82 AC gives 0x2, then
  // 0x82, then 0x20AC.
  char32_t r = c0 & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  r = (r << 6) | (b(1) & 0x3F);
  for (size_t i = 2; i < n; ++i) {
    if (!inRange(b(i), 0x80, 0xBF)) return {kRuneError, 1};
    r = (r << 6) | (b(i) & 0x3F);
  }
  return {r, n};
}

void AppendRune(std::string& out, char32_t r) {
  if (!ValidRune(r)) r = kRuneError;
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

size_t RuneCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    // ASCII skips the decoder. The width is at least 1 for the non-empty rest, so the loop ends on
    // any input.
    i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : DecodeRune(s.substr(i)).width;
  }
  return n;
}

bool IsPrint(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  if (!ValidRune(r)) return false;
  utf8proc_category_t c = utf8proc_category(static_cast<utf8proc_int32_t>(r));
  // Relies on the order of utf8proc's categories, where letters, marks, numbers, punctuation and
  // symbols lie between LU and SO. Separators come after SO, so a no-break space is not printable.
  return c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_SO;
}

bool IsAlphaNumeric(char32_t r) {
  if (r < 0x80) return r == '_' || (r >= '0' && r <= '9') || (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z');
  if (!ValidRune(r)) return false;
  utf8proc_category_t c = utf8proc_category(static_cast<utf8proc_int32_t>(r));
  return (c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_LO) || c == UTF8PROC_CATEGORY_ND;
}

void AppendQuote(std::string& out, std::string_view s, bool asciiOnly) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    DecodedRune d = DecodeRune(s.substr(i));
    // The width tells an invalid byte from a genuine U+FFFD in the text, which decodes to the same
    // rune but is three bytes wide.
    if (d.width == 1 && d.rune == kRuneError) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(s[i]), 2);
    } else {
      appendEscapedRune(out, d.rune, '"', asciiOnly);
    }
    i += d.width;
  }
  out += '"';
}

void AppendQuoteRune(std::string& out, char32_t r, bool asciiOnly) {
  if (!ValidRune(r)) r = kRuneError;
  out += '\'';
  appendEscapedRune(out, r, '\'', asciiOnly);
  out += '\'';
}

std::string Quote(std::string_view s) {
  std::string out;
  AppendQuote(out, s);
  return out;
}

// True when the text can stand between backquotes and read back unchanged: no backquote, no
// control character but the tab, no invalid UTF-8 and no byte order mark.
bool CanBackquote(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    DecodedRune d = DecodeRune(s.substr(i));
    i += d.width;
    if (d.width > 1) {
      if (d.rune == 0xFEFF) return false;
      continue;
    }
    if (d.rune == kRuneError) return false;
    if ((d.rune < ' ' && d.rune != '\t') || d.rune == '`' || d.rune == 0x7F) return false;
  }
  return true;
}

std::optional<std::string> Unquote(std::string_view s) {
  // A single quote character is its own front and back, so the length must be tested too.
  if (s.size() < 2 || s.front() != s.back()) return std::nullopt;
  char quote = s.front();
  std::string_view body = s.substr(1, s.size() - 2);
  std::string out;
  if (quote == '`') {
    if (body.find('`') != std::string_view::npos) return std::nullopt;
    for (char c : body) {
      if (c != '\r') out += c;
    }
    return out;
  }
  if (quote != '"') return std::nullopt;
  // A line break may appear in "..." as the escape \n but not as the raw byte.
  if (body.find('\n') != std::string_view::npos) return std::nullopt;
  for (size_t i = 0; i < body.size();) {
    if (!unquoteOne(body, i, '"', out)) return std::nullopt;
  }
  return out;
}

std::optional<char32_t> UnquoteCharLiteral(std::string_view s) {
  // Three bytes are the least that leave a non-empty body, which unquoteOne needs because it reads
  // s[i] at once.
  if (s.size() < 3 || s.front() != '\'' || s.back() != '\'') return std::nullopt;
  std::string_view body = s.substr(1, s.size() - 2);
  std::string one;
  size_t i = 0;
  // The one character must use up the whole body, so 'ab' is rejected.
  if (!unquoteOne(body, i, '\'', one) || i != body.size()) return std::nullopt;
  // \x and octal escapes give a byte value, the rest a UTF-8 encoded rune.
  if (body[0] == '\\' && (body[1] == 'x' || (body[1] >= '0' && body[1] <= '7'))) {
    // Decoding this byte would turn '\xff' into U+FFFD. Taking it directly gives 255.
    return static_cast<unsigned char>(one[0]);
  }
  return DecodeRune(one).rune;
}

ParsedUint ParseCUint(std::string_view s) {
  int base = 10;
  // from_chars takes no 0x prefix, so it is removed here. A lone "0" is too short for either
  // prefix test and is read as decimal.
  if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && s[0] == '0') {
    base = 8;
    s.remove_prefix(1);
  }
  ParsedUint parsed;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed.value, base);
  // Rejects a bare "0x" and any leftover text, such as the 8 in "08", with the default
  // invalid_argument. An overflowing number still has all its digits consumed, so it passes this
  // test and keeps result_out_of_range.
  if (s.empty() || end != s.data() + s.size()) return {};
  parsed.ec = ec;  // on an error the value stays 0
  return parsed;
}

}  // namespace text
