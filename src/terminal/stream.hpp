// Streams over file descriptors: unbuffered, so prompts show at once and a hidden read can take the fd over.
#pragma once

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace terminal {

/// Text made safe for a terminal: every control character but newline and tab becomes its caret
/// form ("\x1b" is "^[", "\r" is "^M", "\x07" is "^G"), except a carriage return before a newline and
/// the client's own colour sequences (those of the colour functions and the reset, while colours are
/// on), which stay. A C1 control (U+0080 to U+009F as UTF-8, or a byte 0x80 to 0x9F outside a
/// well-formed UTF-8 sequence) becomes "M-" and the caret form of the control 0x80 below it (U+009B is
/// "M-^["). DEL and all other text stay, so JSON output (which escapes control characters) passes byte
/// for byte.
std::string Printable(std::string_view text);

/// A stream buffer over a file descriptor that it does not own. Reading takes one byte per read and
/// keeps nothing ahead; writing goes straight to the descriptor, through Printable unless raw (both
/// through the console layer, ReadIn and WriteOut, which take a console's characters).
class FdStreambuf : public std::streambuf {
 public:
  explicit FdStreambuf(int fd, bool printable = false) : fd_(fd), printable_(printable) {}
  int Fd() const { return fd_; }
  /// Writes bytes as they are, control characters included (a progress bar's carriage return).
  bool WriteRaw(std::string_view bytes) { return writeAll(bytes.data(), bytes.size()); }
  /// errno of the last failed read, 0 when reads ended at end of input or have not failed.
  int ReadError() const { return readError_; }

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool writeAll(const char* s, size_t n);

  int fd_;
  bool printable_;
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
  /// printable: every write goes through Printable (the terminal's standard streams).
  explicit FdOStream(int fd, bool printable = false) : std::ostream(nullptr), buf_(fd, printable) { rdbuf(&buf_); }

 private:
  FdStreambuf buf_;
};

/// Standard input, and the two colour-capable streams over standard output and standard error.
/// What is written to the two goes through Printable: server texts cannot move the cursor, clear
/// the screen or set the window title; the client's colours pass.
std::istream& Stdin();
std::ostream& Stdout();
std::ostream& Stderr();

/// Points std::cout, std::cerr and std::clog at the buffers of Stdout() and Stderr(), so that what is
/// written to them (the command framework's help and error lines, debug logs) is filtered the same way.
void RouteStandardStreams();

/// The file descriptor under a stream made of an FdStreambuf, or -1.
int StreamFd(const std::ios& stream);

/// Writes control bytes of the client's own (a carriage return) past Printable; on other streams
/// an ordinary write.
void WriteControl(std::ostream& out, std::string_view bytes);

}  // namespace terminal
