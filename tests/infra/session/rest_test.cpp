// The REST transport against a fake API: request shape, credentials, reply decoding, errors.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/session/internal.hpp"
#include "infra/session/session.hpp"
#include "support/fake_server.hpp"
#include "test_records.hpp"
#include "testing.hpp"

namespace session {
namespace {

using datatypes::Value;
using namespace session::testing;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

class Rest : public ::testing::Test {
 protected:
  /// Answers every request with `reply`, on any path.
  void answer(Reply reply) {
    for (const char* verb : {"GET", "POST", "PUT", "DELETE"}) {
      for (const char* path :
           {"/Dravine_Account.json", "/Dravine_Account/7.json", "/Dravine_Account/createObjects.json",
            "/Dravine_Account/getThing.json", "/Dravine_Account/42.json"}) {
        server.Route(verb, path, reply);
      }
    }
  }
  Session fresh() {
    Session s;
    s.Endpoint = server.URL();
    OwnConnections(s);
    return s;
  }
  RecordedRequest last() const {
    auto all = server.Requests();
    return all.empty() ? RecordedRequest{} : all.back();
  }

  FakeServer server;
};

TEST_F(Rest, RequestShape) {
  answer(Reply{200, {}, "true"});
  struct Case {
    std::string method;
    std::vector<Value> args;
    dv::Options options;
    std::string verb, path, query, body;
  };
  const Case cases[] = {
      {"createObjects",
       {Value(datatypes::Array{Value("a")})},
       {},
       "POST",
       "/Dravine_Account/createObjects.json",
       "",
       R"({"parameters":[["a"]]})"},
      {"createObject", {Value("a")}, {}, "POST", "/Dravine_Account.json", "", R"({"parameters":["a"]})"},
      {"editObject", {Value("a")}, id(7), "PUT", "/Dravine_Account/7.json", "", R"({"parameters":["a"]})"},
      {"deleteObject", {}, id(7), "DELETE", "/Dravine_Account/7.json", "", ""},
      {"getObject", {}, id(42), "GET", "/Dravine_Account/42.json", "", ""},
      {"getThing", {}, {}, "GET", "/Dravine_Account/getThing.json", "", ""},
      {"getThing", {Value()}, {}, "POST", "/Dravine_Account/getThing.json", "", R"({"parameters":[null]})"},
      {"getThing", {}, limit(10), "GET", "/Dravine_Account/getThing.json", "resultLimit=0%2C10", ""},
      {"getThing", {}, offset(5), "GET", "/Dravine_Account/getThing.json", "", ""},
      {"getThing",
       {},
       mask("mask[id,name]") | filter(R"({"id":{"operation":1}})") | limit(2, 4),
       "GET",
       "/Dravine_Account/getThing.json",
       "objectFilter=%7B%22id%22%3A%7B%22operation%22%3A1%7D%7D&objectMask=mask%5Bid%2Cname%5D&resultLimit=4%2C2",
       ""},
      {"getThing", {}, mask("a b"), "GET", "/Dravine_Account/getThing.json", "objectMask=a+b", ""},
  };
  for (const auto& c : cases) {
    Session sess = fresh();
    bool out = false;
    ASSERT_TRUE(sess.DoRequest("Dravine_Account", c.method, c.args, c.options, out)) << c.method;
    RecordedRequest got = last();
    EXPECT_EQ(got.Method, c.verb) << c.method;
    EXPECT_EQ(got.Path, c.path) << c.method;
    EXPECT_EQ(got.Query, c.query) << c.method;
    EXPECT_EQ(got.Body, c.body) << c.method;
    EXPECT_FALSE(got.HasHeader("Content-Type")) << c.method;
    EXPECT_EQ(got.Header("User-Agent"), getDefaultUserAgent());
  }
}

TEST_F(Rest, CredentialsHeadersAndEndpoint) {
  answer(Reply{200, {}, "true"});
  auto basic = [](const std::string& user, const std::string& pass) {
    return "Basic " + encoding::Base64StdEncode(user + ":" + pass);
  };
  struct Case {
    std::string user, key, token;
    std::int64_t id;
    std::string want;
  };
  const Case cases[] = {
      {"joe", "k", "", 0, basic("joe", "k")},
      {"joe", "k", "t", 9, basic("joe", "k")},
      {"", "", "t", 9, basic("9", "t")},
      {"joe", "", "", 9, ""},
  };
  for (const auto& c : cases) {
    Session sess = fresh();
    sess.Endpoint += "//";
    sess.UserName = c.user;
    sess.APIKey = c.key;
    sess.AuthToken = c.token;
    sess.UserId = c.id;
    bool out = false;
    ASSERT_TRUE(sess.DoRequest("Dravine_Account", "getThing", {}, {}, out));
    EXPECT_EQ(last().Path, "/Dravine_Account/getThing.json");
    EXPECT_EQ(last().Header("Authorization"), c.want);
  }
  Session sess = fresh();
  sess.AppendUserAgent("tc/1");
  sess.Headers["User-Agent"] = "mine";
  sess.Headers["X-Extra"] = "1";
  bool out = false;
  ASSERT_TRUE(sess.DoRequest("Dravine_Account", "getThing", {}, {}, out));
  EXPECT_EQ(last().Header("User-Agent"), "mine");
  EXPECT_EQ(last().Header("X-Extra"), "1");
}

TEST_F(Rest, DecodesByResultKind) {
  struct Case {
    std::string body;
    std::function<std::string(Session&)> run;  // the decoded result, or "error: <text> <status>"
    std::string want;
  };
  auto render = [](const errs::Result<>& r, auto show) -> std::string {
    if (!r) {
      const dv::Error* e = r.error().As<dv::Error>();
      return "error: " + r.error().Text() + " " + std::to_string(e ? e->StatusCode : -1);
    }
    return show();
  };
  auto text = [&](Session& s) {
    std::string out;
    auto r = s.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    return render(r, [&] { return out; });
  };
  auto boolean = [&](Session& s) {
    bool out = true;
    auto r = s.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    return render(r, [&] { return std::string(out ? "true" : "false"); }) + (out ? "" : " false");
  };
  auto uint = [&](Session& s) {
    std::uint64_t out = 0;
    auto r = s.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    return render(r, [&] { return std::to_string(out); });
  };
  auto bytes = [&](Session& s) {
    datatypes::Bytes out;
    auto r = s.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    return render(r, [&] { return std::string(out.begin(), out.end()); });
  };
  auto tags = [&](Session& s) {
    std::vector<datatypes::testing::Tag> out;
    auto r = s.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    return render(r, [&] {
      std::string names;
      for (const auto& t : out) names += t.name.value_or("-") + ";";
      return names;
    });
  };
  auto none = [&](Session& s) {
    datatypes::Void out{};
    auto r = s.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    return render(r, [] { return std::string("void"); });
  };
  const Case cases[] = {
      {R"("a\nb")", text, "a\nb"},
      {"letters", text, "letters"},
      {"", text, ""},
      {"null", text, ""},
      {"\"abc", text, "\"abc"},
      {"yes", boolean, "error: strconv.ParseBool: parsing \"yes\": invalid syntax 0 false"},
      {"True", boolean, "true"},
      {"0x1F", uint, "31"},
      {"017", uint, "15"},
      {"-1", uint, "error: strconv.ParseUint: parsing \"-1\": invalid syntax 0"},
      {R"("JVBERi0xLjQ=")", bytes, "%PDF-1.4"},  // the decoded document, not the reply text
      {"%PDF raw", bytes, "%PDF raw"},
      {R"({"name":"only"})", tags, "only;"},
      {R"([{"name":"a"},{}])", tags, "a;-;"},
      {R"( {"name":"x"})", tags, "x;"},
      {R"([{"name":5}])", tags, "error: json: cannot unmarshal number into field Tag.name of type string 0"},
      {"{not json", tags, "error: invalid character 'n' looking for beginning of object key string 0"},
      {"anything", none, "void"},
  };
  for (const auto& c : cases) {
    FakeServer one;
    one.Route("GET", "/Dravine_Account/getThing.json", Reply{200, {}, c.body});
    Session sess;
    sess.Endpoint = one.URL();
    OwnConnections(sess);
    EXPECT_EQ(c.run(sess), c.want) << c.body;
  }
}

// A page of a list read is a list: null is an empty page and an object is no page, whether the reply is read as
// it arrives or held (debug log, repeated attempts); any other call keeps the list of one.
TEST_F(Rest, APageIsAListOrNull) {
  struct Case {
    std::string body;
    bool page;
    std::string want;  // the names read, or "error: <text> <status>"
  };
  const std::string notAList = "error: json: cannot unmarshal object into value of type list 0";
  const Case cases[] = {
      {"null", true, ""},
      {" null\n", true, ""},
      {"[]", true, ""},
      {R"([{"name":"a"},{}])", true, "a;-;"},
      {"{}", true, notAList},
      {R"({"name":"only"})", true, notAList},
      {R"( {"a":1} )", true, notAList},
      {R"("x")", true, "error: json: cannot unmarshal string into value of type Tag 0"},
      {"nul", true, "error: invalid character ']' in literal null (expecting 'l') 0"},
      {"null", false, "-;"},
      {R"({"name":"only"})", false, "only;"},
  };
  for (const auto& c : cases) {
    for (const bool debug : {false, true}) {
      FakeServer one;
      one.Route("GET", "/Dravine_Account/getThing.json", Reply{200, {}, c.body});
      Session sess;
      sess.Endpoint = one.URL();
      sess.Debug = debug;
      OwnConnections(sess);
      dv::Options options;
      options.Limit = 100;
      options.Offset = 100;
      options.Page = c.page;
      std::vector<datatypes::testing::Tag> out;
      std::ostringstream log;
      SetDebugLogOutput(&log);
      auto r = sess.DoRequest("Dravine_Account", "getThing", {}, options, out);
      SetDebugLogOutput(nullptr);
      std::string got;
      if (!r) {
        const dv::Error* e = r.error().As<dv::Error>();
        got = "error: " + r.error().Text() + " " + std::to_string(e ? e->StatusCode : -1);
      } else {
        for (const auto& t : out) got += t.name.value_or("-") + ";";
      }
      EXPECT_EQ(got, c.want) << c.body << " page " << c.page << " debug " << debug;
    }
  }
}

TEST_F(Rest, Errors) {
  struct Case {
    Reply reply;
    std::int64_t status;
    std::string exception, message, text;
    bool wrapped;
  };
  const Case cases[] = {
      {Reply{404, {}, R"({"error":"x","code":"y","other":1})"}, 404, "y", "x", "y: x (HTTP 404)", false},
      {Reply{500, {}, R"({"code":"E"})"}, 500, "E", "", "E: (HTTP 500)", false},
      {Reply{502, {}, "<html>bad gateway</html>"}, 502, "", "invalid character '<' looking for beginning of value",
       "invalid character '<' looking for beginning of value", true},
      // Bodies of another shape: the decoder's text names the record and field only.
      {Reply{500, {}, R"({"code":5,"error":"x"})"}, 500, "", "json: cannot unmarshal number into field Error.code of type string",
       "json: cannot unmarshal number into field Error.code of type string", true},
      {Reply{500, {}, R"(["E"])"}, 500, "", "json: cannot unmarshal array into value of type dv.Error",
       "json: cannot unmarshal array into value of type dv.Error", true},
  };
  for (const auto& c : cases) {
    FakeServer one;
    one.Route("GET", "/Dravine_Account/getThing.json", c.reply);
    Session sess;
    sess.Endpoint = one.URL();
    OwnConnections(sess);
    datatypes::testing::Tag out;
    auto r = sess.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    ASSERT_FALSE(r);
    const dv::Error* e = r.error().As<dv::Error>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->StatusCode, c.status);
    EXPECT_EQ(e->Exception, c.exception);
    EXPECT_EQ(e->Message, c.message);
    EXPECT_EQ(e->Wrapped.has_value(), c.wrapped);
    EXPECT_EQ(r.error().Text(), c.text);
  }
}

TEST_F(Rest, TransportFailuresAndRetries) {
  Session refused;
  refused.Endpoint = "http://127.0.0.1:1";
  std::string out;
  auto r = refused.DoRequest("Dravine_Account", "getThing", {}, {}, out);
  ASSERT_FALSE(r);
  ASSERT_NE(r.error().As<dv::Error>(), nullptr);
  EXPECT_EQ(r.error().As<dv::Error>()->StatusCode, 520);
  EXPECT_EQ(r.error().Text(), r.error().As<dv::Error>()->Wrapped->Text());  // no status in the text

  server.Route("GET", "/Dravine_Account/getThing.json",
               Reply{200, {}, "\"late\"", false, std::chrono::milliseconds(400)});
  Session slow = fresh();
  slow.Timeout = std::chrono::milliseconds(50);
  slow.Retries = 3;
  slow.RetryWait = std::chrono::milliseconds(1);
  r = slow.DoRequest("Dravine_Account", "getThing", {}, {}, out);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().As<dv::Error>()->StatusCode, 599);
  EXPECT_EQ(server.Requests().size(), 3u);

  slow.RetryWait = std::chrono::nanoseconds(-1);
  r = slow.DoRequest("Dravine_Account", "getThing", {}, {}, out);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), "Invalid retry wait -1ns: the wait between retries must not be negative");
  EXPECT_EQ(server.Requests().size(), 3u);  // nothing sent
}

/// A server on 127.0.0.1 that answers one request with `reply` as it is and closes the connection, whatever
/// length the reply announces.
class BreakingServer {
 public:
  explicit BreakingServer(std::string reply) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ready_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
             ::listen(listener_, 1) == 0 && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    port_ = ntohs(addr.sin_port);
    if (!ready_) return;
    answering_ = std::thread([this, reply = std::move(reply)] {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      char buffer[4096];
      (void)::recv(fd, buffer, sizeof buffer, 0);
      (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(fd);
    });
  }
  ~BreakingServer() {
    if (answering_.joinable()) answering_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  BreakingServer(const BreakingServer&) = delete;
  BreakingServer& operator=(const BreakingServer&) = delete;

  bool Ready() const { return ready_; }
  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// Waits until the one answer is sent.
  void Join() {
    if (answering_.joinable()) answering_.join();
  }

 private:
  int listener_ = -1;
  bool ready_ = false;
  unsigned port_ = 0;
  std::thread answering_;
};

// A reply whose body breaks off keeps its status; the failure before any reply is 520.
TEST_F(Rest, AFailureWhileReadingTheBodyKeepsTheStatus) {
  BreakingServer truncating("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"id\":");
  ASSERT_TRUE(truncating.Ready());
  Session sess;
  sess.Endpoint = truncating.URL();
  OwnConnections(sess);
  datatypes::testing::Tag out;
  auto r = sess.DoRequest("Dravine_Account", "getThing", {}, {}, out);
  truncating.Join();
  ASSERT_FALSE(r);
  const dv::Error* e = r.error().As<dv::Error>();
  ASSERT_NE(e, nullptr) << r.error().Text();
  EXPECT_EQ(e->StatusCode, 200);
  ASSERT_TRUE(e->Wrapped.has_value());
  EXPECT_EQ(r.error().Text(), e->Wrapped->Text());
}

// A list result reads a successful reply's items as they arrive: those complete before the body breaks off
// are handed over, and the failure keeps its status. With the debug log on, or attempts that may be repeated,
// the reply is read whole first, so nothing is handed over.
TEST_F(Rest, AListReplyIsReadItemByItemAsItArrives) {
  const std::string reply =
      "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[{\"name\":\"a\"},{\"name\":\"b\"},{\"na";
  struct Case {
    bool debug;
    std::int64_t retries;
    std::vector<std::string> handed;
  };
  const Case cases[] = {{false, 0, {"a", "b"}}, {true, 0, {}}, {false, 2, {}}};
  for (const Case& c : cases) {
    BreakingServer truncating(reply);
    ASSERT_TRUE(truncating.Ready());
    Session sess;
    sess.Endpoint = truncating.URL();
    sess.Debug = c.debug;
    sess.Retries = c.retries;
    sess.RetryWait = std::chrono::milliseconds(1);
    OwnConnections(sess);
    std::vector<std::string> handed;
    datatypes::ItemSink<datatypes::testing::Tag> sink{
        [&](datatypes::testing::Tag& tag) { handed.push_back(tag.name.value_or("-")); }};
    auto r = sess.DoRequest("Dravine_Account", "getThing", {}, {}, sink);
    truncating.Join();
    ASSERT_FALSE(r) << c.debug << c.retries;
    ASSERT_NE(r.error().As<dv::Error>(), nullptr) << r.error().Text();
    EXPECT_EQ(r.error().As<dv::Error>()->StatusCode, 200) << c.debug << c.retries;
    EXPECT_EQ(handed, c.handed) << c.debug << c.retries;
  }
}

// A reply is held in memory while it is read, so the transport's body limit applies to it (1 KiB here
// for 128 MiB), with the reply's status kept.
TEST_F(Rest, RepliesLongerThanTheBodyLimitFail) {
  Reply chunked{200, {}, "[" + std::string(2000, ' ') + "]"};
  chunked.Chunked = true;
  const Reply replies[] = {Reply{200, {}, "[" + std::string(1022, ' ') + "]"},
                           Reply{200, {}, "[" + std::string(1023, ' ') + "]"}, chunked};
  for (const Reply& reply : replies) {
    FakeServer one;
    one.Route("GET", "/Dravine_Account/getThing.json", reply);
    net::http::TransportOptions options;
    options.MaxBodyBytes = 1024;
    Session sess;
    sess.Endpoint = one.URL();
    sess.HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>(options));
    std::vector<datatypes::testing::Tag> out;
    auto r = sess.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    if (reply.Body.size() <= 1024) {
      EXPECT_TRUE(r) << r.error().Text();
      continue;
    }
    ASSERT_FALSE(r);
    const dv::Error* e = r.error().As<dv::Error>();
    ASSERT_NE(e, nullptr) << r.error().Text();
    EXPECT_EQ(e->StatusCode, 200);
    EXPECT_EQ(r.error().Text(), "Get \"" + one.URL() +
                                    "/Dravine_Account/getThing.json\": http: response body too large (more than 1024 bytes)");
  }
}

// The session's own client sends, with the session's time-out, and keeps it afterwards.
TEST_F(Rest, TheSessionsClientSendsAndKeepsItsTimeout) {
  answer(Reply{200, {}, "true"});
  struct Case {
    std::chrono::nanoseconds timeout;
    std::chrono::milliseconds kept;
  } cases[] = {{std::chrono::seconds(5), std::chrono::seconds(5)}, {std::chrono::nanoseconds(0), std::chrono::seconds(120)}};
  for (const auto& c : cases) {
    Session sess = fresh();
    sess.Timeout = c.timeout;
    bool out = false;
    ASSERT_TRUE(sess.DoRequest("Dravine_Account", "getThing", {}, {}, out));
    EXPECT_EQ(sess.HTTPClient->Timeout(), c.kept);
  }
}

TEST_F(Rest, DebugLogMasksSecretsAndCredentials) {
  server.Route("POST", "/Dravine_User_Customer/getPortalLoginToken.json", Reply{200, {}, "true"});
  std::ostringstream log;
  SetDebugLogOutput(&log);
  Session sess = fresh();
  sess.Debug = true;
  sess.UserName = "joe";
  sess.APIKey = "the-api-key";
  bool out = false;
  ASSERT_TRUE(sess.DoRequest("Dravine_User_Customer", "getPortalLoginToken", {Value("joe"), Value("hunter2").MarkSecret()},
                             {}, out));
  SetDebugLogOutput(nullptr);
  const std::string text = log.str();
  EXPECT_NE(text.find("[DEBUG] Request URL:  POST " + server.URL() + "/Dravine_User_Customer/getPortalLoginToken.json\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"([DEBUG] Parameters:  {"parameters":["joe","********"]})"), std::string::npos) << text;
  EXPECT_NE(text.find("[DEBUG] Status Code:  200\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[DEBUG] Response:  true\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_EQ(text.find("the-api-key"), std::string::npos);
  EXPECT_EQ(text.find("Authorization"), std::string::npos);
  EXPECT_EQ(last().Body, R"({"parameters":["joe","hunter2"]})");  // the wire keeps the secret
  // Each line starts with the local date and time.
  EXPECT_TRUE(text.size() > 20 && text[4] == '/' && text[7] == '/' && text[13] == ':' && text[19] == ' ') << text;
}

// A reply that echoes a secret the call sent (an argument marked secret, the session's key, the Basic credentials
// of the request's header) shows it masked, in the debug log and in the call's error, with the log on or off;
// values shorter than the shortest one searched for, and the rest of the reply, stay as they came.
TEST_F(Rest, TheSentSecretsAreMaskedWhereTheReplyEchoesThem) {
  server.Route("POST", "/Dravine_User_Customer/getPortalLoginToken.json",
               Reply{500, {}, R"({"error":"Password hunter2 or q\"uote-1 of joe with the-api-key is wrong, not abc",)"
                              R"("request":"Authorization: Basic am9lOnRoZS1hcGkta2V5",)"
                              R"("code":"Dravine_Exception_Public"})"});
  for (const bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    std::ostringstream log;
    SetDebugLogOutput(&log);
    Session sess = fresh();
    sess.Debug = debug;
    sess.UserName = "joe";
    sess.APIKey = "the-api-key";
    bool out = false;
    const auto called = sess.DoRequest("Dravine_User_Customer", "getPortalLoginToken",
                                       {Value("joe"), Value("hunter2").MarkSecret(),
                                        Value(datatypes::Array{Value("q\"uote-1"), Value("abc")}).MarkSecret()},
                                       {}, out);
    SetDebugLogOutput(nullptr);
    ASSERT_FALSE(called);
    EXPECT_EQ(called.error().Text(),
              "Dravine_Exception_Public: Password ******** or ******** of joe with ******** is wrong, not abc (HTTP 500)");
    const std::string text = log.str();
    if (debug) {
      EXPECT_NE(text.find(R"([DEBUG] Response:  {"error":"Password ******** or ******** of joe with ******** is wrong, )"
                          R"(not abc","request":"Authorization: Basic ********","code":"Dravine_Exception_Public"})"),
                std::string::npos)
          << text;
    }
    for (const char* secret : {"hunter2", "uote-1", "the-api-key", "am9lOnRoZS1hcGkta2V5"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
  }
}

// An endpoint with user information is logged with its password shown as every traced URL shows one.
TEST_F(Rest, DebugLogShowsNoPasswordOfTheEndpoint) {
  answer(Reply{200, {}, "true"});
  const std::string hostPort = server.URL().substr(std::string("http://").size());
  std::ostringstream log;
  SetDebugLogOutput(&log);
  Session sess = fresh();
  sess.Endpoint = "http://bob:endpoint-pw@" + hostPort;
  sess.Debug = true;
  bool out = false;
  ASSERT_TRUE(sess.DoRequest("Dravine_Account", "getThing", {}, limit(2), out));
  SetDebugLogOutput(nullptr);
  const std::string text = log.str();
  EXPECT_NE(text.find("[DEBUG] Request URL:  GET http://bob:%2A%2A%2A@" + hostPort +
                      "/Dravine_Account/getThing.json?resultLimit=0%2C2\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("endpoint-pw"), std::string::npos) << text;
  EXPECT_EQ(last().Path, "/Dravine_Account/getThing.json");
}

}  // namespace
}  // namespace session
