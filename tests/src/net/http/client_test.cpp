// The client: error wrapping, the overall time limit, redirects and streamed response bodies.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/http/transport.hpp"
#include "support/fake_server.hpp"

namespace net::http {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;
using test_support::ClosedPort;


Client newClient(std::chrono::milliseconds timeout = std::chrono::milliseconds(0)) {
  return Client(std::make_shared<Transport>(), timeout);
}

TEST(Client, WrapsTransportErrorsWithOperationAndURL) {
  std::string port = std::to_string(ClosedPort());
  std::string url = "http://127.0.0.1:" + port + "/y";
  Request req;
  req.Method = "POST";
  req.URL = url;
  auto resp = newClient().Do(req);
  ASSERT_FALSE(resp);
  const auto* u = resp.error().As<URLError>();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Op(), "Post");
  EXPECT_NE(resp.error().As<OpError>(), nullptr);
  EXPECT_EQ(resp.error().Text(), "Post \"" + url + "\": dial tcp 127.0.0.1:" + port + ": connect: connection refused");
}

TEST(Client, OverallTimeLimitCoversTheExchange) {
  FakeServer server;
  server.Route("GET", "/slow", Reply{200, {}, "late", false, std::chrono::milliseconds(1500)});
  auto client = newClient(std::chrono::milliseconds(300));
  auto begin = std::chrono::steady_clock::now();
  auto resp = client.Get(server.URL() + "/slow");
  auto took = std::chrono::steady_clock::now() - begin;
  ASSERT_FALSE(resp);
  EXPECT_NE(resp.error().As<TimeoutError>(), nullptr);
  EXPECT_EQ(resp.error().Text(), "Get \"" + server.URL() +
                                     "/slow\": context deadline exceeded (Client.Timeout exceeded while awaiting headers)");
  EXPECT_LT(took, std::chrono::milliseconds(1200));

  auto unlimited = newClient();
  auto ok = unlimited.Get(server.URL() + "/slow");
  ASSERT_TRUE(ok) << ok.error().Text();
  EXPECT_EQ(ok->Body, "late");
}

// Route /r/N redirects to /r/N-1 until /r/0, which answers.
void chain(FakeServer& server, int n) {
  for (int i = n; i > 0; --i) {
    server.Route("GET", "/r/" + std::to_string(i), Reply{302, {{"Location", "/r/" + std::to_string(i - 1)}}, "moved"});
  }
  server.Route("GET", "/r/0", Reply{200, {}, "end"});
}

TEST(Client, FollowsAtMostNineRedirectsLikeGo) {
  FakeServer server;
  chain(server, 10);
  auto client = newClient();
  auto nine = client.Get(server.URL() + "/r/9");
  ASSERT_TRUE(nine) << nine.error().Text();
  EXPECT_EQ(nine->Body, "end");
  EXPECT_EQ(nine->URL, server.URL() + "/r/0");

  auto ten = client.Get(server.URL() + "/r/10");
  ASSERT_FALSE(ten);
  EXPECT_EQ(ten.error().Text(), "Get \"/r/0\": stopped after 10 redirects");
}

TEST(Client, RedirectMethodAndBodyRules) {
  FakeServer server;
  auto echo = [](const RecordedRequest& r) { return Reply{200, {}, r.Method + ":" + r.Body + ":" + r.Header("Authorization")}; };
  server.Route("POST", "/302", Reply{302, {{"Location", "/echo"}}, ""});
  server.Route("POST", "/303", Reply{303, {{"Location", "/echo"}}, ""});
  server.Route("PUT", "/303", Reply{303, {{"Location", "/echo"}}, ""});
  server.Route("POST", "/307", Reply{307, {{"Location", "/echo"}}, ""});
  server.Route("PUT", "/308", Reply{308, {{"Location", server.URL() + "/echo"}}, ""});
  server.Route("GET", "/echo", echo);
  server.Route("POST", "/echo", echo);
  server.Route("PUT", "/echo", echo);
  server.Route("GET", "/nolocation", Reply{302, {}, "stay"});
  auto client = newClient();

  struct Case {
    std::string method, path, want;
  } cases[] = {
      {"POST", "/302", "GET::secret"},
      {"POST", "/303", "GET::secret"},
      {"PUT", "/303", "GET::secret"},
      {"POST", "/307", "POST:payload:secret"},
      {"PUT", "/308", "PUT:payload:secret"},
      {"GET", "/nolocation", "stay"},
  };
  for (const auto& c : cases) {
    Request req;
    req.Method = c.method;
    req.URL = server.URL() + c.path;
    req.Body = c.method == "GET" ? "" : "payload";
    req.Header.Set("Authorization", "secret");
    auto resp = client.Do(req);
    ASSERT_TRUE(resp) << c.method << " " << c.path << ": " << resp.error().Text();
    EXPECT_EQ(resp->Body, c.want) << c.method << " " << c.path;
  }
  server.ExpectAllRoutesUsed();
}

class CollectingSink : public BodySink {
 public:
  errs::Result<> Start(const Response& head) override {
    starts.push_back(head.StatusCode);
    return {};
  }
  errs::Result<> Write(std::string_view data) override {
    body.append(data);
    if (failAfter && body.size() >= *failAfter) return errs::Fail(failure);
    return {};
  }
  std::vector<int> starts;
  std::string body;
  std::optional<size_t> failAfter;
  errs::Error failure = errs::New("disk full");
};

TEST(Client, SinkGetsOnlyTheFinalBodyAndItsErrorsComeBackUnchanged) {
  FakeServer server;
  server.Route("GET", "/latest", Reply{302, {{"Location", "/file"}}, "redirect body"});
  server.Route("GET", "/file", Reply{200, {}, std::string(100000, 'f'), true});
  auto client = newClient();

  CollectingSink sink;
  Request req;
  req.URL = server.URL() + "/latest";
  req.Sink = &sink;
  auto resp = client.Do(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  EXPECT_EQ(sink.starts, std::vector<int>{200});
  EXPECT_EQ(sink.body.size(), 100000u);
  EXPECT_TRUE(resp->Body.empty());
  EXPECT_EQ(req.Sink, &sink);  // the caller's request is left as it was

  CollectingSink failing;
  failing.failAfter = 10;
  Request again;
  again.URL = server.URL() + "/file";
  again.Sink = &failing;
  resp = client.Do(again);
  ASSERT_FALSE(resp);
  EXPECT_TRUE(resp.error() == failing.failure);
}

}  // namespace
}  // namespace net::http
