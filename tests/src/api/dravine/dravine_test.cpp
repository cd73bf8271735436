// The linked infrastructure account: the session from the plug-in's settings, and the network and
// ticket repositories as a fake infrastructure API on 127.0.0.1 sees them.
#include "api/dravine/dravine.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/encoding/encoding.hpp"
#include "configuration/core_config/repository.hpp"
#include "infra/dv/dv.hpp"
#include "plugin/plugin_config.hpp"
#include "plugins/dravine/client/endpoint.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"
#include "veltric/env.hpp"

namespace dravine {
namespace {

using test_support::Reply;

// Checks how the plug-in's stored settings become a session, and what the network and ticket
// repositories send over it. The fixture writes the settings file, builds a plug-in context on it
// and lets the session be made from that; a fake server records each request. Settings that are
// absent or empty give the message below, while values of a wrong type give an error of their own.
// Repository tests start from signedIn and compare paths, headers, bodies and the errors taken
// from the API's answers.
constexpr std::string_view kNotInitiated =
    "Linked dravine account access is not initiated. Run 'tcx dv init' to initiate the dravine configurations";
// The services are called under this prefix when the session holds a user number and a token, so
// the routes need it even though the fixture sets an endpoint with "/rest/".
constexpr std::string_view kMobile = "/mobile/v3.1/";

class LinkedAccount : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values set in the shell that runs the tests could otherwise change the debug flag and the
    // timeout that are checked below.
    env.Unset("TALVANECLOUD_TRACE")
        .Unset("VELTRIC_TRACE")
        .Unset("TALVANECLOUD_HTTP_TIMEOUT")
        .Unset("VELTRIC_HTTP_TIMEOUT");
    // A REST override: the session speaks to its token ("/mobile/") form.
    env.Set(client::kEndpointEnvVar, api.URL() + "/rest/v3.1");
    // The client name is shared by the whole process, so it is saved here for TearDown to restore.
    // The expected message contains "tcx", which is why it is set at all.
    previousName = veltric::ClientName();
    veltric::SetClientName("tcx");
  }
  void TearDown() override { veltric::SetClientName(previousName); }

  std::shared_ptr<plugin::PluginContext> contextWith(const std::string& settings) {
    // The folder must exist before the file can be opened. The stream is a temporary, so the file
    // is closed at the end of its statement, before the context is built on it. Opening it again
    // replaces the earlier settings, which lets a test call this in a loop.
    std::filesystem::create_directories(home.Sub("plugins/dravine"));
    std::ofstream(home.Sub("plugins/dravine/config.json")) << settings;
    // Kept in a member so that a test can still change the configuration after the context was
    // made from it.
    config = core_config::NewCoreConfig([](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    return plugin::createPluginContext(home.Sub("plugins/dravine"), config);
  }

  // A failure is recorded but doesn't end the test, and the result is then a null session.
  std::shared_ptr<session::Session> signedIn() {
    auto sess = NewDravineClientSessionFromConfig(*contextWith(R"({"orvid_user_id":77,"orvid_token":"tok"})"));
    EXPECT_TRUE(sess.has_value());
    return sess.value_or(nullptr);
  }

  // Turns "Dravine_Network/x.json" into "/mobile/v3.1/Dravine_Network/x.json", the form in which
  // the server sees it.
  std::string path(std::string_view rest) const { return std::string(kMobile) + std::string(rest); }

  test_support::ScopedEnv env;
  test_support::ScopedConfigHome home;
  test_support::FakeServer api;
  std::shared_ptr<core_config::ReadWriter> config;
  std::string previousName;
};

TEST_F(LinkedAccount, SettingsGiveASessionTheInitMessageOrTheTypeError) {
  enum class Want { Session, NotInitiated, TypeError };
  struct Case {
    std::string settings;
    Want want;
  };
  // A user number of 0 and an empty token count as absent. A number written as text is accepted,
  // but a boolean number or a list as token is a type error, so that damaged settings are not
  // reported as a missing init.
  const Case cases[] = {
      {R"({"orvid_user_id":"77","orvid_token":"tok"})", Want::Session},  // digits in a text
      {R"({"orvid_user_id":77,"orvid_token":"tok"})", Want::Session},
      {R"({"orvid_user_id":0,"orvid_token":"tok"})", Want::NotInitiated},
      {R"({"orvid_token":"tok"})", Want::NotInitiated},
      {R"({"orvid_user_id":77})", Want::NotInitiated},
      {R"({"orvid_user_id":77,"orvid_token":""})", Want::NotInitiated},
      {R"({})", Want::NotInitiated},
      {R"({"orvid_user_id":true,"orvid_token":"tok"})", Want::TypeError},
      {R"({"orvid_user_id":77,"orvid_token":["tok"]})", Want::TypeError},
  };
  for (const auto& c : cases) {
    auto sess = NewDravineClientSessionFromConfig(*contextWith(c.settings));
    switch (c.want) {
      case Want::Session:
        ASSERT_TRUE(sess.has_value()) << c.settings << ": " << sess.error().Text();
        EXPECT_EQ((*sess)->UserId, 77);
        EXPECT_EQ((*sess)->AuthToken, "tok");
        // The session signs in by user number and token alone, so user name and API key must stay
        // empty.
        EXPECT_TRUE((*sess)->UserName.empty());
        EXPECT_TRUE((*sess)->APIKey.empty());
        // The override ends in "/rest/v3.1"; for a token session that part is exchanged and the
        // server's address is kept.
        EXPECT_EQ((*sess)->Endpoint, api.URL() + "/mobile/v3.1");
        break;
      case Want::NotInitiated:
        ASSERT_FALSE(sess.has_value()) << c.settings;
        EXPECT_EQ(sess.error().Text(), kNotInitiated) << c.settings;
        break;
      case Want::TypeError:
        ASSERT_FALSE(sess.has_value()) << c.settings;
        // The type is checked instead of the text, because callers tell this case apart by the
        // kind of error.
        EXPECT_NE(sess.error().As<plugin::PluginConfigInvalidTypeError>(), nullptr)
            << c.settings << ": " << sess.error().Text();
        break;
    }
  }
  // Making a session only reads settings; wrong credentials would show up with the first call, not
  // here.
  EXPECT_TRUE(api.Requests().empty());
}

TEST_F(LinkedAccount, TraceTurnsTheDebugLogOnOnlyForATrueBoolean) {
  struct Case {
    std::string trace;
    bool debug;
  };
  // The trace setting may also name a file. A path is not a true boolean, so it leaves the debug
  // flag off.
  const Case cases[] = {{"true", true},   {"1", true}, {"True", true},
                        {"false", false}, {"", false}, {"/tmp/trace.log", false}};
  for (const auto& c : cases) {
    auto context = contextWith(R"({"orvid_user_id":77,"orvid_token":"tok"})");
    // Set after the context but before the session: trace and timeout are read when the session is
    // made.
    config->SetTrace(c.trace);
    config->SetHTTPTimeout(42);
    auto sess = NewDravineClientSessionFromConfig(*context);
    ASSERT_TRUE(sess.has_value());
    EXPECT_EQ((*sess)->Debug, c.debug) << c.trace;
    EXPECT_EQ((*sess)->Timeout, std::chrono::seconds(42));
  }
}

TEST_F(LinkedAccount, PrivateEndpointStatusIsAskedOnTheTokenEndpoint) {
  api.Route("GET", path("Dravine_Network/isConnectedToPrivateEndpointService.json"), Reply{200, {}, "true"});
  auto network = NewNetworkRepository(signedIn());
  auto connected = network->IsConnectedToPrivateEndpointService();
  ASSERT_TRUE(connected.has_value()) << connected.error().Text();
  EXPECT_TRUE(*connected);
  const auto sent = api.Requests().back();
  EXPECT_EQ(sent.Method, "GET");
  // The call has no arguments, so it is a plain GET with neither query nor body.
  EXPECT_EQ(sent.Path, "/mobile/v3.1/Dravine_Network/isConnectedToPrivateEndpointService.json");
  EXPECT_EQ(sent.Query, "");
  EXPECT_EQ(sent.Body, "");
  // The user number and the token take the places of name and password in basic authentication.
  EXPECT_EQ(sent.Header("Authorization"), "Basic " + encoding::Base64StdEncode("77:tok"));
  // Only the end is compared, as the text before it is not part of what this test fixes.
  EXPECT_TRUE(sent.Header("User-Agent").ends_with(" Talvane Cloud CLI dravine plugin 0.1.10"))
      << sent.Header("User-Agent");
}

TEST_F(LinkedAccount, ConnectAndDisconnectKeepOnlyTheError) {
  // The answer is false, yet connecting counts as a success: the result tells only whether the
  // call itself failed.
  api.Route("GET", path("Dravine_Network/connectPrivateEndpointService.json"), Reply{200, {}, "false"});
  api.Route("GET", path("Dravine_Network/disconnectPrivateEndpointService.json"),
            Reply{500, {}, R"({"code":"Dravine_Exception_NotReady","error":"Not ready yet."})"});
  auto network = NewNetworkRepository(signedIn());
  EXPECT_TRUE(network->ConnectPrivateEndpointService().has_value());  // the boolean is dropped
  auto disconnected = network->DisconnectPrivateEndpointService();
  ASSERT_FALSE(disconnected.has_value());
  // The API's code and the HTTP status must both survive in the error, so that callers can act on
  // them without reading the text.
  const auto* err = disconnected.error().As<dv::Error>();
  ASSERT_NE(err, nullptr) << disconnected.error().Text();
  EXPECT_EQ(err->Exception, "Dravine_Exception_NotReady");
  EXPECT_EQ(err->StatusCode, 500);
}

TEST_F(LinkedAccount, AFailedStatusIsFalseWithTheApiError) {
  api.Route("GET", path("Dravine_Network/isConnectedToPrivateEndpointService.json"),
            Reply{500, {}, R"({"code":"Dravine_Exception_NotReady","error":"Not ready yet."})"});
  auto connected = NewNetworkRepository(signedIn())->IsConnectedToPrivateEndpointService();
  // An error answer gives no value at all, so a failed call can't be mistaken for an account that
  // is not connected.
  ASSERT_FALSE(connected.has_value());
  const auto* err = connected.error().As<dv::Error>();
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Exception, "Dravine_Exception_NotReady");
}

TEST_F(LinkedAccount, TicketsAreAssignedToTheCurrentUser) {
  // Each ticket first asks for the current user, whose number 9 then appears as assignedUserId in
  // the ticket.
  api.Route("GET", path("Dravine_Account/getCurrentUser.json"), Reply{200, {}, R"({"id":9,"username":"me"})"});
  api.Route("POST", path("Dravine_Ticket/createStandardTicket.json"), Reply{200, {}, R"({"id":5,"title":"t"})"});
  struct Case {
    std::optional<std::int64_t> priority;
    std::string body;
  };
  // The ticket's fields come first as one object with sorted keys, then the contents, then nulls
  // up to eight parameters. A missing priority is left out of the object and not sent as null.
  const Case cases[] = {
      {std::nullopt,
       R"({"parameters":[{"assignedUserId":9,"groupId":3,"subjectId":1001,"title":"Disk"},"It broke",null,null,null,null,null,null]})"},
      {2,
       R"({"parameters":[{"assignedUserId":9,"groupId":3,"priority":2,"subjectId":1001,"title":"Disk"},"It broke",null,null,null,null,null,null]})"},
  };
  auto tickets = NewTicketRepository(signedIn());
  for (const auto& c : cases) {
    auto ticket = tickets->CreateTicket("Disk", "It broke", c.priority, 1001, 3);
    ASSERT_TRUE(ticket.has_value()) << ticket.error().Text();
    EXPECT_EQ(ticket->id, 5);
    // The last request is the ticket, because the question for the user always goes out before it.
    const auto sent = api.Requests().back();
    EXPECT_EQ(sent.Method, "POST");
    EXPECT_EQ(sent.Body, c.body);
  }
  // Absent values stay unset; the assigned user is always there.
  ASSERT_TRUE(tickets->CreateTicket(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
  EXPECT_EQ(api.Requests().back().Body, R"({"parameters":[{"assignedUserId":9},null,null,null,null,null,null,null]})");
}

TEST_F(LinkedAccount, AFailingCurrentUserSendsNoTicket) {
  // Only the user lookup is routed. Its error must come back unchanged, and no ticket without an
  // owner may be created.
  api.Route("GET", path("Dravine_Account/getCurrentUser.json"),
            Reply{401, {}, R"({"code":"Dravine_Exception_NotAuthorized","error":"Denied"})"});
  auto ticket = NewTicketRepository(signedIn())->CreateTicket("t", "c", 1, 2, 3);
  ASSERT_FALSE(ticket.has_value());
  ASSERT_NE(ticket.error().As<dv::Error>(), nullptr);
  EXPECT_EQ(ticket.error().As<dv::Error>()->Exception, "Dravine_Exception_NotAuthorized");
  // Looks at all requests and not just the last one, so a ticket sent at any point would be found.
  for (const auto& sent : api.Requests()) EXPECT_EQ(sent.Path.find("Dravine_Ticket"), std::string::npos) << sent.Path;
}

TEST_F(LinkedAccount, TicketGroupsAreListed) {
  api.Route("GET", path("Dravine_Ticket/getAllTicketGroups.json"),
            Reply{200, {}, R"([{"id":1,"name":"Support"},{"id":2,"name":"Sales"}])"});
  auto groups = NewTicketRepository(signedIn())->GetAllTicketGroups();
  ASSERT_TRUE(groups.has_value()) << groups.error().Text();
  ASSERT_EQ(groups->size(), 2u);
  // The groups keep the order of the answer, so the second entry is the one with the number 2.
  EXPECT_EQ((*groups)[1].name, "Sales");
}

}  // namespace
}  // namespace dravine
