// The fake server itself: a route's handler keeps its state from one request to the next.
#include "support/fake_server.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/http/http.hpp"
#include "net/http/transport.hpp"

namespace {

TEST(FakeServer, AHandlerKeepsItsOwnStateAcrossRequests) {
  test_support::FakeServer server;
  server.Route("GET", "/count", [calls = 0](const test_support::RecordedRequest&) mutable {
    return test_support::Reply{200, {}, std::to_string(++calls)};
  });
  net::http::Client client(std::make_shared<net::http::Transport>(), std::chrono::milliseconds(0));
  for (const char* want : {"1", "2", "3"}) {
    net::http::Request req;
    req.Method = "GET";
    req.URL = server.URL() + "/count";
    auto resp = client.Do(req);
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(resp->Body, want);
  }
}

}  // namespace
