// The REST transport: one HTTPS request per attempt with the service and method in the path, the
// options in the query and the arguments in a JSON body; replies decoded by the result's kind.
#include <chrono>

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/text/known_values.hpp"
#include "common/text/strconv.hpp"
#include "common/text/strings.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/session/internal.hpp"
#include "infra/session/session.hpp"
#include "net/http/transport.hpp"
#include "net/url/url.hpp"

namespace session {

namespace {

using datatypes::Out;
using datatypes::Value;

std::string trimSlashes(std::string_view endpoint) {
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.remove_suffix(1);
  return std::string(endpoint);
}

std::chrono::milliseconds clientTimeout(std::chrono::nanoseconds timeout) {
  if (timeout.count() == 0) return std::chrono::seconds(120);
  return std::chrono::ceil<std::chrono::milliseconds>(timeout);
}

std::string jsonKind(const jsonrec::Json& j) {
  if (j.is_object()) return "object";
  if (j.is_array()) return "array";
  if (j.is_string()) return "string";
  if (j.is_boolean()) return "bool";
  return "number";
}

/// The error of a non-2xx reply: the API's "code" and "error", or the JSON failure.
errs::Error responseError(int status, const std::string& body) {
  auto parsed = jsonrec::Parse(body);
  if (!parsed) return dv::MakeError(status, "", parsed.error().Text(), parsed.error());
  if (parsed->is_null()) return dv::MakeError(status, "", "");
  if (!parsed->is_object()) {
    errs::Error failure = errs::Make<jsonrec::UnmarshalTypeError>(jsonKind(*parsed), "dv.Error");
    return dv::MakeError(status, "", failure.Text(), failure);
  }
  std::string code, message;
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    std::string* into = it.key() == "code" ? &code : it.key() == "error" ? &message : nullptr;
    if (into == nullptr || it.value().is_null()) continue;
    if (!it.value().is_string()) {
      errs::Error failure = errs::Make<jsonrec::UnmarshalTypeError>(jsonKind(it.value()), "string", "Error", it.key());
      return dv::MakeError(status, "", failure.Text(), failure);
    }
    *into = it.value().get<std::string>();
  }
  return dv::MakeError(status, std::move(code), std::move(message));
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

/// Keeps the status of the reply whose body is being read, so that a failure while reading it still
/// carries the status. It holds the body in memory, so the transport's body limit applies; given the
/// items of a list result, it hands a successful reply's body to them as it arrives instead, wrapped into an
/// array as decodeBody wraps it.
class replyBody final : public net::http::BodySink {
 public:
  /// `page`: a body that does not begin with "[" is held and read as pageBody says.
  replyBody(datatypes::JsonItemStream* items, bool page) : items_(items), page_(page) {}

  errs::Result<> Start(const net::http::Response& head) override {
    status = head.StatusCode;
    length = head.ContentLength;
    body.clear();
    streamed = items_ != nullptr && isSuccess(status);
    return {};
  }
  errs::Result<> Write(std::string_view data) override {
    if (streamed) {
      if (data.empty()) return {};
      if (!begun) {
        begun = true;
        wrapped = data.front() != '[';
        held = wrapped && page_;
        if (wrapped && !held) items_->Feed("[");
      }
      if (held) {
        body.append(data);
      } else {
        items_->Feed(data);
      }
      return {};
    }
    // The announced length at once (the transport has checked it against its limit by now): a long body
    // grown piece by piece would be copied, and held twice, at every doubling.
    if (body.empty() && length > 0) body.reserve(static_cast<std::size_t>(length));
    body.append(data);
    return {};
  }
  /// The end of a streamed body: the items' reading finished.
  errs::Result<> FinishItems() {
    if (held) {
      switch (pageBody(body)) {
        case PageBody::Object:
          return std::unexpected(objectPageError());
        case PageBody::Empty:
          body.clear();
          break;
        case PageBody::Wrapped:
          break;
      }
      items_->Feed("[");
      items_->Feed(body);
      body.clear();
    }
    if (!begun) items_->Feed("[");
    if (!begun || wrapped) items_->Feed("]");
    return items_->Finish();
  }
  int status = 0;
  std::int64_t length = -1;
  std::string body;
  bool streamed = false;  // the body went to the items

 private:
  datatypes::JsonItemStream* items_;
  bool page_;
  bool begun = false, wrapped = false;
  bool held = false;  // a page body that is no array, in `body` until its end
};

/// One HTTP exchange; every failure comes back as a dv::Error. Given `items`, a successful reply's body is
/// read by them as it arrives (nothing comes back) and a failure of their reading is the exchange's.
errs::Result<std::string> makeHTTPRequest(Session& sess, const std::string& path, const std::string& verb,
                                          const std::string& body, const std::string& maskedBody,
                                          const dv::Options& options,
                                          std::span<const std::string_view> secretMembers,
                                          std::span<const std::string> sentSecrets,
                                          datatypes::JsonItemStream* items) {
  // The session's own client, which keeps the time-out set here after the call.
  std::shared_ptr<net::http::Client> client = sess.HTTPClient ? sess.HTTPClient : std::make_shared<net::http::Client>();
  client->SetTimeout(clientTimeout(sess.Timeout));

  std::string endpoint = sess.Endpoint.empty() ? std::string(DefaultRestEndpoint()) : sess.Endpoint;
  std::string rawURL = trimSlashes(endpoint) + "/" + path;
  auto parsed = net::url::Parse(rawURL);
  if (!parsed) return std::unexpected(dv::MakeError(0, "", "", parsed.error()));
  parsed->RawQuery = encodeQuery(options);
  parsed->ForceQuery = false;
  auto request = net::http::NewRequest(verb, parsed->String(), body);
  if (!request) return std::unexpected(dv::MakeError(0, "", "", request.error()));

  if (const std::string basic = BasicCredentials(sess); !basic.empty()) {
    request->Header.Set("Authorization", "Basic " + basic);
  }
  request->Header.Set("User-Agent", sess.UserAgent());
  for (const auto& [name, value] : sess.Headers) request->Header.Set(name, value);

  if (sess.Debug) {
    DebugPrintln({"[DEBUG] Request URL: ", verb, net::http::RedactedURL(request->URL)});
    DebugPrintln({"[DEBUG] Parameters: ", maskedBody});
  }
  replyBody received(items, options.Page);
  request->Sink = &received;
  auto reply = client->Do(*request);
  if (!reply) {
    // A failure while the body was read keeps the reply's status; one before any reply is 520 or 599.
    const int status = received.status != 0 ? received.status : isTimeout(reply.error()) ? 599 : 520;
    return std::unexpected(dv::MakeError(status, "", "", reply.error()));
  }
  if (received.streamed) {
    if (auto read = received.FinishItems(); !read) {
      return std::unexpected(dv::MakeError(0, "", read.error().Text(), read.error()));
    }
    return std::string();
  }
  reply->Body = std::move(received.body);
  if (sess.Debug) {
    DebugPrintln({"[DEBUG] Status Code: ", std::to_string(reply->StatusCode)});
    DebugPrintln({"[DEBUG] Response: ",
                  text::MaskKnownValues(datatypes::MaskJSONMembers(reply->Body, secretMembers), sentSecrets,
                                        datatypes::kMasked, reply->Header.Get("Content-Type"))});
  }
  if (reply->StatusCode < 200 || reply->StatusCode > 299) {
    // Read from the server's text with the secrets the call sent masked wherever it echoes them (decoded, a
    // charset the decoding does not read would have lost their spellings).
    const std::string text =
        text::MaskKnownValues(reply->Body, sentSecrets, datatypes::kMasked, reply->Header.Get("Content-Type"));
    return std::unexpected(responseError(reply->StatusCode, text));
  }
  return std::move(reply->Body);
}

errs::Result<bool> parseBool(std::string_view s) {
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") return false;
  return errs::Fail("strconv.ParseBool: parsing " + text::QuoteSimple(s) + ": invalid syntax");
}

/// An unsigned number by its prefix: "0x"/"0X" hexadecimal, a leading "0" octal, else decimal.
errs::Result<std::uint64_t> parseUint(std::string_view s) {
  const text::ParsedUint parsed = text::ParseCUint(s);
  if (parsed.ec == std::errc::result_out_of_range) {
    return errs::Fail("strconv.ParseUint: parsing " + text::QuoteSimple(s) + ": value out of range");
  }
  if (parsed.ec != std::errc()) {
    return errs::Fail("strconv.ParseUint: parsing " + text::QuoteSimple(s) + ": invalid syntax");
  }
  return parsed.value;
}

}  // namespace

PageBody pageBody(std::string_view body) {
  const std::string_view value = text::Trim(body, " \t\r\n");
  if (value == "null") return PageBody::Empty;
  if (value.starts_with('{')) return PageBody::Object;
  return PageBody::Wrapped;
}

errs::Error objectPageError() {
  datatypes::DecodeState st("json");
  st.Mismatch(datatypes::Source(datatypes::Value::Table()), "list");
  return *st.Error();
}

std::optional<errs::Error> decodeBody(std::string_view body, const Out& result, bool page) {
  switch (result.kind()) {
    case Out::Kind::Text: {
      std::string& text = result.As<std::string>();
      if (body == "null") {
        text.clear();
      } else if (body.size() >= 2 && body.front() == '"' && body.back() == '"') {
        auto parsed = jsonrec::Parse("{\"val\": " + std::string(body) + "}");
        if (parsed && (*parsed)["val"].is_string()) {
          text = (*parsed)["val"].get<std::string>();
        } else {
          text.assign(body);
          if (!parsed) return parsed.error();
        }
      } else {
        text.assign(body);
      }
      return std::nullopt;
    }
    case Out::Kind::Bytes: {
      // The decoded document: a JSON string holds it in base64; any other body is the document.
      datatypes::Bytes& bytes = result.As<datatypes::Bytes>();
      if (body == "null") {
        bytes.clear();
        return std::nullopt;
      }
      if (!body.empty() && body.front() == '"') {
        auto parsed = jsonrec::Parse(body);
        if (!parsed) return parsed.error();
        if (!parsed->is_string())
          return errs::Make<jsonrec::UnmarshalTypeError>(jsonKind(*parsed), "[]uint8");
        auto decoded = encoding::Base64StdDecode(parsed->get<std::string>());
        if (!decoded) return decoded.error();
        bytes.assign(decoded->begin(), decoded->end());
        return std::nullopt;
      }
      bytes.assign(body.begin(), body.end());
      return std::nullopt;
    }
    case Out::Kind::Bool: {
      auto parsed = parseBool(body);
      result.As<bool>() = parsed.value_or(false);
      if (!parsed) return parsed.error();
      return std::nullopt;
    }
    case Out::Kind::Unsigned: {
      auto parsed = parseUint(body);
      if (!parsed) return parsed.error();
      result.As<std::uint64_t>() = *parsed;
      return std::nullopt;
    }
    case Out::Kind::Void:
      return std::nullopt;
    case Out::Kind::List: {
      // Item by item: only one item of a long list is held read at a time.
      std::string wrapped;
      if (body.empty() || body.front() != '[') {
        if (page) {
          switch (pageBody(body)) {
            case PageBody::Object:
              return objectPageError();
            case PageBody::Empty:
              return std::nullopt;
            case PageBody::Wrapped:
              break;
          }
        }
        wrapped = "[" + std::string(body) + "]";
        body = wrapped;
      }
      datatypes::DecodeState st("json");
      auto read = datatypes::ReadJSONItems(body, [&](const datatypes::Source& item) { result.DecodeItem(item, st); });
      if (!read) return read.error();
      return st.Error();
    }
    case Out::Kind::Value: {
      auto parsed = datatypes::ReadJSON(body);
      if (!parsed) return parsed.error();
      datatypes::DecodeState st("json");
      result.Decode(parsed->Root(), st);
      return st.Error();
    }
  }
  return std::nullopt;
}

std::string httpMethod(std::string_view method, std::size_t argCount) {
  if (method == "deleteObject") return "DELETE";
  if (method == "editObject" || method == "editObjects") return "PUT";
  if (method == "createObject" || method == "createObjects") return "POST";
  return argCount > 0 ? "POST" : "GET";
}

errs::Result<std::string> buildPath(std::string_view service, std::string_view method, const dv::Options& options) {
  auto path = net::url::PathSegment(service);
  if (!path) return path;
  if (options.Id) *path += "/" + std::to_string(*options.Id);
  if (method != "getObject" && method != "deleteObject" && method != "createObject" && method != "editObject" &&
      method != "editObjects") {
    auto segment = net::url::PathSegment(method);
    if (!segment) return segment;
    *path += "/" + *segment;
  }
  return *path + ".json";
}

std::string encodeQuery(const dv::Options& options) {
  net::url::Values query;
  if (!options.Filter.empty()) query.Set("objectFilter", options.Filter);
  if (!options.Mask.empty()) query.Set("objectMask", options.Mask);
  if (options.Limit) {
    query.Set("resultLimit", std::to_string(options.Offset.value_or(0)) + "," + std::to_string(*options.Limit));
  }
  return query.Encode();
}

errs::Result<> RestTransport::DoRequest(Session& sess, std::string_view service, std::string_view method,
                                        const std::vector<datatypes::Value>& args, const dv::Options& options,
                                        datatypes::Out result) {
  const std::string verb = httpMethod(method, args.size());
  std::string body, maskedBody;
  if (!args.empty()) {
    const Value parameters = Value::Table({{"parameters", Value(datatypes::Array(args.begin(), args.end()))}});
    body = datatypes::EncodeJSON(parameters);
    maskedBody = datatypes::EncodeJSON(parameters, true);
  }
  auto built = buildPath(service, method, options);
  if (!built) return std::unexpected(dv::MakeError(0, "", "", built.error()));
  const std::string& path = *built;

  // A list result's items are read as the reply arrives, unless the debug log shows the whole reply or an
  // attempt may be repeated (which would hand its items over again).
  const bool single = sess.Retries < 2;
  datatypes::DecodeState itemState("json");
  std::optional<datatypes::JsonItemStream> items;
  if (result.kind() == Out::Kind::List && !sess.Debug && single) {
    items.emplace([&](const datatypes::Source& item) { result.DecodeItem(item, itemState); });
  }
  std::string reply;
  const std::vector<std::string> sentSecrets = SentSecrets(sess, args);
  auto attempt = [&]() -> errs::Result<> {
    auto got = makeHTTPRequest(sess, path, verb, body, maskedBody, options, result.SecretMembers, sentSecrets,
                               items ? &*items : nullptr);
    if (!got) return std::unexpected(got.error());
    reply = std::move(*got);
    return {};
  };
  errs::Result<> exchanged = single ? attempt() : RetryLoop(sess.Retries, sess.RetryWait, attempt);
  if (!exchanged) {
    if (dynamic_cast<const dv::Error*>(&exchanged.error().Base()) != nullptr) return exchanged;
    return std::unexpected(dv::MakeError(0, "", "", exchanged.error()));
  }
  if (items) {
    if (const auto& failure = itemState.Error()) {
      return std::unexpected(dv::MakeError(0, "", failure->Text(), *failure));
    }
    return {};
  }
  if (auto failure = decodeBody(std::move(reply), result, options.Page)) {
    return std::unexpected(dv::MakeError(0, "", failure->Text(), *failure));
  }
  return {};
}

}  // namespace session
