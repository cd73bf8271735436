// The bound of a reply's header line and the line splitter.
#include "net/http/header_line.hpp"

#include <algorithm>
#include <charconv>

#include "common/text/strings.hpp"

namespace net::http {

errs::Error HeaderLineTooLong() {
  static_assert(kMaxHeaderLineBytes % 1024 == 0);
  return errs::New("http: response header line too long (more than " + std::to_string(kMaxHeaderLineBytes / 1024) +
                   " KiB)");
}

errs::Error HeadersTooLarge(std::size_t bytes) {
  return errs::New("Too large response headers: " + std::to_string(bytes) + " > " + std::to_string(kMaxHeaderBytes));
}

errs::Result<HeadLine> ReadHeadLine(std::string_view line) {
  if (line.size() > kMaxHeaderLineBytes) return errs::Fail(HeaderLineTooLong());
  HeadLine read;
  if (line.starts_with("HTTP/")) {
    const std::string_view status = text::TrimRight(line, "\r\n");
    const size_t sp = status.find(' ');
    read.kind = HeadLine::Kind::Status;
    read.Proto = std::string(status.substr(0, sp));
    std::string_view rest = sp == std::string_view::npos ? std::string_view() : status.substr(sp + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    read.Status = std::string(rest);
    const std::string_view digits = rest.substr(0, std::min(rest.find_first_not_of("0123456789"), rest.size()));
    if (std::from_chars(digits.data(), digits.data() + digits.size(), read.StatusCode).ec != std::errc()) read.StatusCode = 0;
    return read;
  }
  if (line == "\r\n" || line == "\n") {
    read.kind = HeadLine::Kind::End;
    return read;
  }
  if (IsFolded(line)) {
    read.kind = HeadLine::Kind::Continuation;
    read.Value = std::string(text::TrimRight(text::Trim(line, " \t"), " \t\r\n"));
    return read;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return read;
  read.kind = HeadLine::Kind::Field;
  read.Name = std::string(text::TrimRight(text::Trim(line.substr(0, colon), " \t"), " \t\r\n"));
  read.Value = std::string(text::TrimRight(text::Trim(line.substr(colon + 1), " \t"), " \t\r\n"));
  return read;
}

void AppendFolded(std::string& value, std::string_view continuation) {
  if (!value.empty() && !continuation.empty()) value += ' ';
  value += continuation;
}

void LineSplitter::compact() {
  // Taken bytes are dropped once they are the larger part, so appending stays linear.
  if (pos_ > 0 && pos_ >= buffer_.size() - pos_) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
}

errs::Result<std::optional<std::string>> LineSplitter::NextLine() {
  const std::string_view rest = std::string_view(buffer_).substr(pos_);
  const std::size_t nl = rest.find('\n', scanned_);
  if (nl == std::string_view::npos) {
    if (rest.size() >= kMaxHeaderLineBytes) return errs::Fail(HeaderLineTooLong());
    scanned_ = rest.size();
    return std::optional<std::string>();
  }
  if (nl + 1 > kMaxHeaderLineBytes) return errs::Fail(HeaderLineTooLong());
  std::string line(rest.substr(0, nl));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  pos_ += nl + 1;
  lineBytes_ += nl + 1;
  scanned_ = 0;
  compact();
  return std::optional<std::string>(std::move(line));
}

std::size_t LineSplitter::Drop(std::size_t n) {
  const std::size_t take = std::min(n, Buffered());
  pos_ += take;
  scanned_ = scanned_ > take ? scanned_ - take : 0;
  compact();
  return take;
}

}  // namespace net::http
