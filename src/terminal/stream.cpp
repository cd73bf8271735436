// Unbuffered file-descriptor streams and the standard streams of the terminal package.
#include "terminal/stream.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "terminal/color.hpp"
#include "terminal/console.hpp"

namespace terminal {

namespace {

unsigned char byteAt(std::string_view s, size_t at) { return static_cast<unsigned char>(s[at]); }

// Length of one of the client's own colour sequences at `at` (the colour of a colour function, or the
// reset), or 0. With colours off the client writes none.
size_t ownColorLength(std::string_view s, size_t at) {
  // Without ESC "[": the codes of HeaderColor, FailureColor, SuccessColor, CommandColor, WarningColor and
  // the cyan ones, and the reset.
  static constexpr std::string_view kOwn[] = {"0m", "1m", "31;1m", "32;1m", "33;1m", "35;1m", "36;1m"};
  if (NoColor() || s.substr(at, 2) != "\x1b[") return 0;
  const std::string_view rest = s.substr(at + 2);
  for (std::string_view own : kOwn) {
    if (rest.starts_with(own)) return 2 + own.size();
  }
  return 0;
}

// Length of the well-formed UTF-8 sequence of two to four bytes at `at`, or 0 (a lone byte, an overlong
// form, a surrogate, a code point above U+10FFFF or a sequence cut short).
size_t utf8Length(std::string_view s, size_t at) {
  const unsigned char lead = byteAt(s, at);
  size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + n > s.size() || byteAt(s, at + 1) < low || byteAt(s, at + 1) > high) return 0;
  for (size_t k = 2; k < n; ++k) {
    if ((byteAt(s, at + k) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// The end of the run from `at` of bytes shown as they are: printable ASCII, DEL, newline, tab, and
// well-formed UTF-8 other than the C1 controls U+0080 to U+009F; bytes from 0xA0 up outside a
// well-formed sequence too (they are no control in any encoding).
size_t shownRunEnd(std::string_view s, size_t at) {
  size_t end = at;
  while (end < s.size()) {
    // Eight bytes at a time while all of them are ASCII from 0x20 up.
    while (end + 8 <= s.size()) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + end, sizeof word);
      if ((((word - 0x2020202020202020ULL) & ~word) | word) & 0x8080808080808080ULL) break;
      end += 8;
    }
    if (end == s.size()) break;
    const unsigned char b = byteAt(s, end);
    if ((b >= 0x20 && b < 0x80) || b == '\n' || b == '\t') {
      ++end;
      continue;
    }
    if (b < 0x80) break;
    const size_t n = utf8Length(s, end);
    if (n == 0 ? b < 0xA0 : (b == 0xC2 && byteAt(s, end + 1) < 0xA0)) break;
    end += n == 0 ? 1 : n;
  }
  return end;
}

// Appends the form shown for the character at `at`, which shownRunEnd stopped at; returns its length in bytes.
size_t appendShown(std::string& out, std::string_view s, size_t at) {
  const unsigned char c = byteAt(s, at);
  if (c == '\r' && at + 1 < s.size() && s[at + 1] == '\n') {
    out.push_back('\r');
    return 1;
  }
  if (size_t n = c == 0x1b ? ownColorLength(s, at) : 0; n > 0) {
    out.append(s.substr(at, n));
    return n;
  }
  if (c < 0x20) {
    out.push_back('^');
    out.push_back(static_cast<char>(c + 0x40));
    return 1;
  }
  // A C1 control, as UTF-8 or as a lone byte: "M-" and the caret form of the C0 control 0x80 below it.
  const bool encoded = c == 0xC2 && utf8Length(s, at) == 2;
  const unsigned char control = encoded ? byteAt(s, at + 1) : c;
  out += "M-^";
  out.push_back(static_cast<char>(control - 0x40));
  return encoded ? 2 : 1;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // A run of bytes shown as they are is copied in one piece.
    const size_t end = shownRunEnd(text, i);
    out.append(text.data() + i, end - i);
    if (end == text.size()) break;
    i = end + appendShown(out, text, end);
  }
  return out;
}

FdStreambuf::int_type FdStreambuf::underflow() {
  if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    const long n = ReadIn(fd_, &byte_, 1);
    if (n == 1) {
      readError_ = 0;
      setg(&byte_, &byte_, &byte_ + 1);
      return traits_type::to_int_type(byte_);
    }
    if (n < 0 && errno == EINTR) continue;
    readError_ = n < 0 ? errno : 0;
    return traits_type::eof();
  }
}

bool FdStreambuf::writeAll(const char* s, size_t n) { return WriteOut(fd_, std::string_view(s, n)); }

FdStreambuf::int_type FdStreambuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize FdStreambuf::xsputn(const char* s, std::streamsize n) {
  const std::string_view bytes(s, static_cast<size_t>(n));
  if (!printable_) return writeAll(bytes.data(), bytes.size()) ? n : 0;
  const std::string shown = Printable(bytes);
  return writeAll(shown.data(), shown.size()) ? n : 0;
}

std::istream& Stdin() {
  static auto* in = new FdIStream(STDIN_FILENO);
  return *in;
}

std::ostream& Stdout() {
  static auto* out = new FdOStream(STDOUT_FILENO, true);
  return *out;
}

std::ostream& Stderr() {
  static auto* err = new FdOStream(STDERR_FILENO, true);
  return *err;
}

void RouteStandardStreams() {
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::cout.rdbuf(Stdout().rdbuf());
  std::cerr.rdbuf(Stderr().rdbuf());
  std::clog.rdbuf(Stderr().rdbuf());
}

void WriteControl(std::ostream& out, std::string_view bytes) {
  if (auto* buf = dynamic_cast<FdStreambuf*>(out.rdbuf()); buf != nullptr) {
    out.flush();
    if (!buf->WriteRaw(bytes)) out.setstate(std::ios::badbit);
    return;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int StreamFd(const std::ios& stream) {
  const auto* buf = dynamic_cast<const FdStreambuf*>(stream.rdbuf());
  return buf != nullptr ? buf->Fd() : -1;
}

}  // namespace terminal
