// Tests of the login machinery that stand apart from the services: the credential-type rules of the
// option parser, the mapping of authentication errors, key files, URL extraction from prompts, the
// retry loop, the API-key flow and the token check, and the account-step rule of the flavours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../session_target/fakes.hpp"
#include "authentication/token.hpp"
#include "commands/login.hpp"
#include "common/encoding/encoding.hpp"
#include "errors/errors.hpp"
#include "net/http/errors.hpp"
#include "support/scoped_env.hpp"
#include "terminal/ui.hpp"
#include "veltric/env.hpp"

namespace login_test {
namespace {

using authentication::Token;
using session_target_test::MockAccountRepository;
using session_target_test::OptionsContext;
using session_target_test::TempConfig;
using ::testing::_;
using ::testing::HasSubstr;
using ::testing::Return;

class MockIAMRepository : public api::IAMRepository {
 public:
  MOCK_METHOD(errs::Result<Token>, AuthenticateAPIKey, (const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, AuthenticatePassword, (const std::string&, const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, AuthenticateSSO, (const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, GetUAAToken, (const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, RefreshToken, (const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, RefreshTokenToLinkAccounts, (const std::string&, const core_config::AccountsInfo&),
              (const, override));
  MOCK_METHOD(errs::Result<authentication::IAMAndUAATokens>, RefreshTokenToLinkAccountsAndGetUAAToken,
              (const std::string&, const core_config::AccountsInfo&), (const, override));
};

class FixedIAMFactory : public api::IAMRepositoryFactory {
 public:
  explicit FixedIAMFactory(std::shared_ptr<api::IAMRepository> repo) : repo_(std::move(repo)) {}
  std::vector<std::pair<std::string, bool>> made;
  errs::Result<api::CreatedIAMRepository> CreateIAMRepository(const std::string& endpoint, bool noDiscovery) override {
    made.emplace_back(endpoint, noDiscovery);
    return api::CreatedIAMRepository{{endpoint + "/identity/token", endpoint + "/identity/passcode"}, repo_};
  }

 private:
  std::shared_ptr<api::IAMRepository> repo_;
};

// An unsigned access token without its type.
std::string rawToken(const std::string& claims) {
  return encoding::Base64RawURLEncode(R"({"alg":"none"})") + "." + encoding::Base64RawURLEncode(claims) + ".sig";
}

errs::Error serverError(int status, const std::string& code) {
  return errs::Make<authentication::ServerError>(status, code, "the description");
}

// The UI over string streams.
struct Terminal {
  explicit Terminal(const std::string& input = "") : in(input) {}
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<terminal::UI> ui = terminal::NewUI(in, out, err);
};

// ---------- parse ----------

TEST(LoginParseTest, CredentialTypeAndOptionalValues) {
  using commands::credTypeAPIKey;
  using commands::credTypePassword;
  using commands::credTypeSSO;
  struct Case {
    std::string name;
    std::map<std::string, std::string, std::less<>> given;
    std::string envKey;
    commands::credentialType type;
    std::string apiKey;
    bool fromEnv;
  } cases[] = {
      {"nothing", {}, "", credTypePassword, "", false},
      {"user and password", {{"u", "me"}, {"p", "pw"}}, "", credTypePassword, "", false},
      {"key", {{"apikey", "k"}}, "", credTypeAPIKey, "k", false},
      {"empty key wins over sso", {{"apikey", ""}, {"sso", ""}}, "env", credTypeAPIKey, "", false},
      {"sso ignores user", {{"sso", ""}, {"u", "me"}}, "env", credTypeSSO, "", false},
      {"environment key", {}, "env", credTypeAPIKey, "env", true},
      {"environment key, password given", {{"p", "pw"}}, "env", credTypePassword, "", false},
      {"environment key, user given", {{"u", "me"}}, "env", credTypePassword, "", false},
  };
  commands::Login login;
  for (const auto& c : cases) {
    test_support::ScopedEnv env;
    env.Put("TALVANECLOUD_API_KEY", c.envKey.empty() ? std::nullopt : std::optional(c.envKey));
    env.Unset("VELTRIC_API_KEY");
    const auto p = login.parse(OptionsContext(c.given));
    EXPECT_EQ(p.CredType, c.type) << c.name;
    EXPECT_EQ(p.APIKey, c.apiKey) << c.name;
    EXPECT_EQ(p.IsAPIKeyFromEnv, c.fromEnv) << c.name;
  }

  // The older variable counts too.
  test_support::ScopedEnv env;
  env.Unset("TALVANECLOUD_API_KEY").Set("VELTRIC_API_KEY", "old");
  EXPECT_EQ(login.parse(OptionsContext({})).APIKey, "old");
}

TEST(LoginParseTest, AccountRegionGroupAndCloudFoundryOptions) {
  commands::Login login;
  auto p = login.parse(OptionsContext({}));
  EXPECT_FALSE(p.AccountID);
  EXPECT_FALSE(p.Region);
  EXPECT_FALSE(p.ResourceGroup);
  EXPECT_FALSE(p.cf.Org);

  p = login.parse(OptionsContext({{"no-account", ""}, {"no-region", ""}, {"g", ""}, {"o", "org"}, {"s", "dev"}}));
  EXPECT_EQ(p.AccountID, std::optional<std::string>(""));
  EXPECT_EQ(p.Region, std::optional<std::string>(""));
  EXPECT_EQ(p.ResourceGroup, std::optional<std::string>(""));
  EXPECT_EQ(p.cf.Org, std::optional<std::string>("org"));
  EXPECT_EQ(p.cf.Space, std::optional<std::string>("dev"));
  EXPECT_FALSE(p.cf.APIEndpoint);
  EXPECT_FALSE(p.cf.Interactive);

  p = login.parse(OptionsContext({{"c", "1001"}, {"no-account", ""}, {"r", "eu-gb"}, {"no-region", ""}}));
  EXPECT_EQ(p.AccountID, std::optional<std::string>("1001"));
  EXPECT_EQ(p.Region, std::optional<std::string>("eu-gb"));
}

TEST(LoginRunTest, ExclusivePairsAreRefusedBeforeTheSessionEnds) {
  TempConfig temp;
  temp.config->SetAPIEndpoint("https://api.example.test");
  temp.config->SetIAMToken("bearer kept");
  temp.config->CFConfig()->SetUAAToken("bearer uaa-kept");
  Terminal term;
  commands::Login login;
  login.ui = term.ui.get();
  login.config = temp.config;
  for (const auto& given : std::vector<std::map<std::string, std::string, std::less<>>>{
           {{"no-account", ""}, {"c", "1001"}}, {{"no-region", ""}, {"r", "us-south"}}}) {
    OptionsContext context(given);
    auto run = login.Run(context);
    ASSERT_FALSE(run);
    EXPECT_TRUE(run.error() == errors::ErrInvalidUsage());
  }
  EXPECT_EQ(temp.config->IAMToken(), "bearer kept");
  EXPECT_EQ(temp.config->CFConfig()->UAAToken(), "bearer uaa-kept");
  EXPECT_EQ(term.out.str(), "");
}

// ---------- handleAuthError ----------

TEST(HandleAuthErrorTest, ServerErrorsBecomeMessages) {
  const std::string app = veltric::ClientName();
  struct Case {
    errs::Error in;
    std::string text;  // "" for unchanged
    bool nonRetryable;
  } cases[] = {
      {serverError(400, "VTNIM0608E"),
       "You are using a federated user ID, please use one time passcode ( " + app +
           " login --sso ), or use API key ( " + app + " login --apikey key or @key_file ) to authenticate.",
       true},
      {serverError(500, "VTNIM0609E"),
       "You cannot authenticate with username and password, as you are required to use MFA.\nUse one time passcode ( " +
           app + " login --sso ), or use API key ( " + app + " login --apikey key or @key_file ) to login.",
       true},
      {serverError(400, "VTNIM0602E"), "Credentials were rejected.\nCode: VTNIM0602E, message: the description", false},
      {serverError(401, "X"), "Credentials were rejected.\nCode: X, message: the description", false},
      {serverError(500, "X"), "The targeted API endpoint could not be reached.", false},
      {serverError(503, "vtnim0608e"), "The targeted API endpoint could not be reached.",
       false},  // codes compared exactly
      {serverError(404, "X"), "", false},
      {errs::New("plain 500 error"), "", false},
      {errs::Make<authentication::InvalidTokenError>("bad"), "", false},
  };
  for (const auto& c : cases) {
    const errs::Error out = commands::handleAuthError(c.in);
    if (c.text.empty()) {
      EXPECT_TRUE(out == c.in) << c.in.Text();
    } else {
      EXPECT_EQ(out.Text(), c.text);
    }
    EXPECT_EQ(out.Is<commands::nonRetryableError>(), c.nonRetryable) << c.in.Text();
  }
  // A wrapped server error is found along the chain.
  EXPECT_EQ(commands::handleAuthError(errs::Wrap("outer: ", serverError(502, "X"))).Text(),
            "The targeted API endpoint could not be reached.");
}

// ---------- readAPIKeyFile ----------

TEST(ReadAPIKeyFileTest, JSONRawAndBrokenFiles) {
  test_support::ScopedTempDir dir;
  struct Case {
    std::string name;
    std::string content;
    std::optional<std::string> key;  // nullopt: an error
    std::string error;
  } cases[] = {
      {"json", R"({"name":"n","apikey":"abc","uuid":"u"})", "abc", ""},
      {"json without key", R"({"name":"n"})", "", ""},
      {"raw with line break", "abc\n", "abc\n", ""},
      {"white space before the brace", " {\"apikey\":\"abc\"}", " {\"apikey\":\"abc\"}", ""},
      {"brace but no json", "{abc", std::nullopt, "invalid API key file"},
      {"empty", "", "", ""},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Sub(c.name);
    std::ofstream(path) << c.content;
    auto read = commands::readAPIKeyFile(path);
    if (c.key) {
      ASSERT_TRUE(read) << c.name << ": " << read.error().Text();
      EXPECT_EQ(*read, *c.key) << c.name;
    } else {
      ASSERT_FALSE(read) << c.name;
      EXPECT_EQ(read.error().Text(), c.error) << c.name;
    }
  }

  auto missing = commands::readAPIKeyFile(dir.Sub("missing"));
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().Text(), HasSubstr(dir.Sub("missing")));
  EXPECT_FALSE(commands::readAPIKeyFile(""));  // "@" alone

  // A leading "~" is the home folder.
  std::ofstream(dir.Sub("home.key")) << "from-home";
  test_support::ScopedEnv env("HOME", dir.Path().string());
  auto home = commands::readAPIKeyFile("~/home.key");
  ASSERT_TRUE(home) << home.error().Text();
  EXPECT_EQ(*home, "from-home");
}

// ---------- retrieveURLFromString ----------

TEST(RetrieveURLTest, FirstURLOfAPromptOrNothing) {
  struct Case {
    std::string text;
    std::string url;
  } cases[] = {
      {"One Time Code ( Get one at https://login.example.test/passcode )", "https://login.example.test/passcode"},
      {"see http://a.b-c.example/x?y=1&z=%20 and https://second.example", "http://a.b-c.example/x?y=1&z=%20"},
      {"https://host.example", "https://host.example"},
      {"https://localhost/x", ""},  // a host needs a dot
      {"ftp://files.example", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(commands::retrieveURLFromString(c.text), c.url) << c.text;

  commands::loginPrompts none;
  EXPECT_EQ(none.PasscodePrompt().PasscodeURL, "");
  EXPECT_EQ(none.UsernamePrompt(), "");
  commands::loginPrompts some{{{"passcode", models::LoginPrompt{{}, "Get it at https://p.example/code now"}},
                               {"username", models::LoginPrompt{{}, "Email"}}}};
  EXPECT_EQ(some.PasscodePrompt().PasscodeURL, "https://p.example/code");
  EXPECT_EQ(some.PasscodePrompt().PromptMessage, "Get One Time Code from https://p.example/code to proceed.");
  EXPECT_EQ(some.UsernamePrompt(), "Email");
}

// ---------- authWithRetry ----------

TEST(AuthWithRetryTest, ThreeTriesNonRetryableStopAndFailingPrompt) {
  struct Case {
    std::string name;
    std::vector<std::optional<errs::Error>> attempts;  // nullopt: success
    std::optional<errs::Error> promptFailure;          // from the second prompt on
    int prompts;
    int tries;
    std::string result;  // "" for success
  } cases[] = {
      {"three failures",
       {errs::New("e1"), errs::New("e2"), errs::New("e3"), errs::New("e4")},
       std::nullopt,
       3,
       3,
       "e3"},
      {"second succeeds", {errs::New("e1"), std::nullopt}, std::nullopt, 2, 2, ""},
      {"non-retryable",
       {serverError(400, "VTNIM0608E"), errs::New("never")},
       std::nullopt,
       1,
       1,
       "You are using a federated user ID"},
      {"prompt fails", {errs::New("e1"), errs::New("never")}, errs::New("EOF"), 2, 1, "EOF"},
  };
  for (const auto& c : cases) {
    Terminal term;
    int prompts = 0, tries = 0;
    auto result = commands::authWithRetry(
        *term.ui,
        [&]() -> errs::Result<> {
          if (++prompts > 1 && c.promptFailure) return errs::Fail(*c.promptFailure);
          return {};
        },
        [&]() -> errs::Result<> {
          const auto& next = c.attempts.at(static_cast<size_t>(tries++));
          if (next) return errs::Fail(*next);
          return {};
        });
    EXPECT_EQ(prompts, c.prompts) << c.name;
    EXPECT_EQ(tries, c.tries) << c.name;
    if (c.result.empty()) {
      EXPECT_TRUE(result) << c.name;
    } else {
      ASSERT_FALSE(result) << c.name;
      EXPECT_THAT(result.error().Text(), HasSubstr(c.result)) << c.name;
      EXPECT_FALSE(result.error().Is<commands::nonRetryableError>()) << c.name;  // the wrapped error comes back
    }
  }

  // Each try prints "Authenticating..." and then "OK" or the mapped message.
  Terminal term;
  int n = 0;
  (void)commands::authWithRetry(
      *term.ui, [] { return errs::Result<>(); },
      [&]() -> errs::Result<> {
        if (n++ == 0) return errs::Fail(serverError(401, "C1"));
        return {};
      });
  EXPECT_EQ(
      term.out.str(),
      "Authenticating...\nCredentials were rejected.\nCode: C1, message: the description\nAuthenticating...\nOK\n\n");
  EXPECT_EQ(term.err.str(), "");
}

// ---------- flows and authenticate ----------

class StubAuthenticator : public commands::authenticator {
 public:
  std::optional<errs::Error> fail;
  std::vector<std::string> keys;
  std::vector<std::pair<std::string, std::string>> passwords;
  errs::Result<commands::apiKeyAuth> APIKeyAuth() override {
    if (fail) return errs::Fail(*fail);
    return commands::apiKeyAuth{.AuthFunc = [this](const std::string& k) -> errs::Result<> {
      keys.push_back(k);
      if (k == "good") return {};
      return errs::Fail(serverError(400, "K"));
    }};
  }
  errs::Result<commands::passwordAuth> PasswordAuth() override {
    if (fail) return errs::Fail(*fail);
    return commands::passwordAuth{.UsernamePrompt = "User %d",
                                  .PasswordPrompt = "Pass",
                                  .AuthFunc = [this](const std::string& u, const std::string& p) -> errs::Result<> {
                                    passwords.emplace_back(u, p);
                                    if (p == "good") return {};
                                    return errs::Fail(serverError(401, "P"));
                                  }};
  }
  errs::Result<commands::ssoAuth> SSOAuth() override {
    if (fail) return errs::Fail(*fail);
    return commands::ssoAuth{.PasscodePrompt = {"Get it.", "https://p.example/code"},
                             .AuthFunc = [](const std::string& code) -> errs::Result<> {
                               if (code == "123") return {};
                               return errs::Fail(serverError(400, "S"));
                             },
                             .OpenBrowser = [this](const std::string& url) -> errs::Result<> {
                               keys.push_back("browser " + url);
                               return errs::Fail(errs::New("no browser"));
                             }};
  }
};

TEST(AuthenticateTest, FlowsByCredentialType) {
  {
    Terminal term;
    StubAuthenticator auth;
    commands::authParams params;
    params.CredType = static_cast<commands::credentialType>(7);
    auto done = commands::authenticate(*term.ui, auth, params);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().Text(), "unsupported credential type 7");
  }
  {
    // The authenticator's own error comes back unchanged.
    Terminal term;
    StubAuthenticator auth;
    auth.fail = errs::New("Could not get IAM configuration: down");
    commands::authParams params;
    params.CredType = commands::credTypeSSO;
    auto done = commands::authenticate(*term.ui, auth, params);
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error() == *auth.fail);
    EXPECT_EQ(term.out.str(), "");
  }
  {
    // A user name asked once (its prompt is no format), the password three times.
    Terminal term("me\nbad\nbad\nbad\n");
    StubAuthenticator auth;
    commands::authParams params;
    auto done = commands::authenticate(*term.ui, auth, params);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().Text(), "Unable to authenticate.");
    EXPECT_EQ(auth.passwords.size(), 3u);
    EXPECT_THAT(term.out.str(), HasSubstr("\nUser %d> me\n\nPass> \nAuthenticating...\n"));
  }
  {
    // The passcode flow: the browser question, a browser that fails, then the hidden passcode.
    Terminal term("\n123\n");
    StubAuthenticator auth;
    commands::authParams params;
    params.CredType = commands::credTypeSSO;
    ASSERT_TRUE(commands::authenticate(*term.ui, auth, params));
    EXPECT_EQ(auth.keys, std::vector<std::string>{"browser https://p.example/code"});
    EXPECT_EQ(term.out.str(),
              "\nGet it.\nOpen the URL in the default browser? [Y/n]> \nAn error occurred when launching browser, Open "
              "the URL manually to get One Time Code.\nOne Time Code > \nAuthenticating...\nOK\n\n");
  }
}

TEST(APIKeyFlowTest, TrimmedKeyOneAttemptAndUnreadableFilesShowTheirReason) {
  test_support::ScopedTempDir dir;
  std::ofstream(dir.Sub("raw")) << "  good\n";
  std::ofstream(dir.Sub("broken")) << "{x";
  struct Case {
    std::string key;
    std::vector<std::string> sent;
    std::string out;
  } cases[] = {
      {"@" + dir.Sub("raw"), {"good"}, "Authenticating...\nOK\n\n"},
      {" bad ", {"bad"}, "Authenticating...\nCredentials were rejected.\nCode: K, message: the description\n"},
      {"@" + dir.Sub("broken"), {}, "Could not read API key from '" + dir.Sub("broken") + "': invalid API key file\n"},
      {"@", {}, "Could not read API key from '': "},
  };
  for (const auto& c : cases) {
    Terminal term;
    StubAuthenticator auth;
    commands::authParams params;
    params.CredType = commands::credTypeAPIKey;
    params.APIKey = c.key;
    auto done = commands::authenticate(*term.ui, auth, params);
    EXPECT_EQ(static_cast<bool>(done), c.sent == std::vector<std::string>{"good"}) << c.key;
    if (!done) {
      EXPECT_EQ(done.error().Text(), "Unable to authenticate.") << c.key;
    }
    EXPECT_EQ(auth.keys, c.sent) << c.key;
    EXPECT_TRUE(term.out.str().starts_with(c.out)) << term.out.str();
  }
}

// ---------- iamAuth ----------

TEST(IAMAuthTest, APIKeyTokensOfServiceIDsAreRefusedAndNothingIsStored) {
  auto repo = std::make_shared<MockIAMRepository>();
  auto factory = std::make_shared<FixedIAMFactory>(repo);
  auto cache = std::make_shared<commands::iamTokenCache>();
  commands::iamAuth auth("https://iam.example.test", factory, cache);

  EXPECT_CALL(*repo, AuthenticateAPIKey("svc"))
      .WillOnce(Return(Token{rawToken("{\"sub_type\":\"ServiceId\"}"), "r1", "Bearer"}));
  EXPECT_CALL(*repo, AuthenticateAPIKey("user")).WillOnce(Return(Token{rawToken("{\"sub\":\"me\"}"), "r2", "Bearer"}));
  auto flow = auth.APIKeyAuth();
  ASSERT_TRUE(flow);
  auto refused = flow->AuthFunc("svc");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "API key has an invalid type: ServiceId");
  EXPECT_EQ(cache->IAMToken(), "");
  EXPECT_EQ(cache->IAMRefreshToken(), "");

  ASSERT_TRUE(flow->AuthFunc("user"));
  EXPECT_EQ(cache->IAMToken(), "Bearer " + rawToken("{\"sub\":\"me\"}"));
  EXPECT_EQ(cache->IAMRefreshToken(), "r2");
  EXPECT_EQ(factory->made, (std::vector<std::pair<std::string, bool>>{{"https://iam.example.test", true}}));

  // The passcode flow discovers its endpoints and names the passcode page.
  auto sso = auth.SSOAuth();
  ASSERT_TRUE(sso);
  EXPECT_EQ(factory->made.back(), (std::pair<std::string, bool>{"https://iam.example.test", false}));
  EXPECT_EQ(sso->PasscodePrompt.PasscodeURL, "https://iam.example.test/identity/passcode");
}

// ---------- flavours ----------

TEST(LoginFlavourTest, DroppedConnectionInTheAccountStepKeepsTheTokens) {
  struct Case {
    std::string name;
    errs::Error linkError;
    bool kept;
  } cases[] = {
      {"refused", serverError(400, "VTNIM0400E"), false},
      {"dropped", errs::Make<net::http::OpError>("dial", "tcp", "127.0.0.1:1", "connection refused"), true},
  };
  for (const auto& c : cases) {
    TempConfig temp;
    temp.config->SetAPIEndpoint("https://api.example.test");
    temp.config->SetIAMEndpoint("https://iam.example.test");
    temp.config->SetCloudType("public");
    auto repo = std::make_shared<MockIAMRepository>();
    auto factory = std::make_shared<FixedIAMFactory>(repo);
    auto accounts = std::make_shared<MockAccountRepository>();
    models::Account account;
    account.Guid = "1002";
    account.Name = "Beta";
    account.Origin = "BSS";
    EXPECT_CALL(*repo, AuthenticateAPIKey("k")).WillOnce(Return(Token{rawToken("{}"), "r1", "Bearer"}));
    EXPECT_CALL(*accounts, V1AccountOfOrigin("1002", _)).WillOnce(Return(account));
    EXPECT_CALL(*repo, RefreshTokenToLinkAccounts("r1", _))
        .WillOnce(Return(errs::Result<Token>(std::unexpected(c.linkError))));

    Terminal term;
    auto target = std::make_shared<commands::Target>();
    target->ui = term.ui.get();
    target->config = temp.config;
    target->accountRepo = accounts;
    target->iamRepoFactory = factory;
    commands::publicLogin login;
    login.UI = term.ui.get();
    login.Config = temp.config;
    login.IAMFactory = factory;
    login.AccountRepo = accounts;
    login.EndpointLocator = endpoints::NewEndpointLocator(temp.config);
    login.target = commands::target{target};
    commands::loginParams params;
    params.CredType = commands::credTypeAPIKey;
    params.APIKey = "k";
    params.AccountID = "1002";

    auto done = login.Run(params);
    ASSERT_FALSE(done) << c.name;
    EXPECT_THAT(done.error().Text(), HasSubstr("Could not set account:\n")) << c.name;
    EXPECT_EQ(temp.config->IAMToken().empty(), !c.kept) << c.name;
    EXPECT_EQ(temp.config->IAMRefreshToken().empty(), !c.kept) << c.name;
  }
}

}  // namespace
}  // namespace login_test
