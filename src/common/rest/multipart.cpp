// Multipart body layout, quote escaping and whole-stream reading for the request builder.
#include "common/rest/multipart.hpp"

#include <random>

namespace rest {

// Builds a multipart body by appending to one string. The constructor draws the boundary that
// startPart puts before each part and Close puts at the end, so it stays fixed for the writer's
// life. Parts come first and Close last, once, because it moves the body out.
MultipartWriter::MultipartWriter() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device random;
  boundary_.reserve(60);
  // Each of the 30 rounds keeps one random byte as two hex digits, so 0xa7 adds "a7" and the
  // boundary is 60 characters long.
  for (int i = 0; i < 30; ++i) {
    auto byte = static_cast<unsigned>(random()) & 0xff;
    boundary_ += kHex[byte >> 4];
    boundary_ += kHex[byte & 15];
  }
}

void MultipartWriter::startPart(std::string_view contentDisposition, std::string_view contentType) {
  body_ += hasPart_ ? "\r\n--" : "--";
  body_ += boundary_;
  body_ += "\r\n";
  body_ += "Content-Disposition: ";
  body_ += contentDisposition;
  body_ += "\r\n";
  if (!contentType.empty()) {
    body_ += "Content-Type: ";
    body_ += contentType;
    body_ += "\r\n";
  }
  // This blank line ends the part's headers; what the caller appends next is content.
  body_ += "\r\n";
  hasPart_ = true;
}

void MultipartWriter::CreateFilePart(std::string_view fieldName, std::string_view fileName,
                                     std::string_view contentType, std::string_view content) {
  startPart("form-data; name=\"" + EscapeQuotes(fieldName) + "\"; filename=\"" + EscapeQuotes(fileName) + "\"",
            contentType);
  body_ += content;
}

void MultipartWriter::WriteField(std::string_view name, std::string_view value) {
  startPart("form-data; name=\"" + EscapeQuotes(name) + "\"", "");
  body_ += value;
}

std::string MultipartWriter::Close() {
  body_ += "\r\n--";
  body_ += boundary_;
  body_ += "--\r\n";
  return std::move(body_);
}

std::string EscapeQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

errs::Result<std::string> ReadAll(net::http::BodyReader* reader) {
  std::string out;
  if (reader == nullptr) return out;
  char buffer[16 * 1024];
  for (;;) {
    auto n = reader->Read(buffer, sizeof buffer);
    if (!n) return errs::Fail(n.error());
    // A read of zero bytes is taken as the end, so a reader must not return 0 while it still has
    // data.
    if (*n == 0) return out;
    out.append(buffer, *n);
  }
}

}  // namespace rest
