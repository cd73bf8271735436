// The REST client: default headers, sending a built request and decoding the reply or its error.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "common/errs/errs.hpp"
#include "common/rest/request.hpp"
#include "net/http/header.hpp"
#include "net/http/http.hpp"

namespace rest {

/// A reply outside 200-299 that no error target took: the status and the whole body.
class ErrorResponse : public errs::ErrorBase {
 public:
  ErrorResponse(int statusCode, std::string message) : StatusCode(statusCode), Message(std::move(message)) {}
  /// "Error response from server. Status code: %v; message: %v".
  std::string Error() const override;

  int StatusCode;
  std::string Message;
};

/// The kind of ErrEmptyResponseBody: test with err.Is<EmptyResponseBodyError>().
class EmptyResponseBodyError : public errs::TextError {
 public:
  using errs::TextError::TextError;
};

/// The one error for a 2xx reply without a body where a value was expected: "empty response body".
const errs::Error& ErrEmptyResponseBody();

/// Where a reply body goes. Do looks at the kind: a ValueTarget takes decoded JSON, a SinkTarget
/// the raw bytes.
class Target {
 public:
  virtual ~Target();
};

/// Takes one decoded JSON value (see JSONTarget in common/rest/json.hpp).
class ValueTarget : public Target {
 public:
  virtual errs::Result<> Decode(const jsonrec::Json& value) = 0;
  /// Decodes one value's text: its syntax error, else as Decode of the parsed value (which it is by default).
  virtual errs::Result<> DecodeText(std::string_view text);
};

/// Takes the raw body bytes (for example into a file).
class SinkTarget : public Target {
 public:
  virtual errs::Result<> Write(std::string_view data) = 0;
};

/// Copies the body into an output stream; a failed write is "short write".
class StreamTarget : public SinkTarget {
 public:
  explicit StreamTarget(std::ostream& out) : out_(out) {}
  errs::Result<> Write(std::string_view data) override;

 private:
  std::ostream& out_;
};

/// The outcome of Do: the response (absent when nothing came back) and the error (absent on success).
struct DoResult {
  std::optional<net::http::Response> Response;
  std::optional<errs::Error> Error;
};

/// Sends requests over an HTTP client with default headers. Made once and only read afterwards;
/// safe for use by several threads at once.
struct Client {
  /// The client that sends; null means the platform's default client.
  std::shared_ptr<net::http::Client> HTTPClient;
  /// Headers added to each request that has no value (or only an empty one) under the name.
  net::http::Header DefaultHeader;

  /// Builds and sends the request. On a 2xx reply the body goes to `result` when given: a
  /// SinkTarget receives it raw, a ValueTarget the first JSON value ("empty response body"
  /// when there is none). Outside 2xx a non-empty body that decodes as one JSON value into a
  /// ValueTarget `errorTarget` gives no error; otherwise the error is an ErrorResponse.
  DoResult Do(Request& request, Target* result = nullptr, Target* errorTarget = nullptr) const;
};

/// A client over the platform's default HTTP client with an empty default header.
std::shared_ptr<Client> NewClient();

}  // namespace rest
