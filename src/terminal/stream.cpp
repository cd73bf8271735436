// Unbuffered file-descriptor streams and the standard streams of the terminal package.
#include "terminal/stream.hpp"

#include <unistd.h>

#include <cerrno>

namespace terminal {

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
  return writeAll(&ch, 1) ? c : traits_type::eof();
}

std::streamsize FdStreambuf::xsputn(const char* s, std::streamsize n) {
  return writeAll(s, static_cast<size_t>(n)) ? n : 0;
}

std::istream& Stdin() {
  static auto* in = new FdIStream(STDIN_FILENO);
  return *in;
}

std::ostream& Stdout() {
  static auto* out = new FdOStream(STDOUT_FILENO);
  return *out;
}

std::ostream& Stderr() {
  static auto* err = new FdOStream(STDERR_FILENO);
  return *err;
}

int StreamFd(const std::ios& stream) {
  const auto* buf = dynamic_cast<const FdStreambuf*>(stream.rdbuf());
  return buf != nullptr ? buf->Fd() : -1;
}

}  // namespace terminal
