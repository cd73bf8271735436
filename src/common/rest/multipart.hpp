// In-memory multipart/form-data writer with a random boundary, and reading a byte reader to its end.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "net/http/http.hpp"

namespace rest {

/// Writes multipart parts into memory: "--boundary" CRLF, the part headers, a blank line and the
/// content, each later part after a CRLF, and "--boundary--" CRLF at the end.
class MultipartWriter {
 public:
  MultipartWriter();
  const std::string& Boundary() const { return boundary_; }
  /// A part with Content-Disposition form-data; name and filename escaped, and Content-Type.
  void CreateFilePart(std::string_view fieldName, std::string_view fileName, std::string_view contentType,
                      std::string_view content);
  /// A plain form-data part with the field's value.
  void WriteField(std::string_view name, std::string_view value);
  /// Writes the closing boundary line and returns the whole body.
  std::string Close();

 private:
  void startPart(std::string_view contentDisposition, std::string_view contentType);

  std::string boundary_;
  std::string body_;
  bool hasPart_ = false;
};

/// Every backslash doubled and every double quote preceded by a backslash.
std::string EscapeQuotes(std::string_view s);

/// Reads the reader to its end; a null reader gives no bytes.
errs::Result<std::string> ReadAll(net::http::BodyReader* reader);

}  // namespace rest
