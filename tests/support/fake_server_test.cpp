// The fake server itself: a route's handler keeps its state from one request to the next; a connection waits
// for a late first request, and one a client keeps idle does not hold up the server's end.
#include "support/fake_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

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

// A connected socket to the server, closed at the end of the scope.
struct RawClient {
  int fd = -1;
  explicit RawClient(int port) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "connect failed";
  }
  ~RawClient() { close(fd); }
  // Sends one request and reads until its reply's body ("ok") or the end of the connection.
  std::string Exchange() const {
    const std::string request = "GET /ok HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return "";
    std::string reply;
    char buffer[512];
    while (reply.find("\r\n\r\nok") == std::string::npos) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      reply.append(buffer, static_cast<size_t>(n));
    }
    return reply;
  }
};

TEST(FakeServer, AConnectionWaitsForARequestThatComesLate) {
  test_support::FakeServer server;
  server.Route("GET", "/ok", test_support::Reply{200, {}, "ok"});
  RawClient client(server.Port());
  // Longer than a loaded machine's pause that the server used to end the connection on.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_NE(client.Exchange().find("200 OK"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_NE(client.Exchange().find("200 OK"), std::string::npos) << "a kept-alive connection's next request";
}

TEST(FakeServer, AConnectionAClientKeepsIdleDoesNotHoldUpTheEnd) {
  auto server = std::make_unique<test_support::FakeServer>();
  server->Route("GET", "/ok", test_support::Reply{200, {}, "ok"});
  RawClient used(server->Port());
  ASSERT_NE(used.Exchange().find("200 OK"), std::string::npos);
  RawClient unused(server->Port());
  auto ended = std::async(std::launch::async, [&server] { server.reset(); });
  // Far below the keep-alive wait, far above a loaded machine's teardown.
  EXPECT_EQ(ended.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  ended.wait();
}

}  // namespace
