// End to end: `dv init` on both roads, and the order, security and user commands, against fakes on
// 127.0.0.1 (the infrastructure API over REST and XML-RPC, the identity service, account management).
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dv_fixture.hpp"
#include "session_helpers.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/full_pipe.hpp"
#include "support/read_file.hpp"

namespace dv_account_test {
namespace {

using nlohmann::json;
using test_support::RecordedRequest;
using test_support::Reply;
using ::testing::HasSubstr;
using ::testing::Not;

std::string xmlValue(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value +
         "</value></param></params></methodResponse>";
}

std::string xmlFault(const std::string& code, const std::string& text) {
  return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name><value><string>" +
         code + "</string></value></member><member><name>faultString</name><value><string>" + text +
         "</string></value></member></struct></value></fault></methodResponse>";
}

std::string methodOf(const RecordedRequest& r) {
  const auto from = r.Body.find("<methodName>");
  const auto to = r.Body.find("</methodName>");
  if (from == std::string::npos || to == std::string::npos) return "";
  return r.Body.substr(from + 12, to - from - 12);
}

// Each line without its trailing blanks, as tables pad their last column.
std::string Trim(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    std::string line = text.substr(start, last ? std::string::npos : end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    if (last) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

int modeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

// The built-in endpoint in its token form, on the build's infrastructure host.
const auto kDefaultMobile = ::testing::Eq("https://" TC_INFRA_REST_HOST "/mobile/v3.1");

const std::string kPassword = "pass-word-secret";
const std::string kStoredKey(64, 'K');

// The client signed in to the platform (identity token, targeted account 1001) with one fake for the
// identity service, account management and the infrastructure API; no plug-in settings yet.
class DvInitTest : public ::testing::Test {
 protected:
  DvInitTest() {
    cli_.SetEnv("IAM_ENDPOINT", server_.URL());
    cli_.SetEnv("ACCOUNT_MANAGEMENT_ENDPOINT", server_.URL());
    WriteCore(true, "1001");
    Accounts(json::array({Account("1001", "BSS", json::array({{{"id", "778"}, {"origin", "Orvid"}}}))}));
    server_.Route("POST", "/xmlrpc/v3.1/Dravine_User_Customer", [this](const RecordedRequest& r) {
      const std::string method = methodOf(r);
      if (method == "getApiAuthenticationKeys") {
        std::string items;
        for (const auto& key : keys_) {
          items += "<value><struct><member><name>authenticationKey</name><value><string>" + key +
                   "</string></value></member></struct></value>";
        }
        return Reply{200, {}, xmlValue("<array><data>" + items + "</data></array>")};
      }
      if (method == "addApiAuthenticationKey") return Reply{200, {}, xmlValue("<string>" + newKey_ + "</string>")};
      if (!fault_.empty()) return Reply{500, {}, xmlFault(fault_, "denied")};
      if (method == "initiateExternalAuthentication") return Reply{200, {}, xmlValue("<string>phone-tok</string>")};
      return Reply{200, {},
                   xmlValue("<struct><member><name>hash</name><value><string>h-1</string></value></member><member>"
                            "<name>userId</name><value><int>42</int></value></member></struct>")};
    });
    server_.Route("GET", "/rest/v3.1/Dravine_Account/getCurrentUser.json", Reply{200, {}, R"({"id":5})"});
    server_.Route("POST", "/oidc/token", [this](const RecordedRequest& r) {
      exchanges_.push_back(session_e2e::form(r.Body));
      if (exchangeReplies_.empty()) return Token();
      Reply reply = exchangeReplies_.front();
      exchangeReplies_.erase(exchangeReplies_.begin());
      return reply;
    });
  }

  static Reply Token() {
    return session_e2e::jsonReply(
        {{"orvid_token", "orvid-secret-token"}, {"orvid_user_id", 4242}, {"token_type", "Bearer"}, {"expires_in", 3600}});
  }
  static Reply Demand(const std::string& requirement) {
    return session_e2e::jsonReply({{"errorCode", "VTNIM0400E"},
                                   {"errorMessage", "further factor"},
                                   {"requirements", {{"code", requirement}, {"error", "factor required"}}}},
                                  400);
  }

  static json Account(const std::string& guid, const std::string& origin, const json& linked) {
    return {{"metadata", {{"guid", guid}, {"origin", origin}, {"linked_accounts", linked}}},
            {"entity", {{"name", "acc " + guid}}}};
  }
  void Accounts(const json& list) {
    server_.Route("GET", "/v1/accounts", [list](const RecordedRequest&) {
      return session_e2e::jsonReply({{"resources", list}, {"next_url", nullptr}});
    });
  }

  void WriteCore(bool loggedIn, const std::string& account) {
    json core{{"APIEndpoint", server_.URL()},
              {"ConsoleEndpoint", server_.URL()},
              {"CloudType", "public"},
              {"CloudName", "veltric"},
              {"Region", "us-south"},
              {"IAMEndpoint", server_.URL()},
              {"CheckCLIVersionDisabled", true},
              {"UsageStatsDisabled", true}};
    if (loggedIn) {
      core["IAMToken"] = "Bearer " + session_e2e::accessToken({{"iam_id", "IBMid-1"}, {"email", "u@example.com"}});
      core["IAMRefreshToken"] = "iam-refresh";
    }
    if (!account.empty()) core["Account"] = {{"GUID", account}, {"Name", "My Account"}, {"Owner", "o@example.com"}};
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  }

  std::filesystem::path SettingsDir() const { return cli_.ConfigHome() / "plugins" / "dravine"; }
  /// The plug-in settings; null when there are none.
  json Settings() const {
    const std::string text = cli_.ReadConfigFile("plugins/dravine/config.json");
    return text.empty() ? json(nullptr) : json::parse(text);
  }
  std::string Rest() const { return server_.URL() + "/rest/v3.1"; }

  test_support::ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") const {
    return cli_.Run(args, input);
  }

  /// The XML-RPC methods called, in order.
  std::vector<std::string> Methods() const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) {
      if (r.Path.starts_with("/xmlrpc/")) out.push_back(r.Path.substr(r.Path.rfind('/') + 1) + "." + methodOf(r));
    }
    return out;
  }
  std::string LastXmlBody() const {
    std::string body;
    for (const auto& r : server_.Requests()) {
      if (r.Path.starts_with("/xmlrpc/")) body = r.Body;
    }
    return body;
  }

  test_support::FakeServer server_;
  test_support::CLIRunner cli_;
  std::vector<std::string> keys_{"first-key-of-user"};
  std::string newKey_ = "brand-new-key";
  std::string fault_;
  std::vector<Reply> exchangeReplies_;
  std::vector<std::map<std::string, std::string>> exchanges_;
};

TEST_F(DvInitTest, UserNameRoadPicksTheSignInCallOfItsFlags) {
  const std::string pw64(64, 'p');
  struct Case {
    std::vector<std::string> flags;  // after -u ann -a <rest>
    std::vector<std::string> methods;
    std::vector<std::string> inBody;  // of the last XML-RPC call
    std::string stored;               // the API key stored
  };
  const Case cases[] = {
      // 64 bytes are an API key, whatever else is given; one current-user call over REST checks it.
      {{"-p", pw64, "-q", "101", "-w", "rex", "-v", "TOTP", "-s", "1"}, {}, {}, pw64},
      {{"-p", std::string(63, 'p')},
       {"Dravine_User_Customer.getPortalLoginToken", "Dravine_User_Customer.getApiAuthenticationKeys"},
       {},
       "first-key-of-user"},
      {{"-p", kPassword, "-q", "103", "-w", "rex", "-s", "77", "-v", "TOTP"},
       {"Dravine_User_Customer.performExternalAuthentication", "Dravine_User_Customer.getApiAuthenticationKeys"},
       {},
       "first-key-of-user"},
      {{"-p", kPassword, "-q", "103", "-w", "rex"},
       {"Dravine_User_Customer.getPortalLoginToken", "Dravine_User_Customer.getApiAuthenticationKeys"},
       {},
       "first-key-of-user"},
      {{"-p", kPassword, "-s", "778899", "-v", "TOTP"},
       {"Dravine_User_Customer.performExternalAuthentication", "Dravine_User_Customer.getApiAuthenticationKeys"},
       {},
       "first-key-of-user"},
      {{"-p", kPassword, "-s", "778899", "-v", "VERISIGN"},
       {"Dravine_User_Customer.performExternalAuthentication", "Dravine_User_Customer.getApiAuthenticationKeys"},
       {},
       "first-key-of-user"},
      {{"-p", kPassword, "-v", "PHONE_FACTOR", "-t", "phone-tok"},
       {"Dravine_User_Customer.checkExternalAuthenticationStatus", "Dravine_User_Customer.getApiAuthenticationKeys"},
       {},
       "first-key-of-user"},
      // A code without a vendor, or a vendor in lower case, is the plain password sign-in.
      {{"-p", kPassword, "-s", "778899"},
       {"Dravine_User_Customer.getPortalLoginToken", "Dravine_User_Customer.getApiAuthenticationKeys"},
       {},
       "first-key-of-user"},
      {{"-p", kPassword, "-s", "778899", "-v", "totp"},
       {"Dravine_User_Customer.getPortalLoginToken", "Dravine_User_Customer.getApiAuthenticationKeys"},
       {},
       "first-key-of-user"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"dv", "init", "-u", "ann", "-a", Rest()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const std::size_t before = Methods().size();
    auto r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << c.flags[1] << r.err;
    auto methods = Methods();
    methods.erase(methods.begin(), methods.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(methods, c.methods) << testing::PrintToString(c.flags);
    if (c.stored == pw64) {
      const auto last = server_.Requests().back();
      EXPECT_EQ(last.Method + " " + last.Path, "GET /rest/v3.1/Dravine_Account/getCurrentUser.json");
      EXPECT_EQ(last.Header("Authorization"), "Basic YW5uOnBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHA=");
    }
    const json settings = Settings();
    EXPECT_EQ(settings, json({{"DravineApiEndpoint", Rest()}, {"DravineUsername", "ann"}, {"DravineApiKey", c.stored}}))
        << testing::PrintToString(c.flags);
    EXPECT_EQ(Trim(r.out), "OK\n\nAPI endpoint:   " + Rest() + "\nUser name:      ann\nAPI key:        ********\n")
        << testing::PrintToString(c.flags);
  }
}

TEST_F(DvInitTest, PasswordSignInWithoutKeysAddsOneAndStoresItInPlaceOfTheTokenSet) {
  keys_.clear();
  const auto dir = SettingsDir();
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::all & ~std::filesystem::perms::others_write);
  std::ofstream(dir / "config.json")
      << json({{"orvid_account_id", "778"}, {"orvid_user_id", "9"}, {"orvid_token", "old"}, {"other", 1}}).dump();
  std::filesystem::permissions(dir / "config.json", std::filesystem::perms(0644));

  auto r = Run({"dv", "init", "-u", "ann", "-p", std::string(65, 'p'), "-a", Rest()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Methods(), (std::vector<std::string>{"Dravine_User_Customer.getPortalLoginToken",
                                                 "Dravine_User_Customer.getApiAuthenticationKeys",
                                                 "Dravine_User_Customer.addApiAuthenticationKey"}));
  EXPECT_EQ(Settings(), json({{"DravineApiEndpoint", Rest()},
                              {"DravineUsername", "ann"},
                              {"DravineApiKey", "brand-new-key"},
                              {"other", 1}}));
  EXPECT_EQ(modeOf(dir / "config.json"), 0600);
  EXPECT_EQ(modeOf(dir), 0700);
  EXPECT_THAT(r.out, Not(HasSubstr("brand-new-key")));

  // The stored key set opens the session of every other command.
  server_.Route("GET", "/rest/v3.1/Dravine_Account.json", Reply{200, {}, R"({"id":5})"});
  cli_.SetEnv("ENV_DV_API_ENDPOINT", Rest());
  auto call = Run({"dv", "call-api", "Account", "getObject"});
  ASSERT_EQ(call.exitCode, 0) << call.err;
  const auto last = server_.Requests().back();
  EXPECT_EQ(last.Path, "/rest/v3.1/Dravine_Account.json");
  EXPECT_EQ(last.Header("Authorization"), "Basic " + std::string("YW5uOmJyYW5kLW5ldy1rZXk="));
}

TEST_F(DvInitTest, UserNameRoadFailuresStoreNothing) {
  // One of -u and -p alone is refused before any request.
  for (const auto& flags : {std::vector<std::string>{"-u", "ann"}, std::vector<std::string>{"-p", kPassword}}) {
    std::vector<std::string> args{"dv", "init"};
    args.insert(args.end(), flags.begin(), flags.end());
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "Incorrect usage: Use Dravine user name and password or Dravine account linked with target account to "
              "init.\n");
  }
  EXPECT_TRUE(server_.Requests().empty());

  fault_ = "Dravine_Exception_User_Customer_LoginFailed";
  auto failed = Run({"dv", "init", "-u", "ann", "-p", kPassword, "-a", Rest()});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Authentication failed.\nDravine_Exception_User_Customer_LoginFailed: denied (HTTP 500)\n");
  EXPECT_EQ(failed.out, "");

  // A combined sign-in without a known vendor is refused by the sign-in repository, unsent.
  fault_.clear();
  const std::size_t sent = server_.Requests().size();
  auto unsupported = Run({"dv", "init", "-u", "ann", "-p", kPassword, "-a", Rest(), "-q", "101", "-w", "x", "-s", "1"});
  EXPECT_EQ(unsupported.exitCode, 2);
  EXPECT_EQ(unsupported.err, "Authentication failed.\nUnsupported authentication type\n");
  EXPECT_EQ(server_.Requests().size(), sent);
  EXPECT_TRUE(Settings().is_null());
}

TEST_F(DvInitTest, PhoneStartPrintsTheTokenAndTheHintAndStoresNothing) {
  auto r = Run({"dv", "init", "-u", "ann", "-p", kPassword, "-a", Rest(), "-v", "PHONE_FACTOR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Methods(), std::vector<std::string>{"Dravine_User_Customer.initiateExternalAuthentication"});
  EXPECT_THAT(r.out, ::testing::MatchesRegex("phone-tok\nRun command '.* dv init -u ann -p <password> -a " + Rest() +
                                             " -v PHONE_FACTOR -t phone-tok' after phone authentication is "
                                             "completed.\n"));
  EXPECT_THAT(r.out, Not(HasSubstr(kPassword)));
  EXPECT_TRUE(Settings().is_null());

  fault_ = "Dravine_Exception_Phone";
  auto failed = Run({"dv", "init", "-u", "ann", "-p", kPassword, "-a", Rest(), "-v", "PHONE_FACTOR"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to initialize phone authentication.\nDravine_Exception_Phone: denied (HTTP 500)\n");
}

TEST_F(DvInitTest, TokenRoadWithFlagsExchangesTheLoginForTheLinkedAccount) {
  auto r = Run({"dv", "init", "-a", "https://any.example/custom/v9"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Trim(r.out),
            "Setting account to: 778\nOK\n\nAPI endpoint:   https://any.example/custom/v9\nAccount ID:     778\n"
            "User ID:        4242\nOrvid token:    ********\n");
  ASSERT_EQ(exchanges_.size(), 1u);
  EXPECT_EQ(exchanges_[0].at("grant_type"), "urn:talvane:params:oauth:grant-type:derive");
  EXPECT_EQ(exchanges_[0].at("orvid_account"), "778");
  EXPECT_EQ(Settings(), json({{"DravineApiEndpoint", "https://any.example/custom/v9"},
                              {"orvid_account_id", "778"},
                              {"orvid_user_id", "4242"},
                              {"orvid_token", "orvid-secret-token"}}));
  EXPECT_EQ(modeOf(SettingsDir() / "config.json"), 0600);

  // The token key set opens the session of every other command, on the token form of the endpoint.
  server_.Route("GET", "/mobile/v3.1/Dravine_Account.json", Reply{200, {}, R"({"id":5})"});
  cli_.SetEnv("ENV_DV_API_ENDPOINT", Rest());
  auto call = Run({"dv", "call-api", "Account", "getObject"});
  ASSERT_EQ(call.exitCode, 0) << call.err;
  EXPECT_EQ(server_.Requests().back().Path, "/mobile/v3.1/Dravine_Account.json");
  EXPECT_EQ(server_.Requests().back().Header("Authorization"), "Basic NDI0MjpvcnZpZC1zZWNyZXQtdG9rZW4=");  // 4242:token
  cli_.SetEnv("ENV_DV_API_ENDPOINT", std::nullopt);

  // Second factors from flags pick the exchange; the API-key set is erased.
  struct Case {
    std::vector<std::string> flags;
    std::map<std::string, std::string> fields;  // beyond grant type, account and token
  };
  const Case cases[] = {
      {{"-q", "105", "-w", "rex"}, {{"securityQuestionId", "105"}, {"securityQuestionAnswer", "rex"}}},
      {{"-q", "105", "-w", "rex", "-v", "TOTP"},
       {{"securityQuestionId", "105"}, {"securityQuestionAnswer", "rex"}, {"vendor", "TOTP"}}},
      {{"-s", "123", "-v", "TOTP"}, {{"vendor", "TOTP"}, {"securityCode", "123"}}},
      {{"-s", "123", "-v", "VERISIGN"}, {{"vendor", "VERISIGN"}, {"securityCode", "123"}}},
      {{"-v", "PHONE_FACTOR", "-t", "pt"}, {{"vendor", "PHONE_FACTOR"}, {"authenticationToken", "pt"}}},
      {{"-s", "123"}, {}},
  };
  for (const auto& c : cases) {
    std::ofstream(SettingsDir() / "config.json")
        << json({{"DravineUsername", "ann"}, {"DravineApiKey", kStoredKey}}).dump();
    exchanges_.clear();
    std::vector<std::string> args{"dv", "init"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(exchanges_.size(), 1u);
    auto fields = exchanges_[0];
    for (const char* common : {"grant_type", "orvid_account", "access_token", "response_type"}) fields.erase(common);
    EXPECT_EQ(fields, c.fields) << testing::PrintToString(c.flags);
    const json settings = Settings();
    EXPECT_FALSE(settings.contains("DravineUsername") || settings.contains("DravineApiKey")) << settings.dump();
    EXPECT_THAT(settings.value("DravineApiEndpoint", ""), kDefaultMobile) << settings.dump();
  }
}

TEST_F(DvInitTest, AnExpiredPlatformTokenIsRefreshedOnceAndTheExchangeRepeated) {
  const std::string fresh = session_e2e::accessToken({{"iam_id", "IBMid-1"}, {"email", "u@example.com"}, {"n", 2}});
  server_.Route("POST", "/identity/token",
                session_e2e::jsonReply(
                    {{"access_token", fresh}, {"refresh_token", "rt-2"}, {"token_type", "Bearer"}, {"expires_in", 3600}}));
  exchangeReplies_ = {session_e2e::jsonReply({{"errorCode", "VTNIM0402E"}, {"errorMessage", "expired"}}, 400)};
  auto r = Run({"dv", "init", "-a", Rest()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(exchanges_.size(), 2u);
  EXPECT_NE(exchanges_[0].at("access_token"), fresh);
  EXPECT_EQ(exchanges_[1].at("access_token"), fresh);
  EXPECT_EQ(Settings()["orvid_token"], "orvid-secret-token");
}

TEST_F(DvInitTest, ATokenRefreshedBeforeAFailedRepeatIsStored) {
  const std::string fresh = session_e2e::accessToken({{"iam_id", "IBMid-1"}, {"email", "u@example.com"}, {"n", 2}});
  server_.Route("POST", "/identity/token",
                session_e2e::jsonReply(
                    {{"access_token", fresh}, {"refresh_token", "rt-2"}, {"token_type", "Bearer"}, {"expires_in", 3600}}));
  exchangeReplies_ = {session_e2e::jsonReply({{"errorCode", "VTNIM0402E"}, {"errorMessage", "expired"}}, 400),
                      session_e2e::jsonReply({{"errorCode", "VTNIM0500E"}, {"errorMessage", "broken"}}, 500)};
  auto r = Run({"dv", "init", "-a", Rest()});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_THAT(r.err, HasSubstr("VTNIM0500E broken"));
  EXPECT_EQ(exchanges_.size(), 2u);
  const auto stored = json::parse(cli_.ReadConfigFile("config.json"));
  EXPECT_EQ(stored["IAMToken"], "Bearer " + fresh);
  EXPECT_EQ(stored["IAMRefreshToken"], "rt-2");
}

TEST_F(DvInitTest, TokenRoadRefusals) {
  // Not logged in: the login message before any request or prompt.
  WriteCore(false, "1001");
  for (const auto& args : {std::vector<std::string>{"dv", "init"}, std::vector<std::string>{"dv", "init", "-a", "x"}}) {
    auto r = Run(args, "\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, ::testing::MatchesRegex("Please run command '.*' login' to login to Talvane Cloud.\n|"
                                               "Please run command '.* login' to login to Talvane Cloud.\n"));
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(server_.Requests().empty());

  struct Case {
    std::string account;  // the targeted GUID
    json accounts;
    int exitCode;
  };
  const Case cases[] = {
      {"1001", json::array({Account("1001", "BSS", json::array())}), 1},  // no linked infrastructure account
      {"2002", json::array({Account("1001", "Orvid", json::array())}), 1},  // the target is not listed
      {"", json::array({Account("1001", "Orvid", json::array())}), 1},      // nothing targeted
      // A GUID that is no decimal number within 64 bits has no account id: nothing is exchanged.
      {"1001", json::array({Account("1001", "BSS", json::array({{{"id", "abc"}, {"origin", "Orvid"}}}))}), 2},
      {"1001", json::array({Account("1001", "BSS", json::array({{{"id", "99999999999999999999"}, {"origin", "Orvid"}}}))}),
       2},
  };
  for (const auto& c : cases) {
    WriteCore(true, c.account);
    Accounts(c.accounts);
    auto r = Run({"dv", "init", "-a", Rest()});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.accounts.dump();
    EXPECT_EQ(r.err, "No Dravine account was found associated with target account.\n") << c.accounts.dump();
    EXPECT_EQ(r.out, "") << c.accounts.dump();
  }
  EXPECT_TRUE(exchanges_.empty());

  // An Orvid account is its own linked account; a failed exchange stores nothing.
  WriteCore(true, "555");
  Accounts(json::array({Account("555", "Orvid", json::array())}));
  exchangeReplies_ = {session_e2e::jsonReply({{"errorCode", "VTNIM0401E"}, {"errorMessage", "bad"}, {"errorDetails", "why"}}, 400)};
  auto failed = Run({"dv", "init", "-a", Rest()});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.out, "Setting account to: 555\n");
  EXPECT_EQ(failed.err, "Authentication failed.\nVTNIM0401E bad\nwhy\n");
  EXPECT_EQ(exchanges_.at(0).at("orvid_account"), "555");
  EXPECT_TRUE(Settings().is_null());
}

TEST_F(DvInitTest, InteractiveRoadAsksForTheEndpointAndTheFactorTheServiceDemands) {
  // An empty line keeps the default; a text that is no URL is asked again.
  auto r = Run({"dv", "init"}, "%zz\n\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("%zz is not a valid URL. Please input again."));
  EXPECT_THAT(r.out, HasSubstr("Setting account to: 778\nOK\n"));
  EXPECT_THAT(Settings().value("DravineApiEndpoint", ""), kDefaultMobile);

  auto typed = Run({"dv", "init"}, "https://h.example/rest/v3\n");
  ASSERT_EQ(typed.exitCode, 0) << typed.err;
  EXPECT_EQ(Settings()["DravineApiEndpoint"], "https://h.example/rest/v3");

  struct Case {
    std::string requirement;
    std::string input;  // after the endpoint line
    std::map<std::string, std::string> second;  // the repeated exchange's own fields
    std::string prompt;
  };
  const Case cases[] = {
      {"Dravine_Exception_User_Customer_InvalidSecurityQuestionAnswer", "1\nmy answer\n",
       {{"securityQuestionId", "107"}, {"securityQuestionAnswer", "my answer"}},
       "1. Last 4 digits of your SSN or other id number?"},
      {"Dravine_Exception_User_Customer_External_Binding_TotpAuthenticationRequired", "654321\n",
       {{"vendor", "TOTP"}, {"securityCode", "654321"}},
       "Time-based One Time Password authentication is required"},
      {"Dravine_Exception_User_Customer_External_Binding_SecurityCodeRequired", "\n",
       {{"vendor", "VERISIGN"}, {"securityCode", ""}},
       "VERISIGN authentication is required"},
  };
  for (const auto& c : cases) {
    exchanges_.clear();
    exchangeReplies_ = {Demand(c.requirement)};
    auto run = Run({"dv", "init"}, "\n" + c.input);
    ASSERT_EQ(run.exitCode, 0) << c.requirement << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.prompt));
    ASSERT_EQ(exchanges_.size(), 2u) << c.requirement;
    auto fields = exchanges_[1];
    for (const char* common : {"grant_type", "orvid_account", "access_token", "response_type"}) fields.erase(common);
    EXPECT_EQ(fields, c.second) << c.requirement;
    EXPECT_EQ(Settings()["orvid_token"], "orvid-secret-token");
  }

  // A question answered, then a one-time password: one combined exchange with both.
  exchanges_.clear();
  exchangeReplies_ = {Demand("Dravine_Exception_User_Customer_InvalidSecurityQuestionAnswer"),
                      Demand("Dravine_Exception_User_Customer_External_Binding_TotpAuthenticationRequired")};
  auto both = Run({"dv", "init"}, "\n10\nblue\n111222\n");
  ASSERT_EQ(both.exitCode, 0) << both.err;
  ASSERT_EQ(exchanges_.size(), 3u);
  EXPECT_EQ(exchanges_[2].at("securityQuestionId"), "123");
  EXPECT_EQ(exchanges_[2].at("securityQuestionAnswer"), "blue");
  EXPECT_EQ(exchanges_[2].at("securityCode"), "111222");
  EXPECT_EQ(exchanges_[2].at("vendor"), "TOTP");

  // A wrong answer demanded again is the failure; an unknown requirement asks nothing.
  for (const std::string requirement :
       {"Dravine_Exception_User_Customer_InvalidSecurityQuestionAnswer", "Some_Other_Requirement"}) {
    exchanges_.clear();
    exchangeReplies_ = {Demand(requirement), Demand(requirement)};
    auto failed = Run({"dv", "init"}, "\n1\nwrong\n");
    EXPECT_EQ(failed.exitCode, 2) << requirement;
    EXPECT_EQ(failed.err, "Authentication failed.\n" + requirement + " factor required\n");
    EXPECT_EQ(exchanges_.size(), requirement.starts_with("Dravine") ? 2u : 1u);
  }
}

TEST_F(DvInitTest, InteractivePhoneFactorWaitsForOneLineAndTraceShowsNoSecret) {
  server_.Route("POST", "/oidc/token/initiate",
                session_e2e::jsonReply({{"authenticationToken", "phone-secret-token"}}));
  exchangeReplies_ = {Demand("Dravine_Exception_User_Customer_External_Binding_PhoneAuthenticationRequired")};
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  auto r = Run({"dv", "init"}, "\n\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(exchanges_.size(), 2u);
  EXPECT_EQ(exchanges_[1].at("vendor"), "PHONE_FACTOR");
  EXPECT_EQ(exchanges_[1].at("authenticationToken"), "phone-secret-token");
  EXPECT_THAT(r.out, HasSubstr("Press Enter after phone authentication is completed"));
  for (const std::string secret : {"orvid-secret-token", "phone-secret-token", "iam-refresh"}) {
    EXPECT_THAT(r.out + r.err, Not(HasSubstr(secret))) << secret;
  }

  exchangeReplies_ = {};
  auto user = Run({"dv", "init", "-u", "ann", "-p", kPassword, "-a", Rest(), "-q", "101", "-w", "answer-secret", "-s",
                   "code-secret-135", "-v", "TOTP"});
  ASSERT_EQ(user.exitCode, 0) << user.err;
  for (const std::string& secret : {kPassword, std::string("answer-secret"), std::string("code-secret-135"),
                                    std::string("first-key-of-user")}) {
    EXPECT_THAT(user.out + user.err, Not(HasSubstr(secret))) << secret;
  }
  auto token = Run({"dv", "init", "-q", "101", "-w", "answer-secret", "-s", "code-secret-135", "-v", "TOTP"});
  ASSERT_EQ(token.exitCode, 0) << token.err;
  EXPECT_THAT(token.out + token.err, HasSubstr("securityQuestionAnswer=[PRIVATE DATA HIDDEN]"));  // the trace is on
  EXPECT_EQ(exchanges_.back().at("securityCode"), "code-secret-135");
  for (const std::string secret : {"answer-secret", "code-secret-135", "orvid-secret-token"}) {
    EXPECT_THAT(token.out + token.err, Not(HasSubstr(secret))) << secret;
  }
}


// ---- order ------------------------------------------------------------------------------------

class DvOrderTest : public dv_testing::DvSessionTest {
 protected:
  DvOrderTest() {
    // A look-up by key name answers the one package of that name.
    server_.Route("GET", Path("Product_Package", "getAllObjects"), [](const RecordedRequest& r) {
      const json packages = json::array({{{"id", 46},
                                          {"name", "Virtual Server"},
                                          {"keyName", "PUBLIC_CLOUD_SERVER"},
                                          {"isActive", 1},
                                          {"type", {{"keyName", "VIRTUAL_SERVER_INSTANCE"}}}},
                                         {{"id", 47}, {"name", "No type"}, {"keyName", "BARE"}, {"isActive", 1}}});
      const auto call = dv_testing::Decode(r);
      if (call.Filter.is_object() && call.Filter.contains("keyName")) {
        return Json(call.Filter.dump().find("PUBLIC_CLOUD_SERVER") != std::string::npos ? json::array({packages[0]})
                                                                                         : json::array());
      }
      return Json(packages);
    });
  }
  static Reply Json(const json& body) { return Reply{200, {{"Content-Type", "application/json"}}, body.dump()}; }
  void Items() {
    server_.Route("GET", Path("Product_Package", "getItems", 46),
                  Json(json::array({Item("GUEST_CORE_4", "b-cpu", 11), Item("OS_UBUNTU", "a-os", 12),
                                    Item("GUEST_CORE_8", "b-cpu", 13)})));
  }
  static json Item(const std::string& key, const std::string& code, int price) {
    return {{"keyName", key},
            {"description", key + " text"},
            {"itemCategory", {{"categoryCode", code}}},
            {"prices", json::array({{{"id", price}, {"categories", json::array({{{"categoryCode", code}}})}}})}};
  }
  std::string Out(const test_support::ProcessResult& r) const { return Trim(r.out); }
  std::string Paths() const {
    std::string out;
    for (const auto& c : Calls()) out += c.Verb + " " + c.Path + "\n";
    return out;
  }
};

TEST_F(DvOrderTest, ListingsPrintTheCatalogue) {
  auto packages = Run({"dv", "order", "package-list"});
  ASSERT_EQ(packages.exitCode, 0) << packages.err;
  EXPECT_EQ(Out(packages),
            "id   name             keyName               type\n"
            "46   Virtual Server   PUBLIC_CLOUD_SERVER   VIRTUAL_SERVER_INSTANCE\n"
            "47   No type          BARE                  -\n");
  auto typed = Run({"dv", "order", "package-list", "--package-type", "BARE_METAL_CPU", "--keyword", "Virt"});
  ASSERT_EQ(typed.exitCode, 0) << typed.err;
  EXPECT_THAT(Calls().back().Filter.dump(), HasSubstr("BARE_METAL_CPU"));

  server_.Route("GET", Path("Product_Package", "getConfiguration", 46),
                Json(json::array({{{"isRequired", 1}, {"itemCategory", {{"name", "Computing"}, {"categoryCode", "guest_core"}}}},
                                  {{"isRequired", 0}, {"itemCategory", {{"name", "Extras"}, {"categoryCode", "extra"}}}}})));
  auto required = Run({"dv", "order", "category-list", "PUBLIC_CLOUD_SERVER", "--required"});
  ASSERT_EQ(required.exitCode, 0) << required.err << Paths();
  EXPECT_EQ(Out(required), "Name        Category Code   Is Required\nComputing   guest_core      Y\n");
  auto all = Run({"dv", "order", "category-list", "PUBLIC_CLOUD_SERVER"});
  EXPECT_THAT(Out(all), HasSubstr("Extras      extra           N\n"));

  Items();
  auto items = Run({"dv", "order", "item-list", "PUBLIC_CLOUD_SERVER"});
  ASSERT_EQ(items.exitCode, 0) << items.err;
  EXPECT_EQ(Out(items),
            "category   Key Name       Description\n"
            "a-os       OS_UBUNTU      OS_UBUNTU text\n"
            "b-cpu      GUEST_CORE_4   GUEST_CORE_4 text\n"
            "b-cpu      GUEST_CORE_8   GUEST_CORE_8 text\n");

  server_.Route("GET", Path("Product_Package", "getRegions", 46),
                Json(json::array({{{"description", "DAL13 - Dallas"},
                                   {"keyname", "DALLAS13"},
                                   {"locations", json::array({{{"location", {{"id", 1854895}, {"name", "dal13"}}}},
                                                              {{"location", {{"id", 7}, {"name", "dal99"}}}}})}},
                                  {{"description", "Empty"}, {"keyname", "NONE"}}})));
  auto locations = Run({"dv", "order", "package-locations", "PUBLIC_CLOUD_SERVER"});
  ASSERT_EQ(locations.exitCode, 0) << locations.err;
  EXPECT_EQ(Out(locations),
            "id        dc      description      keyName\n"
            "1854895   dal13   DAL13 - Dallas   DALLAS13\n"
            "7         dal99   DAL13 - Dallas   DALLAS13\n");

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const Case refusals[] = {
      {{"dv", "order", "item-list"}, 1, "Incorrect Usage: This command requires one argument.\n"},
      {{"dv", "order", "place", "A", "B"}, 1, "Incorrect Usage: This command requires three arguments.\n"},
      {{"dv", "order", "category-list", "MISSING"}, 2, "Failed to list categories.\n"},
  };
  server_.Route("GET", Path("Product_Package", "getAllObjects"), Json(json::array()));
  for (const auto& c : refusals) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args);
    EXPECT_THAT(r.err, ::testing::StartsWith(c.err)) << testing::PrintToString(c.args);
  }
}

TEST_F(DvOrderTest, PlaceVerifiesOrPlacesAfterTheChargeQuestion) {
  Items();
  const json verified{{"orderContainers",
                       json::array({{{"prices", json::array({{{"item", {{"keyName", "GUEST_CORE_4"}, {"description", "4 cores"}}},
                                                              {"hourlyRecurringFee", 0.125},
                                                              {"recurringFee", 70}},
                                                             {{"item", {{"keyName", "OS_UBUNTU"}}}}})}}})}};
  server_.Route("POST", Path("Product_Order", "verifyOrder"), Json(verified));
  const auto extras = cli_.ConfigHome() / "extras.json";
  std::ofstream(extras) << R"({"provisionScripts":["https://x.example/s.sh"],"quantity":9})";

  auto verify = Run({"dv", "order", "place", "PUBLIC_CLOUD_SERVER", "1854895", "GUEST_CORE_4,OS_UBUNTU", "--verify",
                     "--extras", "@" + test_support::ClientPath(extras), "--complex-type", "Dravine_Container_Product_Order_Virtual_Guest"});
  ASSERT_EQ(verify.exitCode, 0) << verify.err << Paths();
  EXPECT_EQ(Trim(verify.out), "keyName        description   cost\nGUEST_CORE_4   4 cores       0.12\nOS_UBUNTU      -             -\n");
  const auto sent = Calls().back();
  EXPECT_EQ(sent.Path, Path("Product_Order", "verifyOrder"));
  ASSERT_TRUE(sent.Parameters.is_array());
  // The extras are the base of the inner order; the fields the order sets itself replace theirs.
  const json order = sent.Parameters[0]["orderContainers"][0];
  EXPECT_EQ(order.value("provisionScripts", json()), json::array({"https://x.example/s.sh"})) << order.dump();
  EXPECT_EQ(order.value("quantity", 0), 1) << order.dump();
  EXPECT_EQ(order.value("useHourlyPricing", false), true) << order.dump();

  // Monthly billing shows the recurring fee; other billing texts are refused before any request.
  auto monthly = Run({"dv", "order", "place", "PUBLIC_CLOUD_SERVER", "1854895", "GUEST_CORE_4", "--verify", "--billing",
                      "MONTHLY", "--complex-type", "X"});
  ASSERT_EQ(monthly.exitCode, 0) << monthly.err;
  EXPECT_THAT(Trim(monthly.out), HasSubstr("GUEST_CORE_4   4 cores       70.00\n"));
  const std::size_t calls = Calls().size();
  struct Case {
    std::vector<std::string> flags;
    std::string err;
  };
  const Case refusals[] = {
      {{"--billing", "yearly"}, "Incorrect Usage: --billing can only be either hourly or monthly.\n"},
      {{"--extras", "{not json"}, "Unable to unmarshal extras json: "},
      {{"--extras", "@/nonexistent/extras.json"}, "failed reading file @/nonexistent/extras.json: open /nonexistent"},
  };
  for (const auto& c : refusals) {
    std::vector<std::string> args{"dv", "order", "place", "P", "1", "A", "--verify"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << c.flags[0];
    EXPECT_THAT(r.err, ::testing::StartsWith(c.err)) << c.flags[0];
  }
  EXPECT_EQ(Calls().size(), calls);

  // Without --verify a "no" orders nothing; -f places the order at once.
  auto no = Run({"dv", "order", "place", "PUBLIC_CLOUD_SERVER", "1854895", "GUEST_CORE_4", "--complex-type", "X"}, "n\n");
  EXPECT_EQ(no.exitCode, 0) << no.err;
  EXPECT_THAT(no.out, HasSubstr("This action will incur charges on your account. Continue?"));
  EXPECT_THAT(no.out, HasSubstr("Aborted."));
  EXPECT_EQ(Calls().size(), calls);
  server_.Route("POST", Path("Product_Order", "placeOrder"),
                Json({{"orderId", 555}, {"orderDate", "2026-12-15T10:00:00Z"}, {"placedOrder", {{"status", "PENDING"}}}}));
  auto placed = Run({"dv", "order", "place", "PUBLIC_CLOUD_SERVER", "1854895", "GUEST_CORE_4", "--complex-type", "X", "-f"});
  ASSERT_EQ(placed.exitCode, 0) << placed.err;
  EXPECT_EQ(Trim(placed.out), "\nID        555\nCreated   2026-12-15T10:00:00Z\nStatus    PENDING\n");

  server_.Route("POST", Path("Product_Order", "placeQuote"),
                Json({{"orderDate", "2026-12-15T10:00:00Z"},
                      {"quote", {{"id", 9}, {"name", "my quote"}, {"expirationDate", "2027-01-15T10:00:00Z"}, {"status", "SAVED"}}}}));
  auto quote = Run({"dv", "order", "place-quote", "PUBLIC_CLOUD_SERVER", "1854895", "GUEST_CORE_4", "--complex-type",
                    "X", "--name", "my quote"});
  ASSERT_EQ(quote.exitCode, 0) << quote.err;
  EXPECT_EQ(Trim(quote.out),
            "\nID        9\nName      my quote\nCreated   2026-12-15T10:00:00Z\nExpires   2027-01-15T10:00:00Z\nStatus    SAVED\n");
}

// ---- security ---------------------------------------------------------------------------------

class DvSecurityTest : public dv_testing::DvSessionTest {
 protected:
  static Reply Json(const json& body) { return Reply{200, {{"Content-Type", "application/json"}}, body.dump()}; }
  std::filesystem::path Work() const {
    const auto dir = cli_.ConfigHome() / "work";
    std::filesystem::create_directories(dir);
    return dir;
  }
};

TEST_F(DvSecurityTest, SSHKeys) {
  const auto keyFile = Work() / "id.pub";
  std::ofstream(keyFile) << "ssh-rsa AAAA me@host\n";
  server_.Route("POST", Path("Security_Ssh_Key", "createObject"), Json({{"id", 3}, {"fingerprint", "aa:bb"}}));
  auto added = Run({"dv", "security", "sshkey-add", "mykey", "--in-file", test_support::ClientPath(keyFile), "--note", "n1"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out, "OK\nSSH key was added: aa:bb\n");
  EXPECT_EQ(Calls().back().Parameters,
            json::array({{{"key", "ssh-rsa AAAA me@host\n"}, {"label", "mykey"}, {"notes", "n1"}}}));

  server_.Route("GET", Path("Security_Ssh_Key", "getObject", 3),
                Json({{"id", 3}, {"label", "mykey"}, {"key", "ssh-rsa AAAA me@host"}}));
  const auto out = Work() / "out.pub";
  auto printed = Run({"dv", "security", "sshkey-print", "3", "-f", test_support::ClientPath(out)});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_EQ(Trim(printed.out), "Name    Value\nID      3\nLabel   mykey\nNotes   -\n");
  std::ifstream in(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ssh-rsa AAAA me@host");
  EXPECT_EQ(modeOf(out), 0644);

  server_.Route("GET", Path("Account", "getSshKeys"),
                Json(json::array({{{"id", 9}, {"label", "b"}, {"notes", "zeta"}},
                                  {{"id", 2}, {"label", "c"}},
                                  {{"id", 5}, {"label", "a"}, {"notes", "alpha"}}})));
  const std::size_t before = Calls().size();
  auto notes = Run({"dv", "security", "sshkey-list", "--sortby", "notes"});
  EXPECT_EQ(notes.exitCode, 1);
  EXPECT_EQ(notes.err, "Incorrect Usage: --sortby notes is not supported.\n");
  EXPECT_EQ(Calls().size(), before + 1);  // the listing comes first
  auto byLabel = Run({"dv", "security", "sshkey-list", "--sortby", "label"});
  ASSERT_EQ(byLabel.exitCode, 0) << byLabel.err;
  EXPECT_EQ(Trim(byLabel.out),
            "ID   label   fingerprint   note\n5    a       -             alpha\n9    b       -             zeta\n"
            "2    c       -             -\n");

  // A missing key: print ends with exit code 1, remove with 2.
  const std::string missing = R"({"error":"Unable to find object with id of '4'.","code":"Dravine_Exception_ObjectNotFound"})";
  server_.Route("GET", Path("Security_Ssh_Key", "getObject", 4), Reply{404, {}, missing});
  server_.Route("DELETE", Path("Security_Ssh_Key", "deleteObject", 4), Reply{404, {}, missing});
  auto print4 = Run({"dv", "security", "sshkey-print", "4"});
  EXPECT_EQ(print4.exitCode, 1);
  EXPECT_THAT(print4.err, ::testing::StartsWith("Failed to get SSH Key 4.\nDravine_Exception_ObjectNotFound: "));
  auto remove4 = Run({"dv", "security", "sshkey-remove", "4", "-f"});
  EXPECT_EQ(remove4.exitCode, 2);
  EXPECT_THAT(remove4.err, ::testing::StartsWith("Failed to remove SSH key: 4.\nDravine_Exception_ObjectNotFound: "));

  auto badID = Run({"dv", "security", "sshkey-remove", "12a", "-f"});
  EXPECT_EQ(badID.exitCode, 1);
  EXPECT_EQ(badID.err, "Incorrect Usage: The SSH Key ID has to be a positive integer.\n");
  auto both = Run({"dv", "security", "sshkey-add", "l", "-k", "x", "-f", test_support::ClientPath(keyFile)});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_EQ(both.err, "Incorrect Usage: [-k] is not allowed with [-f|--in-file].\n");
}

// A named pipe whose reader goes away while the key is written to it fails that write like any other failed
// write; no SIGPIPE ends the plug-in.
TEST_F(DvSecurityTest, SSHKeyPrintToAPipeWhoseReaderLeftFailsTheWrite) {
  server_.Route("GET", Path("Security_Ssh_Key", "getObject", 3),
                Json({{"id", 3}, {"label", "mykey"}, {"key", "ssh-rsa AAAA me@host"}}));
  const auto fifo = Work() / "key.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  test_support::LeavingReader reader(fifo);
  ASSERT_TRUE(reader.Ready());
  cli_.Options().killWhen = [&] { return reader.Poll(); };
  auto printed = Run({"dv", "security", "sshkey-print", "3", "-f", fifo.string()});
  cli_.Options().killWhen = nullptr;
  EXPECT_EQ(printed.exitCode, 1);
  EXPECT_THAT(printed.err,
              HasSubstr("Failed to write SSH key to file: " + fifo.string() + ".\nwrite " + fifo.string() + ": broken pipe"));
}

TEST_F(DvSecurityTest, CertificateFilesAreReadBeforeAndWrittenWithTheirModes) {
  const auto crt = Work() / "a.crt";
  std::ofstream(crt) << "CERT";
  auto noKey = Run({"dv", "security", "cert-add", "--crt", test_support::ClientPath(crt), "--key", ""});
  EXPECT_EQ(noKey.exitCode, 1);
  EXPECT_EQ(noKey.err, "Incorrect Usage: [--key] private key file is required.\n");
  auto missing = Run({"dv", "security", "cert-add", "--crt", test_support::ClientPath(crt), "--key", "/nonexistent.key"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.err, ::testing::StartsWith("Failed to read private key file: /nonexistent.key.\nopen /nonexistent.key"));
  EXPECT_TRUE(Calls().empty());

  struct Case {
    json cert;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{{"id", 1}, {"commonName", "two.example"}, {"certificate", "C"}, {"privateKey", "K"}},
       {"two.example.crt", "two.example.key"}},
      {{{"id", 1},
        {"commonName", "four.example"},
        {"certificate", "C"},
        {"privateKey", "K"},
        {"intermediateCertificate", "I"},
        {"certificateSigningRequest", "R"}},
       {"four.example.crt", "four.example.key", "four.example.icc", "four.example.csr"}},
  };
  test_support::ProcessOptions& options = cli_.Options();
  options.workingDir = Work().string();
  // A private-key file that exists with wider bits ends up owner-only.
  std::ofstream(Work() / "two.example.key") << "old";
  std::filesystem::permissions(Work() / "two.example.key", std::filesystem::perms(0644));
  for (const auto& c : cases) {
    server_.Route("GET", Path("Security_Certificate", "getObject", 1), Json(c.cert));
    auto r = Run({"dv", "security", "cert-download", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "OK\nSSL certificate files are downloaded.\n");
    for (const auto& file : c.files) {
      const int expected = file.ends_with(".key") ? 0600 : 0644;
      EXPECT_EQ(modeOf(Work() / file), expected) << file;
    }
  }
  std::ifstream key(Work() / "two.example.key");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(key), {}), "K");

  // A common name that leaves the folder writes nothing; a ".crt" that cannot be written stops only itself.
  server_.Route("GET", Path("Security_Certificate", "getObject", 1),
                Json({{"id", 1}, {"commonName", "../evil"}, {"certificate", "C"}, {"privateKey", "K"}}));
  auto evil = Run({"dv", "security", "cert-download", "1"});
  EXPECT_EQ(evil.exitCode, 2);
  EXPECT_EQ(evil.err,
            "Failed to write certificate to file: ../evil.crt.\n'../evil' is not a plain file name.\n"
            "Failed to write private key to file: ../evil.key.\n'../evil' is not a plain file name.\n");
  EXPECT_FALSE(std::filesystem::exists(cli_.ConfigHome() / "evil.crt"));
  EXPECT_FALSE(std::filesystem::exists(cli_.ConfigHome() / "evil.key"));

  std::filesystem::create_symlink("/nonexistent-target", Work() / "blocked.crt");
  server_.Route("GET", Path("Security_Certificate", "getObject", 1),
                Json({{"id", 1}, {"commonName", "blocked"}, {"certificate", "C"}, {"privateKey", "K"}}));
  auto blocked = Run({"dv", "security", "cert-download", "1"});
  EXPECT_EQ(blocked.exitCode, 2);
  EXPECT_THAT(blocked.err, ::testing::StartsWith("Failed to write certificate to file: blocked.crt.\nopen blocked.crt: "));
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-target"));
  EXPECT_EQ(modeOf(Work() / "blocked.key"), 0600);
}

// A common name is judged by the rule of the system the files are written on. One that would lead out of the
// working folder, or is the folder itself, fails each of its writes everywhere; one that leads to a drive, a
// share, a stream or a device on Windows, or that Windows would shorten to another, fails there and is a plain
// name elsewhere, under which the four files are written; a wildcard name is written where the system can
// make it.
TEST_F(DvSecurityTest, CertificateFilesStayInTheWorkingFolderWhateverTheCommonName) {
  const auto inner = Work() / "inner";
  std::filesystem::create_directories(inner);
  test_support::ProcessOptions& options = cli_.Options();
  options.workingDir = inner.string();
  const auto tree = [&] {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Work())) {
      entries.insert(std::filesystem::relative(entry.path(), Work()).string());
    }
    std::string listed;
    for (const auto& entry : entries) listed += entry + "\n";
    return listed;
  };
  const struct Case {
    std::string name;
    bool refusedEverywhere;
  } cases[] = {
      {"..", true}, {".", true}, {"../evil", true}, {"/tmp/evil", true}, {"evil/", true},
      // Windows' devices, in any letter case and with extensions.
      {"con.example.com", false}, {"aux", false}, {"nul.example.org", false}, {"com1.corp.net", false},
      {"lpt1", false}, {"CON", false}, {"nul", false}, {"Com1.example", false}, {"LPT\u00b9.example", false},
      // A final dot or blank, which Windows drops.
      {"example.com.", false}, {"example.com ", false}, {"evil.", false}, {"evil ", false},
      // Drives, shares, streams and the other separator of Windows.
      {"..\\evil", false}, {"..\\..\\evil", false}, {"C:evil", false}, {"\\\\server\\x", false}, {"a:b", false},
      {"evil.crt:stream", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Route("GET", Path("Security_Certificate", "getObject", 5),
                  Json({{"id", 5},
                        {"commonName", c.name},
                        {"certificate", "C"},
                        {"privateKey", "K"},
                        {"intermediateCertificate", "I"},
                        {"certificateSigningRequest", "R"}}));
    auto r = Run({"dv", "security", "cert-download", "5"});
    if (c.refusedEverywhere || test_support::WindowsClient()) {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, "");
      const std::string refused = "'" + c.name + "' is not a plain file name.\n";
      EXPECT_EQ(r.err, "Failed to write certificate to file: " + c.name + ".crt.\n" + refused +
                           "Failed to write private key to file: " + c.name + ".key.\n" + refused +
                           "Failed to write intermediate certificate to file: " + c.name + ".icc.\n" + refused +
                           "Failed to write certificate signing request to file: " + c.name + ".csr.\n" + refused);
      EXPECT_EQ(tree(), "inner\n");
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "OK\nSSL certificate files are downloaded.\n");
    std::set<std::string> files;
    for (const std::string extension : {".crt", ".key", ".icc", ".csr"}) files.insert("inner/" + c.name + extension);
    std::string listed = "inner\n";
    for (const auto& file : files) listed += file + "\n";
    EXPECT_EQ(tree(), listed);
    const std::pair<std::string, std::string> written[] = {{".crt", "C"}, {".key", "K"}, {".icc", "I"}, {".csr", "R"}};
    for (const auto& [extension, contents] : written) {
      const auto file = inner / (c.name + extension);
      EXPECT_EQ(test_support::ReadWholeFile(file.string()), contents) << extension;
      EXPECT_EQ(modeOf(file), extension == ".key" ? 0600 : 0644) << extension;
      std::filesystem::remove(file);
    }
  }

  server_.Route("GET", Path("Security_Certificate", "getObject", 5),
                Json({{"id", 5}, {"commonName", "*.example.com"}, {"certificate", "C"}, {"privateKey", "K"}}));
  auto wildcard = Run({"dv", "security", "cert-download", "5"});
  ASSERT_EQ(wildcard.exitCode, 0) << wildcard.err;
  EXPECT_EQ(wildcard.out, "OK\nSSL certificate files are downloaded.\n");
  // Windows makes no file whose name holds "*": there each such character of the name is written as "_".
  const std::string stem = test_support::WindowsClient() ? "_.example.com" : "*.example.com";
  const std::string inInner = (std::filesystem::path("inner") / stem).string();
  EXPECT_EQ(tree(), "inner\n" + inInner + ".crt\n" + inInner + ".key\n");
  EXPECT_EQ(test_support::ReadWholeFile((inner / (stem + ".crt")).string()), "C");
  EXPECT_EQ(test_support::ReadWholeFile((inner / (stem + ".key")).string()), "K");
}

// A common name whose files fit the working folder is written, however little room is left beside them for
// a temporary name: 240 characters, one byte each, three bytes each and four bytes each (two UTF-16 units).
TEST_F(DvSecurityTest, ALongCommonNameWhoseFilesFitTheFolderIsWritten) {
  test_support::ProcessOptions& options = cli_.Options();
  options.workingDir = Work().string();
  const auto repeated = [](std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  for (const std::string& name : {std::string(240, 'n'), std::string(251, 'n'), repeated("\xe6\x97\xa5", 80),
                                 repeated("\xf0\x9f\x98\x80", 60)}) {
    SCOPED_TRACE(name.size());
    server_.Route("GET", Path("Security_Certificate", "getObject", 5),
                  Json({{"id", 5},
                        {"commonName", name},
                        {"certificate", "C"},
                        {"privateKey", "K"},
                        {"intermediateCertificate", "I"},
                        {"certificateSigningRequest", "R"}}));
    auto r = Run({"dv", "security", "cert-download", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "OK\nSSL certificate files are downloaded.\n");
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(Work())) entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{name + ".crt", name + ".csr", name + ".icc", name + ".key"}));
    const std::pair<std::string, std::string> written[] = {{".crt", "C"}, {".key", "K"}, {".icc", "I"}, {".csr", "R"}};
    for (const auto& [extension, contents] : written) {
      EXPECT_EQ(test_support::ReadWholeFile((Work() / (name + extension)).string()), contents) << extension;
      std::filesystem::remove(Work() / (name + extension));
    }
  }
}

// A common name that is the short name of another file of the working folder (Windows finds
// "longcertificatename.crt" under "LONG~35A.CRT" too) is no name of its own: that file is never replaced.
TEST_F(DvSecurityTest, CertificateFilesNeverReplaceTheFileWhoseShortNameIsTheCommonName) {
  test_support::ProcessOptions& options = cli_.Options();
  options.workingDir = Work().string();
  std::ofstream(Work() / "longcertificatename.crt") << "kept";
  server_.Route("GET", Path("Security_Certificate", "getObject", 5),
                Json({{"id", 5}, {"commonName", "LONG~35A"}, {"certificate", "C"}, {"privateKey", "K"}}));
  auto r = Run({"dv", "security", "cert-download", "5"});
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(Work())) entries.insert(entry.path().filename().string());
  if (test_support::WindowsClient()) {
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Failed to write certificate to file: LONG~35A.crt.\n'LONG~35A.crt' is not a plain file name.\n");
    EXPECT_EQ(entries, (std::set<std::string>{"LONG~35A.key", "longcertificatename.crt"}));
  } else {
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(entries, (std::set<std::string>{"LONG~35A.crt", "LONG~35A.key", "longcertificatename.crt"}));
    EXPECT_EQ(test_support::ReadWholeFile((Work() / "LONG~35A.crt").string()), "C");
  }
  EXPECT_EQ(test_support::ReadWholeFile((Work() / "LONG~35A.key").string()), "K");
  EXPECT_EQ(test_support::ReadWholeFile((Work() / "longcertificatename.crt").string()), "kept");
}

// A write that fails names the file asked for, whether the user named it or a reply did, never the
// temporary file beside it: a name one byte too long for the folder fails there.
TEST_F(DvSecurityTest, AFailedWriteNamesTheFileAskedFor) {
  test_support::ProcessOptions& options = cli_.Options();
  options.workingDir = Work().string();
  const std::string name(252, 'n');
  server_.Route("GET", Path("Security_Certificate", "getObject", 5),
                Json({{"id", 5}, {"commonName", name}, {"certificate", "C"}, {"privateKey", "K"}}));
  server_.Route("GET", Path("Security_Ssh_Key", "getObject", 3),
                Json({{"id", 3}, {"label", "mykey"}, {"key", "ssh-rsa AAAA me@host"}}));
  const std::string userFile = test_support::ClientPath(Work() / (name + ".pub"));
  const struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::pair<std::string, std::string>> failures;  // the message's head, the file it names
  } cases[] = {
      {{"dv", "security", "cert-download", "5"},
       2,
       {{"Failed to write certificate to file: " + name + ".crt.", name + ".crt"},
        {"Failed to write private key to file: " + name + ".key.", name + ".key"}}},
      {{"dv", "security", "sshkey-print", "3", "-f", userFile}, 1, {{"Failed to write SSH key to file: " + userFile + ".", userFile}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[2]);
    auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_THAT(r.err, Not(HasSubstr(".tmp-")));
    std::string rest = r.err;
    for (const auto& [head, file] : c.failures) {
      const std::string lead = head + "\nopen " + file + ": ";
      ASSERT_TRUE(rest.starts_with(lead)) << r.err;
      rest.erase(0, rest.find('\n', lead.size()) + 1);
    }
    EXPECT_EQ(rest, "") << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(Work()));
}

TEST_F(DvSecurityTest, CertificateListEditAndRemove) {
  server_.Route("GET", Path("Account", "getValidSecurityCertificates"),
                Json(json::array({{{"id", 8}, {"commonName", "b.example"}, {"validityDays", 30}},
                                  {{"id", 3}, {"commonName", "a.example"}, {"validityDays", 90}, {"notes", "n"}}})));
  auto listed = Run({"dv", "security", "cert-list", "--status", "valid", "--sortby", "common_name"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(Trim(listed.out),
            "ID   common_name   days_until_expire   note\n3    a.example     90                  n\n"
            "8    b.example     30                  -\n");
  EXPECT_EQ(Calls().back().Mask, "mask[id,commonName,validityDays,notes]");
  const std::size_t calls = Calls().size();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case refusals[] = {
      {{"cert-list", "--status", "Valid"}, "Incorrect Usage: [--status] must be either all, valid or expired.\n"},
      {{"cert-list", "--sortby", "notes"}, "Incorrect Usage: --sortby notes is not supported.\n"},
      {{"cert-edit", "x1"}, "Incorrect Usage: The SSL certificate ID has to be a positive integer.\n"},
      {{"cert-add"}, "Incorrect Usage: [--crt] certificate file is required.\n"},
      {{"sshkey-edit", "4"}, "Incorrect Usage: either [--label] or [--note] must be specified to edit SSH key.\n"},
  };
  for (const auto& c : refusals) {
    std::vector<std::string> args{"dv", "security"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
  EXPECT_EQ(Calls().size(), calls);

  // An edit without flags sends the ID alone; a "no" removes nothing.
  server_.Route("PUT", Path("Security_Certificate", "editObject", 3), Json(true));
  auto edited = Run({"dv", "security", "cert-edit", "+3"});
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_EQ(edited.out, "OK\nSSL certificate 3 was updated.\n");
  EXPECT_EQ(Calls().back().Parameters, json::array({{{"id", 3}}}));
  auto kept = Run({"dv", "security", "cert-remove", "3"}, "no\n");
  EXPECT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_THAT(kept.out, HasSubstr("This will remove SSL certificate: 3 and cannot be undone. Continue?"));
  EXPECT_THAT(kept.out, HasSubstr("Aborted."));
  server_.Route("DELETE", Path("Security_Certificate", "deleteObject", 3), Reply{500, {}, R"({"error":"busy","code":"E"})"});
  auto failed = Run({"dv", "security", "cert-remove", "3", "-f"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to remove SSL certificate: 3.\nE: busy (HTTP 500)\n");
}

// ---- user ---------------------------------------------------------------------------------------

class DvUserTest : public dv_testing::DvSessionTest {
 protected:
  DvUserTest() {
    server_.Route("GET", Path("Account", "getCurrentUser"),
                  Json({{"id", 1}, {"firstName", "Ann"}, {"lastName", "Lee"}, {"companyName", "ACME"},
                        {"email", "ann@example.com"}, {"userStatusId", 1001}}));
    server_.Route("POST", Path("User_Customer", "createObject"), [](const RecordedRequest& r) {
      json body = json::parse(r.Body);
      json created = body["parameters"][0];
      created["id"] = 77;
      return Json(created);
    });
  }
  static Reply Json(const json& body) { return Reply{200, {{"Content-Type", "application/json"}}, body.dump()}; }
};

TEST_F(DvUserTest, CreateMergesTheTemplateIntoTheCurrentUser) {
  auto r = Run({"dv", "user", "create", "newbie", "-f", "--email", "n@example.com", "--password", "generate",
                "--template", R"({"FIRSTNAME":"Bob","companyName":null,"username":"ignored","city":"Paris"})"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Path, Path("Account", "getCurrentUser"));
  const json sent = calls[1].Parameters[0];
  EXPECT_EQ(sent["firstName"], "Bob");
  EXPECT_EQ(sent["lastName"], "Lee");
  EXPECT_EQ(sent["companyName"], "ACME");
  EXPECT_EQ(sent["city"], "Paris");
  EXPECT_EQ(sent["username"], "newbie");
  EXPECT_EQ(sent["email"], "n@example.com");
  const std::string password = calls[1].Parameters[1];
  ASSERT_EQ(password.size(), 23u);
  for (char c : password) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || (c >= '&' && c <= '/')) << c;
  EXPECT_EQ(Trim(r.out), "name       value\nUsername   newbie\nEmail      n@example.com\nPassword   " + password +
                             "\nAPI Key    -\n");

  // With --from-user the base is that user; a template that is no JSON stops before the question.
  server_.Route("GET", Path("User_Customer", "getObject", 5), Json({{"id", 5}, {"firstName", "Cy"}}));
  auto bad = Run({"dv", "user", "create", "x", "--from-user", "5", "--template", "{nope"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_THAT(bad.err, ::testing::StartsWith("Unable to unmarshal template json: "));
  EXPECT_EQ(Calls().back().Path, Path("User_Customer", "getObject", 5));

  // A failing base-user look-up creates nothing.
  server_.Route("GET", Path("Account", "getCurrentUser"),
                Reply{500, {}, R"({"error":"boom","code":"Dravine_Exception_Public"})"});
  const std::size_t before = Calls().size();
  auto failed = Run({"dv", "user", "create", "x", "-f"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to get user.\nDravine_Exception_Public: boom (HTTP 500)\n");
  EXPECT_EQ(Calls().size(), before + 1);
}

TEST_F(DvUserTest, CreateWithKeyAndTheDelegatedInvitation) {
  server_.Route("GET", Path("User_Customer", "addApiAuthenticationKey", 77), Reply{500, {}, R"({"error":"no key","code":"E"})"});
  server_.Route("POST", Path("User_Customer", "addApiAuthenticationKey", 77), Reply{500, {}, R"({"error":"no key","code":"E"})"});
  auto noKey = Run({"dv", "user", "create", "newbie", "-f", "--api-key", "--password", "pw"});
  EXPECT_EQ(noKey.exitCode, 2);
  EXPECT_THAT(Trim(noKey.out), HasSubstr("Password   pw\n"));
  EXPECT_EQ(noKey.err, "Failed to create API key.\nE: no key (HTTP 500)\n");

  server_.Route("POST", Path("User_Customer", "createObject"),
                Reply{500, {}, R"({"error":"Invitation sent through IAM","code":"Dravine_Exception_User_Customer_DelegateIamIdInvitationToPaas"})"});
  auto delegated = Run({"dv", "user", "create", "newbie", "-f", "--api-key"});
  EXPECT_EQ(delegated.exitCode, 0) << delegated.err;
  EXPECT_EQ(delegated.out, "Failed to create API key.\n\nInvitation sent through IAM\n");
}

// The new user's password goes to the API as it is, shows in the command's table, and never in the
// trace: not in the REST parameters line, not in the XML-RPC request.
TEST_F(DvUserTest, CreateKeepsThePasswordOutOfTheTraceOnBothTransports) {
  const std::string password = "Xq7-unique-pass";
  server_.Route("POST", "/xmlrpc/v3.1/Dravine_Account",
                Reply{200, {}, xmlValue("<struct><member><name>id</name><value><int>1</int></value></member></struct>")});
  server_.Route("POST", "/xmlrpc/v3.1/Dravine_User_Customer", [](const RecordedRequest&) {
    return Reply{200, {},
                 xmlValue("<struct><member><name>id</name><value><int>77</int></value></member><member><name>username"
                          "</name><value><string>bob</string></value></member><member><name>email</name><value><string>"
                          "b@x.test</string></value></member></struct>")};
  });
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  for (const std::string transport : {"rest", "xmlrpc"}) {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/" + transport + "/v3.1");
    const std::size_t before = server_.Requests().size();
    auto r = Run({"dv", "user", "create", "bob", "--email", "b@x.test", "--password", password, "-f"});
    ASSERT_EQ(r.exitCode, 0) << transport << ": " << r.err;
    EXPECT_EQ(Trim(r.out), "name       value\nUsername   bob\nEmail      b@x.test\nPassword   " + password +
                               "\nAPI Key    -\n") << transport;
    EXPECT_THAT(r.err, HasSubstr(transport == "rest" ? "[DEBUG] Parameters:" : "createObject")) << transport;
    EXPECT_THAT(r.err, Not(HasSubstr(password))) << transport << ": " << r.err;
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), before + 2) << transport;
    EXPECT_THAT(requests.back().Body, HasSubstr(password)) << transport;
  }
}

// A raw call of a method whose arguments the API description marks secret keeps them out of the trace
// as the commands' own calls do: not in the REST parameters line, not in the XML-RPC request. So do the secret
// members of the records the description declares the arguments as, at any depth, and a service name typed
// with the prefix in another case, which gets the prefix once more, is looked up as the service it names.
TEST_F(DvUserTest, CallAPIKeepsSecretArgumentsOutOfTheTraceOnBothTransports) {
  struct Case {
    std::string service, method, parameters, kept;  // kept: an argument that is no secret, logged
  };
  const Case cases[] = {
      {"User_Customer", "createObject", R"([{"username":"bob"},"PW1","PW2"])", "bob"},
      {"Network_Storage", "changePassword", R"(["storeuser","PW1","PW2"])", "storeuser"},
      {"Network_Storage", "editCredential", R"(["storeuser","PW1"])", "storeuser"},
      {"Network_Storage_Allowed_Host", "setCredentialPassword", R"(["PW1"])", ""},
      {"Security_Certificate", "createObject", R"([{"certificate":"cert-text","privateKey":"PW1"}])", "cert-text"},
      {"Network_Tunnel_Module_Context", "editObject", R"([{"name":"tunnel-a","presharedKey":"PW1"}])", "tunnel-a"},
      {"Network_Storage", "getObjectsByCredential", R"([{"username":"storeuser","password":"PW1"}])", "storeuser"},
      {"Hardware_Server", "allowAccessToNetworkStorageList", R"([[{"username":"storeuser","Password":"PW1"}]])",
       "storeuser"},
      {"Network_Subnet_IpAddress", "removeAccessToNetworkStorageList",
       R"([[{"username":"storeuser"},{"password":"PW1","accountPassword":{"password":"PW2"}}]])", "storeuser"},
      {"User_Customer", "checkPhoneFactorAuthenticationForPasswordSet",
       R"([{"password":"PW1"},{"securityCode":"PW2","vendor":"TOTP"}])", "TOTP"},
      {"User_Customer", "validateAuthenticationToken", R"([{"hash":"PW1","user":{"username":"bob"}}])", "bob"},
      {"dravine_User_Customer", "createObject", R"([{"username":"bob"},"PW1","PW2"])", "bob"},
      {"DRAVINE_User_Customer", "createObject", R"([{"username":"bob"},"PW1","PW2"])", "bob"},
  };
  // The service as it is sent: the typed name when it begins with the prefix exactly, else the prefix before it.
  const auto sentService = [](const std::string& typed) { return typed.starts_with("Dravine") ? typed : "Dravine_" + typed; };
  const auto restPath = [&](const Case& c) {
    const bool bare = c.method == "createObject" || c.method == "editObject";
    return "/rest/v3.1/" + sentService(c.service) + (bare ? "" : "/" + c.method) + ".json";
  };
  for (const auto& c : cases) {
    for (const char* verb : {"POST", "PUT"}) server_.Route(verb, restPath(c), Reply{200, {}, "true"});
    server_.Route("POST", "/xmlrpc/v3.1/" + sentService(c.service), Reply{200, {}, xmlValue("<string>done</string>")});
  }
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  for (const std::string transport : {"rest", "xmlrpc"}) {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/" + transport + "/v3.1");
    for (const auto& c : cases) {
      const std::string label = transport + ": " + c.service + "." + c.method;
      const std::size_t before = server_.Requests().size();
      auto r = Run({"dv", "call-api", c.service, c.method, "--parameters", c.parameters});
      ASSERT_EQ(r.exitCode, 0) << label << ": " << r.err;
      EXPECT_THAT(r.err, HasSubstr(transport == "rest" ? "[DEBUG] Parameters:" : "<methodName>" + c.method)) << label;
      EXPECT_THAT(r.err, HasSubstr(c.kept)) << label;
      for (const char* secret : {"PW1", "PW2"}) EXPECT_THAT(r.err, Not(HasSubstr(secret))) << label << ": " << r.err;
      const auto requests = server_.Requests();
      ASSERT_EQ(requests.size(), before + 1) << label;
      EXPECT_EQ(requests.back().Path, transport == "rest" ? restPath(c) : "/xmlrpc/v3.1/" + sentService(c.service))
          << label;
      EXPECT_THAT(requests.back().Body, HasSubstr("PW1")) << label;  // sent as given
    }
  }
}

// A raw call keeps out of the trace the secrets below a struct whose complexType names a record (a member
// declared as a base type, a method whose declared records lead to none, a named record beside the declared one),
// and every text of a call whose service or method the description does not know: which are secrets cannot be
// told. Both transports; the secrets hold an escaped quote and backslash.
TEST_F(DvUserTest, CallAPIKeepsSecretsOfNamedRecordsAndOfUnknownNamesOutOfTheTrace) {
  struct Case {
    std::vector<std::string> args;  // after "dv call-api"
  };
  const std::string user = R"([{"username":"bob"},"SEK-P1\"\\","SEK-P2\"\\"])";
  const Case cases[] = {
      {{"Network_Storage", "editObject", "--init", "5", "--parameters",
        R"([{"metricTrackingObject":{"complexType":"Dravine_Metric_Tracking_Object_HardwareServer",)"
        R"("resource":{"remoteManagementUsers":[{"password":"SEK-S1\"\\"}]}}}])"}},
      {{"Ticket", "createStandardTicket", "--parameters",
        R"([{"lastEditor":{"complexType":"Dravine_User_Customer","apiAuthenticationKeys":[{"authenticationKey":"SEK-S2\"\\"}]}},"c"])"}},
      {{"Security_Certificate", "createObject", "--parameters",
        R"([{"complexType":"Dravine_Network_Storage","certificate":"c","privateKey":"SEK-S3\"\\"}])"}},
      {{"User_Customer ", "createObject", "--parameters", user}},
      {{" User_Customer", "createObject", "--parameters", user}},
      {{"User_Customer\t", "createObject", "--parameters", user}},
      {{"User_Customer/", "createObject", "--parameters", user}},
      {{"Dravine__User_Customer", "createObject", "--parameters", user}},
      {{"DravineUser_Customer", "createObject", "--parameters", user}},
      {{"User_Customer", "createObject ", "--parameters", user}},
      {{"User_Customer", "createObject.json", "--parameters", user}},
      {{"Ticket", "createStandardTicket", "--parameters",
        R"([{"lastEditor":{"COMPLEXTYPE":"Dravine_User_Customer","apiAuthenticationKeys":[[{"authenticationKey":"SEK-S2"}]]}},"c"])"}},
  };
  for (const char* verb : {"POST", "PUT"}) {
    server_.Route(verb, "/rest/v3.1/Dravine_Network_Storage/5.json", Reply{200, {}, "true"});
    server_.Route(verb, "/rest/v3.1/Dravine_Ticket/createStandardTicket.json", Reply{200, {}, "true"});
    server_.Route(verb, "/rest/v3.1/Dravine_Security_Certificate.json", Reply{200, {}, "true"});
  }
  for (const char* service : {"Network_Storage", "Ticket", "Security_Certificate"}) {
    server_.Route("POST", "/xmlrpc/v3.1/Dravine_" + std::string(service), Reply{200, {}, xmlValue("<string>done</string>")});
  }
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  for (const std::string transport : {"rest", "xmlrpc"}) {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/" + transport + "/v3.1");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const std::string label = transport + ": '" + c.args[0] + "' '" + c.args[1] + "'";
      std::vector<std::string> command{"dv", "call-api"};
      command.insert(command.end(), c.args.begin(), c.args.end());
      const std::size_t before = server_.Requests().size();
      auto r = Run(command);
      if (i < 3) {
        EXPECT_EQ(r.exitCode, 0) << label << ": " << r.err;  // the names the description knows
      }
      const auto requests = server_.Requests();
      ASSERT_LE(requests.size(), before + 1) << label;
      if (requests.size() == before + 1) {
        EXPECT_THAT(requests.back().Body, HasSubstr("SEK-")) << label;  // sent as given
        EXPECT_THAT(r.err, HasSubstr(transport == "rest" ? "[DEBUG] Parameters:" : "<methodName>")) << label;
      }
      EXPECT_THAT(r.err, Not(HasSubstr("SEK-"))) << label << ": " << r.err;
    }
  }
}

// The trace of a reply masks the secret members the description names in any letter case, and those of a reply
// that is not one clean document (cut off, after a BOM, with text after it) too. Both transports.
TEST_F(DvUserTest, CallAPIKeepsSecretMembersOfAnyReplyOutOfTheTrace) {
  const std::string rest[] = {
      R"({"id":1,"Password":"SEK-R1\"\\"})",
      R"([{"PRIVATEKEY":"SEK-R1\"\\","id":2}])",
      R"({"users":[{"password":"SEK-R1\"\\x)",
      "\xEF\xBB\xBF" R"({"privateKey":"SEK-R1\"\\"})",
      R"({"id":1}{"password":"SEK-R1\"\\"} and more)",
      R"({"password":nullSEK-R1,"id":1})",
  };
  const std::string xmlrpc[] = {
      xmlValue("<struct><member><name>PASSWORD</name><value><string>SEK-R1\"\\</string></value></member></struct>"),
      "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct><member><name>privateKey</name>"
      "<value><string>SEK-R1\"\\",
      "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct><member><name>Password</name>"
      "<value><string>SEK-R1\"\\</string></value></member><member><name>id</name>",
      xmlValue("<struct><member><name>pass<!-- c -->word</name><value><string>SEK-R1</string></value></member></struct>"),
      "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct><member><name>password</name>"
      "<value><string><![CDATA[x</value>SEK-R1]]></string></value></member><member><name>id</name>",
  };
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  const auto check = [&](const std::string& transport, const std::string& reply) {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/" + transport + "/v3.1");
    if (transport == "rest") {
      server_.Route("GET", "/rest/v3.1/Dravine_Account.json", Reply{200, {}, reply});
    } else {
      server_.Route("POST", "/xmlrpc/v3.1/Dravine_Account", Reply{200, {}, reply});
    }
    auto r = Run({"dv", "call-api", "Account", "getObject"});
    EXPECT_THAT(r.err, HasSubstr(transport == "rest" ? "[DEBUG] Response:" : "<<<-Response:")) << reply;
    EXPECT_THAT(r.err, HasSubstr("********")) << reply << ": " << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("SEK-"))) << reply << ": " << r.err;
  };
  for (const std::string& reply : rest) check("rest", reply);
  for (const std::string& reply : xmlrpc) check("xmlrpc", reply);
}

// The trace shows a request as it is sent, but never the password of an endpoint's user information: the REST
// request URL shows it as every traced URL does, and the XML-RPC request carries its body's length.
TEST_F(DvUserTest, CallAPITraceShowsTheRequestAsSentWithoutTheEndpointsPassword) {
  const std::string hostPort = server_.URL().substr(std::string("http://").size());
  server_.Route("POST", "/xmlrpc/v3.1/Dravine_Account", Reply{200, {}, xmlValue("<string>done</string>")});
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  for (const std::string transport : {"rest", "xmlrpc"}) {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", "http://bob:endpoint-pw@" + hostPort + "/" + transport + "/v3.1");
    auto r = Run({"dv", "call-api", "Account", "getCurrentUser"});
    ASSERT_EQ(r.exitCode, 0) << transport << ": " << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("endpoint-pw"))) << transport << ": " << r.err;
    const auto sent = server_.Requests().back();
    if (transport == "rest") {
      EXPECT_EQ(sent.Path, Path("Account", "getCurrentUser"));
      EXPECT_THAT(r.err, HasSubstr("[DEBUG] Request URL:  GET http://bob:%2A%2A%2A@" + hostPort +
                                   "/rest/v3.1/Dravine_Account/getCurrentUser.json"));
      continue;
    }
    EXPECT_EQ(sent.Path, "/xmlrpc/v3.1/Dravine_Account");
    const std::string length = "Content-Length: " + std::to_string(sent.Body.size());
    EXPECT_EQ("Content-Length: " + sent.Header("Content-Length"), length);
    const std::size_t request = r.err.find("POST /xmlrpc/v3.1/Dravine_Account HTTP/1.1");
    ASSERT_NE(request, std::string::npos) << r.err;
    const std::size_t at = r.err.find(length, request);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_LT(at, r.err.find("<methodName>getCurrentUser</methodName>", request)) << r.err;  // among the fields
  }
}

TEST_F(DvUserTest, ListColumnsAndDelete) {
  server_.Route("GET", Path("Account", "getUsers"),
                Json(json::array({{{"id", 1}, {"username", "ann"}, {"email", "a@x"}, {"displayName", "Ann"},
                                   {"userStatus", {{"name", "Active"}}}, {"hardwareCount", 2}},
                                  {{"id", 2}, {"username", "bob"}}})));
  auto r = Run({"dv", "user", "list", "--columns", "status", "--columns", "id", "--columns", "status",
                "--columns", "hardwareCount"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Trim(r.out),
            "id   username   email   displayName   status   hardwareCount\n"
            "1    ann        a@x     Ann           Active   2\n"
            "2    bob        -       -             -        -\n");
  for (const std::string bad : {"Status", "status,email"}) {
    auto refused = Run({"dv", "user", "list", "--columns", bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "Incorrect Usage: --columns " + bad + " is not supported.\n");
  }

  server_.Route("PUT", Path("User_Customer", "editObject", 5), Json(true));
  auto deleted = Run({"dv", "user", "delete", "5", "-f"});
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "OK\n");
  EXPECT_EQ(Calls().back().Parameters, json::array({{{"userStatusId", 1021}}}));
  auto abc = Run({"dv", "user", "delete", "abc"});
  EXPECT_EQ(abc.exitCode, 1);
  EXPECT_EQ(abc.err, "Incorrect Usage: User ID should be a number.\n");
}


TEST_F(DvUserTest, DetailPrintsEachSectionAskedForUntilOneFails) {
  server_.Route("GET", Path("User_Customer", "getObject", 5), [](const RecordedRequest& r) {
    const std::string mask = dv_testing::Decode(r).Mask;
    if (mask.find("dedicatedHosts") != std::string::npos) {
      return Json({{"id", 5},
                   {"dedicatedHosts", json::array({{{"id", 31}, {"name", "host-a"}, {"cpuCount", 56}}})},
                   {"hardware", json::array({{{"id", 41}, {"fullyQualifiedDomainName", "hw.example"}}})}});
    }
    if (mask.find("virtualGuests") != std::string::npos) {
      return Json({{"id", 5}, {"virtualGuests", json::array({{{"id", 51}, {"fullyQualifiedDomainName", "vs.example"}}})}});
    }
    return Json({{"id", 5},
                 {"username", "ann"},
                 {"firstName", "Ann"},
                 {"apiAuthenticationKeys", json::array({{{"authenticationKey", "key-1"}}, {{"authenticationKey", "key-2"}}})},
                 {"successfulLogins", json::array({{{"createDate", "2026-12-01T08:00:00Z"}, {"ipAddress", "10.0.0.1"}}})}});
  });
  server_.Route("GET", Path("User_Customer", "getPermissions", 5),
                Json(json::array({{{"keyName", "TICKET_VIEW"}, {"name", "View tickets"}}})));
  server_.Route("GET", Path("User_Customer", "getLoginAttempts", 5),
                Json(json::array({{{"createDate", "2026-12-02T09:00:00Z"}, {"ipAddress", "10.0.0.2"}, {"successFlag", true}}})));
  server_.Route("GET", Path("Event_Log", "getAllObjects"), Reply{500, {}, R"({"error":"log down","code":"E"})"});

  auto plain = Run({"dv", "user", "detail", "5"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(Trim(plain.out),
            "name           value\n"
            "ID             5\n"
            "Username       ann\n"
            "Name           Ann -\n"
            "Email          -\n"
            "OpenID         -\n"
            "Address        - - - - - -\n"
            "Company        -\n"
            "Created        -\n"
            "Phone Number   -\n"
            "PPTP VPN       -\n"
            "SSL VPN        -\n"
            "Last Login     2026-12-01T08:00:00Z From: 10.0.0.1\n"
            "\n");

  auto all = Run({"dv", "user", "detail", "5", "--keys", "--permissions", "--hardware", "--virtual", "--logins",
                  "--events"});
  EXPECT_EQ(all.exitCode, 2);
  EXPECT_EQ(all.err, "Failed to show event log.\nE: log down (HTTP 500)\n");
  const std::string out = Trim(all.out);
  EXPECT_THAT(out, HasSubstr("Username       ann\nAPIKEY         key-1\nAPIKEY         key-2\nName"));
  std::size_t at = 0;
  for (const std::string part : {"keyName       name", "TICKET_VIEW   View tickets", "ID   Name     Cpus",
                                 "31   host-a   56     -        -      -", "41   hw.example", "51   vs.example",
                                 "Date                   IP Address   Successufl Login?",
                                 "2026-12-02T09:00:00Z   10.0.0.2     true"}) {
    const std::size_t found = out.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << out;
    at = found;
  }
}

TEST_F(DvUserTest, EditDetailsAndPermissions) {
  auto noTemplate = Run({"dv", "user", "edit-details", "5"});
  EXPECT_EQ(noTemplate.exitCode, 1);
  EXPECT_EQ(noTemplate.err, "Incorrect Usage: json template is required.\n");
  // However the service refuses, the failure is the one line, without the service's own text.
  const Reply refusals[] = {
      Reply{500, {}, R"({"error":"nope","code":"E"})"},
      Reply{404, {}, R"({"error":"Unable to find object with id of '5'.","code":"Dravine_Exception_ObjectNotFound"})"},
      Reply{500, {}, "<html>down</html>"},
      Reply{500, {}, ""},
  };
  for (const auto& refusal : refusals) {
    server_.Route("PUT", Path("User_Customer", "editObject", 5), refusal);
    auto failed = Run({"dv", "user", "edit-details", "5", "--template", R"({"firstName":"N"})"});
    EXPECT_EQ(failed.exitCode, 2) << refusal.Body;
    EXPECT_EQ(failed.out, "") << refusal.Body;
    EXPECT_EQ(failed.err, "Failed to update user 5.\n") << refusal.Body;
    EXPECT_EQ(Calls().back().Parameters, json::array({{{"firstName", "N"}}}));
  }
  for (const bool result : {true, false}) {  // the boolean result is not looked at
    server_.Route("PUT", Path("User_Customer", "editObject", 5), Json(result));
    auto edited = Run({"dv", "user", "edit-details", "5", "--template", R"({"firstname":"Zed"})"});
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_EQ(edited.out, "User 5 updated successfully.\n");
    EXPECT_EQ(Calls().back().Parameters, json::array({{{"firstName", "Zed"}}}));
  }

  server_.Route("GET", Path("User_Customer_CustomerPermission_Permission", "getAllObjects"),
                Json(json::array({{{"keyName", "TICKET_VIEW"}, {"name", "View tickets"}},
                                  {{"keyName", "ACCOUNT_SUMMARY_VIEW"}, {"name", "View summary"}}})));
  server_.Route("POST", Path("User_Customer", "addBulkPortalPermission", 5), Json(true));
  server_.Route("POST", Path("User_Customer", "removeBulkPortalPermission", 5), Json(true));
  struct Case {
    std::vector<std::string> flags;
    int exitCode;
    std::string out, err, sent;  // sent: the path of the last call
    std::vector<std::string> keys;  // the key names sent
  };
  const Case cases[] = {
      {{"--permission", "all", "--permission", "bogus"}, 0, "Permissions updated successfully: all,bogus\n", "",
       Path("User_Customer", "addBulkPortalPermission", 5), {"ACCOUNT_SUMMARY_VIEW", "TICKET_VIEW"}},
      {{"--permission", "ticket_view", "--enable", "FALSE"}, 0, "Permissions updated successfully: ticket_view\n", "",
       Path("User_Customer", "removeBulkPortalPermission", 5), {"TICKET_VIEW"}},
      {{"--permission", "bogus"}, 1, "", "BOGUS is not a valid permission\n", "", {}},
      {{"--permission", "ticket_view", "--enable", "no"}, 1, "", "options for enable are true, false\n", "", {}},
      {{"--permission", "x", "--from-user", "6"}, 1, "",
       "Incorrect Usage: one of --permission and --from-user should be used to specify permissons\n", "", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"dv", "user", "edit-permissions", "5"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const std::size_t before = Calls().size();
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.flags) << r.err;
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.flags);
    EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.flags);
    if (c.sent.empty()) continue;
    const auto last = Calls().back();
    EXPECT_GT(Calls().size(), before);
    EXPECT_EQ(last.Path, c.sent);
    std::vector<std::string> keys;
    for (const auto& p : last.Parameters[0]) keys.push_back(p.value("keyName", ""));
    EXPECT_EQ(keys, c.keys) << last.Parameters.dump();
  }

  // Copying from another user: both users' permissions are read, nothing after the colon.
  server_.Route("GET", Path("User_Customer", "getPermissions", 6),
                Json(json::array({{{"keyName", "TICKET_VIEW"}, {"name", "View tickets"}}})));
  server_.Route("GET", Path("User_Customer", "getPermissions", 5),
                Json(json::array({{{"keyName", "ACCOUNT_SUMMARY_VIEW"}, {"name", "View summary"}}})));
  auto copied = Run({"dv", "user", "edit-permissions", "5", "--from-user", "6"});
  EXPECT_EQ(copied.exitCode, 0) << copied.err;
  EXPECT_EQ(copied.out, "Permissions updated successfully: \n");
}

// Copying another user's permissions adds the source's first, then reads the catalogue and removes what the
// source lacks, also when that is nothing; the first failure stops it, so a failed add removes nothing.
TEST_F(DvUserTest, CopyingPermissionsAddsThenRemovesWhatTheSourceLacks) {
  const std::string catalogue = Path("User_Customer_CustomerPermission_Permission", "getAllObjects");
  const std::string source = Path("User_Customer", "getPermissions", 8);
  const std::string add = Path("User_Customer", "addBulkPortalPermission", 9);
  const std::string remove = Path("User_Customer", "removeBulkPortalPermission", 9);
  server_.Route("GET", catalogue,
                Json(json::array({{{"keyName", "TICKET_VIEW"}, {"name", "View tickets"}},
                                  {{"keyName", "ACCOUNT_SUMMARY_VIEW"}, {"name", "View summary"}}})));
  server_.Route("POST", remove, Json(true));
  const json ticket = {{"keyName", "TICKET_VIEW"}, {"name", "View tickets"}};
  const json summary = {{"keyName", "ACCOUNT_SUMMARY_VIEW"}, {"name", "View summary"}};
  struct Case {
    std::string name;
    json sourceHolds;
    Reply addReply;
    int exitCode;
    std::string out, err;
    std::vector<std::pair<std::string, json>> sent;  // each request's path and parameters, in order
  };
  const Case cases[] = {
      {"copied", json::array({ticket}), Json(true), 0, "Permissions updated successfully: \n", "",
       {{catalogue, nullptr}, {source, nullptr}, {add, json::array({json::array({ticket})})}, {catalogue, nullptr},
        {remove, json::array({json::array({{{"keyName", "ACCOUNT_SUMMARY_VIEW"}, {"name", "View summary"}}}), nullptr})}}},
      {"nothing to remove", json::array({ticket, summary}), Json(false), 0, "Permissions updated successfully: \n", "",
       {{catalogue, nullptr}, {source, nullptr}, {add, json::array({json::array({summary, ticket})})}, {catalogue, nullptr},
        {remove, json::array({json::array(), nullptr})}}},
      {"add fails", json::array({ticket}), Reply{500, {}, R"({"error":"denied","code":"E"})"}, 1, "",
       "Failed to update permissions: E: denied (HTTP 500)\n",
       {{catalogue, nullptr}, {source, nullptr}, {add, json::array({json::array({ticket})})}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Route("GET", source, Json(c.sourceHolds));
    server_.Route("POST", add, c.addReply);
    const std::size_t before = Calls().size();
    auto r = Run({"dv", "user", "edit-permissions", "9", "--from-user", "8"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    const auto calls = Calls();
    std::vector<std::pair<std::string, json>> sent;
    for (std::size_t i = before; i < calls.size(); ++i) sent.emplace_back(calls[i].Path, calls[i].Parameters);
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(DvUserTest, PermissionsOfAMasterUser) {
  server_.Route("GET", Path("User_Customer", "getObject", 5),
                Json({{"id", 5},
                      {"isMasterUserFlag", true},
                      {"roles", json::array({{{"id", 3}, {"name", "Admin"}, {"description", "All"}}})},
                      {"permissions", json::array({{{"keyName", "TICKET_VIEW"}}})}}));
  server_.Route("GET", Path("User_Customer_CustomerPermission_Permission", "getAllObjects"),
                Json(json::array({{{"keyName", "TICKET_VIEW"}, {"name", "View tickets"}},
                                  {{"keyName", "ACCOUNT_SUMMARY_VIEW"}, {"name", "View summary"}}})));
  auto r = Run({"dv", "user", "permissions", "5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Trim(r.out),
            "This account is the Master User and has all permissions enabled\n"
            "ID   Role Name   Description\n"
            "3    Admin       All\n"
            "\n"
            "Description    KeyName                Assigned\n"
            "View summary   ACCOUNT_SUMMARY_VIEW   false\n"
            "View tickets   TICKET_VIEW            true\n");
  EXPECT_EQ(Calls().front().Mask, "mask[id, permissions, isMasterUserFlag, roles]");
}

}  // namespace
}  // namespace dv_account_test
