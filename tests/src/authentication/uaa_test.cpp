// Tests of the UAA token client: the form of each grant, Basic credentials, disconnect and error mapping.
#include "authentication/uaa.hpp"

#include <gtest/gtest.h>

#include "net/url/url.hpp"
#include "src/common/rest/stub_transport.hpp"

namespace authentication {
namespace {

using rest::testing::StubClient;

TEST(UAARepositoryTest, GrantRequests) {
  struct Case {
    std::string name;
    std::function<errs::Result<Token>(const UAARepository&)> call;
    net::url::Values wantForm;
  };
  // Several sign-ins share grant_type "password" and differ in their other keys: a passcode goes
  // under its own key with no username, and an API key travels as the password of the user
  // "apikey". The connect variants add connect_to_iam_token. In every row scope is sent, though
  // empty, so leaving it out would fail the comparison.
  const Case cases[] = {
      {"password", [](const UAARepository& r) { return r.AuthenticatePassword("u", "p"); },
       {{"grant_type", {"password"}}, {"password", {"p"}}, {"scope", {""}}, {"username", {"u"}}}},
      {"password and connect",
       [](const UAARepository& r) { return r.AuthenticatePasswordAndConnectIAM("u", "p", "iam"); },
       {{"connect_to_iam_token", {"iam"}},
        {"grant_type", {"password"}},
        {"password", {"p"}},
        {"scope", {""}},
        {"username", {"u"}}}},
      {"passcode", [](const UAARepository& r) { return r.AuthenticateSSO("otp"); },
       {{"grant_type", {"password"}}, {"passcode", {"otp"}}, {"scope", {""}}}},
      {"passcode and connect", [](const UAARepository& r) { return r.AuthenticateSSOAndConnectIAM("otp", "iam"); },
       {{"connect_to_iam_token", {"iam"}}, {"grant_type", {"password"}}, {"passcode", {"otp"}}, {"scope", {""}}}},
      {"api key", [](const UAARepository& r) { return r.AuthenticateAPIKey("key"); },
       {{"grant_type", {"password"}}, {"password", {"key"}}, {"scope", {""}}, {"username", {"apikey"}}}},
      {"IAM token", [](const UAARepository& r) { return r.AuthenticateWithIAMToken("iam"); },
       {{"grant_type", {"iam_token"}}, {"iam_token", {"iam"}}, {"scope", {""}}}},
      {"refresh", [](const UAARepository& r) { return r.RefreshToken("old"); },
       {{"grant_type", {"refresh_token"}}, {"refresh_token", {"old"}}, {"scope", {""}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StubClient stub;
    // The same reply serves every row, since the grant changes what is sent and not how the answer
    // is read. The extra "jti" key must be ignored.
    stub.Reply(200, R"({"access_token":"at","token_type":"bearer","refresh_token":"rt","jti":"x"})");
    auto token = c.call(*NewUAARepository({"https://uaa.test"}, stub.client));
    ASSERT_TRUE(token) << token.error().Text();
    EXPECT_EQ(*token, (Token{"at", "rt", "bearer"}));
    const auto& sent = stub.Last();
    EXPECT_EQ(sent.Method, "POST");
    // The configured endpoint is just the base; the client adds the path itself. The IAM client,
    // by contrast, is given its full token URL.
    EXPECT_EQ(sent.URL, "https://uaa.test/oauth/token");
    EXPECT_EQ(sent.Header.Get("Authorization"), "Basic Y2Y6");
    EXPECT_EQ(sent.Header.Get("Content-Type"), "application/x-www-form-urlencoded");
    auto form = net::url::ParseQuery(sent.Body);
    ASSERT_TRUE(form);
    EXPECT_EQ(*form, c.wantForm);
  }
}

TEST(UAARepositoryTest, ReplyWithoutRefreshToken) {
  StubClient stub;
  stub.Reply(200, R"({"access_token":"at","token_type":"bearer"})");
  // A reply without refresh_token is a valid sign-in: the field stays empty, and a caller must not
  // assume that it can refresh.
  auto token = NewUAARepository({"https://uaa.test"}, stub.client)->AuthenticateWithIAMToken("iam");
  ASSERT_TRUE(token);
  EXPECT_EQ(*token, (Token{"at", "", "bearer"}));
}

TEST(UAARepositoryTest, DisconnectIAM) {
  StubClient stub;
  // An empty body counts as success for this call, which has no token to read.
  stub.Reply(204, "");
  auto repo = NewUAARepository({"https://uaa.test"}, stub.client);
  // The argument already includes its "bearer " prefix and is sent unchanged.
  EXPECT_TRUE(repo->DisconnectIAM("bearer uaa-at"));
  const auto& sent = stub.Last();
  EXPECT_EQ(sent.URL, "https://uaa.test/oauth/token/disconnect");
  // Values returns the full set of headers with this name, so the check also proves that the Basic
  // credentials of the token requests are not sent beside the user's token.
  EXPECT_EQ(sent.Header.Values("Authorization"), std::vector<std::string>{"bearer uaa-at"});
  EXPECT_EQ(sent.Header.Get("Content-Type"), "application/json");
  EXPECT_FALSE(sent.HasBody());

  // The stub and repository are used again with a new reply; a failed disconnect yields the same
  // typed errors as a failed token request.
  stub.Reply(401, R"({"error":"invalid_token","error_description":"expired"})");
  auto failed = repo->DisconnectIAM("bearer uaa-at");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().Is<InvalidTokenError>());
}

TEST(UAARepositoryTest, ErrorMapping) {
  StubClient stub;
  auto repo = NewUAARepository({"https://uaa.test"}, stub.client);
  // Uses EXPECT because a fatal ASSERT returns nothing and cannot be used in a lambda that returns
  // a value. If the call unexpectedly succeeds, a plain error is returned, so the type checks
  // after it fail cleanly.
  auto call = [&](int status, std::string body) {
    stub.Reply(status, std::move(body));
    auto token = repo->RefreshToken("r");
    EXPECT_FALSE(token);
    return token ? errs::New("no error") : token.error();
  };

  // The "error" value selects the type: invalid_token and invalid_grant have their own, and
  // another code such as "unauthorized" becomes a ServerError that keeps status, code and
  // description.
  auto invalidToken = call(401, R"({"error":"invalid_token","error_description":"d"})");
  ASSERT_TRUE(invalidToken.Is<InvalidTokenError>()) << invalidToken.Text();
  EXPECT_EQ(invalidToken.As<InvalidTokenError>()->Description, "d");

  auto invalidGrant = call(400, R"({"error":"invalid_grant","error_description":"bad creds"})");
  ASSERT_TRUE(invalidGrant.Is<InvalidGrantTypeError>()) << invalidGrant.Text();
  EXPECT_EQ(invalidGrant.Text(), "Invalid grant type: bad creds");

  auto server = call(400, R"({"error":"unauthorized","error_description":"no connected user found"})");
  // The pointer refers into server, so that error has to stay alive while se is used.
  const auto* se = server.As<ServerError>();
  ASSERT_NE(se, nullptr) << server.Text();
  EXPECT_EQ(se->StatusCode, 400);
  EXPECT_EQ(se->ErrorCode, "unauthorized");
  EXPECT_EQ(se->Description, "no connected user found");

  auto html = call(502, "<html>bad gateway</html>");
  const auto* er = html.As<rest::ErrorResponse>();
  ASSERT_NE(er, nullptr) << html.Text();
  EXPECT_EQ(er->Message, "<html>bad gateway</html>");

  // An empty code is treated like a missing one: the reply stays a plain ErrorResponse, even
  // though a description is present.
  auto noCode = call(400, R"({"error":"","error_description":"d"})");
  EXPECT_TRUE(noCode.Is<rest::ErrorResponse>());

  // Kept for last because the failure stays set on the stub: the Reply made inside call does not
  // clear it.
  stub.stub->failure = errs::New("connection refused");
  auto transport = call(0, "");
  // A transport failure is wrapped with the method and the quoted URL, then the original text, and
  // is not turned into a token error.
  EXPECT_EQ(transport.Text(), R"(Post "https://uaa.test/oauth/token": connection refused)");
}

}  // namespace
}  // namespace authentication
