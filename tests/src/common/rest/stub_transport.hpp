// A round-tripper for tests: records each request (streamed bodies read in) and answers from a script.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/rest/multipart.hpp"
#include "common/rest/rest.hpp"
#include "net/http/http.hpp"

namespace rest::testing {

// Answers HTTP requests from memory. RoundTrip stores a copy of the request, then returns the
// failure if one is set, otherwise the next queued reply, or an empty 200 once the queue has run
// out. StubClient puts a real Client on top, so tests queue replies, send, and then inspect what
// was recorded.
class StubTransport : public net::http::RoundTripper {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    net::http::Header header;
  };

  errs::Result<net::http::Response> RoundTrip(net::http::Request& request) override {
    net::http::Request copy = request;
    if (copy.BodyStream) {
      auto bytes = ReadAll(copy.BodyStream.get());
      if (!bytes) return errs::Fail(bytes.error());
      streamed.push_back(true);
      // Reading uses up the stream, so its text is kept in the copy for later comparison.
      copy.Body = *bytes;
      copy.BodyStream = nullptr;
    } else {
      streamed.push_back(false);
    }
    requests.push_back(copy);
    if (failure) return errs::Fail(*failure);
    Reply reply = replies.empty() ? Reply{} : replies.front();
    if (!replies.empty()) replies.pop_front();
    net::http::Response response;
    response.StatusCode = reply.status;
    response.Status = std::to_string(reply.status);
    response.Header = reply.header;
    response.Body = reply.body;
    response.URL = request.URL;
    return response;
  }

  std::vector<net::http::Request> requests;
  std::vector<bool> streamed;
  std::deque<Reply> replies;
  std::optional<errs::Error> failure;
};

/// A REST client over a fresh stub; the stub stays reachable through `stub`.
struct StubClient {
  // Declared before client, whose initializer already uses it; members are initialized in
  // declaration order.
  std::shared_ptr<StubTransport> stub = std::make_shared<StubTransport>();
  std::shared_ptr<Client> client = [this] {
    auto c = std::make_shared<Client>();
    c->HTTPClient = std::make_shared<net::http::Client>(stub);
    return c;
  }();

  void Reply(int status, std::string body) { stub->replies.push_back({status, std::move(body), {}}); }
  // Needs at least one recorded request.
  const net::http::Request& Last() const { return stub->requests.back(); }
};

}  // namespace rest::testing
