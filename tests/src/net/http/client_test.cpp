// The client: error wrapping, the overall time limit, redirects and streamed response bodies.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <utility>
#include <vector>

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

// Answers each request from a table by URL without any network, and records what was sent.
class TableTransport : public RoundTripper {
 public:
  errs::Result<Response> RoundTrip(Request& request) override {
    sent.push_back(request);
    Response resp;
    resp.URL = request.URL;
    auto it = redirects.find(request.URL);
    if (it == redirects.end()) {
      resp.StatusCode = 200;
      resp.Body = request.EffectiveMethod() + ":" + request.Body;
      return resp;
    }
    resp.StatusCode = it->second.first;
    resp.Header.Set("Location", it->second.second);
    return resp;
  }
  std::map<std::string, std::pair<int, std::string>> redirects;  // URL -> status, Location
  std::vector<Request> sent;
};

// A request's body goes only to the host it was sent to: a redirect that would carry it to any other
// host fails, unsent; redirects that drop the body, and those of requests without one, are followed.
TEST(Client, ABodyIsNeverResentToAnotherHost) {
  struct Case {
    std::string method;
    int status;
    std::string location;
    std::string want;  // the reply's body, or the error
  } cases[] = {
      {"POST", 307, "https://other.example/x", "Post \"https://other.example/x\": redirect to another host refused: "
                                               "the request's body is not sent there"},
      {"PUT", 308, "https://sub.api.example/x", "Put \"https://sub.api.example/x\": redirect to another host refused: "
                                                "the request's body is not sent there"},
      {"POST", 307, "https://API.example:8443/x", "POST:payload"},  // the same host
      {"POST", 307, "/x", "POST:payload"},
      {"POST", 302, "https://other.example/x", "GET:"},  // the body is dropped
      {"GET", 307, "https://other.example/x", "GET:"},
  };
  for (const auto& c : cases) {
    auto transport = std::make_shared<TableTransport>();
    transport->redirects["https://api.example/start"] = {c.status, c.location};
    Request req;
    req.Method = c.method;
    req.URL = "https://api.example/start";
    req.Body = c.method == "GET" ? "" : "payload";
    auto resp = Client(transport).Do(req);
    const std::string got = resp ? resp->Body : resp.error().Text();
    EXPECT_EQ(got, c.want) << c.method << " " << c.status << " " << c.location;
    if (!resp) {
      EXPECT_EQ(transport->sent.size(), 1u) << c.location;
    }
  }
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
