// The fluent REST request builder: method, URL, header, query, form fields, files and body.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/errs/errs.hpp"
#include "net/http/header.hpp"
#include "net/http/http.hpp"
#include "net/url/url.hpp"

namespace jsonrec {
using Json = nlohmann::ordered_json;
}

namespace rest {

/// A byte reader that holds something to release (an open file). Build closes the file contents
/// it has reached.
class ReadCloser : public net::http::BodyReader {
 public:
  virtual void Close() = 0;
};

/// A reader over bytes held in memory.
class StringReader : public net::http::BodyReader {
 public:
  explicit StringReader(std::string data) : data_(std::move(data)) {}
  errs::Result<size_t> Read(char* buffer, size_t size) override;

 private:
  std::string data_;
  size_t offset_ = 0;
};

/// A file to upload in a multipart body.
struct File {
  std::string Name;                                  // the file name sent
  std::shared_ptr<net::http::BodyReader> Content;    // the bytes
  std::string Type;                                  // the part's content type; "" = application/octet-stream
};

/// A body encoded as JSON when the request is built; an error becomes "Invalid JSON request: %v".
struct JSONEncoder {
  std::function<errs::Result<std::string>()> Encode;
};

/// The custom body: none, bytes or text sent unchanged, a stream read while sending, or JSON.
using Body = std::variant<std::monostate, std::string, std::shared_ptr<net::http::BodyReader>, JSONEncoder>;

/// A request description; each builder operation changes it and returns it, so calls chain.
class Request {
 public:
  /// A request for the URL with an empty method (sent as GET).
  explicit Request(std::string rawUrl) : rawUrl_(std::move(rawUrl)) {}

  Request& Method(std::string method);
  /// Adds a header value under the canonical form of the name.
  Request& Add(std::string_view name, std::string value);
  /// Replaces the header's values with this one.
  Request& Set(std::string_view name, std::string value);
  /// Appends a value to a query parameter merged into the URL.
  Request& Query(const std::string& name, std::string value);
  /// Appends a value to a form field.
  Request& Field(const std::string& name, std::string value);
  /// Appends a file under a form field name; any file makes the body multipart.
  Request& File(const std::string& fieldName, rest::File file);
  /// Sets the custom body (used when there are no files and no form fields).
  Request& Body(rest::Body body);
  Request& Body(std::string bytes) { return Body(rest::Body(std::move(bytes))); }
  Request& Body(const char* text) { return Body(rest::Body(std::string(text))); }
  /// A JSON value as the body.
  Request& Body(const jsonrec::Json& value);

  /// The HTTP request, or the error of the URL, the body or the HTTP library. Reads (and closes
  /// where possible) the files' contents.
  errs::Result<net::http::Request> Build();

  const std::string& method() const { return method_; }
  const std::string& rawUrl() const { return rawUrl_; }
  const net::http::Header& header() const { return header_; }

 private:
  errs::Result<std::string> buildURL() const;
  struct BuiltBody {
    std::string bytes;
    std::shared_ptr<net::http::BodyReader> stream;
  };
  errs::Result<BuiltBody> buildBody();
  errs::Result<BuiltBody> buildMultipart();

  std::string method_;
  std::string rawUrl_;
  net::http::Header header_;
  net::url::Values queryParams_;
  net::url::Values formParams_;
  std::map<std::string, std::vector<rest::File>, std::less<>> files_;
  rest::Body body_;
};

Request GetRequest(std::string rawUrl);
Request PostRequest(std::string rawUrl);
Request PutRequest(std::string rawUrl);
Request DeleteRequest(std::string rawUrl);
Request HeadRequest(std::string rawUrl);
/// A request with no method set (GET); use Method for others, such as "PATCH".
Request NewRequest(std::string rawUrl);

}  // namespace rest
