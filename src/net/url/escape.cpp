// Percent-escaping and unescaping of URL components, byte for byte, with the per-component sets of bytes kept as they are.
#include "net/url/escape_internal.hpp"

#include "common/text/format.hpp"
#include "net/url/url.hpp"

namespace net::url {
namespace detail {
namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The 0 for a byte that is no hex digit does not signal an error. Unescape tests both digits with
// isHex before it decodes, so its results never rest on that fallback.
unsigned char unHex(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
  return 0;
}

}  // namespace

// Escape, Unescape and ValidEncoded share this table, so a change to one set affects printing and
// parsing together. A byte that no case names, such as a blank, '%', '#' or anything from 0x80 on,
// falls through to true.
bool ShouldEscape(unsigned char c, Encoding mode) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return false;
  if (mode == Encoding::Host || mode == Encoding::Zone) {
    switch (c) {
      case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
      case ';': case '=': case ':': case '[': case ']': case '<': case '>': case '"':
        return false;
      default:
        break;
    }
  }
  switch (c) {
    case '-': case '_': case '.': case '~':
      return false;
    // In Host and Zone mode only '/', '?' and '@' still get here, as the others returned above.
    // They take the inner default and end up escaped.
    case '$': case '&': case '+': case ',': case '/': case ':': case ';': case '=': case '?': case '@':
      switch (mode) {
        case Encoding::Path:
          return c == '?';
        case Encoding::PathSegment:
          // These would end or split a segment: "a/b;c" becomes "a%2Fb%3Bc", whereas Path mode
          // leaves it unchanged.
          return c == '/' || c == ';' || c == ',' || c == '?';
        case Encoding::UserPassword:
          return c == '@' || c == '/' || c == '?' || c == ':';
        case Encoding::QueryComponent:
          return true;
        case Encoding::Fragment:
          return false;
        default:
          break;
      }
      break;
    default:
      break;
  }
  if (mode == Encoding::Fragment) {
    switch (c) {
      case '!': case '(': case ')': case '*':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::string Escape(std::string_view s, Encoding mode) {
  static constexpr char kUpperHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    // Where char is signed, a byte such as 0xE9 is negative and would index kUpperHex out of
    // range. As unsigned it splits into 14 and 9, giving "%E9".
    auto c = static_cast<unsigned char>(ch);
    // This test has to precede ShouldEscape, which is true for a blank and would give "%20".
    if (c == ' ' && mode == Encoding::QueryComponent) {
      out += '+';
    } else if (ShouldEscape(c, mode)) {
      out += '%';
      out += kUpperHex[c >> 4];
      out += kUpperHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Works in two passes: the first checks the whole input, the second decodes it without further
// checks. A failure therefore returns no partial text.
errs::Result<std::string> Unescape(std::string_view s, Encoding mode) {
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '%') {
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) {
        // substr stops at the end of the input, so a cut-off "%4" is reported as just that.
        return errs::Fail(errs::Make<EscapeError>(std::string(s.substr(i, 3))));
      }
      std::string_view esc = s.substr(i, 3);
      // A first digit below 8 means an ASCII byte, which a host may not hide behind an escape:
      // "%41" is refused, "%C3" passes. "%25" is the one exception.
      if (mode == Encoding::Host && unHex(s[i + 1]) < 8 && esc != "%25") {
        return errs::Fail(errs::Make<EscapeError>(std::string(esc)));
      }
      if (mode == Encoding::Zone) {
        auto v = static_cast<unsigned char>(unHex(s[i + 1]) << 4 | unHex(s[i + 2]));
        // Bytes from 0x80 on stand in a zone as they are, and so escaped too (as a printed URL writes them).
        if (esc != "%25" && v != ' ' && v < 0x80 && ShouldEscape(v, Encoding::Host)) {
          return errs::Fail(errs::Make<EscapeError>(std::string(esc)));
        }
      }
      i += 3;
    } else {
      auto c = static_cast<unsigned char>(s[i]);
      if ((mode == Encoding::Host || mode == Encoding::Zone) && c < 0x80 && ShouldEscape(c, mode)) {
        return errs::Fail(errs::Make<InvalidHostError>(std::string(s.substr(i, 1))));
      }
      ++i;
    }
  }
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      // Reading two bytes ahead relies on the first pass, which has ensured that two hex digits
      // follow each '%'.
      out += static_cast<char>(unHex(s[i + 1]) << 4 | unHex(s[i + 2]));
      i += 2;
    } else if (s[i] == '+' && mode == Encoding::QueryComponent) {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

// Checks single bytes only and accepts '%' whatever follows it, so callers run Unescape as well.
// The listed bytes pass even where Escape would encode them, which lets a path such as "/a[1]"
// keep its spelling.
bool ValidEncoded(std::string_view s, Encoding mode) {
  for (char ch : s) {
    switch (ch) {
      case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
      case ';': case '=': case ':': case '@': case '[': case ']': case '%':
        break;
      default:
        if (ShouldEscape(static_cast<unsigned char>(ch), mode)) return false;
    }
  }
  return true;
}

}  // namespace detail

std::string EscapeError::Error() const { return text::Sprintf("invalid URL escape %q", escape_); }

std::string SegmentError::Error() const { return "Invalid identifier '" + segment_ + "'."; }

std::string InvalidHostError::Error() const {
  return text::Sprintf("invalid character %q in host name", chars_);
}

std::string QueryEscape(std::string_view s) { return detail::Escape(s, detail::Encoding::QueryComponent); }

errs::Result<std::string> QueryUnescape(std::string_view s) {
  return detail::Unescape(s, detail::Encoding::QueryComponent);
}

std::string PathEscape(std::string_view s) { return detail::Escape(s, detail::Encoding::PathSegment); }

errs::Result<std::string> PathUnescape(std::string_view s) {
  return detail::Unescape(s, detail::Encoding::PathSegment);
}

errs::Result<std::string> PathSegment(std::string_view s) {
  // PathEscape leaves dots alone, so "." and ".." would come out unchanged and still act as dot
  // segments; they have to be refused here.
  if (s.empty() || s == "." || s == "..") return errs::Fail(errs::Make<SegmentError>(std::string(s)));
  return PathEscape(s);
}

errs::Result<std::string> SegmentPath(std::string_view prefix, std::string_view s, std::string_view suffix) {
  auto segment = PathSegment(s);
  if (!segment) return errs::Fail(segment.error());
  return std::string(prefix) + *segment + std::string(suffix);
}

}  // namespace net::url
