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
#include "support/scheme_front.hpp"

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

TEST(Client, FollowsAtMostNineRedirects) {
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

// A request's body goes only to the origin it was sent to: a redirect that would carry it to any other
// scheme, host or port fails, unsent; redirects that drop the body, and those of requests without one,
// are followed.
TEST(Client, ABodyIsNeverResentToAnotherOrigin) {
  const std::string refused = "redirect to another origin refused: the request's body is not sent there";
  struct Case {
    std::string method;
    int status;
    std::string location;
    std::string want;  // the reply's body, or the error
  } cases[] = {
      {"POST", 307, "https://other.example/x", "Post \"https://other.example/x\": " + refused},
      {"PUT", 308, "https://sub.api.example/x", "Put \"https://sub.api.example/x\": " + refused},
      {"POST", 307, "https://API.example:8443/x", "Post \"https://API.example:8443/x\": " + refused},
      {"POST", 307, "http://api.example/x", "Post \"http://api.example/x\": " + refused},
      {"POST", 307, "https://API.example:443/x", "POST:payload"},  // the same origin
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

// A redirect's error names the Location the server gave with its password hidden, as it names the request's
// own URL: a refused hop to another origin, and the last of too many hops.
TEST(Client, ARedirectErrorHidesTheLocationsPassword) {
  struct Case {
    std::string method;
    int status;
    std::string location;
    std::string want;
  } cases[] = {
      {"POST", 307, "https://joe:hunter2@other.example/x",
       "Post \"https://joe:%2A%2A%2A@other.example/x\": redirect to another origin refused: the request's body is "
       "not sent there"},
      {"GET", 302, "https://joe:hunter2@api.example/start",
       "Get \"https://joe:%2A%2A%2A@api.example/start\": stopped after 10 redirects"},
  };
  for (const auto& c : cases) {
    auto transport = std::make_shared<TableTransport>();
    transport->redirects["https://api.example/start"] = {c.status, c.location};
    transport->redirects[c.location] = {c.status, c.location};
    Request req;
    req.Method = c.method;
    req.URL = "https://api.example/start";
    req.Body = c.method == "GET" ? "" : "payload";
    auto resp = Client(transport).Do(req);
    ASSERT_FALSE(resp) << c.location;
    EXPECT_EQ(resp.error().Text(), c.want);
  }
}

// Credentials reach the server a redirect leads to only on the same scheme and port of the same host or
// a subdomain; a body only on the same origin. Against fakes on 127.0.0.1: "localhost" and its
// subdomains name the same address as another host, and the front answers both schemes on one port.
TEST(Client, RedirectsCarryCredentialsAndBodiesOnlyWhereTheyMayGo) {
  test_support::SchemeFront front;
  FakeServer other;
  TransportOptions options;
  options.InsecureSkipVerify = true;
  options.ProxyFromEnvironment = false;
  Client client(std::make_shared<Transport>(options));
  const std::string f = std::to_string(front.Port()), o = std::to_string(other.Port());
  struct Case {
    std::string label;
    FakeServer* from;
    std::string fromURL;
    FakeServer* to;
    std::string toURL;
    bool keepsCredentials, takesBody;
  } cases[] = {
      {"same origin", &other, "http://127.0.0.1:" + o, &other, "http://127.0.0.1:" + o, true, true},
      {"https to http", &front.Secure(), "https://127.0.0.1:" + f, &front.Plain(), "http://127.0.0.1:" + f, false, false},
      {"http to https", &front.Plain(), "http://127.0.0.1:" + f, &front.Secure(), "https://127.0.0.1:" + f, false, false},
      {"another port", &front.Plain(), "http://127.0.0.1:" + f, &other, "http://127.0.0.1:" + o, false, false},
      {"another host", &other, "http://127.0.0.1:" + o, &other, "http://localhost:" + o, false, false},
      {"subdomain", &other, "http://localhost:" + o, &other, "http://api.localhost:" + o, true, false},
      {"subdomain, another port", &other, "http://localhost:" + o, &front.Plain(), "http://api.localhost:" + f, false,
       false},
      {"parent domain", &other, "http://api.localhost:" + o, &other, "http://localhost:" + o, false, false},
  };
  const char* credentials[] = {"Authorization", "X-Auth-Refresh-Token", "Cookie"};
  int n = 0;
  for (const auto& c : cases) {
    for (const std::string method : {"GET", "POST"}) {
      const std::string id = std::to_string(++n);
      const std::string target = c.toURL + "/to/" + id;
      c.from->Route(method, "/from/" + id, Reply{method == "GET" ? 302 : 307, {{"Location", target}}, ""});
      c.to->Route(method, "/to/" + id, Reply{200, {}, "arrived"});
      Request req;
      req.Method = method;
      req.URL = c.fromURL + "/from/" + id;
      req.Body = method == "POST" ? "apikey=the-key" : "";
      for (const char* name : credentials) req.Header.Set(name, "secret");
      req.Header.Set("Accept", "text/plain");
      auto resp = client.Do(req);
      std::vector<RecordedRequest> arrived;
      for (const auto& r : c.to->Requests()) {
        if (r.Path == "/to/" + id) arrived.push_back(r);
      }
      if (method == "POST" && !c.takesBody) {
        ASSERT_FALSE(resp) << c.label;
        EXPECT_EQ(resp.error().Text(), "Post \"" + target + "\": redirect to another origin refused: the request's "
                                       "body is not sent there") << c.label;
        EXPECT_TRUE(arrived.empty()) << c.label;
        continue;
      }
      ASSERT_TRUE(resp) << c.label << " " << method << ": " << resp.error().Text();
      EXPECT_EQ(resp->Body, "arrived") << c.label << " " << method;
      ASSERT_EQ(arrived.size(), 1u) << c.label << " " << method;
      for (const char* name : credentials) {
        EXPECT_EQ(arrived[0].Header(name), c.keepsCredentials ? "secret" : "") << c.label << " " << method << " " << name;
      }
      EXPECT_EQ(arrived[0].Header("Accept"), "text/plain") << c.label << " " << method;
      if (method == "POST") {
        EXPECT_EQ(arrived[0].Body, "apikey=the-key") << c.label;
      }
    }
  }
}

// Credentials dropped at one hop stay dropped, even where a later hop comes back to the first origin.
TEST(Client, CredentialsDroppedOnceStayDropped) {
  auto transport = std::make_shared<TableTransport>();
  transport->redirects["https://api.example/a"] = {302, "http://api.example/b"};
  transport->redirects["http://api.example/b"] = {302, "https://api.example/c"};
  Request req;
  req.URL = "https://api.example/a";
  req.Header.Set("Authorization", "Bearer t");
  req.Header.Set("Proxy-Authorization", "Basic p");  // the proxy's
  auto resp = Client(transport).Do(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  ASSERT_EQ(transport->sent.size(), 3u);
  EXPECT_EQ(transport->sent[0].Header.Get("Authorization"), "Bearer t");
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_FALSE(transport->sent[i].Header.Has("Authorization")) << transport->sent[i].URL;
    EXPECT_EQ(transport->sent[i].Header.Get("Proxy-Authorization"), "Basic p") << transport->sent[i].URL;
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
