// Tests of the raw-call manager against a fake infrastructure API on 127.0.0.1.
#include "plugins/dravine/managers/callapi.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "infra/session/internal.hpp"
#include "support/fake_server.hpp"

namespace managers {
namespace {

using test_support::Reply;

TEST(DravineCallAPI, ServiceNamesAndOptions) {
  test_support::FakeServer api;
  auto sess = std::make_shared<session::Session>();
  sess->Endpoint = api.URL() + "/rest/v3.1";
  auto manager = NewCallAPIManager(sess);
  struct Case {
    std::string service;
    std::string path;
  };
  const Case cases[] = {
      {"Account", "/rest/v3.1/Dravine_Account/getObject2.json"},
      {"Dravine_Account", "/rest/v3.1/Dravine_Account/getObject2.json"},
      {"Dravine", "/rest/v3.1/Dravine/getObject2.json"},
      // The prefix test is exact: the prefix in another case is given the prefix once more.
      {"dravine_Account", "/rest/v3.1/Dravine_dravine_Account/getObject2.json"},
      {"DRAVINE_Account", "/rest/v3.1/Dravine_DRAVINE_Account/getObject2.json"},
  };
  for (const auto& c : cases) {
    api.Route("GET", c.path, Reply{200, {}, R"({"id":1})"});
    auto reply = manager->CallAPI(c.service, "getObject2", dv::Options{}, "");
    ASSERT_TRUE(reply.has_value()) << c.service << ": " << reply.error().Text();
    EXPECT_EQ(*reply, R"({"id":1})");
    const auto sent = api.Requests().back();
    EXPECT_EQ(sent.Path, c.path);
    EXPECT_EQ(sent.Query, "") << "no options at all";
    EXPECT_EQ(sent.Method, "GET");
  }
}

TEST(DravineCallAPI, ParametersBecomeArgumentsOverXmlRpc) {
  test_support::FakeServer api;
  api.Route("POST", "/xmlrpc/v3.1/Dravine_Account",
            Reply{200, {}, "<?xml version=\"1.0\"?><methodResponse><params><param><value><string>done</string>"
                           "</value></param></params></methodResponse>"});
  auto sess = std::make_shared<session::Session>();
  sess->Endpoint = api.URL() + "/xmlrpc/v3.1";
  auto reply = NewCallAPIManager(sess)->CallAPI("Account", "setThing", dv::Options{},
                                                R"([7, "x", {"k": -1}, [true], null])");
  ASSERT_TRUE(reply.has_value()) << reply.error().Text();
  EXPECT_EQ(*reply, "done");
  const std::string body = api.Requests().back().Body;
  // Numbers travel as floating-point numbers, objects as structs, in the given order.
  const auto seven = body.find("<double>7</double>");
  const auto text = body.find("<string>x</string>");
  const auto member = body.find("<name>k</name><value><double>-1</double></value>");
  const auto flag = body.find("<boolean>1</boolean>");
  ASSERT_NE(seven, std::string::npos) << body;
  ASSERT_NE(text, std::string::npos) << body;
  ASSERT_NE(member, std::string::npos) << body;
  ASSERT_NE(flag, std::string::npos) << body;
  EXPECT_LT(seven, text);
  EXPECT_LT(text, member);
  EXPECT_LT(member, flag);
}

TEST(DravineCallAPI, ParametersThatAreNoArrayAreRefusedUnsent) {
  test_support::FakeServer api;
  auto sess = std::make_shared<session::Session>();
  sess->Endpoint = api.URL() + "/rest/v3.1";
  for (std::string parameters : {"{}", "1", "\"x\"", "[1", "]"}) {
    auto reply = NewCallAPIManager(sess)->CallAPI("Account", "getObject", dv::Options{}, parameters);
    ASSERT_FALSE(reply.has_value()) << parameters;
    EXPECT_EQ(reply.error().Text(), "The parameters must be a JSON array, such as '[\"first\", 2]'.");
  }
  EXPECT_TRUE(api.Requests().empty());
}

// Numbers travel as floating-point numbers: one that none holds exactly is refused like a non-array,
// unsent, wherever it stands; the others are sent as the very number written.
TEST(DravineCallAPI, NumbersThatDoNotTravelExactlyAreRefusedUnsent) {
  test_support::FakeServer api;
  api.Route("POST", "/rest/v3.1/Dravine_Account/setThing.json", Reply{200, {}, "true"});
  auto sess = std::make_shared<session::Session>();
  sess->Endpoint = api.URL() + "/rest/v3.1";
  for (std::string parameters : {"[1e999]", "[-1e999]", "[99999999999999999999999]", "[9007199254740993]",
                                 "[1e-400]", "[0.30000000000000000001]", "[\"x\", {\"a\": [1, 1e400]}]"}) {
    auto reply = NewCallAPIManager(sess)->CallAPI("Account", "setThing", dv::Options{}, parameters);
    ASSERT_FALSE(reply.has_value()) << parameters;
    EXPECT_EQ(reply.error().Text(), "The parameters must be a JSON array, such as '[\"first\", 2]'.") << parameters;
  }
  EXPECT_TRUE(api.Requests().empty());

  auto reply = NewCallAPIManager(sess)->CallAPI(
      "Account", "setThing", dv::Options{},
      R"([0.1, 1.50, 1E2, -0, 9007199254740992, 1e+23, 2.5e-300, 0.001, {"n": -7, "s": "1e999 9007199254740993"}])");
  ASSERT_TRUE(reply.has_value()) << reply.error().Text();
  ASSERT_EQ(api.Requests().size(), 1u);
  EXPECT_EQ(api.Requests().back().Body,
            R"({"parameters":[0.1,1.5,100,0,9007199254740992,1e+23,2.5e-300,0.001,{"n":-7,"s":"1e999 9007199254740993"}]})");
}

// The raw reply goes back unchanged; the debug log masks the members that carry secrets.
TEST(DravineCallAPI, TheDebugLogMasksSecretsOfTheReply) {
  test_support::FakeServer api;
  api.Route("GET", "/rest/v3.1/Dravine_User_Customer/getApiAuthenticationKeys.json",
            Reply{200, {}, R"([{"authenticationKey":"k3y-material","id":1}])"});
  auto sess = std::make_shared<session::Session>();
  sess->Endpoint = api.URL() + "/rest/v3.1";
  sess->Debug = true;
  std::ostringstream log;
  session::SetDebugLogOutput(&log);
  auto reply = NewCallAPIManager(sess)->CallAPI("User_Customer", "getApiAuthenticationKeys", dv::Options{}, "");
  session::SetDebugLogOutput(nullptr);
  ASSERT_TRUE(reply.has_value()) << reply.error().Text();
  EXPECT_EQ(*reply, R"([{"authenticationKey":"k3y-material","id":1}])");
  EXPECT_EQ(log.str().find("k3y-material"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find(R"("authenticationKey":"********")"), std::string::npos) << log.str();
}

}  // namespace
}  // namespace managers
