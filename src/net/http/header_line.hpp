// The bound of one line of a reply's header and the incremental splitter of reply lines that keeps it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace net::http {

/// The longest header line of a reply, its line end included, that a reader accepts (libcurl's
/// CURL_MAX_HTTP_HEADER, the transport's own bound).
inline constexpr std::size_t kMaxHeaderLineBytes = std::size_t{100} * 1024;

/// "http: response header line too long (more than 100 KiB)": a reply's line passed kMaxHeaderLineBytes.
errs::Error HeaderLineTooLong();

/// The most bytes of header lines, line ends included, that a reader takes (libcurl's
/// MAX_HTTP_RESP_HEADER_SIZE, which the transport keeps).
inline constexpr std::size_t kMaxHeaderBytes = std::size_t{300} * 1024;

/// "Too large response headers: <bytes> > 307200", libcurl's text, which the transport reports.
errs::Error HeadersTooLarge(std::size_t bytes);

/// One line of a reply's head as the transport reads it.
struct HeadLine {
  enum class Kind {
    Status,  // "HTTP/1.1 200 OK": a (possibly interim) reply begins
    End,     // the blank line that ends the head
    Field,         // "Name: value"
    Continuation,  // " more": a folded line, which continues the value of the field before it
    Other,         // a line without ":", left out
  };
  Kind kind = Kind::Other;
  std::string Proto;   // Status: "HTTP/1.1"
  std::string Status;  // Status: "200 OK", the blanks before it dropped
  int StatusCode = 0;  // Status: the digits that Status starts with (0 when none, or too many for an int)
  std::string Name;    // Field: the name, without blanks around it
  std::string Value;   // Field, Continuation: the value, without blanks around it and without the line end
};

/// Whether a line of a head is a folded one: it starts with a blank or a tab.
inline bool IsFolded(std::string_view line) { return !line.empty() && (line.front() == ' ' || line.front() == '\t'); }

/// Joins the text of a folded line (without blanks around it) to the value it continues: one blank
/// between them, none when either is empty.
void AppendFolded(std::string& value, std::string_view continuation);

/// Reads one line of a reply's head, its line end ("\r\n" or "\n") included; a line longer than
/// kMaxHeaderLineBytes gives HeaderLineTooLong().
errs::Result<HeadLine> ReadHeadLine(std::string_view line);

/// Splits the bytes of a reply into lines as they arrive. Each byte is scanned once; a line not yet
/// ended may hold at most kMaxHeaderLineBytes bytes, so a reader holds at most that much of it.
class LineSplitter {
 public:
  /// The bytes that follow the ones appended before.
  void Append(std::string_view bytes) { buffer_.append(bytes); }

  /// The next whole line without its "\n" or "\r\n"; nothing when it has not ended yet (more bytes
  /// are needed), HeaderLineTooLong() when the line is or would be longer than the bound.
  errs::Result<std::optional<std::string>> NextLine();

  /// Drops up to n buffered bytes that no line has taken; the number dropped.
  std::size_t Drop(std::size_t n);

  /// The bytes buffered and not yet taken.
  std::size_t Buffered() const { return buffer_.size() - pos_; }

  /// The bytes of all lines taken so far, line ends included.
  std::size_t LineBytes() const { return lineBytes_; }

 private:
  std::string buffer_;
  std::size_t pos_ = 0;      // start of the untaken bytes
  std::size_t scanned_ = 0;  // bytes after pos_ known to hold no "\n"
  std::size_t lineBytes_ = 0;

  void compact();
};

}  // namespace net::http
