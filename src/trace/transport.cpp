// The tracing transport: request and response dumps as HTTP/1.1 text.
#include "trace/transport.hpp"

#include <ctime>

#include "common/platform/local_time.hpp"
#include "common/text/known_values.hpp"
#include "net/url/url.hpp"
#include "sdk/i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "trace/trace.hpp"

namespace trace {
namespace {

using net::http::Request;
using net::http::Response;

// Fails every read with the error met while the body was read for the dump.
class FailedReader : public net::http::BodyReader {
 public:
  explicit FailedReader(errs::Error error) : error_(std::move(error)) {}
  errs::Result<size_t> Read(char*, size_t) override { return errs::Fail(error_); }

 private:
  errs::Error error_;
};

// Passes the body to the caller's sink and keeps a copy for the dump.
class TeeSink : public net::http::BodySink {
 public:
  explicit TeeSink(net::http::BodySink* inner) : inner_(inner) {}
  bool ToFile() const override { return inner_->ToFile(); }
  errs::Result<> Start(const Response& head) override {
    copy_.clear();
    return inner_->Start(head);
  }
  errs::Result<> Write(std::string_view data) override {
    copy_.append(data);
    return inner_->Write(data);
  }
  const std::string& Copy() const { return copy_; }

 private:
  net::http::BodySink* inner_;
  std::string copy_;
};

// Reads the streamed body into memory; the request then carries it in Body.
errs::Result<> bufferBody(Request& request) {
  if (!request.BodyStream) return {};
  std::string body;
  char buffer[32 * 1024];
  for (;;) {
    auto n = request.BodyStream->Read(buffer, sizeof buffer);
    if (!n) {
      request.Body = std::move(body);
      request.BodyStream = std::make_shared<FailedReader>(n.error());
      return errs::Fail(n.error());
    }
    if (*n == 0) break;
    body.append(buffer, *n);
  }
  request.Body = std::move(body);
  request.BodyStream.reset();
  return {};
}

void writeHeaderLines(std::string& out, const net::http::Header& header, std::initializer_list<std::string_view> skip) {
  for (const auto& [name, values] : header) {
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    for (const auto& v : values) out += name + ": " + v + "\r\n";
  }
}

bool isMultipart(const Request& request) {
  return request.Header.Get("Content-Type").find("multipart/form-data") != std::string::npos;
}

// The request as the trace shows it before its masking: its line, the host, its own fields and its in-memory body
// (none of a multipart one).
std::string requestDump(const Request& request, const net::url::URL& url) {
  std::string dump = request.EffectiveMethod() + " " + url.RequestURI() + " HTTP/1.1\r\n";
  dump += "Host: " + url.Host + "\r\n";
  writeHeaderLines(dump, request.Header, {"Host", "Transfer-Encoding", "Trailer"});
  dump += "\r\n";
  if (!isMultipart(request)) dump += request.Body;
  return dump;
}

// Adds the secrets of the requests whose redirects led to `request`, as Sanitize notes them.
void addEarlierHops(const Request& request, std::vector<std::string>& sent) {
  for (const Request* earlier = request.RedirectedFrom; earlier != nullptr; earlier = earlier->RedirectedFrom) {
    if (auto url = net::url::Parse(earlier->URL)) (void)Sanitize(requestDump(*earlier, *url), &sent);
  }
}

}  // namespace

std::string FormatTime(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  const platform::LocalTm local = platform::LocalTime(secs).value_or(platform::LocalTm{});
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local.parts);
  std::string out = buf;
  long offset = local.offset;
  if (offset == 0) return out + "Z";
  char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, offset / 3600, (offset % 3600) / 60);
  return out + buf;
}

std::vector<std::string> SentSecrets(const Request& request) {
  std::vector<std::string> sent;
  if (auto url = net::url::Parse(request.URL)) (void)Sanitize(requestDump(request, *url), &sent);
  addEarlierHops(request, sent);
  return sent;
}

TraceLoggingTransport::TraceLoggingTransport(std::shared_ptr<net::http::RoundTripper> rt) : rt_(std::move(rt)) {}

std::shared_ptr<TraceLoggingTransport> NewTraceLoggingTransport(std::shared_ptr<net::http::RoundTripper> rt) {
  return std::make_shared<TraceLoggingTransport>(rt ? std::move(rt) : net::http::DefaultTransport());
}

errs::Result<Response> TraceLoggingTransport::RoundTrip(Request& request) {
  // Nothing is dumped, copied or masked for a sink that writes nothing.
  if (!Writes(*Logger())) return rt_->RoundTrip(request);
  auto start = std::chrono::system_clock::now();
  const std::vector<std::string> sent = dumpRequest(request, start);

  std::optional<TeeSink> tee;
  net::http::BodySink* callerSink = request.Sink;
  if (callerSink != nullptr) {
    tee.emplace(callerSink);
    request.Sink = &*tee;
  }
  auto response = rt_->RoundTrip(request);
  request.Sink = callerSink;
  if (!response) return response;
  if (tee) {
    Response copy = *response;
    copy.Body = tee->Copy();
    dumpResponse(copy, start, sent);
  } else {
    dumpResponse(*response, start, sent);
  }
  return response;
}

std::vector<std::string> TraceLoggingTransport::dumpRequest(Request& request,
                                                           std::chrono::system_clock::time_point start) {
  const bool multipart = isMultipart(request);
  auto logger = Logger();
  auto url = net::url::Parse(request.URL);
  if (!url) {
    logger->Print(sdk::i18n::T("An error occurred while dumping request:\n{{.Error}}\n",
                               text::Map{{"Error", url.error().Text()}}));
    return {};
  }
  if (!multipart) {
    if (auto read = bufferBody(request); !read) {
      logger->Print(sdk::i18n::T("An error occurred while dumping request:\n{{.Error}}\n",
                                 text::Map{{"Error", read.error().Text()}}));
      return {};
    }
  }
  // The secrets masked are masked wherever else the request spells them too (its line, another field), and
  // so are those of the requests whose redirects led here: a Location may echo them into this one.
  std::vector<std::string> sent;
  const std::string sanitized = Sanitize(requestDump(request, *url), &sent);
  addEarlierHops(request, sent);
  logger->Printf("\n%s [%s]\n%s\n", terminal::HeaderColor(sdk::i18n::T("REQUEST:")), FormatTime(start),
                 text::MaskKnownValues(sanitized, sent, kPrivateDataHidden, request.Header.Get("Content-Type")));
  if (multipart) logger->Println("[MULTIPART/FORM-DATA CONTENT HIDDEN]");
  return sent;
}

void TraceLoggingTransport::dumpResponse(const Response& response, std::chrono::system_clock::time_point start,
                                         std::span<const std::string> sent) {
  auto now = std::chrono::system_clock::now();
  std::string status = response.Status;
  std::string code = std::to_string(response.StatusCode);
  std::string reason = status.starts_with(code) ? status.substr(code.size()) : status;
  while (!reason.empty() && reason.front() == ' ') reason.erase(0, 1);
  if (reason.empty()) reason = net::http::StatusText(response.StatusCode);
  char codeText[8];
  std::snprintf(codeText, sizeof codeText, "%03d", response.StatusCode);

  std::string dump = (response.Proto.empty() ? "HTTP/1.1" : response.Proto) + " " + codeText + " " + reason + "\r\n";
  writeHeaderLines(dump, response.Header, {"Transfer-Encoding", "Trailer"});
  dump += "\r\n";
  dump += response.Body;

  double elapsed = std::chrono::duration<double, std::milli>(now - start).count();
  Logger()->Printf("\n%s [%s] %s %.0fms\n%s\n", terminal::HeaderColor(sdk::i18n::T("RESPONSE:")), FormatTime(now),
                   terminal::HeaderColor(sdk::i18n::T("Elapsed:")), elapsed,
                   text::MaskKnownValues(Sanitize(dump), sent, kPrivateDataHidden, response.Header.Get("Content-Type")));
}

}  // namespace trace
