// Tests of the identity-service token client: the form of each grant, the endpoint, and error mapping.
#include "authentication/iam.hpp"

#include <gtest/gtest.h>

#include "net/url/url.hpp"
#include "src/common/rest/stub_transport.hpp"
#include "support/fake_server.hpp"

namespace authentication {
namespace {

using rest::testing::StubClient;

// Parsing the body makes the comparison independent of key order and escaping. If parsing fails,
// the failure is recorded without ending the test and an empty form is returned, which then
// differs from the expected one as well.
net::url::Values formOf(const net::http::Request& request) {
  auto values = net::url::ParseQuery(request.Body);
  EXPECT_TRUE(values);
  return values ? *values : net::url::Values{};
}

// One reply carries both token pairs, so a test can tell which pair a method picked out of it.
constexpr const char* kReply =
    R"({"access_token":"at","refresh_token":"rt","uaa_token":"ut","uaa_refresh_token":"urt","token_type":"bearer","expires_in":3600})";

test_support::Reply fixedReply(int status, std::string body) {
  test_support::Reply reply;
  reply.Status = status;
  reply.Body = std::move(body);
  return reply;
}

TEST(IAMAuthRepositoryTest, GrantRequests) {
  // The second account is empty on purpose: the form must still contain its key with an empty
  // value, not drop it.
  const core_config::AccountsInfo accounts{"acc", ""};
  struct Case {
    std::string name;
    // Taking the repository as a parameter lets the loop build a new one for each row.
    std::function<errs::Result<Token>(const IAMAuthRepository&)> call;
    net::url::Values wantForm;
    Token wantToken;
  };
  // Both expected tokens come from the same reply: this one from access_token and refresh_token,
  // the next from uaa_token and uaa_refresh_token. They share token_type.
  const Token iam{"at", "rt", "bearer"};
  const Token uaa{"ut", "urt", "bearer"};
  // Besides its credentials, a row fixes response_type, "cloud_iam" or "uaa", and thereby the pair
  // to be read. The derive row also sends the client id and an empty client secret. Forms are
  // compared whole, so an extra key fails too.
  const Case cases[] = {
      {"password", [](const IAMAuthRepository& r) { return r.AuthenticatePassword("u", "p w"); },
       {{"grant_type", {"password"}}, {"password", {"p w"}}, {"response_type", {"cloud_iam"}}, {"username", {"u"}}},
       iam},
      {"api key", [](const IAMAuthRepository& r) { return r.AuthenticateAPIKey("k"); },
       {{"grant_type", {"urn:talvane:params:oauth:grant-type:apikey"}}, {"apikey", {"k"}},
        {"response_type", {"cloud_iam"}}},
       iam},
      {"passcode", [](const IAMAuthRepository& r) { return r.AuthenticateSSO("otp"); },
       {{"grant_type", {"urn:talvane:params:oauth:grant-type:passcode"}}, {"passcode", {"otp"}},
        {"response_type", {"cloud_iam"}}},
       iam},
      {"refresh", [](const IAMAuthRepository& r) { return r.RefreshToken("old"); },
       {{"grant_type", {"refresh_token"}}, {"refresh_token", {"old"}}, {"response_type", {"cloud_iam"}}},
       iam},
      {"link accounts",
       [&](const IAMAuthRepository& r) { return r.RefreshTokenToLinkAccounts("old", accounts); },
       {{"grant_type", {"refresh_token"}}, {"refresh_token", {"old"}}, {"bss_account", {"acc"}},
        {"orvid_account", {""}}, {"response_type", {"cloud_iam"}}},
       iam},
      {"derive UAA", [](const IAMAuthRepository& r) { return r.GetUAAToken("iam-at"); },
       {{"grant_type", {"urn:talvane:params:oauth:grant-type:derive"}}, {"access_token", {"iam-at"}},
        {"response_type", {"uaa"}}, {"uaa_client_id", {"cf"}}, {"uaa_client_secret", {""}}},
       uaa},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stub per row, so Last() cannot return a request left over from an earlier one.
    StubClient stub;
    stub.Reply(200, kReply);
    auto repo = NewIAMAuthRepository({"https://iam.test/identity/token"}, stub.client);
    auto token = c.call(*repo);
    // A failed ASSERT leaves the whole test, skipping the remaining rows; the trace above names
    // the row that stopped it.
    ASSERT_TRUE(token) << token.error().Text();
    EXPECT_EQ(*token, c.wantToken);
    const auto& sent = stub.Last();
    EXPECT_EQ(sent.Method, "POST");
    // The configured endpoint is used exactly as given, with no path added to it.
    EXPECT_EQ(sent.URL, "https://iam.test/identity/token");
    EXPECT_EQ(sent.Header.Get("Authorization"), "Basic dnQ6dnQ=");
    EXPECT_EQ(sent.Header.Get("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.Header.Get("Accept"), "application/json");
    EXPECT_EQ(formOf(sent), c.wantForm);
  }
}

TEST(IAMAuthRepositoryTest, LinkAccountsAndGetUAAToken) {
  StubClient stub;
  stub.Reply(200, kReply);
  auto repo = NewIAMAuthRepository({"https://iam.test/identity/token"}, stub.client);
  // One refresh returns both tokens: response_type lists "cloud_iam,uaa", and the two pairs are
  // read from a single reply. Both account ids and the client id go into the same form.
  auto tokens = repo->RefreshTokenToLinkAccountsAndGetUAAToken("old", {"acc", "orv"});
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->IAMToken, (Token{"at", "rt", "bearer"}));
  EXPECT_EQ(tokens->UAAToken, (Token{"ut", "urt", "bearer"}));
  net::url::Values want{{"grant_type", {"refresh_token"}}, {"refresh_token", {"old"}},
                        {"bss_account", {"acc"}},          {"orvid_account", {"orv"}},
                        {"response_type", {"cloud_iam,uaa"}}, {"uaa_client_id", {"cf"}},
                        {"uaa_client_secret", {""}}};
  EXPECT_EQ(formOf(stub.Last()), want);
}

TEST(IAMAuthRepositoryTest, ErrorMapping) {
  // Names the error type a row expects, and so which branch of the switch checks it.
  enum class Kind { InvalidToken, Server, ErrorResponse, EmptyBody };
  struct Case {
    int status;
    std::string body;
    Kind kind;
    std::string description;  // or the ErrorCode for Server
  };
  // The rows show how the body selects the error. errorDetails is preferred as the description,
  // and errorMessage is used when it is empty. The key "errorcode" is accepted in lower case,
  // while its value is kept as sent. Without a code, or with a body that is not JSON, the plain
  // ErrorResponse remains.
  const Case cases[] = {
      {401, R"({"errorCode":"VTNIM0407E","errorMessage":"m","errorDetails":"d"})", Kind::InvalidToken, "d"},
      {401, R"({"errorCode":"VTNIM0407E","errorMessage":"m","errorDetails":""})", Kind::InvalidToken, "m"},
      {400, R"({"errorCode":"VTNIM0608E","errorMessage":"m"})", Kind::Server, "VTNIM0608E"},
      {400, R"({"errorcode":"vtnim0407e","errorMessage":"m"})", Kind::Server, "vtnim0407e"},
      {503, "<html>down</html>", Kind::ErrorResponse, ""},
      {400, R"({"errorMessage":"no code"})", Kind::ErrorResponse, ""},
      {200, "", Kind::EmptyBody, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    StubClient stub;
    stub.Reply(c.status, c.body);
    auto token = NewIAMAuthRepository({"http://iam.test/identity/token"}, stub.client)->AuthenticateAPIKey("k");
    ASSERT_FALSE(token);
    // Refers into token, which therefore has to outlive the checks below.
    const errs::Error& err = token.error();
    switch (c.kind) {
      case Kind::InvalidToken:
        ASSERT_TRUE(err.Is<InvalidTokenError>()) << err.Text();
        EXPECT_EQ(err.As<InvalidTokenError>()->Description, c.description);
        EXPECT_EQ(err.Text(), "Invalid token: " + c.description);
        break;
      case Kind::Server: {
        const auto* server = err.As<ServerError>();
        ASSERT_NE(server, nullptr) << err.Text();
        EXPECT_EQ(server->StatusCode, c.status);
        EXPECT_EQ(server->ErrorCode, c.description);
        EXPECT_EQ(server->Description, "m");
        break;
      }
      case Kind::ErrorResponse: {
        const auto* response = err.As<rest::ErrorResponse>();
        ASSERT_NE(response, nullptr) << err.Text();
        EXPECT_EQ(response->StatusCode, c.status);
        // The whole body is kept as the message when no code could be read from it, so nothing the
        // server said is lost.
        EXPECT_EQ(response->Message, c.body);
        break;
      }
      case Kind::EmptyBody:
        // An empty body is an error even with status 200, because there is no token to read. It is
        // compared with a fixed error value, not by type.
        EXPECT_TRUE(err == rest::ErrEmptyResponseBody());
        break;
    }
  }
}

TEST(IAMAuthRepositoryTest, MissingKeysGiveEmptyFields) {
  StubClient stub;
  stub.Reply(200, R"({"access_token":"at"})");
  auto token = NewIAMAuthRepository({"http://iam.test/identity/token"}, stub.client)->RefreshToken("r");
  ASSERT_TRUE(token);
  // Keys absent from the reply leave their fields empty and do not make the call fail. With no
  // type, Text() gives the bare token, without a leading space.
  EXPECT_EQ(*token, (Token{"at", "", ""}));
  EXPECT_EQ(token->Text(), "at");
}

// Uses a real HTTP client and server in place of the stub, so the encoded bytes themselves can be
// checked and not just the parsed form.
TEST(IAMAuthRepositoryTest, PasswordSignInOverTheWire) {
  test_support::FakeServer server;
  server.Route("POST", "/identity/token", fixedReply(200, kReply));
  auto repo = NewIAMAuthRepository({server.URL() + "/identity/token"}, rest::NewClient());
  auto token = repo->AuthenticatePassword("me@x", "s3cr=t&");
  ASSERT_TRUE(token) << token.error().Text();
  EXPECT_EQ(token->Text(), "bearer at");
  auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Header("Authorization"), "Basic dnQ6dnQ=");
  // Keys are sent in alphabetical order. In the password "s3cr=t&" the "=" becomes %3D and the "&"
  // becomes %26; left raw, the "&" would end the password field early.
  EXPECT_EQ(received[0].Body, "grant_type=password&password=s3cr%3Dt%26&response_type=cloud_iam&username=me%40x");
}

}  // namespace
}  // namespace authentication
