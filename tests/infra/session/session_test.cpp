// Transport choice, copies of a session and the user agent.
#include "infra/session/session.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/platform/platform.hpp"
#include "infra/datatypes/json.hpp"
#include "net/http/transport.hpp"
#include "support/fake_server.hpp"

namespace session {
namespace {

TEST(Session, TransportChoice) {
  struct Case {
    std::string endpoint;
    bool xmlrpc;
  };
  const Case cases[] = {{"https://api.example/xmlrpc/v3", true}, {"https://api.example/xmlrpc/v3.1/", true},
                        {"https://api.example/xmlrpc", false},   {"https://api.example/XMLRPC/v3/", false},
                        {"https://api.example/rest/v3", false},  {"", false}};
  for (const auto& c : cases) {
    auto handler = getDefaultTransport(c.endpoint);
    EXPECT_EQ(dynamic_cast<XmlRpcTransport*>(handler.get()) != nullptr, c.xmlrpc) << c.endpoint;
    EXPECT_EQ(dynamic_cast<RestTransport*>(handler.get()) != nullptr, !c.xmlrpc) << c.endpoint;
  }
}

TEST(Session, FirstCallFixesTheTransport) {
  test_support::FakeServer server;
  server.Route("GET", "/Dravine_Account/getThing.json", test_support::Reply{200, {}, "\"x\""});
  Session sess;
  sess.Endpoint = server.URL();
  sess.HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
  std::string out;
  ASSERT_TRUE(sess.DoRequest("Dravine_Account", "getThing", {}, {}, out));
  ASSERT_TRUE(dynamic_cast<RestTransport*>(sess.TransportHandler.get()));
  sess.Endpoint = server.URL() + "/xmlrpc/v3/";
  server.Route("GET", "/xmlrpc/v3/Dravine_Account/getThing.json", test_support::Reply{200, {}, "\"y\""});
  ASSERT_TRUE(sess.DoRequest("Dravine_Account", "getThing", {}, {}, out));
  EXPECT_EQ(out, "y");
  server.ExpectAllRoutesUsed();
}

TEST(Session, ThreadsSharingAFreshSessionMakeTheFirstChoicesOnce) {
  test_support::FakeServer server;
  server.Route("GET", "/Dravine_Account/getThing.json", test_support::Reply{200, {}, "\"x\""});
  Session sess;
  sess.Endpoint = server.URL();
  sess.HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
  std::vector<int> done(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < done.size(); ++i) {
    threads.emplace_back([&, i] {
      std::string out;
      done[i] = sess.DoRequest("Dravine_Account", "getThing", {}, {}, out) && out == "x" ? 1 : 0;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(done, std::vector<int>(8, 1));
  ASSERT_TRUE(dynamic_cast<RestTransport*>(sess.TransportHandler.get()));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 8u);
  for (const auto& r : requests) EXPECT_EQ(r.Header("User-Agent"), getDefaultUserAgent());
}

TEST(Session, UserAgent) {
  const std::string base = getDefaultUserAgent();
  EXPECT_TRUE(base.starts_with("dravine-go/v0.1.0-alpha (")) << base;
  EXPECT_EQ(base.find(' ', base.find('(')), std::string::npos) << "no blanks inside the parentheses: " << base;
  EXPECT_TRUE(base.ends_with(";" + std::string(platform::ArchName()) + ";" + std::string(platform::OSName()) + ")"))
      << "the build's architecture and system, as the platform names them: " << base;
  Session sess;
  sess.AppendUserAgent("");
  EXPECT_EQ(sess.UserAgent(), base);
  sess.AppendUserAgent("A 1.0");
  sess.AppendUserAgent("B");
  EXPECT_EQ(sess.UserAgent(), base + " A 1.0 B");
  sess.ResetUserAgent();
  EXPECT_EQ(sess.UserAgent(), base);
}

TEST(Session, CopiesShareReferences) {
  Session sess;
  sess.HTTPClient = std::make_shared<net::http::Client>();
  sess.Headers["X"] = "1";
  sess.AppendUserAgent("tool");
  Session more = sess.SetRetries(3);
  EXPECT_EQ(more.Retries, 3);
  EXPECT_EQ(sess.Retries, 0);
  EXPECT_EQ(more.HTTPClient, sess.HTTPClient);
  EXPECT_EQ(more.UserAgent(), sess.UserAgent());
  Session slower = sess.SetTimeout(std::chrono::seconds(5));
  Session patient = sess.SetRetryWait(std::chrono::seconds(1));
  EXPECT_EQ(slower.Timeout, std::chrono::seconds(5));
  EXPECT_EQ(patient.RetryWait, std::chrono::seconds(1));
  EXPECT_EQ(sess.Timeout.count(), 0);

  // One header table: a header added later, through any of them, is seen by all.
  more.Headers["Y"] = "2";
  for (const Session* copy : {&sess, &slower, &patient}) {
    EXPECT_TRUE(copy->Headers.SharedWith(more.Headers));
    EXPECT_EQ(copy->Headers.size(), 2u);
  }
}

// The arguments that the API description marks secret are marked by the session itself, whoever calls
// (a generated handle, a raw call): the transport gets them marked, their values unchanged.
TEST(Session, MarksTheDescriptionsSecretArgumentsOfEveryCall) {
  struct Recorder : TransportHandler {
    std::string sent, logged;
    errs::Result<> DoRequest(Session&, std::string_view, std::string_view, const std::vector<datatypes::Value>& args,
                             const dv::Options&, datatypes::Out) override {
      sent = datatypes::EncodeJSON(datatypes::Value(args));
      logged = datatypes::EncodeJSON(datatypes::Value(args), true);
      return {};
    }
  };
  using datatypes::Value;
  const Value user = Value::Table({{"username", Value("bob")}});
  struct Case {
    std::string service, method;
    std::vector<Value> args;
    std::string logged;
  };
  const Case cases[] = {
      {"Dravine_User_Customer", "createObject", {user, Value("PW1"), Value("PW2")},
       R"([{"username":"bob"},"********","********"])"},
      {"dravine_user_customer", "CREATEOBJECT", {user, Value("PW1"), Value("PW2")},
       R"([{"username":"bob"},"********","********"])"},  // the API reads names without regard to case
      {"Dravine_User_Customer", "createObject", {user}, R"([{"username":"bob"}])"},  // fewer arguments than positions
      {"Dravine_Network_Storage", "changePassword", {Value("u"), Value("PW1"), Value(7.0)}, R"(["u","********","********"])"},
      {"Dravine_Network_Storage", "editCredential", {Value("u"), Value("PW1")}, R"(["u","********"])"},
      {"Dravine_Network_Storage_Allowed_Host", "setCredentialPassword", {Value("PW1")}, R"(["********"])"},
      {"Dravine_Network_Storage", "setCredentialPassword", {Value("x")}, R"(["x"])"},  // another service's method
      {"Dravine_User_Customer", "editObject", {Value("x"), Value("y")}, R"(["x","y"])"},
  };
  auto recorder = std::make_shared<Recorder>();
  Session sess;
  sess.TransportHandler = recorder;
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(sess.DoRequest(c.service, c.method, c.args, {}, out));
    EXPECT_EQ(recorder->logged, c.logged) << c.service << "." << c.method;
    EXPECT_EQ(recorder->sent, datatypes::EncodeJSON(Value(c.args))) << c.service << "." << c.method;
  }
}

}  // namespace
}  // namespace session
