// Streams over file descriptors: unbuffered, so prompts show at once and a hidden read can take the fd over.
#pragma once

#include <istream>
#include <ostream>
#include <streambuf>

namespace terminal {

/// A stream buffer over a file descriptor that it does not own. Reading takes one byte per read(2)
/// and keeps nothing ahead; writing goes straight to write(2).
class FdStreambuf : public std::streambuf {
 public:
  explicit FdStreambuf(int fd) : fd_(fd) {}
  int Fd() const { return fd_; }
  /// errno of the last failed read, 0 when reads ended at end of input or have not failed.
  int ReadError() const { return readError_; }

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool writeAll(const char* s, size_t n);

  int fd_;
  int readError_ = 0;
  char byte_ = 0;
};

class FdIStream : public std::istream {
 public:
  explicit FdIStream(int fd) : std::istream(nullptr), buf_(fd) { rdbuf(&buf_); }
  FdStreambuf& Buf() { return buf_; }

 private:
  FdStreambuf buf_;
};

class FdOStream : public std::ostream {
 public:
  explicit FdOStream(int fd) : std::ostream(nullptr), buf_(fd) { rdbuf(&buf_); }

 private:
  FdStreambuf buf_;
};

/// Standard input, and the two colour-capable streams over standard output and standard error.
/// Escape sequences pass through unchanged: terminals interpret them, files keep them as bytes.
std::istream& Stdin();
std::ostream& Stdout();
std::ostream& Stderr();

/// The file descriptor under a stream made of an FdStreambuf, or -1.
int StreamFd(const std::ios& stream);

}  // namespace terminal
