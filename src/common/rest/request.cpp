// The request builder: URL with merged query, form, multipart, raw or JSON body, and the HTTP request.
#include "common/rest/request.hpp"

#include <nlohmann/json.hpp>

#include "common/jsonrec/codec.hpp"
#include "common/rest/multipart.hpp"
#include "common/text/format.hpp"

namespace rest {

// Collects the parts of a request through chained setters and turns them into an HTTP request in
// Build. The setters only store; URL parsing, file reading and JSON encoding wait for Build, which
// is also where their errors appear. buildURL merges the query, buildBody picks one kind of body,
// and both form kinds write their Content-Type into the stored headers, which Build copies last.
Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::Add(std::string_view name, std::string value) {
  header_.Add(name, std::move(value));
  return *this;
}

Request& Request::Set(std::string_view name, std::string value) {
  header_.Set(name, std::move(value));
  return *this;
}

Request& Request::Query(const std::string& name, std::string value) {
  queryParams_.Add(name, std::move(value));
  return *this;
}

Request& Request::Field(const std::string& name, std::string value) {
  formParams_.Add(name, std::move(value));
  return *this;
}

Request& Request::File(const std::string& fieldName, rest::File file) {
  // Files are grouped in a sorted map, so parts go out by field name and, within one field, in the
  // order they were added.
  files_[fieldName].push_back(std::move(file));
  return *this;
}

Request& Request::Body(rest::Body body) {
  body_ = std::move(body);
  return *this;
}

Request& Request::Body(const jsonrec::Json& value) {
  // The lambda holds its own copy of the value, so later changes to the caller's object don't
  // reach the body.
  return Body(JSONEncoder{[v = value]() -> errs::Result<std::string> { return jsonrec::Dump(v); }});
}

errs::Result<std::string> Request::buildURL() const {
  // With no added parameters the URL passes through unparsed, exactly as given; otherwise its
  // whole query is encoded again.
  if (rawUrl_.empty() || queryParams_.empty()) return rawUrl_;
  auto u = net::url::Parse(rawUrl_);
  if (!u) return errs::Fail(u.error());
  // Starting from the URL's own query keeps its values: "?a=1" with Query("a", "2") sends both.
  net::url::Values query = u->Query();
  for (const auto& [name, values] : queryParams_) {
    for (const auto& value : values) query.Add(name, value);
  }
  u->RawQuery = query.Encode();
  return u->String();
}

// The order of the tests is the precedence: files, then form fields, then the custom body, which
// is ignored when either of the others is present.
errs::Result<Request::BuiltBody> Request::buildBody() {
  if (!files_.empty()) return buildMultipart();
  if (!formParams_.empty()) {
    // Set replaces a Content-Type the caller chose, since the body is now form-encoded.
    header_.Set("Content-Type", "application/x-www-form-urlencoded");
    return BuiltBody{formParams_.Encode(), nullptr};
  }
  if (const auto* bytes = std::get_if<std::string>(&body_)) return BuiltBody{*bytes, nullptr};
  if (const auto* stream = std::get_if<std::shared_ptr<net::http::BodyReader>>(&body_)) {
    return BuiltBody{{}, *stream};
  }
  if (const auto* encoder = std::get_if<JSONEncoder>(&body_)) {
    // Calling an empty std::function would throw, so a missing encoder gives an empty body
    // instead.
    if (!encoder->Encode) return BuiltBody{};
    auto encoded = encoder->Encode();
    if (!encoded) return errs::Fail(text::Sprintf("Invalid JSON request: %v", encoded.error().Text()));
    return BuiltBody{std::move(*encoded), nullptr};
  }
  return BuiltBody{};
}

errs::Result<Request::BuiltBody> Request::buildMultipart() {
  std::vector<std::shared_ptr<net::http::BodyReader>> reached;
  // Contents reached are closed on every way out, failures included.
  struct CloseReached {
    std::vector<std::shared_ptr<net::http::BodyReader>>& readers;
    // Runs on each return, after the return value is made. The cast gives null for a null content
    // or a reader with nothing to close, and both are skipped.
    ~CloseReached() {
      for (const auto& r : readers) {
        if (auto* closer = dynamic_cast<ReadCloser*>(r.get())) closer->Close();
      }
    }
  } closeReached{reached};

  MultipartWriter writer;
  for (const auto& [fieldName, files] : files_) {
    for (const auto& file : files) {
      // Recorded before reading, so a content whose read fails is closed too; files after it are
      // not touched.
      reached.push_back(file.Content);
      auto content = ReadAll(file.Content.get());
      if (!content) return errs::Fail(content.error());
      writer.CreateFilePart(fieldName, file.Name, file.Type.empty() ? "application/octet-stream" : file.Type,
                            *content);
    }
  }
  for (const auto& [name, values] : formParams_) {
    for (const auto& value : values) writer.WriteField(name, value);
  }
  // The header must name the same boundary the parts were written with, so a Content-Type set by
  // the caller is replaced.
  header_.Set("Content-Type", "multipart/form-data; boundary=" + writer.Boundary());
  return BuiltBody{writer.Close(), nullptr};
}

errs::Result<net::http::Request> Request::Build() {
  auto url = buildURL();
  if (!url) return errs::Fail(url.error());
  // Must run before the headers are copied below, because it may set Content-Type in header_.
  auto body = buildBody();
  if (!body) return errs::Fail(body.error());
  auto request = net::http::NewRequest(method_, std::move(*url), std::move(body->bytes));
  if (!request) return errs::Fail(request.error());
  // For a stream body the bytes passed above are empty, and the reader is handed over unread.
  if (body->stream) request->BodyStream = std::move(body->stream);
  for (const auto& [name, values] : header_) {
    for (const auto& value : values) request->Header.Add(name, value);
  }
  return request;
}

Request GetRequest(std::string rawUrl) { return Request(std::move(rawUrl)).Method("GET"); }
Request PostRequest(std::string rawUrl) { return Request(std::move(rawUrl)).Method("POST"); }
Request PutRequest(std::string rawUrl) { return Request(std::move(rawUrl)).Method("PUT"); }
Request DeleteRequest(std::string rawUrl) { return Request(std::move(rawUrl)).Method("DELETE"); }
Request HeadRequest(std::string rawUrl) { return Request(std::move(rawUrl)).Method("HEAD"); }
Request NewRequest(std::string rawUrl) { return Request(std::move(rawUrl)); }

}  // namespace rest
