// End-to-end runs of `show` and `update` against the linked classic-infrastructure account: a fake
// infrastructure API on 127.0.0.1 reached through the dv plug-in's token settings.
#include <string_view>

#include "account_fixture.hpp"

namespace account_e2e {
namespace account_update_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kBasic = "Basic Nzc6dG9r";  // user 77, token "tok"
constexpr const char* kMobile = "/mobile/v3.1/";
constexpr const char* kStatus = "Dravine_Network/isConnectedToPrivateEndpointService.json";
constexpr const char* kConnect = "Dravine_Network/connectPrivateEndpointService.json";
constexpr const char* kDisconnect = "Dravine_Network/disconnectPrivateEndpointService.json";
constexpr const char* kCurrentUser = "Dravine_Account/getCurrentUser.json";
constexpr const char* kGroups = "Dravine_Ticket/getAllTicketGroups.json";
constexpr const char* kCreateTicket = "Dravine_Ticket/createStandardTicket.json";

Reply apiError(int status, const std::string& code, const std::string& message) {
  return Reply{status, {}, json{{"code", code}, {"error", message}}.dump()};
}

/// The targeted account 1001 is linked to the infrastructure account 778; 1002 has no link. The dv
/// plug-in is signed in for 778 and the infrastructure API is `infra_`.
class LinkedE2E : public AccountE2E {
 protected:
  void SetUp() override {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", infra_.URL() + "/rest/v3.1");
    targetAccount("1001");
    auto account = [](int guid, const std::string& origin, const json& linked) {
      return json{{"metadata", {{"guid", guid}, {"origin", origin}, {"linked_accounts", linked}}},
                  {"entity", {{"name", "x"}}}};
    };
    platform_.Route("GET", "/v1/accounts", [account](const RecordedRequest&) {
      return JSONReply(Page({account(1001, "BSS", json::array({{{"id", "778"}, {"origin", "Orvid"}}})),
                             account(1002, "BSS", json::array())}));
    });
    settings({{"orvid_account_id", 778}, {"orvid_user_id", 77}, {"orvid_token", "tok"}});
  }

  void targetAccount(const std::string& guid) {
    json core = Core();
    core["Account"] = {{"GUID", guid}, {"Name", "My Account"}, {"Owner", "owner@example.com"}};
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  }
  void settings(const json& values) {
    std::filesystem::create_directories(cli_.ConfigHome() / "plugins" / "dravine");
    std::ofstream(cli_.ConfigHome() / "plugins" / "dravine" / "config.json") << values.dump();
  }
  std::string settingsFile() const { return cli_.ReadConfigFile("plugins/dravine/config.json"); }

  void route(const std::string& method, const std::string& call, Reply reply) {
    infra_.Route(method, kMobile + call, reply);
  }
  /// Later calls() leave out the requests made so far.
  void forget() { seen_ = infra_.Requests().size(); }
  /// The infrastructure calls made, as "METHOD call" lines.
  std::string calls() const {
    std::string out;
    const auto sent = infra_.Requests();
    for (size_t i = seen_; i < sent.size(); ++i) {
      const auto& r = sent[i];
      const std::string_view path(r.Path);
      out += r.Method + " " + std::string(path.starts_with(kMobile) ? path.substr(std::string_view(kMobile).size()) : path) +
             "\n";
    }
    return out;
  }

  std::string hint() const {
    return "Linked dravine account access is not initiated. Run '" + Exe() +
           " dv init' to initiate the dravine configurations";
  }
  static std::string shown(const std::string& linked, const std::string& status) {
    return "Retrieving account My Account of user@example.com...\n"
           "OK\n"
           "\n"
           "Account ID:                 1001\n"
           "Linked Dravine Account:     " +
           linked + "\nService Endpoint Enabled:   " + status + "\n";
  }

  FakeServer infra_;
  size_t seen_ = 0;
};

TEST_F(LinkedE2E, ShowAsksTheNetworkServiceWithTheStoredToken) {
  route("GET", kStatus, Reply{200, {}, "true"});
  auto r = Run({"account", "show"});
  ASSERT_EQ(r.exitCode, 0) << r.err << calls();
  EXPECT_EQ(Trimmed(r.out), shown("778", "true"));
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(infra_.Requests().size(), 1u);
  const auto sent = infra_.Requests().front();
  EXPECT_EQ(sent.Method, "GET");
  EXPECT_EQ(sent.Path, std::string(kMobile) + kStatus);
  EXPECT_EQ(sent.Query, "");
  EXPECT_EQ(sent.Header("Authorization"), kBasic);
  const std::string agent = sent.Header("User-Agent");
  EXPECT_TRUE(agent.ends_with(" Talvane Cloud CLI dravine plugin 0.1.10")) << agent;
}

TEST_F(LinkedE2E, ShowReportsEveryStatusInsideTheTable) {
  struct Case {
    std::string name;
    Reply reply;
    std::string status;
    bool hint;
  };
  const Case cases[] = {
      {"connected", Reply{200, {}, "true"}, "true", false},
      {"not connected", Reply{200, {}, "false"}, "false", false},
      {"stale token", apiError(401, "Dravine_Exception_EncryptedToken_InvalidToken", "Invalid token."), "-", true},
      {"not ready", apiError(500, "Dravine_Exception_NotReady", "Not ready."), "false", false},
      {"other error", apiError(500, "Dravine_Exception_Public", "Boom."),
       "Can not get service endpoint status: Dravine_Exception_Public: Boom. (HTTP 500)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    route("GET", kStatus, c.reply);
    auto r = Run({"account", "show"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Trimmed(r.out), shown("778", c.status) + (c.hint ? hint() + "\n" : ""));
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(LinkedE2E, ShowWithoutASessionOrForAnotherAccountAsksNothing) {
  route("GET", kStatus, Reply{200, {}, "true"});
  const json cases[] = {
      {{"orvid_account_id", 778}, {"orvid_user_id", 77}},      // no token: no session
      {{"orvid_account_id", 778}, {"orvid_token", "tok"}},     // no user
      {{"orvid_account_id", 779}, {"orvid_user_id", 77}, {"orvid_token", "tok"}},  // signed in elsewhere
  };
  for (const auto& values : cases) {
    SCOPED_TRACE(values.dump());
    settings(values);
    auto r = Run({"account", "show"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Trimmed(r.out), shown("778", "-") + hint() + "\n");
  }
  EXPECT_EQ(calls(), "");

  // A setting that is not a number ends the command.
  settings({{"orvid_account_id", "x78"}, {"orvid_user_id", 77}, {"orvid_token", "tok"}});
  auto bad = Run({"account", "show"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_THAT(bad.err, HasSubstr("FAILED\n"));
  EXPECT_EQ(calls(), "");
}

TEST_F(LinkedE2E, UpdateSwitchesTheEndpointsEitherWay) {
  route("GET", kConnect, Reply{200, {}, "true"});
  route("GET", kDisconnect, Reply{200, {}, "true"});
  struct Case {
    std::string value;
    std::string call;
  };
  const Case cases[] = {{"true", kConnect}, {"1", kConnect}, {"T", kConnect},
                        {"false", kDisconnect}, {"F", kDisconnect}, {"0", kDisconnect}};
  const std::string before = settingsFile();
  const json core = Core();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    forget();
    auto r = Run({"account", "update", "--service-endpoint-enable", c.value});
    ASSERT_EQ(r.exitCode, 0) << r.err << calls();
    EXPECT_EQ(r.out, "Updating account My Account of user@example.com...\nOK\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(calls(), "GET " + c.call + "\n");
    EXPECT_EQ(infra_.Requests().back().Header("Authorization"), kBasic);
  }
  // Nothing is written on any path.
  EXPECT_EQ(settingsFile(), before);
  const json after = Core();
  for (const auto& [key, value] : core.items()) EXPECT_EQ(after[key], value) << key;
}

TEST_F(LinkedE2E, UpdateUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string notBoolean = "Input true or false for '--service-endpoint-enable'";
  const Case cases[] = {
      {{"account", "update"}, "'--service-endpoint-enable' is required"},
      {{"account", "update", "--service-endpoint-enable", ""}, "'--service-endpoint-enable' is required"},
      {{"account", "update", "--service-endpoint-enable", "yes"}, notBoolean},
      {{"account", "update", "--service-endpoint-enable", "TRue"}, notBoolean},
      {{"account", "update", "--service-endpoint-enable", "true", "extra"}, "command accepts no argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_THAT(r.out, HasSubstr("account update (--service-endpoint-enable true | false)"));
    EXPECT_THAT(r.out, Not(HasSubstr("Updating account")));
  }
  EXPECT_EQ(Lines(platform_), "");
  EXPECT_EQ(calls(), "");
}

TEST_F(LinkedE2E, UpdateFailures) {
  route("GET", kConnect, apiError(500, "Dravine_Exception_Public", "Boom."));
  const std::string updating = "Updating account My Account of user@example.com...\n";
  // Another infrastructure error is returned as it is.
  auto failed = Run({"account", "update", "--service-endpoint-enable", "true"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, updating);
  EXPECT_EQ(failed.err, "FAILED\nDravine_Exception_Public: Boom. (HTTP 500)\n\n");

  forget();
  struct Case {
    std::string name;
    std::string account;
    json settings;
    std::string err;
  };
  const Case cases[] = {
      {"no linked account", "1002", {{"orvid_account_id", 778}, {"orvid_user_id", 77}, {"orvid_token", "tok"}},
       "No Dravine account was found associated with target account."},
      {"signed in for another account", "1001",
       {{"orvid_account_id", 779}, {"orvid_user_id", 77}, {"orvid_token", "tok"}}, hint()},
      {"never initialised", "1001", json::object(), hint()},
      {"no token", "1001", {{"orvid_account_id", 778}, {"orvid_user_id", 77}}, hint()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    targetAccount(c.account);
    settings(c.settings);
    auto r = Run({"account", "update", "--service-endpoint-enable", "true"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, updating);
    EXPECT_EQ(r.err, "FAILED\n" + c.err + "\n\n");
  }
  EXPECT_EQ(calls(), "");
}

TEST_F(LinkedE2E, UpdateNeedsAnIAMLoginAndATargetedAccountOnly) {
  // The fixture targets no Cloud Foundry: an IAM login and an account are enough.
  route("GET", kConnect, Reply{200, {}, "true"});
  ASSERT_EQ(Run({"account", "update", "--service-endpoint-enable", "true"}).exitCode, 0);
  WriteConfig({.account = false});
  auto r = Run({"account", "update", "--service-endpoint-enable", "true"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("FAILED\n"));
  EXPECT_EQ(calls(), "GET " + std::string(kConnect) + "\n");
}

class TicketE2E : public LinkedE2E {
 protected:
  void SetUp() override {
    LinkedE2E::SetUp();
    for (const char* call : {kConnect, kDisconnect}) {
      route("GET", call, apiError(500, "Dravine_Exception_NotReady", "The account is not ready."));
    }
    route("GET", kCurrentUser, Reply{200, {}, R"({"id":9,"username":"me"})"});
    route("POST", kCreateTicket,
          Reply{200, {}, R"({"id":4242,"title":"Enable Service Endpoint connectivity for my account"})"});
  }
  static std::string question() {
    return std::string("Service Endpoint is not available in linked Dravine Account 778. Enable VRF(Virtual Routing "
                       "and Forwarding) first to proceed. Learn more about VRF here - ") +
           TC_DV_VRF_DOCS_URL + ".\n\nDo you want to open a ticket to enable it?[y/N]";
  }
  static json ticketBody(const json& group) {
    json ticket{{"assignedUserId", 9}};
    if (!group.is_null()) ticket["groupId"] = group;
    ticket["subjectId"] = 1061;
    ticket["title"] = "Enable Service Endpoint connectivity for my account";
    return {{"parameters",
             {ticket,
              "We are requesting this account be enabled to use 'Talvane Cloud Service Endpoint'. We understand the "
              "risks and approve the change. Please transfer this ticket directly to the Cloud Network Support "
              "Engineering team.",
              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}}};
  }
};

TEST_F(TicketE2E, DeclinedOfferEndsWithoutOKOrTicket) {
  for (const std::string answer : {"n\n", "\n", "no\n"}) {
    SCOPED_TRACE(answer);
    forget();
    auto r = Run({"account", "update", "--service-endpoint-enable", "true"}, answer);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(r.out, HasSubstr("Updating account My Account of user@example.com...\n" + question()));
    EXPECT_THAT(r.out, Not(HasSubstr("OK")));
    EXPECT_EQ(calls(), "GET " + std::string(kConnect) + "\n");
  }
  // The prompt's errors end the command: no answer at all, or one that is not a yes or a no.
  struct Case {
    std::string answer;
    std::string err;
  };
  const Case failures[] = {{"", "FAILED\nCould not read from input: EOF\n\n"},
                           {"maybe\n", "FAILED\ninput must be 'y', 'n', 'yes' or 'no'\n\n"}};
  for (const auto& c : failures) {
    SCOPED_TRACE(c.answer);
    forget();
    auto r = Run({"account", "update", "--service-endpoint-enable", "true"}, c.answer);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(calls(), "GET " + std::string(kConnect) + "\n");
  }
}

TEST_F(TicketE2E, AcceptedOfferOpensATicketInTheLastNetworkGroup) {
  route("GET", kGroups,
        Reply{200, {}, R"([{"id":1,"name":"Network"},{"id":2,"name":"network"},{"id":3},{"id":4,"name":"Network"},)"
                       R"({"id":5,"name":"Sales"}])"});
  // Disabling an account that is not ready leads to the offer too.
  auto r = Run({"account", "update", "--service-endpoint-enable", "false"}, "y\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << calls();
  EXPECT_EQ(r.err, "");
  const std::string portal = TC_DV_CUSTOMER_PORTAL_URL;
  EXPECT_THAT(r.out, HasSubstr(question()));
  const std::string after = r.out.substr(r.out.find("[y/N]") + 5);
  EXPECT_EQ(Trimmed(after.substr(after.find("Ticket 4242"))),
            "Ticket 4242 was opened successfully. Follow the link " + portal +
                "/support/tickets/4242 to check the details and track the status of the ticket.\n"
                "You will be required to login to view this ticket.\n"
                "\n"
                "Account ID:    778\n"
                "Ticket:        Enable Service Endpoint connectivity for my account\n");
  EXPECT_THAT(r.out, Not(HasSubstr("OK")));
  EXPECT_EQ(calls(), "GET " + std::string(kDisconnect) + "\nGET " + kGroups + "\nGET " + kCurrentUser + "\nPOST " +
                         kCreateTicket + "\n");
  const auto sent = infra_.Requests().back();
  EXPECT_EQ(json::parse(sent.Body), ticketBody(4));
}

TEST_F(TicketE2E, WithoutANetworkGroupTheTicketHasNoGroup) {
  route("GET", kGroups, Reply{200, {}, R"([{"id":2,"name":"network"},{"id":5,"name":"Sales"}])"});
  auto r = Run({"account", "update", "--service-endpoint-enable", "true"}, "y\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << calls();
  EXPECT_EQ(json::parse(infra_.Requests().back().Body), ticketBody(nullptr));
  // A reply without a title leaves the row empty.
  route("POST", kCreateTicket, Reply{200, {}, R"({"id":7})"});
  auto untitled = Run({"account", "update", "--service-endpoint-enable", "true"}, "y\n");
  ASSERT_EQ(untitled.exitCode, 0) << untitled.err;
  EXPECT_THAT(untitled.out, HasSubstr("/support/tickets/7 to check"));
  EXPECT_THAT(Trimmed(untitled.out), HasSubstr("\nAccount ID:    778\nTicket:\n"));
}

TEST_F(TicketE2E, TicketFailuresAreReturned) {
  struct Case {
    std::string name;
    std::string call;
    std::string method;
    Reply reply;
    std::string err;
    bool created;
  };
  const Case cases[] = {
      {"groups", kGroups, "GET", apiError(500, "Dravine_Exception_Public", "No groups."),
       "Dravine_Exception_Public: No groups. (HTTP 500)", false},
      {"current user", kCurrentUser, "GET", apiError(401, "Dravine_Exception_NotAuthorized", "Denied."),
       "Dravine_Exception_NotAuthorized: Denied. (HTTP 401)", false},
      {"create", kCreateTicket, "POST", apiError(500, "Dravine_Exception_Public", "No ticket."),
       "Dravine_Exception_Public: No ticket. (HTTP 500)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    route("GET", kGroups, Reply{200, {}, R"([{"id":1,"name":"Network"}])"});
    route("GET", kCurrentUser, Reply{200, {}, R"({"id":9})"});
    route("POST", kCreateTicket, Reply{200, {}, R"({"id":1})"});
    route(c.method, c.call, c.reply);
    forget();
    auto r = Run({"account", "update", "--service-endpoint-enable", "true"}, "y\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "FAILED\n" + c.err + "\n\n");
    EXPECT_THAT(r.out, Not(HasSubstr("was opened successfully")));
    EXPECT_EQ(calls().find(kCreateTicket) != std::string::npos, c.created) << calls();
  }
}

}  // namespace
}  // namespace account_update_test
}  // namespace account_e2e
