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

// The arguments that the API description marks secret, and the secret members of the records it declares
// them as, are marked by the session itself, whoever calls (a generated handle, a raw call with plain values):
// the transport gets them marked, their values unchanged.
datatypes::Value json(std::string_view text) {
  auto value = datatypes::DecodeJSON(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(datatypes::Value());
}

// A transport that keeps the arguments as they would be sent and as the debug log shows them.
struct ArgumentRecorder : TransportHandler {
  std::string sent, logged;
  errs::Result<> DoRequest(Session&, std::string_view, std::string_view, const std::vector<datatypes::Value>& args,
                           const dv::Options&, datatypes::Out) override {
    sent = datatypes::EncodeJSON(datatypes::Value(args));
    logged = datatypes::EncodeJSON(datatypes::Value(args), true);
    return {};
  }
};

TEST(Session, MarksTheDescriptionsSecretArgumentsOfEveryCall) {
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
      {"Dravine_User_Customer", "editObject", {Value("x"), Value("y")}, R"(["x","y"])"},  // no record where one is declared
      // The secret members of the records the description declares the arguments as, in plain values too.
      {"Dravine_Security_Certificate", "createObject", {json(R"({"certificate":"c","privateKey":"PK"})")},
       R"([{"certificate":"c","privateKey":"********"}])"},
      {"Dravine_Security_Certificate", "editObject", {json(R"({"password":"c"})")}, R"([{"password":"c"}])"},  // not its member
      {"Dravine_Network_Tunnel_Module_Context", "editObject", {json(R"({"name":"n","presharedKey":"PK"})")},
       R"([{"name":"n","presharedKey":"********"}])"},
      {"Dravine_Network_Storage", "getObjectsByCredential", {json(R"({"PassWord":"PW1","username":"u"})")},
       R"([{"PassWord":"********","username":"u"}])"},
      {"DRAVINE_HARDWARE_SERVER", "allowAccessToNetworkStorageList", {json(R"([{"password":"PW1"},{"username":"u"}])")},
       R"([[{"password":"********"},{"username":"u"}]])"},
      {"Dravine_Virtual_Guest", "removeAccessToNetworkStorage", {json(R"({"password":"PW1","username":"u"})")},
       R"([{"password":"********","username":"u"}])"},
      {"Dravine_User_Customer", "checkPhoneFactorAuthenticationForPasswordSet",
       {json(R"({"key":"K"})"), json(R"({"securityCode":"PW2","vendor":"TOTP"})")},
       R"(["********",{"securityCode":"********","vendor":"TOTP"}])"},
      {"Dravine_User_Customer", "validateAuthenticationToken", {json(R"({"hash":"H","user":{"username":"bob"}})")},
       R"([{"hash":"********","user":{"username":"bob"}}])"},
      {"Dravine_User_Customer", "editObject",
       {json(R"({"childUsers":[{"externalBindings":[{"password":"PW1"}],"username":"kid"}],"username":"bob"})")},
       R"([{"childUsers":[{"externalBindings":[{"password":"********"}],"username":"kid"}],"username":"bob"}])"},
      // An order container is read as the record its complexType names.
      {"Dravine_Product_Order", "placeOrder",
       {json(R"({"complexType":"Dravine_Container_Product_Order_Network_Storage_AsAService_Upgrade",)"
             R"("volume":{"password":"PW1"}})"),
        Value(false)},
       R"([{"complexType":"Dravine_Container_Product_Order_Network_Storage_AsAService_Upgrade",)"
       R"("volume":{"password":"********"}},false])"},
  };
  auto recorder = std::make_shared<ArgumentRecorder>();
  Session sess;
  sess.TransportHandler = recorder;
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(sess.DoRequest(c.service, c.method, c.args, {}, out));
    EXPECT_EQ(recorder->logged, c.logged) << c.service << "." << c.method;
    EXPECT_EQ(recorder->sent, datatypes::EncodeJSON(Value(c.args))) << c.service << "." << c.method;
  }
}

// A struct whose "complexType" (in any letter case) names a record is read as that record and as the one it is declared as, both, at
// any depth: below a member declared as a base type that leads to no secret, in lists, in the arguments of a
// method whose declared records lead to none. Secrets hold an escaped quote and backslash.
TEST(Session, MarksTheSecretsOfTheDeclaredAndTheNamedRecordAlike) {
  struct Case {
    std::string service, method, args, logged;
  };
  const Case cases[] = {
      // A member declared as a base type whose object names the derived one, at three levels.
      {"Dravine_Network_Storage", "editObject",
       R"([{"metricTrackingObject":{"complexType":"Dravine_Metric_Tracking_Object_HardwareServer",)"
       R"("resource":{"remoteManagementUsers":[{"password":"S1\"\\","username":"u"}]}}}])",
       R"([{"metricTrackingObject":{"complexType":"Dravine_Metric_Tracking_Object_HardwareServer",)"
       R"("resource":{"remoteManagementUsers":[{"password":"********","username":"u"}]}}}])"},
      // The same without the prefix, in another case, in a list of them.
      {"Dravine_Network_Storage", "editObject",
       R"([{"metricTrackingObject":{"complexType":"metric_tracking_object_hardwareserver",)"
       R"("resource":{"remoteManagementUsers":[{"PASSWORD":"S1\"\\"}]}}}])",
       R"([{"metricTrackingObject":{"complexType":"metric_tracking_object_hardwareserver",)"
       R"("resource":{"remoteManagementUsers":[{"PASSWORD":"********"}]}}}])"},
      // A member whose declared record leads to no secret, in a method whose records lead to none.
      {"Dravine_Ticket", "createStandardTicket",
       R"([{"lastEditor":{"complexType":"Dravine_User_Customer","apiAuthenticationKeys":[{"authenticationKey":"S2\"\\"}]}},"c"])",
       R"([{"lastEditor":{"apiAuthenticationKeys":[{"authenticationKey":"********"}],"complexType":"Dravine_User_Customer"}},"c"])"},
      {"Dravine_Ticket", "edit",
       R"([{"lastEditor":{"complexType":"Dravine_User_Customer","apiAuthenticationKeys":[{"authenticationKey":"S2"}]}},"t",[]])",
       R"([{"lastEditor":{"apiAuthenticationKeys":[{"authenticationKey":"********"}],"complexType":"Dravine_User_Customer"}},"t",[]])"},
      // The named record does not replace the declared one: the declared record's secrets stay masked.
      {"Dravine_Security_Certificate", "createObject",
       R"([{"complexType":"Dravine_Network_Storage","certificate":"c","privateKey":"S3\"\\"}])",
       R"([{"certificate":"c","complexType":"Dravine_Network_Storage","privateKey":"********"}])"},
      {"Dravine_Security_Certificate", "createObject",
       R"([{"complexType":"Dravine_Network_Storage","privateKey":"S3","password":"S4"}])",
       R"([{"complexType":"Dravine_Network_Storage","password":"********","privateKey":"********"}])"},
      // The complexType member in another letter case, in lists of lists.
      {"Dravine_Ticket", "createStandardTicket",
       R"([{"lastEditor":{"COMPLEXTYPE":"Dravine_User_Customer","apiAuthenticationKeys":[[{"authenticationKey":"S2"}]]}},"c"])",
       R"([{"lastEditor":{"COMPLEXTYPE":"Dravine_User_Customer","apiAuthenticationKeys":[[{"authenticationKey":"********"}]]}},"c"])"},
      // A complexType the table does not know, or not a text, changes nothing.
      {"Dravine_Security_Certificate", "createObject", R"([{"complexType":"Dravine_Nothing","privateKey":"S3"}])",
       R"([{"complexType":"Dravine_Nothing","privateKey":"********"}])"},
      {"Dravine_Security_Certificate", "createObject", R"([{"complexType":7,"privateKey":"S3"}])",
       R"([{"complexType":7,"privateKey":"********"}])"},
  };
  auto recorder = std::make_shared<ArgumentRecorder>();
  Session sess;
  sess.TransportHandler = recorder;
  for (const auto& c : cases) {
    const datatypes::Value args = json(c.args);
    std::string out;
    ASSERT_TRUE(sess.DoRequest(c.service, c.method, args.AsArray(), {}, out));
    EXPECT_EQ(recorder->logged, c.logged) << c.service << "." << c.method << " " << c.args;
    EXPECT_EQ(recorder->sent, datatypes::EncodeJSON(args)) << c.args;  // sent as given
  }
}

// A call of a service or method the description does not know (a name with a blank, a tab or a slash, the prefix
// twice or without its "_", a method with a blank or a suffix) has every text masked, at every depth: which of them
// are secrets cannot be told. Numbers and the rest stay.
TEST(Session, MasksEveryTextOfACallTheDescriptionDoesNotKnow) {
  const std::pair<std::string, std::string> calls[] = {
      {"Dravine_User_Customer ", "createObject"},  {"Dravine_ User_Customer", "createObject"},
      {"Dravine_User_Customer\t", "createObject"}, {"Dravine_User_Customer/", "createObject"},
      {"Dravine__User_Customer", "createObject"},  {"DravineUser_Customer", "createObject"},
      {"Dravine_User_Customer", "createObject "},  {"Dravine_User_Customer", " createObject"},
      {"Dravine_User_Customer", "createObject.json"}, {"Dravine_Network_Storage", "setCredentialPassword"},
      {"Dravine_No_Such_Service", "getObject"},
  };
  const datatypes::Value args = json(R"([{"username":"bob","id":7,"keys":[{"k":"P0\"\\"}]},"P1","P2",true,null])");
  auto recorder = std::make_shared<ArgumentRecorder>();
  Session sess;
  sess.TransportHandler = recorder;
  for (const auto& [service, method] : calls) {
    std::string out;
    ASSERT_TRUE(sess.DoRequest(service, method, args.AsArray(), {}, out));
    EXPECT_EQ(recorder->logged, R"([{"id":7,"keys":[{"k":"********"}],"username":"********"},"********","********",true,null])")
        << "'" << service << "'.'" << method << "'";
    EXPECT_EQ(recorder->sent, datatypes::EncodeJSON(args));
  }
  // The names the description knows, in any case, are read by its marks.
  std::string out;
  ASSERT_TRUE(sess.DoRequest("dravine_user_customer", "CreateObject", args.AsArray(), {}, out));
  EXPECT_EQ(recorder->logged, R"([{"id":7,"keys":[{"k":"P0\"\\"}],"username":"bob"},"********","********",true,null])");
}

}  // namespace
}  // namespace session
