// The XML-RPC transport: one POST per attempt to the service's URL, the credentials and options
// in a leading "headers" structure, faults turned into dv::Error.
#include "infra/datatypes/xmlrpc.hpp"

#include <chrono>

#include "infra/datatypes/json.hpp"
#include "infra/session/internal.hpp"
#include "common/text/known_values.hpp"
#include "infra/session/session.hpp"
#include "net/url/url.hpp"

namespace session {

namespace {

using datatypes::Members;
using datatypes::Value;

// The request as the transport sends it: its line, the host, the request's own fields, then the body's framing
// (the length of the body sent, not of the masked one logged).
std::string dumpRequest(const net::http::Request& request, const std::string& maskedBody) {
  // A URL that does not parse gives an empty dump, so logging cannot make the call itself fail.
  auto url = net::url::Parse(request.URL);
  if (!url) return "";
  std::string out = request.EffectiveMethod() + " " + url->RequestURI() + " HTTP/1.1\r\nHost: " + url->Host + "\r\n";
  for (const auto& [name, values] : request.Header) {
    // Fields the transport manages are left out here because the framing lines below are worked
    // out from the request itself. Printing both could show a field twice.
    if (net::http::IsTransportField(name)) continue;
    for (const auto& value : values) out += name + ": " + value + "\r\n";
  }
  if (const auto length = request.SentContentLength()) {
    out += "Content-Length: " + std::to_string(*length) + "\r\n";
  } else if (request.SendsBody()) {
    out += "Transfer-Encoding: chunked\r\n";
  }
  return out + "\r\n" + maskedBody;
}

std::string dumpResponse(const net::http::Response& reply, std::span<const std::string_view> secretMembers,
                         std::span<const std::string> sentSecrets) {
  // A reply without a status text shows its bare number, such as "HTTP/1.1 200".
  std::string out =
      reply.Proto + " " + (reply.Status.empty() ? std::to_string(reply.StatusCode) : reply.Status) + "\r\n";
  for (const auto& [name, values] : reply.Header) {
    for (const auto& value : values) out += name + ": " + value + "\r\n";
  }
  // Two maskings are combined: members known to be secret are hidden by name in the body, then the
  // values this call sent are hidden wherever they turn up, header lines included.
  return text::MaskKnownValues(out + "\r\n" + datatypes::MaskXmlRpcMembers(reply.Body, secretMembers), sentSecrets,
                               datatypes::kMasked, reply.Header.Get("Content-Type"));
}

/// Sends through the process's one transport and logs each request (credentials masked) and reply.
class debugRoundTripper : public net::http::RoundTripper {
 public:
  debugRoundTripper(std::string maskedBody, std::span<const std::string_view> secretMembers,
                    std::vector<std::string> sentSecrets)
      : maskedBody_(std::move(maskedBody)), secretMembers_(secretMembers), sentSecrets_(std::move(sentSecrets)) {}

  // Only the logged text is masked. The reply goes back to the caller unchanged, and a transport
  // error is logged and passed on as it came, so the retry rules can still recognise a time-out.
  errs::Result<net::http::Response> RoundTrip(net::http::Request& request) override {
    DebugPrintln({"->>>Request:"});
    DebugPrintln({dumpRequest(request, maskedBody_)});
    auto reply = net::http::DefaultTransport()->RoundTrip(request);
    if (!reply) {
      DebugPrintln({"Error:", reply.error().Text()});
      return reply;
    }
    DebugPrintln({"\n\n<<<-Response:"});
    DebugPrintln({dumpResponse(*reply, secretMembers_, sentSecrets_)});
    return reply;
  }

 private:
  std::string maskedBody_;
  // This span does not own its names, so the list behind it must outlive the round tripper. The
  // secrets below are held by value.
  std::span<const std::string_view> secretMembers_;  // in the reply
  std::vector<std::string> sentSecrets_;              // in the request, masked in the reply too
};

/// Numbers of the filter document travel as decimal numbers, as a generic JSON reading gives them.
Value asGenericDocument(Value v) {
  // Converts in place through arrays and structs, so {"id": 5} carries 5.0. Integers beyond 2^53
  // may be rounded, as a double cannot hold each of them exactly.
  switch (v.kind()) {
    case Value::Kind::Int:
      return Value(static_cast<double>(v.AsInt()));
    case Value::Kind::Uint:
      return Value(static_cast<double>(v.AsUint()));
    case Value::Kind::Array:
      for (Value& item : v.AsArray()) item = asGenericDocument(std::move(item));
      return v;
    case Value::Kind::Struct:
      for (auto& [name, item] : v.AsStruct()) item = asGenericDocument(std::move(item));
      return v;
    default:
      return v;
  }
}

// Only a bare comma list such as "id,name" is refused. "id", "id;name" and "mask[id,name]" all
// take the structure form, and one ";" is enough even when commas are present.
bool takesStructureForm(std::string_view mask) {
  if (mask.starts_with("mask[")) return true;
  return mask.find(';') != std::string_view::npos || mask.find(',') == std::string_view::npos;
}

// Builds the structure that travels as the first parameter. Settings that are unset leave their
// member out altogether, and the only failure is a filter that is not valid JSON, which is found
// before anything is sent.
errs::Result<Value> buildHeaders(Session& sess, std::string_view service, const dv::Options& options) {
  Members headers;
  headers.emplace("User-Agent", Value(sess.UserAgent()));

  Members auth;
  if (!sess.UserName.empty()) auth.emplace("username", Value(sess.UserName));
  // The mark does not alter what is sent; it lets the masked encoding made for the debug log hide
  // the value.
  if (!sess.APIKey.empty()) auth.emplace("apiKey", Value(sess.APIKey).MarkSecret());
  if (sess.UserId != 0) {
    auth.emplace("userId", Value(sess.UserId));
    // Either a user id or a token selects this type. When both are set the second assignment
    // writes the same value again.
    auth.insert_or_assign("complexType", Value("PortalLoginToken"));
  }
  if (!sess.AuthToken.empty()) {
    auth.emplace("authToken", Value(sess.AuthToken).MarkSecret());
    auth.insert_or_assign("complexType", Value("PortalLoginToken"));
  }
  if (!auth.empty()) headers.emplace("authenticate", Value::Table(std::move(auth)));

  const std::string prefix(service);
  if (options.Id) headers.emplace(prefix + "InitParameters", Value::Table({{"id", Value(*options.Id)}}));
  if (!options.Mask.empty()) {
    if (takesStructureForm(options.Mask)) {
      headers.emplace(prefix + "ObjectMask", Value::Table({{"mask", genXMLMask(options.Mask)}}));
    } else {
      // The bare list is wrapped, "id,name" becoming "mask[id,name]", and goes under a fixed
      // header name instead of one prefixed with the service.
      headers.emplace("Dravine_ObjectMask", Value::Table({{"mask", Value("mask[" + options.Mask + "]")}}));
    }
  }
  if (!options.Filter.empty()) {
    auto document = datatypes::DecodeJSON(options.Filter);
    if (!document) return errs::Fail("Error encoding object filter: " + document.error().Text());
    headers.emplace(prefix + "ObjectFilter", asGenericDocument(std::move(*document)));
  }
  if (options.Limit) {
    // An offset is sent only together with a limit: a limit of 10 with no offset gives limit 10,
    // offset 0, and an offset alone is ignored.
    headers.emplace("resultLimit",
                    Value::Table({{"limit", Value(*options.Limit)}, {"offset", Value(options.Offset.value_or(0))}}));
  }
  return Value::Table(std::move(headers));
}

/// One XML-RPC exchange: the reply read, or the exchange's own failure.
errs::Result<datatypes::MethodReply> call(const net::http::Client& client, const std::string& url,
                                          const std::string& body, std::span<const std::string> sent) {
  // The request is built afresh on each call, so a retry starts with nothing left over from the
  // attempt before.
  auto request = net::http::NewRequest("POST", url, body);
  if (!request) return std::unexpected(request.error());
  request->Header.Set("Content-Type", "text/xml");
  auto reply = client.Do(*request);
  if (!reply) return std::unexpected(reply.error());
  // Replies of every HTTP status are handed on, since an error status can still carry a fault that
  // says more than the number.
  return readXmlRpcReply(reply->StatusCode, reply->Body, sent, reply->Header.Get("Content-Type"));
}

}  // namespace

namespace {

/// Recursive descent over: items := item ((";" | ",") item)* ; item := path ("[" items "]")? ;
/// path := name ("." name)*. Inner properties become tables (merged with what is there),
/// leaves empty arrays (unless the property already holds a table).
class MaskParser {
 public:
  // Keeps a view, so the mask text must outlive the parser.
  explicit MaskParser(std::string_view text) : text_(text) {}

  // items stops at a "]" it did not open. Skipping that character and starting again keeps the
  // loop moving, so "a]b" gives both a and b at the root.
  void parse(Value& root) {
    while (pos_ < text_.size()) {
      items(root);
      if (pos_ < text_.size()) ++pos_;  // a "]" without its "["
    }
  }

 private:
  // Returns at the end of the text or in front of a "]", which it leaves for the caller to
  // consume. Runs of separators are skipped, so "a,,b" adds no empty name.
  void items(Value& into) {
    for (;;) {
      while (pos_ < text_.size() && (text_[pos_] == ',' || text_[pos_] == ';' || text_[pos_] == ' ')) ++pos_;
      if (pos_ >= text_.size() || text_[pos_] == ']') return;
      item(into);
    }
  }

  // Walks down one path, with current as the table the next name goes into.
  // "account.owner[name,email]" creates account, then owner inside it, and then reads name and
  // email as leaves of owner.
  void item(Value& into) {
    Value* current = &into;
    for (;;) {
      std::size_t end = text_.find_first_of(".[],;", pos_);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view name = text_.substr(pos_, end - pos_);
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      pos_ = end;
      const char next = pos_ < text_.size() ? text_[pos_] : '\0';
      // Only "." and "[" are consumed here. A separator or "]" stays in place because items has to
      // see it.
      if (next == '.' || next == '[') ++pos_;
      // An empty name is passed over without going deeper, so "a..b" reads as "a.b".
      if (!name.empty()) {
        Members& members = current->AsStruct();
        auto it = members.find(name);
        if (next != '.' && next != '[') {
          // An existing entry is kept, so "a.b,a" does not lose b.
          if (it == members.end()) members.emplace(std::string(name), Value(datatypes::Array{}));
          return;
        }
        // A leaf seen earlier is an array and has to give way to a table: "a,a.b" ends as a
        // holding b, the same result as "a.b,a".
        if (it == members.end() || it->second.kind() != Value::Kind::Struct) {
          it = members.insert_or_assign(std::string(name), Value::Table()).first;
        }
        current = &it->second;
      }
      if (next == '.') continue;
      if (next == '[') {
        items(*current);
        // At the end of the text there is no bracket to skip, so an unclosed "a[b" is accepted.
        // What follows a closing bracket starts a new item at the outer level: "a[b]c" puts c
        // beside a.
        if (pos_ < text_.size()) ++pos_;  // the closing "]"
      }
      return;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// The order of the checks decides which error the caller sees. A fault comes first, whatever the
// status, so a 200 reply can still fail. Next comes a status outside 200 to 299, and only then a
// body that could not be read, so a 502 with an HTML page is reported by its status and not as a
// parse failure.
errs::Result<datatypes::MethodReply> readXmlRpcReply(int status, std::string_view body,
                                                     std::span<const std::string> sent, std::string_view contentType) {
  const bool ok = status >= 200 && status <= 299;
  auto response = datatypes::ReadMethodResponse(body);
  if (response && response->Fault) {
    // The fault (its code and its text) is read again from the reply with the secrets the call sent masked wherever
    // it echoes them (decoded, a charset the decoding reads otherwise would have lost their spellings); a reply that
    // the masking leaves without a fault shows the masking text, and its code masked on its own.
    if (std::string masked = text::MaskKnownValues(body, sent, datatypes::kMasked, contentType); masked != body) {
      auto reread = datatypes::ReadMethodResponse(masked);
      if (reread && reread->Fault) {
        response->Fault = std::move(reread->Fault);
      } else {
        // A code of another kind needs no masking, because it is replaced by an empty string
        // below.
        if (response->Fault->Code.kind() == Value::Kind::String) {
          response->Fault->Code = text::MaskKnownValues(response->Fault->Code.AsString(), sent, datatypes::kMasked);
        }
        response->Fault->String = std::string(datatypes::kMasked);
      }
    }
    const datatypes::Fault& fault = *response->Fault;
    std::string code = fault.Code.kind() == Value::Kind::String ? fault.Code.AsString() : "";
    return std::unexpected(dv::MakeError(status, std::move(code), fault.String));
  }
  if (!ok) return std::unexpected(dv::MakeError(status, "", ""));
  if (!response) return std::unexpected(response.error());
  return std::move(*response);
}

errs::Result<> decodeXmlRpcReply(const datatypes::MethodReply& reply, const datatypes::Out& result) {
  datatypes::DecodeState st("xmlrpc");
  result.Decode(reply.Result(), st);
  return st.Result();
}

datatypes::Value genXMLMask(std::string_view mask) {
  // Six characters are removed, "mask[" and the final "]": "mask[id]" has eight, so two remain.
  // Without the closing bracket nothing is stripped, and "mask" is then parsed as a property name.
  if (mask.starts_with("mask[") && mask.ends_with("]")) mask = mask.substr(5, mask.size() - 6);
  Value root = Value::Table();
  MaskParser(mask).parse(root);
  return root;
}

// Everything that can fail locally, from the service name and URL to the filter, is settled before
// the first attempt. The body is encoded once, so each attempt sends the same bytes, and decoding
// waits until an attempt has succeeded.
errs::Result<> XmlRpcTransport::DoRequest(Session& sess, std::string_view service, std::string_view method,
                                          const std::vector<datatypes::Value>& args, const dv::Options& options,
                                          datatypes::Out result) {
  std::string_view endpoint = sess.Endpoint;
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.remove_suffix(1);
  auto segment = net::url::PathSegment(service);
  if (!segment) return errs::Fail(segment.error());
  const std::string url = std::string(endpoint) + "/" + *segment;
  const std::chrono::nanoseconds timeout = sess.Timeout.count() == 0 ? std::chrono::seconds(120) : sess.Timeout;

  if (auto parsed = net::url::Parse(url); !parsed) {
    return errs::Fail("Could not create an xmlrpc client for " + std::string(service) + ": " + parsed.error().Text());
  }
  auto headers = buildHeaders(sess, service, options);
  if (!headers) return std::unexpected(headers.error());
  std::vector<Value> params;
  params.reserve(args.size() + 1);
  // The headers structure must stay in front, with the caller's arguments following in their own
  // order.
  params.push_back(Value::Table({{"headers", std::move(*headers)}}));
  params.insert(params.end(), args.begin(), args.end());
  const std::string body = datatypes::EncodeMethodCall(method, params);

  const std::vector<std::string> sent = SentSecrets(sess, args);
  std::shared_ptr<net::http::RoundTripper> transport;
  // A client with its own transport takes precedence over Debug, so this function adds no logging
  // round tripper in that case.
  if (sess.HTTPClient && sess.HTTPClient->HasOwnTransport()) {
    transport = sess.HTTPClient->Transport();
  } else if (sess.Debug) {
    transport = std::make_shared<debugRoundTripper>(datatypes::EncodeMethodCall(method, params, true),
                                                    result.SecretMembers, sent);
  } else {
    transport = net::http::DefaultTransport();
  }
  // Rounding up keeps a positive time-out of less than a millisecond from becoming 0; 1.5 ms
  // becomes 2 ms.
  const net::http::Client client(transport, std::chrono::ceil<std::chrono::milliseconds>(timeout));

  datatypes::MethodReply reply;
  // The reply is handed out through the captured variable because RetryLoop only passes on success
  // or failure. It is written only on success, so a failed attempt leaves nothing in it.
  auto attempt = [&]() -> errs::Result<> {
    auto got = call(client, url, body, sent);
    if (!got) return std::unexpected(got.error());
    reply = std::move(*got);
    return {};
  };
  // Below 2 the attempt runs once, directly, and RetryWait is not looked at.
  errs::Result<> called = sess.Retries < 2 ? attempt() : RetryLoop(sess.Retries, sess.RetryWait, attempt);
  if (!called) return called;
  // Decoding happens outside the loop, so a reply that does not fit the result type is reported at
  // once and not requested again.
  return decodeXmlRpcReply(reply, result);
}

}  // namespace session
