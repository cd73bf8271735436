// Unbuffered file-descriptor streams and the standard streams of the terminal package.
#include "terminal/stream.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace terminal {

namespace {

// Length of a colour sequence (ESC "[" digits and ";" "m") at `at`, or 0.
size_t colourLength(std::string_view s, size_t at) {
  size_t i = at + 2;
  if (i > s.size() || s.substr(at, 2) != "\x1b[") return 0;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  return i < s.size() && s[i] == 'm' ? i + 1 - at : 0;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A run of bytes shown as they are is copied in one piece.
    size_t end = i;
    while (end < text.size()) {
      // Eight bytes at a time while none of them is below 0x20 (bytes from 0x80 up never match).
      while (end + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + end, sizeof word);
        if (((word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL) != 0) break;
        end += 8;
      }
      if (end == text.size()) break;
      const auto b = static_cast<unsigned char>(text[end]);
      if (b < 0x20 && b != '\n' && b != '\t') break;
      ++end;
    }
    if (end > i) {
      out.append(text.data() + i, end - i);
      i = end - 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 || c == '\n' || c == '\t' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      out.push_back(static_cast<char>(c));
    } else if (size_t n = c == 0x1b ? colourLength(text, i) : 0; n > 0) {
      out.append(text.substr(i, n));
      i += n - 1;
    } else {
      out.push_back('^');
      out.push_back(static_cast<char>(c + 0x40));
    }
  }
  return out;
}

FdStreambuf::int_type FdStreambuf::underflow() {
  if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    ssize_t n = ::read(fd_, &byte_, 1);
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

bool FdStreambuf::writeAll(const char* s, size_t n) {
  while (n > 0) {
    ssize_t written = ::write(fd_, s, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    s += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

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
