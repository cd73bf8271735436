// The HTTP client: overall time limit, redirect policy and error wrapping.
#include "net/http/http.hpp"

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <vector>

#include "common/text/strings.hpp"
#include "net/http/proxy.hpp"
#include "net/http/transport.hpp"

namespace net::http {

std::string RedactedURL(const std::string& raw) {
  auto u = net::url::Parse(raw);
  if (!u || !u->User || !u->User->Password().second) return raw;
  u->User = net::url::Userinfo(u->User->Username(), "***");
  return u->String();
}

bool IsTransportField(std::string_view name) {
  return name == "Host" || name == "Content-Length" || name == "Transfer-Encoding" || name == "Trailer";
}

bool Request::SendsBody() const {
  const std::string method = EffectiveMethod();
  return method != "HEAD" && (HasBody() || method == "POST" || method == "PUT" || method == "PATCH");
}

std::optional<int64_t> Request::SentContentLength() const {
  if (!SendsBody()) return std::nullopt;
  const int64_t length = BodyStream ? ContentLength : static_cast<int64_t>(Body.size());
  if (length < 0) return std::nullopt;
  return length;
}

BodyReader::~BodyReader() = default;
BodySink::~BodySink() = default;
RoundTripper::~RoundTripper() = default;

namespace {

constexpr int kMaxRedirects = 10;

// The operation named in a URLError: the method with only its first letter upper case ("GET" -> "Get").
std::string urlErrorOp(std::string_view method) {
  if (method.empty()) return "Get";
  return std::string(1, method.front()) + text::ToLowerASCII(method.substr(1));
}

bool isTokenMethod(std::string_view m) {
  if (m.empty()) return false;
  return std::all_of(m.begin(), m.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

struct RedirectPlan {
  bool follow = false;
  std::string method;
  bool includeBody = false;
  std::string location;
};

RedirectPlan planRedirect(const Request& req, const Response& resp) {
  RedirectPlan plan;
  std::string method = req.EffectiveMethod();
  switch (resp.StatusCode) {
    case 301: case 302: case 303:
      plan.method = method;
      if ((resp.StatusCode == 301 || resp.StatusCode == 302) && method == "POST") plan.method = "GET";
      if (resp.StatusCode == 303 && method != "GET" && method != "HEAD") plan.method = "GET";
      plan.follow = true;
      break;
    case 307: case 308:
      plan.method = method;
      plan.includeBody = true;
      plan.follow = !(req.BodyStream != nullptr);
      break;
    default:
      return plan;
  }
  plan.location = resp.Header.Get("Location");
  if (plan.location.empty()) plan.follow = false;
  return plan;
}

// Passes the body of the response the caller gets to the caller's sink; drops redirect bodies.
class RedirectSink : public BodySink {
 public:
  RedirectSink(BodySink* inner, const Request* current) : inner_(inner), current_(current) {}
  bool ToFile() const override { return inner_->ToFile(); }
  errs::Result<> Start(const Response& head) override {
    forward_ = !planRedirect(*current_, head).follow;
    if (!forward_) return {};
    return remember(inner_->Start(head));
  }
  errs::Result<> Write(std::string_view data) override {
    if (!forward_) return {};
    return remember(inner_->Write(data));
  }
  void SetCurrent(const Request* current) { current_ = current; }
  const std::optional<errs::Error>& SinkError() const { return error_; }

 private:
  errs::Result<> remember(errs::Result<> r) {
    if (!r) error_ = r.error();
    return r;
  }
  BodySink* inner_;
  const Request* current_;
  bool forward_ = false;
  std::optional<errs::Error> error_;
};

// Where a request goes: the scheme, the host in lower case and the port (the scheme's own when the URL
// names none), so "https://API.example:443" and "https://api.example" are one origin.
struct Origin {
  std::string scheme;
  std::string host;
  int port = 0;
  friend bool operator==(const Origin&, const Origin&) = default;
};

Origin originOf(const net::url::URL& url) { return {url.Scheme, text::ToLowerASCII(url.Hostname()), DefaultPort(url)}; }

// Credentials go on to the same scheme and port of the same host or one of its subdomains.
bool keepsCredentials(const Origin& initial, const Origin& dest) {
  if (dest.scheme != initial.scheme || dest.port != initial.port) return false;
  if (dest.host == initial.host) return true;
  return dest.host.size() > initial.host.size() && dest.host.ends_with("." + initial.host);
}

void dropCredentials(Header& header) {
  std::vector<std::string> names;
  for (const auto& [name, values] : header) {
    if (IsCredentialHeader(name)) names.push_back(name);
  }
  for (const auto& name : names) header.Del(name);
}

std::string refererFor(const net::url::URL& last, const net::url::URL& next) {
  if (last.Scheme == "https" && next.Scheme == "http") return "";
  net::url::URL ref = last;
  ref.User.reset();
  ref.Fragment.clear();
  ref.RawFragment.clear();
  return ref.String();
}

}  // namespace

errs::Result<Request> NewRequest(std::string method, std::string url, std::string body) {
  if (method.empty()) method = "GET";
  if (!isTokenMethod(method)) return errs::Fail("net/http: invalid method \"" + method + "\"");
  auto parsed = net::url::Parse(url);
  if (!parsed) return errs::Fail(parsed.error());
  Request r;
  r.Method = std::move(method);
  r.URL = std::move(url);
  r.Body = std::move(body);
  return r;
}

Client::Client(std::shared_ptr<RoundTripper> transport, std::chrono::milliseconds timeout)
    : transport_(transport ? transport : DefaultTransport()),
      ownTransport_(transport != nullptr),
      timeout_(std::min(timeout, kLongestTimeout)) {}

errs::Result<Response> Client::Get(std::string url) const {
  auto req = NewRequest("GET", std::move(url));
  if (!req) return errs::Fail(errs::Make<URLError>("Get", "", req.error()));
  return Do(*req);
}

errs::Result<Response> Client::Do(Request& request) const {
  const std::string op = urlErrorOp(request.Method);
  auto savedDeadline = request.Deadline;
  BodySink* userSink = request.Sink;
  struct Restore {
    Request& r;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    BodySink* sink;
    ~Restore() {
      r.Deadline = deadline;
      r.Sink = sink;
    }
  } restore{request, savedDeadline, userSink};

  if (timeout_.count() > 0) {
    auto limit = std::chrono::steady_clock::now() + timeout_;
    if (!request.Deadline || limit < *request.Deadline) request.Deadline = limit;
  }
  auto firstURL = net::url::Parse(request.URL);
  if (!firstURL) return errs::Fail(errs::Make<URLError>(op, RedactedURL(request.URL), firstURL.error()));

  std::optional<RedirectSink> sink;
  if (userSink != nullptr) {
    sink.emplace(userSink, &request);
    request.Sink = &*sink;
  }

  const Origin initial = originOf(*firstURL);
  net::http::Header copiedHeader = request.Header;
  std::deque<Request> hops;  // the redirect hops, each one alive while a later one names it
  Request* current = &request;
  net::url::URL currentURL = *firstURL;
  for (int redirects = 0;; ++redirects) {
    auto resp = transport_->RoundTrip(*current);
    if (!resp) {
      if (sink && sink->SinkError() && *sink->SinkError() == resp.error()) return errs::Fail(resp.error());
      if (dynamic_cast<const URLError*>(&resp.error().Base()) != nullptr) return errs::Fail(resp.error());
      return errs::Fail(errs::Make<URLError>(op, RedactedURL(current->URL), resp.error()));
    }
    RedirectPlan plan = planRedirect(*current, *resp);
    if (!plan.follow) return resp;

    auto ref = net::url::Parse(plan.location);
    if (!ref) {
      return errs::Fail(errs::Make<URLError>(
          op, RedactedURL(current->URL),
          errs::New("failed to parse Location header \"" + plan.location + "\": " + ref.error().Text())));
    }
    net::url::URL next = currentURL.ResolveReference(*ref);
    if (redirects + 1 >= kMaxRedirects) {
      return errs::Fail(errs::Make<URLError>(op, RedactedURL(plan.location), errs::New("stopped after 10 redirects")));
    }
    const Origin dest = originOf(next);
    // A body is meant for the origin it was first sent to; it may carry credentials.
    if (plan.includeBody && current->HasBody() && dest != initial) {
      return errs::Fail(errs::Make<URLError>(
          op, RedactedURL(plan.location),
          errs::New("redirect to another origin refused: the request's body is not sent there")));
    }
    // Once dropped, credentials stay dropped for the later hops.
    if (!keepsCredentials(initial, dest)) dropCredentials(copiedHeader);
    Request nextReq;
    nextReq.Method = plan.method;
    nextReq.URL = next.String();
    nextReq.Header = copiedHeader;
    if (std::string referer = refererFor(currentURL, next); !referer.empty()) nextReq.Header.Set("Referer", referer);
    if (plan.includeBody) nextReq.Body = current->Body;
    nextReq.Deadline = request.Deadline;
    nextReq.Sink = request.Sink;
    nextReq.RedirectedFrom = current;
    current = &hops.emplace_back(std::move(nextReq));
    currentURL = std::move(next);
    if (sink) sink->SetCurrent(current);
  }
}

namespace {
struct DefaultTransportSlot {
  std::mutex mu;
  std::shared_ptr<RoundTripper> transport;
};
DefaultTransportSlot& defaultTransportSlot() {
  static DefaultTransportSlot slot;
  return slot;
}
}  // namespace

std::shared_ptr<RoundTripper> DefaultTransport() {
  auto& slot = defaultTransportSlot();
  std::lock_guard lock(slot.mu);
  if (!slot.transport) slot.transport = std::make_shared<Transport>();
  return slot.transport;
}

void SetDefaultTransport(std::shared_ptr<RoundTripper> transport) {
  auto& slot = defaultTransportSlot();
  std::lock_guard lock(slot.mu);
  slot.transport = std::move(transport);
}

std::shared_ptr<Client> DefaultClient() {
  static const std::shared_ptr<Client> client = std::make_shared<Client>(DefaultTransport());
  return client;
}

std::string_view StatusText(int code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Request Entity Too Large";
    case 414: return "Request URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Requested Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "";
  }
}

}  // namespace net::http
