// The tracing transport: entry layout, masking, multipart requests, failed exchanges and times.
#include "trace/transport.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "net/http/http.hpp"
#include "net/http/transport.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"
#include "terminal/color.hpp"
#include "trace/trace.hpp"

namespace trace {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

const std::string kTime = R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2}))";

// Routes the process-wide Logger to a buffer for the scope.
class TraceBuffer {
 public:
  TraceBuffer() {
    terminal::SetNoColor(true);
    SetLogger(std::make_shared<loggerImpl>(out_));
  }
  ~TraceBuffer() { SetLogger(nullptr); }
  std::string Text() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

class Chunks : public net::http::BodyReader {
 public:
  explicit Chunks(std::string data) : data_(std::move(data)) {}
  errs::Result<size_t> Read(char* buffer, size_t size) override {
    size_t n = std::min<size_t>({size, data_.size() - offset_, 3});
    std::copy_n(data_.data() + offset_, n, buffer);
    offset_ += n;
    return n;
  }

 private:
  std::string data_;
  size_t offset_ = 0;
};

TEST(TraceLoggingTransport, DumpsRequestAndResponseMasked) {
  FakeServer server;
  server.Route("POST", "/identity/token", [](const RecordedRequest& r) {
    return Reply{200, {{"Content-Type", "application/json"}}, R"({"access_token":"A","seen":")" + r.Body + "\"}"};
  });
  TraceBuffer trace;
  auto transport = NewTraceLoggingTransport(std::make_shared<net::http::Transport>());
  net::http::Request req;
  req.Method = "POST";
  req.URL = server.URL() + "/identity/token?x=1";
  req.Header.Set("Authorization", "Basic c2VjcmV0");
  req.Header.Set("Content-Type", "application/x-www-form-urlencoded");
  req.BodyStream = std::make_shared<Chunks>("grant_type=password&password=pw");
  req.ContentLength = 31;

  auto resp = transport->RoundTrip(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  EXPECT_EQ(resp->Body, R"({"access_token":"A","seen":"grant_type=password&password=pw"})");
  EXPECT_EQ(server.Requests().at(0).Body, "grant_type=password&password=pw");

  std::string host = "127.0.0.1:" + std::to_string(server.Port());
  std::regex want(
      "\nREQUEST: \\[" + kTime + "\\]\n"
      "POST /identity/token\\?x=1 HTTP/1.1\r\n"
      "Host: " + host + "\r\n"
      "Authorization: \\[PRIVATE DATA HIDDEN\\]\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "\r\n"
      "grant_type=password&password=\\[PRIVATE DATA HIDDEN\\]\n"
      "\nRESPONSE: \\[" + kTime + "\\] Elapsed: \\d+ms\n"
      "HTTP/1.1 200 OK\r\n"
      "(.*\r\n)*"
      "\r\n"
      "\\{\"access_token\":\"\\[PRIVATE DATA HIDDEN\\]\",\"seen\":\"grant_type=password&password=\\[PRIVATE DATA HIDDEN\\]\n");
  EXPECT_TRUE(std::regex_match(trace.Text(), want)) << trace.Text();
  EXPECT_NE(trace.Text().find("Content-Type: application/json\r\n"), std::string::npos);
}

// A reply that echoes a secret its request sent (a form field, a JSON member, a credential header, the last
// field of the query, the password of Basic credentials) shows it masked, as the request spells it and as it
// reads decoded, and so does the request's own dump where it spells the secret again (in its line); a value shorter than the shortest one searched for ("abc") and the rest of the reply stay.
TEST(TraceLoggingTransport, TheRequestsSecretsAreMaskedWhereTheReplyEchoesThem) {
  FakeServer server;
  server.Route("POST", "/identity/token",
               Reply{400, {{"Content-Type", "application/json"}},
                     R"x({"errorMessage":"Password pw-Secret1 is not valid for bob (pw+Secret/2, abc, tok-123456)"})x"});
  server.Route("POST", "/v1/keys",
               Reply{400, {{"Content-Type", "application/json"}},
                     R"({"message":"apikey k\"ey-9\u003c1 refused; k\"ey-9<1"})"});
  server.Route("GET", "/v1/query",
               Reply{401, {{"Content-Type", "application/json"}},
                     R"({"message":"key q-Secret-77 and password pw-Basic-88 (Ym9iOnB3LUJhc2ljLTg4) of bob refused"})"});
  TraceBuffer trace;
  auto transport = NewTraceLoggingTransport(std::make_shared<net::http::Transport>());
  net::http::Request form;
  form.Method = "POST";
  form.URL = server.URL() + "/identity/token";
  form.Header.Set("Authorization", "Bearer tok-123456");
  form.Header.Set("Content-Type", "application/x-www-form-urlencoded");
  form.Body = "grant_type=password&username=bob&password=pw-Secret1&passcode=pw%2BSecret%2F2&refresh_token=abc";
  ASSERT_TRUE(transport->RoundTrip(form));
  net::http::Request json;
  json.Method = "POST";
  json.URL = server.URL() + "/v1/keys";
  json.Header.Set("Content-Type", "application/json");
  json.Body = R"({"name":"k","apikey":"k\"ey-9<1"})";
  ASSERT_TRUE(transport->RoundTrip(json));
  net::http::Request query;
  query.URL = server.URL() + "/v1/query?x=1&apikey=q-Secret-77";
  query.Header.Set("Authorization", "Basic Ym9iOnB3LUJhc2ljLTg4");
  ASSERT_TRUE(transport->RoundTrip(query));
  // The request's own line spells the secret its body sends.
  server.Route("POST", "/v1/login", Reply{204, {}, ""});
  net::http::Request echoed;
  echoed.Method = "POST";
  echoed.URL = server.URL() + "/v1/login?user=bob&hint=pw%2DHint-42";
  echoed.Header.Set("Content-Type", "application/json");
  echoed.Body = R"({"password":"pw-Hint-42"})";
  ASSERT_TRUE(transport->RoundTrip(echoed));

  const std::string text = trace.Text();
  EXPECT_NE(text.find(R"({"errorMessage":"Password [PRIVATE DATA HIDDEN] is not valid for bob ([PRIVATE DATA HIDDEN], )"
                      R"x(abc, [PRIVATE DATA HIDDEN])"})x"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"({"message":"apikey [PRIVATE DATA HIDDEN] refused; [PRIVATE DATA HIDDEN]"})"), std::string::npos)
      << text;
  EXPECT_NE(text.find(R"({"message":"key [PRIVATE DATA HIDDEN] and password [PRIVATE DATA HIDDEN] )"
                      R"(([PRIVATE DATA HIDDEN]) of bob refused"})"),
            std::string::npos)
      << text;
  for (const char* secret : {"pw-Secret1", "Secret/2", "Secret%2F2", "tok-123456", "ey-9", "q-Secret", "pw-Basic",
                             "Ym9iOnB3", "Hint-42"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

// A redirect whose Location echoes a secret the first request sent: the hops' request lines, their Referer
// and every later reply show it masked, whether the hop sends the body again (307) or not (303), over one
// hop or two.
TEST(TraceLoggingTransport, RedirectHopsMaskTheSecretsOfTheRequestsThatLedThere) {
  struct Case {
    const char* name;
    int status;
    std::vector<std::string> locations;  // each hop's Location, the last one answered 200
  };
  const std::string secret = "pw-Redirect-31";
  const std::vector<Case> cases = {
      {"303 to a path of it", 303, {"/next/" + secret}},
      {"307 to a query of it", 307, {"/next/done?again=" + secret}},
      {"302 twice, the second hop echoing it again", 302, {"/next/" + secret, "/next/done?x=" + secret}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer server;
    server.Route("POST", "/login", Reply{c.status, {{"Location", c.locations.front()}}, "see " + secret});
    server.Otherwise([&](const RecordedRequest& r) {
      const std::string target = r.Path + (r.Query.empty() ? "" : "?" + r.Query);
      for (size_t i = 0; i + 1 < c.locations.size(); ++i) {
        if (c.locations[i] == target) return Reply{c.status, {{"Location", c.locations[i + 1]}}, ""};
      }
      return Reply{200, {{"Content-Type", "text/plain"}}, "welcome back, " + secret};
    });
    TraceBuffer trace;
    net::http::Client client(NewTraceLoggingTransport(std::make_shared<net::http::Transport>()));
    net::http::Request req;
    req.Method = "POST";
    req.URL = server.URL() + "/login";
    req.Header.Set("Content-Type", "application/x-www-form-urlencoded");
    req.Body = "username=bob&password=" + secret;
    auto resp = client.Do(req);
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(resp->Body, "welcome back, " + secret);
    ASSERT_EQ(server.Requests().size(), c.locations.size() + 1);

    const std::string text = trace.Text();
    EXPECT_EQ(text.find("Redirect-31"), std::string::npos) << text;
    EXPECT_NE(text.find("welcome back, [PRIVATE DATA HIDDEN]"), std::string::npos) << text;
    EXPECT_NE(text.find(c.status == 307 ? "POST /next/" : "GET /next/"), std::string::npos) << text;
  }
}

TEST(TraceLoggingTransport, MultipartBodyIsHiddenButSent) {
  FakeServer server;
  server.Route("POST", "/upload", Reply{201, {}, ""});
  TraceBuffer trace;
  TraceLoggingTransport transport(std::make_shared<net::http::Transport>());
  net::http::Request req;
  req.Method = "POST";
  req.URL = server.URL() + "/upload";
  req.Header.Set("Content-Type", "multipart/form-data; boundary=b");
  req.Body = "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nfile bytes\r\n--b--\r\n";
  ASSERT_TRUE(transport.RoundTrip(req));
  // The server parses multipart bodies into parts; the length shows the body went out whole.
  EXPECT_EQ(server.Requests().at(0).Header("Content-Length"), std::to_string(req.Body.size()));

  std::string text = trace.Text();
  EXPECT_EQ(text.find("file bytes"), std::string::npos);
  EXPECT_NE(text.find("Content-Type: multipart/form-data; boundary=b\r\n\r\n\n[MULTIPART/FORM-DATA CONTENT HIDDEN]\n"),
            std::string::npos)
      << text;
}

TEST(TraceLoggingTransport, FailedExchangeLeavesOnlyTheRequest) {
  TraceBuffer trace;
  TraceLoggingTransport transport(std::make_shared<net::http::Transport>());
  net::http::Request req;
  req.URL = "http://127.0.0.1:1/nothing";
  auto resp = transport.RoundTrip(req);
  ASSERT_FALSE(resp);
  EXPECT_NE(resp.error().As<net::http::OpError>(), nullptr);
  EXPECT_NE(trace.Text().find("REQUEST: ["), std::string::npos);
  EXPECT_EQ(trace.Text().find("RESPONSE:"), std::string::npos);
}

TEST(FormatTime, ZoneOffsets) {
  // 2018-03-01T09:15:30Z
  auto t = std::chrono::system_clock::from_time_t(1519895730);
  struct Case {
    const char* tz;
    const char* want;
  } cases[] = {
      {"UTC0", "2018-03-01T09:15:30Z"},
      {"CET-1", "2018-03-01T10:15:30+01:00"},
      {"EST5", "2018-03-01T04:15:30-05:00"},
      {"IST-5:30", "2018-03-01T14:45:30+05:30"},
  };
  for (const auto& c : cases) {
    test_support::ScopedEnv env("TZ", c.tz);
    tzset();
    EXPECT_EQ(FormatTime(t), c.want) << c.tz;
  }
  tzset();
}

}  // namespace
}  // namespace trace
