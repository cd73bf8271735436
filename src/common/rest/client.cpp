// Sending a REST request: default headers, the HTTP exchange, and decoding of the reply or error body.
#include "common/rest/rest.hpp"

#include <nlohmann/json.hpp>

#include <ostream>

#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/first_value.hpp"
#include "common/text/format.hpp"
#include "common/text/known_values.hpp"
#include "trace/trace.hpp"
#include "trace/transport.hpp"

namespace rest {

// Sends a built request and sorts what comes back into a DoResult. Client::Do builds the request,
// fills in missing headers, makes the exchange and then branches on the status: a 2xx body goes to
// the result target, as raw bytes for a sink or as one decoded value, while another status fills
// the error target or becomes an ErrorResponse. Failures before a reply exists carry no Response;
// later ones keep it beside the error.
std::string ErrorResponse::Error() const {
  return text::Sprintf("Error response from server. Status code: %v; message: %v", StatusCode, Message);
}

const errs::Error& ErrEmptyResponseBody() {
  static const errs::Error kErr = errs::Make<EmptyResponseBodyError>("empty response body");
  return kErr;
}

Target::~Target() = default;

errs::Result<> StreamTarget::Write(std::string_view data) {
  out_.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Flushing before the check brings out a failure the stream's buffer would otherwise hide until
  // after success was reported.
  out_.flush();
  if (!out_) return errs::Fail("short write");
  return {};
}

namespace {

// Decodes the first JSON value of the body into the target; the rest of the body is ignored.
errs::Result<> decodeFirst(std::string_view body, ValueTarget& target) {
  size_t length = jsonrec::FirstValueLength(body);
  std::string_view value = body.substr(0, length);
  // A body that is empty or only blanks gets its own error here, before a parser could report it
  // as malformed JSON.
  if (value.find_first_not_of(" \t\r\n") == std::string_view::npos) return errs::Fail(ErrEmptyResponseBody());
  return target.DecodeText(value);
}

}  // namespace

errs::Result<> ValueTarget::DecodeText(std::string_view text) {
  auto parsed = jsonrec::Parse(text);
  if (!parsed) return errs::Fail(parsed.error());
  return Decode(*parsed);
}

DoResult Client::Do(Request& request, Target* result, Target* errorTarget) const {
  auto built = request.Build();
  if (!built) return {std::nullopt, built.error()};
  net::http::Request& req = *built;

  // A default gives way to a non-empty value from the request. The test runs once per name, before
  // adding, so a default with several values is added whole.
  for (const auto& [name, values] : DefaultHeader) {
    if (!req.Header.Get(name).empty()) continue;
    for (const auto& value : values) req.Header.Add(name, value);
  }
  // These fallbacks come after the defaults, which therefore win, as does the multipart or form
  // type that Build has set.
  if (req.Header.Get("Accept").empty()) req.Header.Set("Accept", "application/json");
  if (req.Header.Get("Content-Type").empty()) req.Header.Set("Content-Type", "application/json");

  std::shared_ptr<net::http::Client> client = HTTPClient ? HTTPClient : net::http::DefaultClient();
  auto sent = client->Do(req);
  if (!sent) return {std::nullopt, sent.error()};

  DoResult out{std::move(*sent), std::nullopt};
  const std::string& body = out.Response->Body;
  int status = out.Response->StatusCode;
  if (status < 200 || status > 299) {
    // The server's text, the secrets the request sent masked wherever it echoes them, as the trace masks them.
    std::string text = text::MaskKnownValues(body, trace::SentSecrets(req), trace::kPrivateDataHidden,
                                             out.Response->Header.Get("Content-Type"));
    // The target decodes the masked text, not the raw body. On success Error stays unset even for
    // a 404, so callers must also look at the status; text that doesn't parse or decode falls
    // through to ErrorResponse.
    if (auto* target = dynamic_cast<ValueTarget*>(errorTarget); target != nullptr && !text.empty()) {
      auto parsed = jsonrec::Parse(text);
      if (parsed && target->Decode(*parsed)) return out;
    }
    out.Error = errs::Make<ErrorResponse>(status, std::move(text));
    return out;
  }
  if (result == nullptr) return out;
  errs::Result<> decoded;
  // A sink takes an empty body as it is, whereas a value target turns it into
  // ErrEmptyResponseBody.
  if (auto* sink = dynamic_cast<SinkTarget*>(result)) {
    decoded = sink->Write(body);
  } else if (auto* target = dynamic_cast<ValueTarget*>(result)) {
    decoded = decodeFirst(body, *target);
  }
  if (!decoded) out.Error = decoded.error();
  return out;
}

std::shared_ptr<Client> NewClient() {
  auto client = std::make_shared<Client>();
  client->HTTPClient = net::http::DefaultClient();
  return client;
}

}  // namespace rest
