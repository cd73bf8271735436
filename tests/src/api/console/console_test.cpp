// Tests of the console client's 403 rule and its certificate and template repositories against a fake
// console and a fake identity service.
#include "api/console/console.hpp"

#include <gtest/gtest.h>

#include "errors/errors.hpp"
#include "src/api/cf/cf_fixture.hpp"
#include "support/ports.hpp"
#include "support/scoped_env.hpp"
#include "terminal/color.hpp"

namespace console {
namespace {

using namespace cf_test;

// Drives the console client and its certificate and template repositories against two fake
// servers, one as the console and one as the identity service. The fixture points both endpoint
// variables at them and stores an old token pair; issueTokens decides how a refresh is answered,
// and authorizations shows which token each console request carried. A 403 leads to one refresh
// and one resend, apart from the handling of a 401, so one call may reach the console three times.
// The other tests check paths, bodies and error texts.
class ConsoleTest : public CFFixture {
 protected:
  ConsoleTest()
      : consoleEnv_("CONSOLE_API_ENDPOINT", server_.URL()),
        iamEnv_("IAM_ENDPOINT", iam_.URL()),
        client_(NewConsoleAPIClient(config_.get(), rest_)) {
    // Keeps color codes out of the error texts that the tests compare.
    terminal::SetNoColor(true);
    config_->SetIAMToken("Bearer old");
    config_->SetIAMRefreshToken("refresh-1");
  }

  /// The identity service hands out "Bearer new-<n>" for each refresh, or refuses with an invalid token.
  void issueTokens(bool refuse = false) {
    // Only granted refreshes are counted. Token type and access token are joined by the client, so
    // the first refresh is sent as "Bearer new-1".
    iam_.Route("POST", "/identity/token", [this, refuse](const RecordedRequest&) {
      if (refuse) return json(R"({"errorCode":"VTNIM0407E","errorMessage":"Provided refresh token is invalid"})", 400);
      ++refreshes_;
      return json(R"({"access_token":"new-)" + std::to_string(refreshes_) +
                  R"(","refresh_token":"r","token_type":"Bearer","expires_in":3600})");
    });
  }

  std::vector<std::string> authorizations() const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) out.push_back(r.Header("Authorization"));
    return out;
  }

  // Members are initialized in this order: the identity server must exist before its URL goes into
  // the variable, and both variables must be set before the client is made.
  FakeServer iam_;
  test_support::ScopedEnv consoleEnv_;
  test_support::ScopedEnv iamEnv_;
  std::shared_ptr<ConsoleAPIClient> client_;
  // Is not reset between calls, so the number in a token counts the refreshes of the whole test.
  int refreshes_ = 0;
};

// The subject is an object and the issuer a plain string, two forms that the reader must bring to
// the same kind of text.
const char* const kSummary = R"({"cert":{"Version":"3","SerialNumber":"1","Subject":{"CN":"example.com"},
  "Issuer":"CN=ca","NotAfter":"2030"},"intermediate":[{"Version":"3"}]})";

TEST_F(ConsoleTest, Forbidden403IsRefreshedAndResentOnce) {
  issueTokens();
  int calls = 0;
  // Refuses the first request only, so a call without a resend would fail with the 403.
  server_.Route("GET", "/conapi/domains/certificate/summary/example.com", [&](const RecordedRequest&) {
    return ++calls == 1 ? json("{}", 403) : json(kSummary);
  });
  auto repo = NewV2DomainCertificateRepository(client_);
  auto summary = repo->Get("example.com", "us-south");
  ASSERT_TRUE(summary) << summary.error().Text();
  // The object {"CN":"example.com"} is turned into "CN=example.com", while the issuer's string is
  // kept as it is.
  EXPECT_EQ(summary->Cert.Subject.Value, "CN=example.com");
  EXPECT_EQ(summary->Cert.Issuer.Value, "CN=ca");
  EXPECT_EQ(summary->Intermediates.size(), 1u);
  EXPECT_EQ(authorizations(), (std::vector<std::string>{"Bearer old", "Bearer new-1"}));
  EXPECT_EQ(server_.Requests()[0].Query, "region=us-south");
}

TEST_F(ConsoleTest, SecondForbiddenIsReturnedAndUnauthorizedThenForbiddenSendsThrice) {
  issueTokens();
  // This route refuses every time. The refresh it causes is the first of the test, and the second
  // 403 goes back to the caller. One error writes its key as "Message", which must be read like
  // "message".
  server_.Route("DELETE", "/conapi/domains/certificates/o1/example.com",
                json(R"({"trace":"t","errors":[{"code":"c1","message":"m1"},{"code":"c2","Message":"m2"}]})", 403));
  auto repo = NewV2DomainCertificateRepository(client_);
  auto refused = repo->Delete("example.com", "o1", "us-south");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "Multiple errors: [{code: 'c1', message: 'm1'}\n{code: 'c2', message: 'm2'}]");
  EXPECT_EQ(server_.Requests().size(), 2u);

  int calls = 0;
  // The 401 and the 403 each cause a refresh of their own. With the one from the delete above
  // these are numbers 2 and 3, hence "Bearer new-3" on the last request.
  server_.Route("PUT", "/conapi/domains/certificates/o1/example.com", [&](const RecordedRequest&) {
    ++calls;
    return calls == 1 ? json("", 401) : calls == 2 ? json("{}", 403) : json("{}");
  });
  ASSERT_TRUE(repo->Add(NewDomainCertificateParams{}, "example.com", "o1", "us-south"));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(server_.Requests().back().Header("Authorization"), "Bearer new-3");
}

TEST_F(ConsoleTest, RefusedRefreshGivesTheReloginText) {
  issueTokens(true);
  server_.Route("POST", "/conapi/template/t1/create_application", json("{}", 403));
  auto repo = NewV2TemplateRepository(client_);
  auto created = repo->CreateAppFromTemplate("t1", CreateAppFromTemplateParams{});
  ASSERT_FALSE(created);
  // The refused refresh, not the 403 behind it, decides the kind of error, so that the user is
  // told to log in again.
  EXPECT_TRUE(created.error().Is<errors::NotAuthenticateError>()) << created.error().Text();
  const std::string text = created.error().Text();
  EXPECT_TRUE(text.starts_with("\n") && text.ends_with("\n")) << text;
  EXPECT_NE(text.find(" login'"), std::string::npos) << text;
  // Without a new token there is nothing to resend, so the console sees one request.
  EXPECT_EQ(server_.Requests().size(), 1u);

  // A failed transport is status 0: no refresh and no resend.
  test_support::ScopedEnv closed("CONSOLE_API_ENDPOINT",
                                 "http://127.0.0.1:" + std::to_string(test_support::ClosedPort()));
  auto unreachable = repo->CreateAppFromTemplate("t1", CreateAppFromTemplateParams{});
  ASSERT_FALSE(unreachable);
  EXPECT_FALSE(unreachable.error().Is<errors::NotAuthenticateError>());
}

TEST_F(ConsoleTest, CertificatePathsBodiesAndNotFound) {
  // Both names contain a slash, which must be escaped so that each stays one path segment: "o/1"
  // becomes "o%2F1". In the query a space is sent as "+" instead.
  server_.Route("PUT", "/conapi/domains/certificates/o%2F1/a%2Fb", json("{}"));
  server_.Route("DELETE", "/conapi/domains/certificates/o1/example.com", json(R"({"message":"x"})", 404));
  // The body is not JSON, yet the result is the same not-found text as for a JSON body: the status
  // alone is enough.
  server_.Route("GET", "/conapi/domains/certificate/summary/example.com", json("<html>gone</html>", 404));
  auto repo = NewV2DomainCertificateRepository(client_);

  NewDomainCertificateParams plain;
  plain.Certificate = "Y2VydA==";
  plain.PrivateKey = "a2V5";
  ASSERT_TRUE(repo->Add(plain, "a/b", "o/1", "eu de"));
  const auto put = server_.Requests().back();
  EXPECT_EQ(put.Query, "region=eu+de");
  // The password and the two lists are left out when empty, but both booleans are sent even when
  // false.
  EXPECT_EQ(put.Body, R"({"cert":"Y2VydA==","key":"a2V5","requireClientCert":false,"requestClientCert":false})");
  // The values are given by position, so a change in the order of the struct's fields changes what
  // this body means.
  const NewDomainCertificateParams full{"c", "k", "p", true, false, {"i"}, {"t"}};
  ASSERT_TRUE(repo->Add(full, "a/b", "o/1", "r"));
  EXPECT_EQ(server_.Requests().back().Body,
            R"({"cert":"c","key":"k","password":"p","requireClientCert":true,"requestClientCert":false,)"
            R"("intermediateCertificates":["i"],"clientCertificates":["t"]})");

  auto deleted = repo->Delete("example.com", "o1", "r");
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().Text(), "Certificate of domain 'example.com' was not found.");
  auto got = repo->Get("example.com", "r");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().Text(), "Certificate of domain 'example.com' was not found.");
}

TEST_F(ConsoleTest, UnusableDomainsAndTemplateIDsAreRefusedBeforeSending) {
  auto certificates = NewV2DomainCertificateRepository(client_);
  auto templates = NewV2TemplateRepository(client_);
  // As a path segment these would vanish or step to the parent, and the request would go to
  // another resource. All calls must refuse them, and the empty record checked after the loop
  // shows that nothing was sent.
  for (const char* domain : {"", ".", ".."}) {
    SCOPED_TRACE(domain);
    auto got = certificates->Get(domain, "r");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().Text(), std::string("Invalid domain '") + domain + "'.");
    EXPECT_FALSE(certificates->Delete(domain, "o1", "r"));
    EXPECT_FALSE(certificates->Add({}, domain, "o1", "r"));
    auto created = templates->CreateAppFromTemplate(domain, {});
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().Text(), std::string("Invalid template ID '") + domain + "'.");
  }
  EXPECT_TRUE(server_.Requests().empty());

  // "../x" stays inside the template's own segment.
  server_.Route("POST", "/conapi/template/..%2Fx/create_application",
                json(R"({"guid":"app-1","name":"web","production":true,"space_guid":"s","stack_guid":"st"})"));
  // Fields that are not set here are still sent as empty strings, unlike the optional certificate
  // fields.
  CreateAppFromTemplateParams params;
  params.Name = "web";
  params.Memory = 256;
  params.Metadata = {{"k", "v"}};
  auto created = templates->CreateAppFromTemplate("../x", params);
  ASSERT_TRUE(created) << created.error().Text();
  EXPECT_EQ(created->GUID, "app-1");
  // The answer calls this field "production", without the prefix that the member has.
  EXPECT_TRUE(created->IsProduction);
  EXPECT_EQ(server_.Requests().back().Body,
            R"({"applicationName":"web","description":"","host":"","domain_guid":"","space_guid":"","cfRegion":"",)"
            R"("url":"","memory":256,"metadata":{"k":"v"}})");
}

}  // namespace
}  // namespace console
