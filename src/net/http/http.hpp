// HTTP exchanges: requests, responses, the round-tripper interface and the client with its
// overall time limit and redirect policy.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "net/http/errors.hpp"
#include "net/http/header.hpp"

namespace net::http {

struct Response;

/// A source of request body bytes read while the request is sent.
class BodyReader {
 public:
  virtual ~BodyReader();
  /// Fills up to `size` bytes; 0 means the end of the body. An error aborts the exchange.
  virtual errs::Result<size_t> Read(char* buffer, size_t size) = 0;
};

/// A destination for a response body instead of Response::Body: a file (downloads), or a buffer of
/// the caller's own.
class BodySink {
 public:
  virtual ~BodySink();
  /// Whether the body goes to a file. Only such bodies may be of any length; a transport limits the
  /// others as it limits Response::Body (TransportOptions::MaxBodyBytes).
  virtual bool ToFile() const { return false; }
  /// Called once per response that carries the body to the caller, when its status line and
  /// header fields have arrived and before any body byte. An error ends the exchange: RoundTrip
  /// (and Client::Do) then return that very error.
  virtual errs::Result<> Start(const Response& head) = 0;
  /// Called with each piece of the body, in order. An error ends the exchange as above.
  virtual errs::Result<> Write(std::string_view data) = 0;
};

/// An outgoing request.
struct Request {
  std::string Method = "GET";  // "" counts as GET
  std::string URL;             // absolute http or https URL, sent as written
  net::http::Header Header;               // the request's own fields ("Host" is ignored; the URL's host is sent)
  std::string Body;            // the body when BodyStream is null
  /// A streamed body, read while sending; when set, Body is not used.
  std::shared_ptr<BodyReader> BodyStream;
  /// Length of BodyStream's data; -1 when unknown (the body is then sent chunked).
  /// Ignored for an in-memory Body, whose size is sent.
  int64_t ContentLength = -1;
  /// Where the response body goes instead of Response::Body; not owned. Null: kept in Body.
  BodySink* Sink = nullptr;
  /// The moment by which the whole exchange, body included, must be done. Client::Do sets it
  /// from its Timeout; a transport stops the exchange with a TimeoutError when it passes.
  std::optional<std::chrono::steady_clock::time_point> Deadline;
  /// The request whose redirect reply made this one (Client::Do sets it on each hop it follows; null on the
  /// caller's own request). It lives until this one's exchange is over.
  const Request* RedirectedFrom = nullptr;

  /// Method with "" read as "GET".
  std::string EffectiveMethod() const { return Method.empty() ? "GET" : Method; }
  /// True when the request has a body to send (in memory or streamed).
  bool HasBody() const { return BodyStream != nullptr || !Body.empty(); }
  /// True when the transport sends a body (perhaps empty): a request with one, or a POST, PUT or PATCH;
  /// never a HEAD.
  bool SendsBody() const;
  /// The Content-Length field the transport sends: the body's size when it sends a body whose length is known
  /// (none for a streamed body of unknown length, which goes chunked, and for a request without a body).
  std::optional<int64_t> SentContentLength() const;
};

/// Builds a request after parsing the URL and checking the method. The error is net::url::Parse's, or
/// `net/http: invalid method "X"` for a method that is not a token.
errs::Result<Request> NewRequest(std::string method, std::string url, std::string body = {});

/// Whether the transport writes the field itself, from the URL and the body, and never sends a request's own:
/// Host, Content-Length, Transfer-Encoding and Trailer.
bool IsTransportField(std::string_view name);

/// The URL with the password of its user information, if any, shown as "***" ("http://bob:%2A%2A%2A@host/"):
/// how error texts and traces show a URL. A text that does not parse as a URL comes back as it is.
std::string RedactedURL(const std::string& raw);

/// A received response. The body has been read in full into Body unless the request had a Sink.
struct Response {
  int StatusCode = 0;
  std::string Status;           // "200 OK": the code and the reason phrase as the server sent it
  std::string Proto = "HTTP/1.1";
  net::http::Header Header;
  std::string Body;
  /// Content-Length of the response; -1 when the server sent none.
  int64_t ContentLength = -1;
  /// The URL of the request that produced this response (the last one after redirects).
  std::string URL;
};

/// One HTTP exchange. Implementations must be safe for use by several threads at once.
class RoundTripper {
 public:
  virtual ~RoundTripper();
  /// Sends the request and receives the response (body included). Any status code is a
  /// response, not an error; redirects are not followed here. The request's in-memory body may
  /// be filled from its stream (BodyStream then reset), which leaves the request equivalent.
  virtual errs::Result<Response> RoundTrip(Request& request) = 0;
};

/// The longest time limit of an exchange: half of what the steady clock can count (about 146
/// years), so that a deadline from now never overflows. Longer limits are cut to it.
inline constexpr std::chrono::milliseconds kLongestTimeout =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::duration::max()) / 2;

/// An HTTP client: a round-tripper, an overall time limit per exchange and the redirect policy of Send.
/// Safe for concurrent use.
class Client {
 public:
  /// A null transport means DefaultTransport(). A zero or negative timeout means none; one above
  /// kLongestTimeout is kLongestTimeout.
  explicit Client(std::shared_ptr<RoundTripper> transport = nullptr,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

  /// Sends the request and follows redirects (301, 302, 303, 307, 308): at most 10
  /// hops ("stopped after 10 redirects"); 301/302 turn POST into GET, 303 turns anything but
  /// HEAD into GET (dropping the body); 307/308 keep method and body (a streamed body cannot be
  /// re-sent, so the 307/308 response is returned), but only towards the origin (scheme, host and
  /// port) the request was first sent to: a 307/308 of a request with a body to any other origin
  /// fails unsent ("redirect to another origin refused: the request's body is not sent there");
  /// the request's header fields are copied to each hop, except the credential fields
  /// (IsCredentialHeader) from the first hop that changes the scheme or the port, or goes to a
  /// host that is neither the same nor a subdomain, on.
  /// Errors are URLError (op, URL, cause) around the transport's error; a passed time limit
  /// gives a cause of kind TimeoutError. An error returned by the request's Sink is passed back
  /// unchanged.
  errs::Result<Response> Do(Request& request) const;
  /// GET of the URL.
  errs::Result<Response> Get(std::string url) const;

  /// The round tripper the client sends with: its own, or DefaultTransport().
  const std::shared_ptr<RoundTripper>& Transport() const { return transport_; }
  /// Whether the client was made with a round tripper of its own.
  bool HasOwnTransport() const { return ownTransport_; }
  std::chrono::milliseconds Timeout() const { return timeout_; }
  /// Changes the time limit of later exchanges; not for a client that other threads send with meanwhile.
  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

 private:
  std::shared_ptr<RoundTripper> transport_;
  bool ownTransport_;
  std::chrono::milliseconds timeout_;
};

/// The process-wide default transport (made on first use with default TransportOptions).
std::shared_ptr<RoundTripper> DefaultTransport();
/// Replaces the process-wide default transport (e.g. with one that has the configuration's proxy
/// authentication and certificate setting); a null transport restores the plain default.
/// DefaultClient() keeps the transport it was first made with.
void SetDefaultTransport(std::shared_ptr<RoundTripper> transport);
/// The process-wide default client: DefaultTransport() and no time limit.
std::shared_ptr<Client> DefaultClient();

/// The standard reason phrase of a status code: "OK" for 200, "Not Found" for 404; "" for an unknown code.
std::string_view StatusText(int code);

}  // namespace net::http
