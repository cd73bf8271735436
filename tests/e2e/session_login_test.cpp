// End-to-end runs of the built client's "login" command against a fake platform (identity service,
// accounts, resource groups, catalog, ZIDO) and a fake Cloud Foundry (information, login server, UAA,
// cloud controller) on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>
#include <thread>

#include <nlohmann/json.hpp>

#include "session_helpers.hpp"
#include "support/cli_runner.hpp"
#include "support/facility.hpp"
#include "support/fake_server.hpp"
#include "support/scheme_front.hpp"
#include "support/ports.hpp"

namespace session_login_test {
namespace {

using nlohmann::json;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace session_e2e;

// The endpoint the checks expect in the output when a login gets no -a and the stored documents
// name none, and the one some tests store themselves before a run.
const std::string kGlobal = "https://cloud.talvane.com";
const std::string kIAMBasic = "Basic dnQ6dnQ=";  // vt:vt
const std::string kUAABasic = "Basic Y2Y6";      // cf:
// Tokens expire in 2100: the same claims give the same token in the fakes and in the checks.
constexpr long long kExpiry = 4102444800;

// Fixture that runs the client as a child process against two fakes: platform_ plays the platform
// services and cf_ plays Cloud Foundry with its login server and UAA. The serve methods install
// routes; a test picks those its path needs, runs the client, then compares the printed text, the
// recorded requests and the two stored documents. The stored documents and the recorded requests
// carry over between runs within one test, so a later run starts from the session the earlier one
// left.
class LoginE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The five service addresses lead to the same fake, so its routes are told apart by method and
    // path alone.
    for (const char* name : {"IAM_ENDPOINT", "ZIDO_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT",
                             "RESOURCE_MANAGER_ENDPOINT", "RESOURCE_CATALOG_ENDPOINT"}) {
      cli_.SetEnv(name, platform_.URL());
    }
    // Both key variables start out without a value, because a plain login that finds
    // TALVANECLOUD_API_KEY uses that key and asks for no user name, which would upset the prompt
    // tests.
    cli_.SetEnv("TALVANECLOUD_API_KEY", std::nullopt);
    cli_.SetEnv("VELTRIC_API_KEY", std::nullopt);
    // The authorization endpoint names cf_ itself, so the prompts at /login and the grants at
    // /oauth/token arrive at the same fake as the cloud controller calls.
    cf_.Route("GET", "/v2/info", [this](const RecordedRequest&) {
      return jsonReply({{"api_version", "2.75.0"}, {"authorization_endpoint", cf_.URL()}});
    });
    // The identity service is the one platform service routed for every test; the others are added
    // by the tests that reach them.
    serveIAM();
  }

  std::string client() const { return test_support::ClientExecutable(); }

  // Reads the stored document afresh on each call. A missing or empty file gives an empty object,
  // while malformed text throws. Because the result is a fresh non-const object, indexing an
  // absent key yields null, which is not equal to "": a check such as core()["IAMToken"] == ""
  // therefore also requires that the key was written. Checks that accept an absent key use value()
  // with a default.
  json core() const {
    const std::string text = cli_.ReadConfigFile("config.json");
    return text.empty() ? json::object() : json::parse(text);
  }
  // The same reading for the Cloud Foundry document, which holds the UAA tokens, the target and
  // the org.
  json cfDoc() const {
    const std::string text = cli_.ReadConfigFile(".cf/config.json");
    return text.empty() ? json::object() : json::parse(text);
  }
  // Seeds both documents before a run. The directory has to exist first, since an output stream
  // creates files but no folders. Leaving out the second argument still overwrites the Cloud
  // Foundry document, with an empty object. The streams are temporaries, so both files are flushed
  // and closed before the client starts.
  void write(const json& coreDoc, const json& cf = json::object()) {
    std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
    std::ofstream(cli_.ConfigHome() / "config.json") << coreDoc.dump();
    std::ofstream(cli_.ConfigHome() / ".cf/config.json") << cf.dump();
  }
  // The form of the last identity-service token request of the grant type.
  std::map<std::string, std::string> lastGrant(const std::string& grantType) const {
    // Stays empty when no request used the grant type, so indexing the result then gives "" just
    // as an empty field would.
    std::map<std::string, std::string> found;
    for (const auto& r : at(platform_, "/identity/token")) {
      auto f = form(r.Body);
      // Each match replaces the one before, which leaves the latest request after several runs of
      // the client.
      if (f["grant_type"] == grantType) found = f;
    }
    return found;
  }
  // Filters the recorded requests by exact path and keeps their order, so an index into the result
  // is the position among the calls to that path. Query strings are held apart in Query and take
  // no part in the match. Requests of earlier runs in the same test are included.
  static std::vector<RecordedRequest> at(const FakeServer& server, const std::string& path) {
    std::vector<RecordedRequest> out;
    for (auto& r : server.Requests()) {
      if (r.Path == path) out.push_back(r);
    }
    return out;
  }

  // The identity service's token of a grant: the account claim of `tokenAccount_` (or of the account a
  // refresh asks for), "sub_type" for the key "service-key".
  static std::string iamAccess(const std::string& grant, const std::string& account, bool service = false,
                               const std::string& orvid = "") {
    // With the fixed expiry the token depends on the arguments alone, so a check can rebuild the
    // token the fake issued instead of capturing it. The grant claim makes tokens of different
    // flows differ.
    json claims{{"email", "me@example.test"}, {"grant", grant}, {"exp", kExpiry}};
    // The claim is left out for an empty account, which is how a token that belongs to no account
    // looks. For the refresh to account 1002 linked to 990, the claim becomes bss "1002" with
    // orvid "990" beside it.
    if (!account.empty()) claims["account"] = {{"bss", account}};
    if (!orvid.empty()) claims["account"]["orvid"] = orvid;
    if (service) claims["sub_type"] = "ServiceId";
    return accessToken(claims);
  }

  // Password "pw-secret-1", API keys "good-key" and "service-key", passcode "123456"; the error codes of
  // `passwordError_` answer other passwords.
  void serveIAM() {
    // The handler reads tokenAccount_ and passwordError_ when a request arrives, not when the
    // route is installed, so a test can change them between two runs without calling serveIAM
    // again.
    platform_.Route("POST", "/identity/token", [this](const RecordedRequest& r) {
      auto f = form(r.Body);
      const std::string grant = f["grant_type"];
      // Each grant returns its own refresh token text, so a stored "refresh-pw" or
      // "refresh-linked" tells which exchange produced the session.
      auto ok = [&](const std::string& access, const std::string& refresh) {
        return jsonReply({{"access_token", access}, {"refresh_token", refresh}, {"token_type", "Bearer"}});
      };
      if (grant == "password") {
        // The one password that works; another one gets the code and status the test chose, which
        // lets one route play wrong password, federated user, MFA and server failure.
        if (f["password"] == "pw-secret-1") return ok(iamAccess("password", tokenAccount_), "refresh-pw");
        return jsonReply({{"errorCode", passwordError_.first}, {"errorMessage", "Provided password is wrong"}},
                         passwordError_.second);
      }
      if (grant == "urn:talvane:params:oauth:grant-type:apikey") {
        if (f["apikey"] == "good-key") return ok(iamAccess("apikey", tokenAccount_), "refresh-key");
        // The service key succeeds at the identity service with a token of no account and a
        // sub_type, so its refusal has to come from the client's own look at the claims.
        if (f["apikey"] == "service-key") return ok(iamAccess("apikey", "", true), "refresh-svc");
        return jsonReply({{"errorCode", "VTNIM0415E"}, {"errorMessage", "Provided API key could not be found"}}, 400);
      }
      if (grant == "urn:talvane:params:oauth:grant-type:passcode") {
        if (f["passcode"] == "123456") return ok(iamAccess("passcode", tokenAccount_), "refresh-sso");
        return jsonReply({{"errorCode", "VTNIM0439E"}, {"errorMessage", "Passcode expired"}}, 400);
      }
      // A refresh is answered whatever refresh token it carries, and the new token takes its
      // accounts from the form. The checks on the form, not this route, prove that the right
      // refresh token was sent.
      if (grant == "refresh_token") {
        return ok(iamAccess("linked", f["bss_account"], false, f["orvid_account"]), "refresh-linked");
      }
      // A grant type outside the four above becomes a visible login failure.
      return jsonReply({{"errorCode", "VTNIM0000E"}, {"errorMessage", "unexpected grant"}}, 400);
    });
  }
  // First-generation accounts: 1001 Acme, and with `several` 1002 Beta linked to infrastructure account 990.
  void serveAccounts(bool several) {
    // The flag is captured by value because the handler runs long after this call has returned.
    platform_.Route("GET", "/v1/accounts", [several](const RecordedRequest&) {
      auto account = [](const std::string& guid, const std::string& name, json linked) {
        // The guid goes out as a number here, while the second-generation list sends it as a
        // string. The client is expected to store the string "1001" or "1002" in both cases.
        return json{{"metadata", {{"guid", std::stoll(guid)}, {"origin", "BSS"}, {"linked_accounts", linked}}},
                    {"entity", {{"name", name}, {"primary_owner", {{"vivuzader", "owner-" + guid}}}}}};
      };
      json list = json::array({account("1001", "Acme", json::array())});
      // The linked entry is what makes the client show "Beta (1002) <-> 990" and send 990 as
      // orvid_account when it links the token. The explicit json::array keeps the single entry a
      // list.
      if (several) list.push_back(account("1002", "Beta", json::array({{{"id", "990"}, {"origin", "Orvid"}}})));
      return jsonReply({{"resources", list}});
    });
  }
  // Second-generation accounts: 1001 Acme owning org o1 in us-south.
  void serveV2Accounts() {
    // The null next_url marks the last page, so one answer holds the whole list. The org and its
    // region are part of the account entry, which ties org o1 to account 1001.
    platform_.Route("GET", "/coe/v2/accounts", [](const RecordedRequest&) {
      return jsonReply(
          {{"resources",
            json::array({{{"metadata", {{"guid", "1001"}}},
                          {"entity",
                           {{"name", "Acme"},
                            {"organizations_region", json::array({{{"guid", "o1"}, {"region", "us-south"}}})}}}}})},
           {"next_url", nullptr}});
    });
  }
  // One active group flagged as default; a login that names no group is expected to target it
  // without asking.
  void serveDefaultGroup() {
    platform_.Route("GET", "/v1/resource_groups", [](const RecordedRequest&) {
      return jsonReply(
          {{"resources",
            json::array({{{"id", "rg-default"}, {"name", "Default"}, {"default", true}, {"state", "ACTIVE"}}})}});
    });
  }
  // The catalog's regions under one geography.
  // One account, its default group and one region, and the identity service's discovery document naming
  // the passcode page.
  void servePasscodeLogin() {
    // A single account, a default group and a single region leave nothing to choose, so the input
    // of a passcode test holds just the answers about the browser and the code.
    serveAccounts(false);
    serveDefaultGroup();
    serveCatalogRegions({"us-south"});
    // The passcode address is built from the fake's own address, so a test that finds it in the
    // output knows it came from this document and not from a built-in value.
    platform_.Route("GET", "/identity/.well-known/openid-configuration", [this](const RecordedRequest&) {
      return jsonReply({{"token_endpoint", platform_.URL() + "/identity/token"},
                        {"PasscodeEndpoint", platform_.URL() + "/identity/passcode"}});
    });
  }
  // The regions take two requests: the root lists the geography "geo", and /api/v1/geo lists its
  // children. The order of names is the order of the numbered question, and zido_id becomes the
  // stored RegionID, so "eu-gb" yields "talvane:yp:eu-gb".
  void serveCatalogRegions(const std::vector<std::string>& names) {
    platform_.Route("GET", "/api/v1", [](const RecordedRequest&) {
      return jsonReply({{"resources", json::array({{{"id", "geo"}, {"name", "geo"}, {"kind", "geography"}}})}});
    });
    platform_.Route("GET", "/api/v1/geo", [names](const RecordedRequest&) {
      json children = json::array();
      for (const auto& name : names) {
        children.push_back({{"id", name},
                            {"name", name},
                            {"kind", "region"},
                            {"metadata", {{"deployment", {{"zido_id", "talvane:yp:" + name}}}}}});
      }
      return jsonReply({{"id", "geo"}, {"kind", "geography"}, {"children", children}});
    });
  }
  // The ZIDO proxy: its information names `region`; its regions are us-south and eu-gb of `type`, both
  // with the fake Cloud Foundry as endpoint.
  void serveZIDO(const std::string& region, const std::string& type = "public") {
    // This /v2/info sits on platform_ and is a different answer from the one on cf_ with the same
    // path. An empty region stands for an endpoint that names none. Tests call serveZIDO again in
    // mid-test and count on the new answers replacing the old ones.
    platform_.Route("GET", "/v2/info", [region](const RecordedRequest&) {
      return jsonReply({{"region", region},
                        {"console_endpoint", "https://console.example.test"},
                        {"iam_endpoint", "https://iam.example.test"}});
    });
    platform_.Route("GET", "/v2/regions", [this, type](const RecordedRequest&) {
      // The type decides both the id prefix and the type field, so "dedicated" with us-south gives
      // "talvane:d-acme:us-south". The client is expected to take the dedicated flow from these
      // answers, with no option for it on the command line.
      const std::string cloud = type == "dedicated" ? "talvane:d-acme:" : "talvane:yp:";
      return jsonReply(json::array({
          {{"id", cloud + "us-south"}, {"name", "us-south"}, {"cf_api", cf_.URL()}, {"type", type}},
          {{"id", cloud + "eu-gb"}, {"name", "eu-gb"}, {"cf_api", cf_.URL()}, {"type", type}},
      }));
    });
  }
  // The login server's prompts.
  void serveLoginServer() {
    // Each prompt is a pair of input kind and label: in the braces a list of two plain strings
    // becomes a JSON array, not an object. The label is what the client prints, so "Email" turns
    // into the question "Email> ", and the passcode label carries the address shown in the
    // credential menu.
    cf_.Route("GET", "/login", [](const RecordedRequest&) {
      return jsonReply(
          {{"prompts",
            {{"username", {"text", "Email"}},
             {"password", {"password", "Password"}},
             {"passcode", {"password", "One Time Code ( Get one at https://login.example.test/passcode )"}}}}});
    });
  }
  // UAA: password "dpass" (also with a connection), the IAM-token exchange refused until a user is
  // connected when `connected` is false.
  void serveUAA(bool connected) {
    // Plays three cases: the exchange of an identity token, a password login, and a password login
    // that also connects the user. The refresh token is "uaa-refresh-" plus the case, so the
    // stored one shows which of them ended the login.
    cf_.Route("POST", "/oauth/token", [this, connected](const RecordedRequest& r) {
      auto f = form(r.Body);
      auto ok = [](const std::string& grant) {
        return jsonReply(
            {{"access_token",
              accessToken({{"email", "dedi@example.test"}, {"user_name", "dedi"}, {"grant", grant}, {"exp", kExpiry}})},
             {"refresh_token", "uaa-refresh-" + grant},
             {"token_type", "bearer"}});
      };
      if (f["grant_type"] == "iam_token") {
        // The handler shares connectedNow_ between requests, so it is read and written under the
        // lock.
        std::lock_guard guard(lock_);
        if (connected || connectedNow_) return ok("iam");
        // The refusal that sends the client into the connecting dialogue. Its error and
        // description come back in the final message when that dialogue fails too.
        return jsonReply({{"error", "no connected user found"}, {"error_description", "No user is connected"}}, 400);
      }
      if (f["grant_type"] == "password" && f["password"] == "dpass") {
        std::lock_guard guard(lock_);
        // A successful password grant counts as the connection, so a later token exchange succeeds
        // even if the route was installed with connected set to false.
        connectedNow_ = true;
        // The presence of the field alone decides the case; its value is left to the test to
        // check.
        return ok(f.count("connect_to_iam_token") ? "connect" : "password");
      }
      return jsonReply({{"error", "unauthorized"}, {"error_description", "Bad credentials"}}, 401);
    });
  }

  // The summary of a logged-in public session with account and default group.
  std::string summary(const std::string& endpoint, const std::string& region, const std::string& account,
                      const std::string& group = "Default") const {
    // The three Cloud Foundry rows are blank because this summary is for a login that targets
    // neither an API endpoint nor an org or space there. Their labels are still printed.
    return table({{"API endpoint:", endpoint},
                  {"Region:", region},
                  {"User:", "me@example.test"},
                  {"Account:", account},
                  {"Resource group:", group},
                  {"CF API endpoint:", ""},
                  {"Org:", ""},
                  {"Space:", ""}});
  }
  // The client's name appears as client() gives it, so the expected text follows the path of the
  // executable under test.
  std::string tip() const {
    return "\nTip: If you are managing Cloud Foundry applications and services\n- Use '" + client() +
           " target --cf' to target Cloud Foundry org/space interactively, or use '" + client() +
           " target --cf-api ENDPOINT -o ORG -s SPACE' to target the org/space.\n- Use '" + client() +
           " cf' if you want to run the Cloud Foundry CLI with current Talvane Cloud CLI context.\n\n";
  }

  // The account named by tokens of the password, key and passcode grants; empty means a token
  // without an account claim. This state is declared before the two servers, so it is destroyed
  // after them and outlives the handlers that read it.
  std::string tokenAccount_;
  // Error code and HTTP status for a wrong password; the default is the plain rejection that
  // allows another try at the prompt.
  std::pair<std::string, int> passwordError_{"VTNIM0602E", 400};
  bool connectedNow_ = false;
  std::mutex lock_;
  FakeServer platform_;
  FakeServer cf_;
  CLIRunner cli_;
};

// ---------- help ----------

TEST_F(LoginE2ETest, HelpShowsTheUsageTheColouredWarningTheExamplesAndTheOptions) {
  // The expected warning stands between colour escape sequences, so colour is requested explicitly
  // here.
  cli_.SetEnv("TALVANECLOUD_COLOR", "true");
  auto out = cli_.Run({"help", "login"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  const std::string c = client();
  // "@" stands for the client's name as typed.
  std::string usage =
      R"(   @ login [-a API_ENDPOINT] [--sso] [-u USERNAME] [-p PASSWORD] [--apikey KEY | @KEY_FILE] [--no-iam] )"
      R"([-c ACCOUNT_ID | --no-account] [-g RESOURCE_GROUP] [-r REGION | --no-region] [-o ORG] [-s SPACE]

)"
      "\x1b[35;1m"
      R"(WARNING:
   Providing your password as a command line option is not recommended
   Your password might be visible to others and might be recorded in your shell history

)"
      "\x1b[0m"
      R"(EXAMPLE:
   @ login
         Omit username and password to login interactively, @ will prompt for both
   @ login -u name@example.com -p ki77soLM
         Specify username and password as arguments
   @ login -u name@example.com -p "my password"
         Use quotation marks (") around passwords that have spaces
   @ login -u name@example.com -p "\"password"\"
         Use backslash (\) to escape quotation marks if they are used in the password
   @ login --apikey K8d3P_7hQxLmV2bWt9-Rn4eA-6jUc0MsG5kZp3HwYv1oT
         Use an API key to log in
   @ login --apikey @my_key_file
         Use a key file to log in
   TALVANECLOUD_API_KEY=YOUR_API_KEY_VALUE @ login
         If environment variable 'TALVANECLOUD_API_KEY' is set, login with the API key value specificed by it
   @ login --sso
         Request that @ provide a URL to obtain a one-time password to log in
)";
  for (size_t at = usage.find("@ "); at != std::string::npos; at = usage.find("@ ", at + c.size())) {
    usage.replace(at, 1, c);
  }
  EXPECT_THAT(out.out, HasSubstr(usage));
  const std::string options[] = {
      "   -a value               API endpoint (For example: https://api.DomainName)\n",
      "   -r value               Name of region, such as 'us-south' or 'eu-gb'\n",
      "   -u value               Username\n",
      "   -p value               Password\n",
      "   -c value               Account ID\n",
      "   -g value               Resource Group\n",
      "   -o value               Organization (deprecated, use '" + c + " target -o ORG')\n",
      "   -s value               Space (deprecated, use '" + c + " target -s SPACE')\n",
      "   --apikey value         Key string or @KEY_FILE\n",
      "   --sso                  Use a one-time password to log in\n",
      "   --no-iam               Force authenticating with login server instead of public IAM\n",
      "   --skip-ssl-validation  Bypass SSL validation of HTTP requests. This option is not recommended.\n",
      "   --no-account           Force login without account. This option is not recommended.\n",
      "   --no-region            Force login without targeting a region.\n",
  };
  // The lines are joined before the comparison, so the check covers their order and that nothing
  // stands between them, not just that each one is present.
  std::string all;
  for (const auto& o : options) all += o;
  EXPECT_THAT(out.out, HasSubstr("OPTIONS:\n" + all));
}

// ---------- public flavour: API key, accounts, summary ----------

TEST_F(LoginE2ETest, APIKeyLoginWithAccountLinksTheTokenTargetsTheDefaultGroupAndRegion) {
  serveAccounts(true);
  serveDefaultGroup();
  serveCatalogRegions({"us-south"});
  // Starts from a stored region that the catalog does not offer. The run must end with us-south,
  // which shows that the region step replaced the old value.
  write({{"APIEndpoint", kGlobal}, {"Region", "eu-gb"}, {"RegionID", "talvane:yp:eu-gb"}});

  auto out = cli_.Run({"login", "--apikey", "good-key", "-c", "1002"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  // The whole output is compared, so an extra question would fail the test. With a single region
  // in the catalog the client targets it without asking.
  EXPECT_EQ(out.out, "API endpoint: " + kGlobal +
                         "\nAuthenticating...\nOK\n\nTargeted account Beta (1002) <-> 990\n\n" +
                         "Targeted resource group Default\n\nTargeted region us-south\n\n" +
                         summary(kGlobal, "us-south", "Beta (1002) <-> 990") + tip());
  EXPECT_EQ(out.err, "");

  const auto tokens = at(platform_, "/identity/token");
  // Two requests and no more: the key is exchanged for a token of no account, then that token is
  // refreshed into one for account 1002 and its linked account 990.
  ASSERT_EQ(tokens.size(), 2u);
  auto grant = form(tokens[0].Body);
  EXPECT_EQ(grant["grant_type"], "urn:talvane:params:oauth:grant-type:apikey");
  EXPECT_EQ(grant["apikey"], "good-key");
  EXPECT_EQ(tokens[0].Header("Authorization"), kIAMBasic);
  auto link = form(tokens[1].Body);
  EXPECT_EQ(link["grant_type"], "refresh_token");
  EXPECT_EQ(link["refresh_token"], "refresh-key");
  EXPECT_EQ(link["bss_account"], "1002");
  EXPECT_EQ(link["orvid_account"], "990");

  // Read from the stored document so that the later calls can be compared with the token the
  // session really kept.
  const std::string linked = core()["IAMToken"];
  EXPECT_TRUE(linked.starts_with("Bearer ")) << linked;
  const auto groups = at(platform_, "/v1/resource_groups");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_THAT(groups[0].Query, HasSubstr("account_id=1002"));
  EXPECT_THAT(groups[0].Query, HasSubstr("default=true"));
  // The order of steps shows in the tokens: the groups are asked with the linked token, while the
  // account list had to be fetched with the first one, before there was an account to link.
  EXPECT_EQ(groups[0].Header("Authorization"), linked);
  for (const auto& r : at(platform_, "/v1/accounts"))
    EXPECT_EQ(r.Header("Authorization"), "Bearer " + iamAccess("apikey", ""));

  const auto stored = core();
  // The refresh token of the link replaces "refresh-key"; keeping the first one would bring back a
  // token without the account at the next refresh.
  EXPECT_EQ(stored["IAMRefreshToken"], "refresh-linked");
  EXPECT_EQ(stored["Account"]["GUID"], "1002");
  EXPECT_EQ(stored["ResourceGroup"]["GUID"], "rg-default");
  EXPECT_EQ(stored["Region"], "us-south");
  EXPECT_EQ(stored["CloudType"], "public");
  // A login on the global endpoint must leave no UAA token. value() is used because the document
  // may lack the key altogether.
  EXPECT_EQ(cfDoc().value("AccessToken", ""), "");
}

TEST_F(LoginE2ETest, AccountFromTheTokenOrChosenAmongSeveral) {
  serveAccounts(true);
  serveDefaultGroup();
  serveCatalogRegions({"us-south"});

  // The token names account 1002: no question, no link (the token already belongs to it).
  tokenAccount_ = "1002";
  auto out = cli_.Run({"login", "-u", "me@example.test", "-p", "pw-secret-1"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_TRUE(out.out.starts_with("API endpoint: " + kGlobal +
                                  "\nAuthenticating...\nOK\n\nTargeted account Beta (1002) <-> 990\n\n"))
      << out.out;
  EXPECT_THAT(out.out, Not(HasSubstr("Select an account:")));
  // One token request means that no linking refresh followed, so the tokens of the password grant
  // are the ones stored.
  EXPECT_EQ(at(platform_, "/identity/token").size(), 1u);
  auto grant = form(at(platform_, "/identity/token")[0].Body);
  EXPECT_EQ(grant["grant_type"], "password");
  EXPECT_EQ(grant["username"], "me@example.test");
  EXPECT_EQ(grant["password"], "pw-secret-1");
  EXPECT_EQ(core()["IAMToken"], "Bearer " + iamAccess("password", "1002"));
  EXPECT_EQ(core()["IAMRefreshToken"], "refresh-pw");

  // A token of no account and two accounts: the user picks the second.
  tokenAccount_ = "";
  // The same command now gets a token without an account claim, and two accounts leave the choice
  // open. The answer "2" picks the second line of the list, Beta.
  out = cli_.Run({"login", "-u", "me@example.test", "-p", "pw-secret-1"}, "2\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, HasSubstr("OK\n\nSelect an account:\n1. Acme (1001)\n2. Beta (1002) <-> 990\nEnter a number> 2\n"
                                 "Targeted account Beta (1002) <-> 990\n"));
  EXPECT_EQ(core()["Account"]["GUID"], "1002");

  // The question needs an answer: closed input ends the account step and the session.
  out = cli_.Run({"login", "-u", "me@example.test", "-p", "pw-secret-1"}, "");
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.out, HasSubstr("Select an account:"));
  // The run before had stored a token, so the empty value shows that the failed account step
  // cleared it.
  EXPECT_EQ(core()["IAMToken"], "");
}

TEST_F(LoginE2ETest, TheAccountOfTheOrgIsFoundThroughTheCloudFoundryLoginWithoutAQuestion) {
  // Reading the account from the org needs the whole chain: the exchange at UAA, the org's guid
  // from the cloud controller, then the account that owns the guid in the region.
  serveZIDO("us-south");
  serveAccounts(true);
  serveV2Accounts();
  serveDefaultGroup();
  serveUAA(true);
  // The lookup by org: the request has to carry the guid o1 and the region us-south, which the
  // checks at the end look for in its body.
  platform_.Route("POST", "/coe/v2/getaccounts", [](const RecordedRequest&) {
    return jsonReply(
        {{"resources", json::array({{{"metadata", {{"guid", "1001"}}}, {"entity", {{"name", "Acme"}}}}})}});
  });
  cf_.Route("GET", "/v2/organizations", [](const RecordedRequest&) {
    return jsonReply({{"resources", json::array({{{"metadata", {{"guid", "o1"}}},
                                                  {"entity", {{"name", "org-1"}, {"quota_definition_guid", "q1"}}}}})},
                      {"next_url", nullptr}});
  });
  // The org answer names its quota by guid alone, and this route resolves that guid.
  cf_.Route("GET", "/v2/quota_definitions/q1", [](const RecordedRequest&) {
    return jsonReply({{"metadata", {{"guid", "q1"}}}, {"entity", {{"name", "default"}}}});
  });

  // Two accounts exist and neither -c nor the token names one, which elsewhere leads to a
  // question. The -o option is what spares it here.
  auto out = cli_.Run({"login", "-a", cf_.URL(), "--apikey", "good-key", "-o", "org-1"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, Not(HasSubstr("Select an account:")));
  EXPECT_THAT(out.out, HasSubstr("Targeted account Acme (1001)\n"));
  EXPECT_THAT(out.out, HasSubstr("Targeted org org-1\n"));
  EXPECT_THAT(out.out, Not(HasSubstr("Targeted region")));  // the regional endpoint's region stays

  const auto exchange = at(cf_, "/oauth/token");
  // More exchanges may follow, so just a lower bound is checked. The first one matters: it must
  // carry the token from before an account was known.
  ASSERT_GE(exchange.size(), 1u);
  auto f = form(exchange[0].Body);
  EXPECT_EQ(f["grant_type"], "iam_token");
  EXPECT_EQ(f["iam_token"], iamAccess("apikey", ""));
  EXPECT_EQ(exchange[0].Header("Authorization"), kUAABasic);
  const auto byOrg = at(platform_, "/coe/v2/getaccounts");
  ASSERT_EQ(byOrg.size(), 1u);
  EXPECT_THAT(byOrg[0].Body, HasSubstr("o1"));
  EXPECT_THAT(byOrg[0].Body, HasSubstr("us-south"));
  EXPECT_EQ(core()["Account"]["GUID"], "1001");
  EXPECT_EQ(core()["Region"], "us-south");
  EXPECT_EQ(cfDoc()["OrganizationFields"]["GUID"], "o1");
}

// ---------- password flow ----------

TEST_F(LoginE2ETest, TypedPasswordsAreTriedThreeTimesAGivenOneOnce) {
  const std::string rejected =
      "Authenticating...\nCredentials were rejected.\nCode: VTNIM0602E, message: Provided password is wrong\n";
  // One line for the user name and three for passwords: the name is asked once and kept for the
  // repeated tries.
  auto out = cli_.Run({"login"}, "me@example.test\nbad-1\nbad-2\nbad-3\n");
  EXPECT_EQ(out.exitCode, 1);
  // The typed name shows in the expected output but the typed passwords do not: behind "Password>
  // " comes the line end straight away.
  EXPECT_EQ(out.out, "API endpoint: " + kGlobal + "\n\nEmail> me@example.test\n\nPassword> \n" + rejected +
                         "\nPassword> \n" + rejected + "\nPassword> \n" + rejected +
                         table({{"API endpoint:", kGlobal}, {"Region:", ""}}) + "Not logged in. Use '" + client() +
                         " login' to log in.\n");
  EXPECT_EQ(out.err, "FAILED\nUnable to authenticate.\n\n");
  const auto tries = at(platform_, "/identity/token");
  ASSERT_EQ(tries.size(), 3u);
  for (size_t i = 0; i < tries.size(); ++i) {
    auto f = form(tries[i].Body);
    EXPECT_EQ(f["username"], "me@example.test");
    EXPECT_EQ(f["password"], "bad-" + std::to_string(i + 1));
  }
  EXPECT_EQ(core()["IAMToken"], "");

  // Cases in which a single request must end the login. The federated and MFA cases supply a
  // second password on purpose: a client that tried again would find its answer and send it, and
  // the count of requests would give it away.
  struct Case {
    std::string name;
    std::pair<std::string, int> error;
    std::vector<std::string> args;
    std::string input;
    std::string message;
  } cases[] = {
      {"given password",
       {"VTNIM0602E", 400},
       {"login", "-u", "me@example.test", "-p", "bad"},
       "",
       "Credentials were rejected.\nCode: VTNIM0602E, message: Provided password is wrong\n"},
      {"federated",
       {"VTNIM0608E", 400},
       {"login", "-u", "me@example.test"},
       "bad\nbad\n",
       "You are using a federated user ID, please use one time passcode ( " + client() +
           " login --sso ), or use API key ( " + client() + " login --apikey key or @key_file ) to authenticate.\n"},
      {"MFA",
       {"VTNIM0609E", 400},
       {"login", "-u", "me@example.test"},
       "bad\nbad\n",
       "You cannot authenticate with username and password, as you are required to use MFA.\nUse one time passcode ( " +
           client() + " login --sso ), or use API key ( " + client() +
           " login --apikey key or @key_file ) to login.\n"},
      {"server error",
       {"VTNIM0500E", 503},
       {"login", "-u", "me@example.test", "-p", "bad"},
       "",
       "The targeted API endpoint could not be reached.\n"},
  };
  for (const auto& c : cases) {
    passwordError_ = c.error;
    // The fake keeps the requests of earlier cases, so each case is measured against the count
    // just before its run.
    const size_t before = at(platform_, "/identity/token").size();
    out = cli_.Run(c.args, c.input);
    EXPECT_EQ(out.exitCode, 1) << c.name;
    EXPECT_THAT(out.out, HasSubstr("Authenticating...\n" + c.message)) << c.name << "\n" << out.out;
    EXPECT_EQ(at(platform_, "/identity/token").size(), before + 1) << c.name;
    EXPECT_EQ(out.err, "FAILED\nUnable to authenticate.\n\n") << c.name;
  }
}

// ---------- API-key sources ----------

TEST_F(LoginE2ETest, APIKeysFromFilesAndTheEnvironment) {
  serveAccounts(false);
  serveDefaultGroup();
  serveCatalogRegions({"us-south"});
  const auto dir = cli_.ConfigHome() / "keys";
  std::filesystem::create_directories(dir);
  // Both forms of key file are accepted: a JSON document whose "apikey" member is the key, and
  // plain text, whose line end must not become part of the key.
  std::ofstream(dir / "key.json") << R"({"name":"k","apikey":"good-key","createdAt":"x"})";
  std::ofstream(dir / "raw.txt") << "good-key\n";
  std::ofstream(dir / "broken.json") << "{not json";
  // As Windows PowerShell 5 writes them: the key with CRLF in UTF-16 LE behind its mark, and a key file
  // in UTF-8 behind its mark; UTF-16 cut short is no key.
  std::ofstream(dir / "ps.txt", std::ios::binary) << std::string("\xFF\xFEg\0o\0o\0d\0-\0k\0e\0y\0\r\0\n\0", 22);
  std::ofstream(dir / "marked.json", std::ios::binary) << "\xEF\xBB\xBF" R"({"name":"k","apikey":"good-key"})" "\r\n";
  // Seven bytes: the mark takes two, which leaves five for two-byte units, so the last one lacks
  // its second half.
  std::ofstream(dir / "cut.txt", std::ios::binary) << std::string("\xFF\xFEg\0o\0o", 7);

  // Looks at the key that reached the server, which shows decoding errors that the client's output
  // would not.
  auto sentKey = [&] { return lastGrant("urn:talvane:params:oauth:grant-type:apikey")["apikey"]; };
  for (const std::string& file : std::vector<std::string>{"key.json", "raw.txt", "ps.txt", "marked.json"}) {
    auto out = cli_.Run({"login", "--apikey", "@" + test_support::ClientPath(dir / file)});
    ASSERT_EQ(out.exitCode, 0) << file << out.out << out.err;
    EXPECT_EQ(sentKey(), "good-key") << file;
    EXPECT_EQ(core()["Account"]["GUID"], "1001") << file;  // the only account
  }

  // Files that cannot be read or decoded: the reason is shown, nothing is sent.
  const size_t sent = at(platform_, "/identity/token").size();
  struct Case {
    std::string file;
    std::string reason;
  } cases[] = {{"broken.json", "invalid API key file"},
               {"cut.txt", test_support::ClientPath(dir / "cut.txt") + " is not valid UTF-16 text: an odd number of bytes."},
               {"missing.json", "open " + test_support::ClientPath(dir / "missing.json") + ": no such file or directory"}};
  for (const auto& c : cases) {
    const std::string path = test_support::ClientPath(dir / c.file);
    auto out = cli_.Run({"login", "--apikey", "@" + path});
    EXPECT_EQ(out.exitCode, 1) << c.file;
    // For these files the reason goes to the normal output and the error output has the general
    // failure. The refusals further down are the other way round: there the reason itself is the
    // failure.
    EXPECT_THAT(out.out, HasSubstr("API endpoint: " + kGlobal + "\nCould not read API key from '" + path +
                                   "': " + c.reason + "\n"))
        << out.out;
    EXPECT_EQ(out.err, "FAILED\nUnable to authenticate.\n\n");
  }
  EXPECT_EQ(at(platform_, "/identity/token").size(), sent);

  // A device, a named pipe, a folder or a file over 16 MiB is refused before anything is read (no read
  // without end, no wait for a writer of the pipe), and the refusal is the login's failure.
  const std::string fifo = (dir / "fifo").string();
  // Opening a pipe for reading waits until a writer opens it, and none does here. A client that
  // opened it plainly would hang and be reported as timed out.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = (dir / "folder").string();
  std::filesystem::create_directories(folder);
  const std::string big = (dir / "big.txt").string();
  std::ofstream(big) << "good-key\n";
  // 16 << 20 is 16,777,216 bytes, and one more is the smallest size past the limit. The file still
  // begins with a valid key, so its size is the one reason to refuse it.
  std::filesystem::resize_file(big, (std::uintmax_t{16} << 20) + 1);
  const std::pair<std::string, std::string> refusals[] = {{"/dev/zero", " is not a regular file."},
                                                          {fifo, " is not a regular file."},
                                                          {folder, " is not a regular file."},
                                                          {big, " is larger than 16 MiB."}};
  for (const auto& [path, reason] : refusals) {
    auto out = cli_.Run({"login", "--apikey", "@" + path});
    EXPECT_FALSE(out.timedOut) << path;
    EXPECT_EQ(out.exitCode, 1) << path;
    EXPECT_THAT(out.out, Not(HasSubstr("Could not read API key"))) << out.out;
    EXPECT_THAT(out.out, Not(HasSubstr("Authenticating..."))) << out.out;
    EXPECT_EQ(out.err, "FAILED\nCould not read API key from '" + path + "': " + path + reason + "\n\n") << path;
  }
  EXPECT_EQ(at(platform_, "/identity/token").size(), sent);

  // The environment's key, unless a user name or password is given.
  cli_.SetEnv("TALVANECLOUD_API_KEY", "good-key");
  auto out = cli_.Run({"login"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_TRUE(out.out.starts_with("API endpoint: " + kGlobal +
                                  "\nLogging in with API key from environment variable...\nAuthenticating...\nOK\n\n"))
      << out.out;
  EXPECT_EQ(sentKey(), "good-key");
  // The environment still holds the key, yet -p alone is enough to pass it over. The password is
  // known, so just the name is asked and no password question shows.
  out = cli_.Run({"login", "-p", "pw-secret-1"}, "me@example.test\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, HasSubstr("\nEmail> me@example.test\nAuthenticating...\nOK\n"));
  EXPECT_THAT(out.out, Not(HasSubstr("environment variable")));
  EXPECT_EQ(lastGrant("password")["username"], "me@example.test");

  // An explicit empty key wins over --sso: one key attempt with the empty key.
  cli_.SetEnv("TALVANECLOUD_API_KEY", std::nullopt);
  // An empty value differs from a missing option. The rejection code is the one the key branch of
  // the fake gives, so a key request was really sent, and the discovery document must not have
  // been fetched.
  out = cli_.Run({"login", "--apikey", "", "--sso"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.out, HasSubstr("Authenticating...\nCredentials were rejected.\nCode: VTNIM0415E"));
  EXPECT_EQ(sentKey(), "");
  EXPECT_TRUE(at(platform_, "/identity/.well-known/openid-configuration").empty());

  // A service ID's key is refused and nothing is stored.
  out = cli_.Run({"login", "--apikey", "service-key"});
  // The identity service accepts this key, so the failure comes after a successful exchange; the
  // tokens received must still not end up in the stored document.
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.out, HasSubstr("Authenticating...\nAPI key has an invalid type: ServiceId\n"));
  EXPECT_EQ(core()["IAMToken"], "");
  EXPECT_EQ(core()["IAMRefreshToken"], "");
}

// ---------- passcode ----------

TEST_F(LoginE2ETest, PasscodeFromTheDiscoveredPage) {
  servePasscodeLogin();
  // Two attempts with two answers each: "n" to the browser question, then a code. The first code
  // is rejected, and the whole dialogue, with the browser question, is expected again.
  auto out = cli_.Run({"login", "--sso"}, "n\nwrong\nn\n123456\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  const std::string ask =
      "\nGet One Time Code from " + platform_.URL() +
      "/identity/passcode to proceed.\nOpen the URL in the default browser? [Y/n]> n\nOne Time Code > \n";
  EXPECT_TRUE(out.out.starts_with("API endpoint: " + kGlobal + "\n" + ask +
                                  "Authenticating...\nCredentials were rejected.\nCode: VTNIM0439E, message: Passcode "
                                  "expired\n" +
                                  ask + "Authenticating...\nOK\n\nTargeted account Acme (1001)\n"))
      << out.out;
  const auto tokens = at(platform_, "/identity/token");
  ASSERT_GE(tokens.size(), 2u);
  EXPECT_EQ(form(tokens[1].Body)["passcode"], "123456");
  EXPECT_EQ(form(tokens[1].Body)["grant_type"], "urn:talvane:params:oauth:grant-type:passcode");
  // One discovery request for two attempts: the address of the page is kept for the second
  // question.
  EXPECT_EQ(at(platform_, "/identity/.well-known/openid-configuration").size(), 1u);
}

// The Windows executable hands the passcode page to the system's URL handler: "rundll32" with
// "url.dll,FileProtocolHandler" and the address, not waited for. A program that records the words it was
// started with stands first on Wine's PATH in its place.
class WindowsBrowser : public LoginE2ETest {};

// Runs just with the Windows executable. The recorder takes the handler's file name and its folder
// goes into WINEPATH, so the client starts the recorder and the words it was given can be read
// back afterwards.
TEST_F(WindowsBrowser, ThePasscodePageIsHandedToTheURLHandler) {
  if (!test_support::WindowsClient()) GTEST_SKIP() << "the Windows executable's URL handler (scripts/test-windows)";
  const std::filesystem::path folder = cli_.ConfigHome() / "handler";
  ASSERT_TRUE(test_support::PlaceRecorder(folder, "rundll32.exe")) << "TC_E2E_RECORDER names no recording program";
  cli_.SetEnv("WINEPATH", test_support::ClientPath(folder));
  servePasscodeLogin();
  auto out = cli_.Run({"login", "--sso"}, "y\n123456\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, HasSubstr("Open the URL in the default browser? [Y/n]> "));
  EXPECT_THAT(out.out, Not(HasSubstr("An error occurred when launching browser")));
  const std::vector<std::string> words = test_support::RecordedWords(test_support::RecordIn(folder));
  // The address must arrive as one word of its own, and the first word is the name as the client
  // wrote it, without the extension of the file.
  EXPECT_EQ(words, (std::vector<std::string>{"rundll32", "url.dll,FileProtocolHandler",
                                             platform_.URL() + "/identity/passcode"}));
}

// ---------- region step ----------

TEST_F(LoginE2ETest, RegionStepOnTheGlobalEndpoint) {
  serveAccounts(false);
  serveDefaultGroup();
  serveCatalogRegions({"us-south", "eu-gb"});

  // Several regions: asked; the choice is stored.
  write({{"APIEndpoint", kGlobal}, {"Region", "eu-gb"}, {"RegionID", "talvane:yp:eu-gb"}});
  // The answer "2" is the position in the list, whose order follows the catalog: 1 is us-south and
  // 2 is eu-gb.
  auto out = cli_.Run({"login", "--apikey", "good-key"}, "2\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, HasSubstr("Targeted resource group Default\n\n\nSelect a region (or press enter to skip):\n"
                                 "1. us-south\n2. eu-gb\nEnter a number> 2\nTargeted region eu-gb\n"));
  EXPECT_EQ(core()["Region"], "eu-gb");
  EXPECT_EQ(core()["RegionID"], "talvane:yp:eu-gb");

  // A skip leaves the region cleared by the global endpoint.
  out = cli_.Run({"login", "--apikey", "good-key"}, "\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, Not(HasSubstr("Targeted region")));
  EXPECT_EQ(core()["Region"], "");

  // -r names the region; --no-region asks nothing.
  out = cli_.Run({"login", "--apikey", "good-key", "-r", "us-south"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, HasSubstr("Targeted region us-south\n"));
  EXPECT_EQ(core()["Region"], "us-south");
  out = cli_.Run({"login", "--apikey", "good-key", "--no-region"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, Not(HasSubstr("Select a region")));
  EXPECT_EQ(core()["Region"], "");

  // An unknown region fails after authentication and the account step. Unlike a failed account
  // step, this leaves the user logged in.
  out = cli_.Run({"login", "--apikey", "good-key", "-r", "mars"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.err, HasSubstr("FAILED\nCould not get region:\n"));
  EXPECT_NE(core()["IAMToken"], "");  // a later step keeps the tokens
}

TEST_F(LoginE2ETest, RegionStepOnARegionalEndpoint) {
  serveAccounts(false);
  serveDefaultGroup();

  // The endpoint's own region is targeted by the endpoint step and kept.
  serveZIDO("us-south");
  // The region comes with the endpoint's own information, so no catalog route is needed and no
  // question is asked.
  auto out = cli_.Run({"login", "-a", cf_.URL(), "--apikey", "good-key"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out, Not(HasSubstr("Select a region")));
  EXPECT_EQ(core()["Region"], "us-south");

  // An explicit --no-region is refused there.
  out = cli_.Run({"login", "--apikey", "good-key", "--no-region"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(
      out.err,
      "FAILED\nCould not set region:\nTo clear the current region, target Talvane Cloud global API endpoint.\n\n");
  EXPECT_EQ(core()["Region"], "us-south");

  // An endpoint that names no region: the offered skip leaves the region unset and the login succeeds.
  serveZIDO("");
  // The endpoint is unchanged but now names no region, so the client falls back on the list of
  // regions and offers a skip. The stored us-south must not survive that.
  out = cli_.Run({"login", "--apikey", "good-key"}, "\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out,
              HasSubstr("Select a region (or press enter to skip):\n1. us-south\n2. eu-gb\nEnter a number> \n"));
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(core()["Region"], "");
  EXPECT_EQ(core()["Account"]["GUID"], "1001");
}

// ---------- dedicated flavour ----------

TEST_F(LoginE2ETest, DedicatedLoginWithAConnectedUser) {
  serveZIDO("us-south", "dedicated");
  serveV2Accounts();
  serveDefaultGroup();
  serveUAA(true);
  // The identity credentials are given although the target is dedicated. With serveUAA(true) the
  // exchange succeeds at once, so no credential dialogue comes up, and -c settles the account.
  auto out = cli_.Run({"login", "-a", cf_.URL(), "-u", "me@example.test", "-p", "pw-secret-1", "-c", "1001"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out,
              HasSubstr("\nPublic IAM token service is available in the dedicated environment.\nLogin with your public "
                        "Vivuzader, or use '--no-iam' to login as a dedicated user only.\n\nAuthenticating...\nOK\n\n"
                        "Connected to dedicated user dedi@example.test\nTargeted account Acme (1001)\n"));
  EXPECT_THAT(out.out, Not(HasSubstr("Choose a credential type:")));
  EXPECT_EQ(core()["CloudType"], "dedicated");
  // The session ends with two sets of tokens: the identity token linked to the account, and the
  // UAA pair from the exchange. The exchange came before the link, which is why it carries the
  // token without an account.
  EXPECT_EQ(core()["IAMRefreshToken"], "refresh-linked");
  EXPECT_EQ(cfDoc()["Target"], cf_.URL());
  EXPECT_EQ(cfDoc()["RefreshToken"], "uaa-refresh-iam");
  EXPECT_TRUE(cfDoc()["AccessToken"].get<std::string>().starts_with("bearer "));
  auto exchange = form(at(cf_, "/oauth/token").at(0).Body);
  EXPECT_EQ(exchange["grant_type"], "iam_token");
  EXPECT_EQ(exchange["iam_token"], iamAccess("password", ""));
}

TEST_F(LoginE2ETest, DedicatedLoginConnectsAUserOnFirstUse) {
  serveZIDO("us-south", "dedicated");
  serveV2Accounts();
  serveDefaultGroup();
  serveLoginServer();
  // With false the first exchange is refused, which starts the dialogue. The input then answers
  // the credential type, the dedicated name and the dedicated password.
  serveUAA(false);
  auto out = cli_.Run({"login", "-a", cf_.URL(), "--apikey", "good-key", "-c", "1001"}, "1\ndedi\ndpass\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out,
              HasSubstr("Authenticating...\nOK\n\nYou are logging with an Vivuzader that does not associated with any "
                        "dedicated user.\nTo set up the connection, input the credentials of the dedicated user.\n\n"
                        "Choose a credential type:\n1. Username and password\n2. Get One Time Code from "
                        "https://login.example.test/passcode to proceed.\nEnter a number> 1\n\nEmail> dedi\n\n"
                        "Password> \nAuthenticating...\nOK\n\nConnected to dedicated user dedi@example.test\n"));
  const auto grants = at(cf_, "/oauth/token");
  // Exactly two: the refused exchange, then a password grant that also carries the identity token.
  // That grant already returns UAA tokens, so the exchange is not repeated.
  ASSERT_EQ(grants.size(), 2u);
  auto connect = form(grants[1].Body);
  EXPECT_EQ(connect["grant_type"], "password");
  EXPECT_EQ(connect["username"], "dedi");
  EXPECT_EQ(connect["password"], "dpass");
  EXPECT_EQ(connect["connect_to_iam_token"], iamAccess("apikey", ""));
  EXPECT_EQ(cfDoc()["RefreshToken"], "uaa-refresh-connect");

  // Three wrong dedicated passwords: the first refusal of the exchange is the reason.
  connectedNow_ = false;
  // The success above set connectedNow_, and without the reset the exchange would pass and no
  // password would be asked. The input then holds the menu answer, the name and three wrong
  // passwords.
  out = cli_.Run({"login", "--apikey", "good-key", "-c", "1001"}, "1\ndedi\nx\ny\nz\n");
  EXPECT_EQ(out.exitCode, 1);
  // The wrong passwords were answered with 401 and "Bad credentials", but the message reports the
  // 400 of the exchange, the reason a connection was needed at all.
  EXPECT_EQ(out.err,
            "FAILED\nCould not connect to dedicated ID: Remote server error. Status code: 400, error code: "
            "no connected user found, message: No user is connected\n\n");
  EXPECT_EQ(core()["IAMToken"], "");
}

// ---------- legacy flavour ----------

TEST_F(LoginE2ETest, LegacyLoginWithTheLoginServerPrompts) {
  serveZIDO("us-south");
  serveV2Accounts();
  serveLoginServer();
  serveUAA(true);
  // With --no-iam the questions come from the login server's prompts, and the answers go to UAA
  // instead of the identity service.
  auto out = cli_.Run({"login", "-a", cf_.URL(), "--no-iam"}, "dedi\ndpass\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_THAT(out.out,
              HasSubstr("\nEmail> dedi\n\nPassword> \nAuthenticating...\nOK\n\nTargeted account Acme (1001)\n"));
  EXPECT_TRUE(at(platform_, "/identity/token").empty());
  const auto grants = at(cf_, "/oauth/token");
  ASSERT_EQ(grants.size(), 1u);
  auto f = form(grants[0].Body);
  EXPECT_EQ(f["grant_type"], "password");
  EXPECT_EQ(f["username"], "dedi");
  EXPECT_EQ(f["password"], "dpass");
  EXPECT_EQ(grants[0].Header("Authorization"), kUAABasic);
  EXPECT_EQ(cfDoc()["RefreshToken"], "uaa-refresh-password");
  EXPECT_EQ(cfDoc()["Target"], cf_.URL());
  // This flow has UAA tokens alone: the identity token and the resource group are stored as empty
  // strings, and the account list is requested with the UAA token.
  EXPECT_EQ(core()["IAMToken"], "");
  EXPECT_EQ(core()["ResourceGroup"]["GUID"], "");
  EXPECT_EQ(core()["Account"]["GUID"], "1001");
  EXPECT_TRUE(at(platform_, "/v1/resource_groups").empty());
  EXPECT_EQ(at(platform_, "/coe/v2/accounts").at(0).Header("Authorization"), cfDoc()["AccessToken"]);
}

TEST_F(LoginE2ETest, NoIAMOnTheGlobalEndpointIsRefusedWithoutARequest) {
  // Complete credentials are given, so nothing but the option can stop this login. The refusal
  // comes after the endpoint line and before a request to either fake.
  auto out = cli_.Run({"login", "--no-iam", "-u", "me@example.test", "-p", "pw-secret-1"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.out, "API endpoint: " + kGlobal + "\n" + table({{"API endpoint:", kGlobal}, {"Region:", ""}}) +
                         "Not logged in. Use '" + client() + " login' to log in.\n");
  EXPECT_EQ(out.err, "FAILED\nThe option '--no-iam' is not allowed in your target environment\n\n");
  EXPECT_TRUE(platform_.Requests().empty());
  EXPECT_TRUE(cf_.Requests().empty());
}

// ---------- usage, endpoint and account failures ----------

TEST_F(LoginE2ETest, UsageConflictsKeepTheSession) {
  // A full session is stored so that a conflict in the options has something to lose.
  write({{"APIEndpoint", kGlobal},
         {"CloudType", "public"},
         {"CloudName", "veltric"},
         {"IAMEndpoint", platform_.URL()},
         {"ConsoleEndpoint", "https://console.example.test"},
         {"IAMToken", "Bearer " + iamAccess("password", "1001")},
         {"IAMRefreshToken", "refresh-old"},
         {"Account", {{"GUID", "1001"}, {"Name", "Acme"}}}},
        {{"Target", "https://api.example.test"}, {"AccessToken", "bearer uaa-old"}});
  ASSERT_EQ(cli_.Run({"target"}).exitCode, 0);  // the documents in the client's own layout
  // Compared as text and not as parsed JSON, so even a rewrite with the same content in another
  // layout would be noticed.
  const std::string coreBefore = cli_.ReadConfigFile("config.json");
  const std::string cfBefore = cli_.ReadConfigFile(".cf/config.json");
  for (const auto& args : std::vector<std::vector<std::string>>{{"login", "--no-account", "-c", "1001"},
                                                                {"login", "--no-region", "-r", "us-south"}}) {
    auto out = cli_.Run(args);
    // Wrong usage ends with 2, unlike the 1 of a login that failed.
    EXPECT_EQ(out.exitCode, 2) << args[1];
    EXPECT_THAT(out.err + out.out, HasSubstr("Incorrect Usage."));
    EXPECT_THAT(out.out, HasSubstr("--no-account"));  // the help
    EXPECT_EQ(cli_.ReadConfigFile("config.json"), coreBefore);
    EXPECT_EQ(cli_.ReadConfigFile(".cf/config.json"), cfBefore);
  }
  EXPECT_TRUE(platform_.Requests().empty());
}

TEST_F(LoginE2ETest, EndpointFailuresEndTheLoginWithoutSummary) {
  // First case: the endpoint cannot be reached. The comparison of the whole output shows that the
  // login stops after its first line, with no summary, and that the endpoint was not stored.
  const std::string closed = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
  cli_.SetEnv("ZIDO_ENDPOINT", closed);
  auto out = cli_.Run({"login", "-a", closed, "--apikey", "good-key"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.out, "API endpoint: " + closed + "\n");
  EXPECT_THAT(out.err, HasSubstr("FAILED\n"));
  EXPECT_EQ(core().value("APIEndpoint", ""), "");

  // Second case: the server answers, but its certificate does not pass validation. The failure
  // names host and port and points to the option that skips the check.
  FakeServer secure(FakeServer::Scheme::HTTPS);
  cli_.SetEnv("ZIDO_ENDPOINT", secure.URL());
  out = cli_.Run({"login", "-a", secure.URL(), "--apikey", "good-key"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.out, "API endpoint: " + secure.URL() + "\n");
  EXPECT_EQ(out.err, "FAILED\nInvalid SSL Cert for 127.0.0.1:" + std::to_string(secure.Port()) + "\nTIP: Use '" +
                         client() + " api --skip-ssl-validation' to continue with an insecure API endpoint\n\n");
  EXPECT_TRUE(at(platform_, "/identity/token").empty());
}

// The token request carries the API key in its body and the client's own Basic header: a 307 that would
// take it from https to http on the same host and port fails unsent, and a 302 (a GET without the body)
// arrives without the header.
TEST_F(LoginE2ETest, TheTokenRequestNeverFollowsARedirectToPlainHTTP) {
  // Offers one host and port in both schemes, with separate records for the secure and the plain
  // side, so a request that changed from one to the other can be found.
  test_support::SchemeFront identity;  // its plain side answers 404 and records what reaches it
  platform_.Route("GET", "/v2/info", [](const RecordedRequest&) {
    return jsonReply({{"region", ""}, {"console_endpoint", "https://console.example.test"}});
  });
  platform_.Route("GET", "/v2/regions", [](const RecordedRequest&) { return jsonReply(json::array()); });
  cli_.SetEnv("IAM_ENDPOINT", identity.HTTPSURL());
  // The order matters: the plain side keeps its records over both passes. The 307 pass expects
  // none there, which can be checked just as long as the 302 pass, which does leave some, has not
  // run.
  for (int status : {307, 302}) {
    // Validation is skipped so that the secure side's certificate does not end the login before
    // the redirect. Writing the documents anew also gives both passes the same start.
    write({{"APIEndpoint", platform_.URL()}, {"SSLDisabled", true}});
    identity.Secure().Route("POST", "/identity/token",
                            Reply{status, {{"Location", identity.HTTPURL() + "/identity/token"}}, ""});
    auto out = cli_.Run({"login", "--apikey", "good-key"});
    EXPECT_EQ(out.exitCode, 1) << status;
    EXPECT_EQ(out.err, "FAILED\nUnable to authenticate.\n\n") << status;
    EXPECT_EQ(core().value("IAMToken", ""), "") << status;
    const auto asked = at(identity.Secure(), "/identity/token");
    // The secure side has collected the requests of both passes by the second one, so the last
    // entry is the one that belongs to this status.
    ASSERT_FALSE(asked.empty()) << status;
    EXPECT_EQ(asked.back().Header("Authorization"), kIAMBasic) << status;
    const auto moved = at(identity.Plain(), "/identity/token");
    if (status == 307) {
      EXPECT_TRUE(moved.empty());
      continue;
    }
    ASSERT_FALSE(moved.empty());
    for (const auto& r : moved) {
      // On a 302 the client turns the POST into a GET, so the form with the key is dropped; the
      // header must be gone as well.
      EXPECT_EQ(r.Method, "GET");
      EXPECT_EQ(r.Body, "");
      EXPECT_FALSE(r.HasHeader("Authorization"));
    }
  }
}

TEST_F(LoginE2ETest, StoredSkippedValidationCarriesOverOnlyWithoutAnEndpointOption) {
  serveAccounts(false);
  serveDefaultGroup();
  FakeServer secure(FakeServer::Scheme::HTTPS);
  secure.Route("GET", "/v2/info", [](const RecordedRequest&) {
    return jsonReply({{"region", ""}, {"console_endpoint", "https://console.example.test"}});
  });
  secure.Route("GET", "/v2/regions", [](const RecordedRequest&) { return jsonReply(json::array()); });
  cli_.SetEnv("ZIDO_ENDPOINT", secure.URL());
  write({{"APIEndpoint", secure.URL()}, {"SSLDisabled", true}});

  // No -a: the endpoint and its skipped validation both come from the stored document, so the
  // login gets through to a server whose certificate would fail.
  auto out = cli_.Run({"login", "--apikey", "good-key"});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_TRUE(out.out.starts_with("API endpoint: " + secure.URL() + "\n")) << out.out;
  EXPECT_THAT(out.out, HasSubstr("Targeted account Acme (1001)\n\nNo regions found.\n"));  // no groups on this cloud
  EXPECT_EQ(core()["SSLDisabled"], true);
  EXPECT_EQ(core()["Account"]["GUID"], "1001");

  // The same address, now given as an option: the stored permission does not apply to it, so the
  // login fails on the certificate and false is stored in place of true.
  out = cli_.Run({"login", "-a", secure.URL(), "--apikey", "good-key"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.err, HasSubstr("Invalid SSL Cert for"));
  EXPECT_EQ(core()["SSLDisabled"], false);
}

TEST_F(LoginE2ETest, AFailedAccountStepShowsTheSummaryFirstAndEndsTheSessionOutsideTheLegacyFlavour) {
  serveAccounts(true);
  // Authentication works and the account is unknown, so the failure falls into the step after the
  // tokens arrived. The summary already reads "Not logged in", so the tokens are dropped before it
  // is printed.
  auto out = cli_.Run({"login", "--apikey", "good-key", "-c", "nope"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.out, HasSubstr("Authenticating...\nOK\n\n"));
  EXPECT_TRUE(out.out.ends_with("Not logged in. Use '" + client() + " login' to log in.\n")) << out.out;  // the summary
  EXPECT_THAT(out.err, HasSubstr("FAILED\n"));
  EXPECT_THAT(out.err, HasSubstr("nope"));
  EXPECT_EQ(core()["IAMToken"], "");
  EXPECT_EQ(core()["IAMRefreshToken"], "");

  // Dedicated: the same.
  serveZIDO("us-south", "dedicated");
  serveV2Accounts();
  serveUAA(true);
  out = cli_.Run({"login", "-a", cf_.URL(), "--apikey", "good-key", "-c", "nope"});
  EXPECT_EQ(out.exitCode, 1);
  // The connection to the dedicated user was made before the account failed; the identity token is
  // cleared all the same.
  EXPECT_THAT(out.out, HasSubstr("Connected to dedicated user dedi@example.test\n"));
  EXPECT_EQ(core()["IAMToken"], "");

  // Legacy: the UAA tokens stay.
  serveZIDO("us-south");
  serveLoginServer();
  // No -a is needed, since the dedicated run stored the endpoint; the fake now describes it as a
  // public one. In this flow the failed account step leaves the UAA tokens in place.
  out = cli_.Run({"login", "--no-iam", "-c", "nope"}, "dedi\ndpass\n");
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.err, HasSubstr("nope"));
  EXPECT_EQ(cfDoc()["RefreshToken"], "uaa-refresh-password");
}

TEST_F(LoginE2ETest, ATracedLoginShowsNoSecret) {
  serveAccounts(false);
  serveDefaultGroup();
  serveCatalogRegions({"us-south"});
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  // Three traced logins, by typed password, by key and by passcode, so that the secrets of each
  // kind of grant pass through the trace.
  auto out = cli_.Run({"login", "-u", "me@example.test"}, "pw-secret-1\n");
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  auto key = cli_.Run({"login", "--apikey", "good-key"});
  ASSERT_EQ(key.exitCode, 0) << key.out << key.err;
  // This discovery document names no passcode page, and the passcode login has to succeed even so.
  platform_.Route("GET", "/identity/.well-known/openid-configuration", [this](const RecordedRequest&) {
    return jsonReply({{"token_endpoint", platform_.URL() + "/identity/token"}});
  });
  auto sso = cli_.Run({"login", "--sso"}, "n\n123456\n");
  ASSERT_EQ(sso.exitCode, 0) << sso.out << sso.err;
  const std::string all = out.out + out.err + key.out + key.err + sso.out + sso.err;
  // Makes the checks below mean something: with tracing off, none of the secrets would show
  // either.
  EXPECT_THAT(all, HasSubstr("REQUEST:"));
  const std::string accessBody = iamAccess("password", "");
  // The credentials, the access tokens and the refresh tokens of the three grants. The access
  // tokens are rebuilt from their claims, which works because the fakes build them in the same
  // way.
  for (const std::string& secret :
       {std::string("pw-secret-1"), std::string("good-key"), std::string("123456"), accessBody, iamAccess("apikey", ""),
        iamAccess("passcode", ""), std::string("refresh-pw"), std::string("refresh-key"), std::string("refresh-sso")}) {
    EXPECT_THAT(all, Not(HasSubstr(secret))) << secret;
  }
}

// The client on a pseudo-terminal as a shell's job: a session leader owns the terminal and waits for the
// client, which runs in a process group of its own in the foreground, so that a stop is taken (the stop of
// an orphaned process group is discarded).
class TerminalJob {
 public:
  // The client is killed first, which works on a stopped process too. The leader then returns from
  // its wait and exits, so reaping it does not hang. After Finish has reaped the leader both ids
  // are -1 and no signal goes to a process number that may have been given out again.
  ~TerminalJob() {
    if (client_ > 0) ::kill(client_, SIGKILL);
    if (leader_ > 0) ::waitpid(leader_, nullptr, 0);
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  // Must come before Start, which needs the name of the slave side. The slave can be opened just
  // after grantpt and unlockpt, and O_NOCTTY keeps the terminal from becoming the test process's
  // own.
  bool Open() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    const char* name = ::ptsname(master_);
    if (name == nullptr) return false;
    // ptsname returns a pointer to storage that a later call may overwrite, so the name is copied.
    slaveName_ = name;
    // The test keeps this descriptor open for as long as the job lives: Echo reads the settings
    // through it, and the master does not report a hang-up when the client closes its end.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    return slave_ >= 0 && ::fcntl(master_, F_SETFD, FD_CLOEXEC) == 0;
  }
  // Starts the client with these arguments and environment; false when it could not be started.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    // The words and the pointer arrays are built before the fork. In a process with other threads
    // the child should keep to plain system calls until it executes a program, which rules out
    // allocating there. The strings must live until execve, since the arrays point into them.
    std::vector<std::string> words = test_support::ClientCommand();
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Carries the client's process id from the leader back to the test, which is not the client's
    // parent and could not learn it otherwise.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    leader_ = ::fork();
    if (leader_ == 0) {
      ::setsid();
      // After setsid the leader has no controlling terminal. It opens the slave and claims it with
      // TIOCSCTTY, which needs a session leader. On failure it exits without writing, so the test
      // reads the end of the pipe.
      int tty = ::open(slaveName_.c_str(), O_RDWR);
      if (tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0) ::_exit(127);
      pid_t client = ::fork();
      // The group is set in the child and in the leader, so it exists whichever runs first. Moving
      // the own group to the foreground from the background raises SIGTTOU, which would stop the
      // child; it is ignored for that call and set back to its default, because an ignored signal
      // stays ignored across execve.
      if (client == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(tty, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        // The copies made by dup2 stay open across execve, so the client finds the terminal as
        // input, output and error output.
        for (int fd = 0; fd < 3; ++fd) ::dup2(tty, fd);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
      }
      ::setpgid(client, client);
      // Sent as soon as the client is forked and before its execve is known to have worked. A
      // program that cannot be executed therefore shows up later as exit code 127 in Finish, not
      // as a failed Start.
      [[maybe_unused]] ssize_t n = ::write(report[1], &client, sizeof client);
      int status = 0;
      // Waits for the end alone: without WUNTRACED a stopped client does not end the wait, so the
      // leader stays alive through stop and continue. It then passes the exit code on, or 128 plus
      // the signal number, such as 137 for SIGKILL.
      while (::waitpid(client, &status, 0) < 0 && errno == EINTR) {
      }
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    ::close(report[1]);
    // The test has closed its own writing end first, so a leader that died early gives a short
    // read and false instead of a wait without end.
    const bool started = leader_ > 0 && ::read(report[0], &client_, sizeof client_) == sizeof client_;
    ::close(report[0]);
    return started;
  }
  pid_t Client() const { return client_; }
  // The settings belong to the terminal and not to a descriptor, so a change the client makes
  // through its own input is visible here.
  bool Echo() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return (t.c_lflag & ECHO) != 0;
  }
  // Waits until `done` gives true (up to the hang limit).
  static bool WaitFor(const std::function<bool()>& done) {
    // The steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asks once more, so a condition that became true during the last sleep still counts. The
    // function may thus be called again after it gave true and must not depend on being called
    // once.
    return done();
  }
  // The client's state letter in /proc ('T' while stopped).
  char State() const {
    std::ifstream in("/proc/" + std::to_string(client_) + "/stat");
    std::string line;
    std::getline(in, line);
    // The line has the form "42 (name) T ...", and the name may itself hold blanks and
    // parentheses, so the last ")" marks its end. The state stands two characters behind it. A
    // line that is missing or too short, as after the client's end, gives '?'.
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
  }
  // Writes to the master side, which the client receives as keyboard input. A failed assertion in
  // here leaves this method alone, not the test that called it.
  void Type(const std::string& text) const {
    ASSERT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Everything the terminal showed, once the client ended; its exit code.
  std::pair<std::string, int> Finish() {
    std::string shown;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
    bool ended = false;
    // Reads and waits in turns: a client whose output nobody reads would block once the terminal's
    // buffer is full and would never end.
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
          shown.append(buffer, static_cast<size_t>(n));
          continue;
        }
      }
      // Reached in a turn that brought no output. Output left over when the leader was reaped is
      // therefore still collected, and the loop ends at the first quiet turn after that.
      if (ended) break;
      if (::waitpid(leader_, &status, WNOHANG) == leader_) {
        ended = true;
        leader_ = client_ = -1;
      } else if (std::chrono::steady_clock::now() > deadline) {
        break;
      }
    }
    // The leader's exit code is the client's. The code is -1 when the time ran out or the leader
    // itself was ended by a signal.
    return {shown, ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

 private:
  // In the descriptors and process ids -1 means that there is nothing to close, kill or reap, so
  // the destructor can run after a failure at any stage.
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
  pid_t leader_ = -1;
  pid_t client_ = -1;
};

// A stop at the password prompt gives the shell back a terminal that echoes; once continued, the rest of
// the password is hidden again.
TEST_F(LoginE2ETest, AStopAtThePasswordPromptEchoesInTheShellAndHidesThePasswordAgainOnContinue) {
  serveAccounts(false);
  serveDefaultGroup();
  serveCatalogRegions({"us-south"});
  TerminalJob job;
  TC_REQUIRE_FACILITY(job.Open(), "a pseudo-terminal");
  ASSERT_TRUE(job.Start({"login", "-u", "me@example.test"}, test_support::ChildEnvironment(cli_.Options())));
  // The vanished echo is the sign that the client has reached its password question; a stop sent
  // earlier would not test the prompt.
  ASSERT_TRUE(TerminalJob::WaitFor([&] { return !job.Echo(); })) << "the password prompt never hid the input";

  // SIGTSTP, the stop a terminal sends, can be handled by a program, so the client has the chance
  // to restore the echo before it stops. SIGSTOP would leave it none.
  ASSERT_EQ(::kill(job.Client(), SIGTSTP), 0);
  ASSERT_TRUE(TerminalJob::WaitFor([&] { return job.State() == 'T'; })) << "the client did not stop";
  // Checked once and without waiting: a stopped client can change nothing any more, so the echo
  // has to be back before the state turns to 'T'.
  EXPECT_TRUE(job.Echo()) << "the terminal does not echo while the client is stopped";

  ASSERT_EQ(::kill(job.Client(), SIGCONT), 0);
  // The client needs a moment to run again and hide the input. Typing before that would put the
  // password on the screen through the terminal's own echo.
  EXPECT_TRUE(TerminalJob::WaitFor([&] { return !job.Echo(); })) << "the input is not hidden again";
  job.Type("pw-secret-1\n");
  // The terminal turns each line end of the client into CR LF on output, which is why the expected
  // text has "\r\n" where the other tests have "\n".
  auto [shown, code] = job.Finish();
  EXPECT_EQ(code, 0) << shown;
  // Nothing shows between the question and the answer's line end.
  EXPECT_THAT(shown, HasSubstr("\x1B[0m \r\nAuthenticating...\r\n"));
  EXPECT_THAT(shown, Not(HasSubstr("pw-secret-1")));
  // The job still holds the slave side open, so the setting the client left behind can be read
  // after its end.
  EXPECT_TRUE(job.Echo());
  // The server received the whole password, so the stop and the change of terminal settings lost
  // none of the input.
  EXPECT_EQ(lastGrant("password")["password"], "pw-secret-1");
}

}  // namespace
}  // namespace session_login_test
