// Tests of the service role repository against a fake policy service.
#include "api/service_roles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/iampap/errors.hpp"
#include "api/iampap/iampapv1/iampapv1.hpp"
#include "crn/crn.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace api {
namespace {

using test_support::FakeServer;
using test_support::Reply;

// Builds one role record whose CRN ends in the display name, so role("Viewer") has an id ending in
// "role:Viewer" and the description "the Viewer role".
std::string role(const std::string& name) {
  return R"({"id":"crn:v1:bluemix:public:iam::::role:)" + name + R"(","displayName":")" + name +
         R"(","description":"the )" + name + R"( role"})";
}

// Keeps order and duplicates, so comparing the result with a list checks both along with the
// names.
std::vector<std::string> names(const std::vector<models::Role>& roles) {
  std::vector<std::string> out;
  for (const auto& r : roles) out.push_back(r.Name);
  return out;
}

// Like the policy fixture, clears the endpoint variables before pointing the configuration at the
// fake server. The repository is built on the same policy client type, so it sends the configured
// token too.
class ServiceRolesTest : public ::testing::Test {
 protected:
  ServiceRolesTest() {
    env_.Unset("IAM_PAP_ENDPOINT").Unset("IAM_ENDPOINT");
    config_->SetIAMEndpoint(server_.URL());
    config_->SetIAMToken("Bearer t1");
    repo_ = NewServiceRoleRepository(iampapv1::NewIAMPAPV1Client(config_.get(), rest::NewClient()));
  }

  // Replies with one fixed body. Tests that need a different body for each case register a handler
  // of their own.
  void serve(std::string body, int status = 200) {
    server_.Route("GET", "/acms/v1/roles", Reply{.Status = status, .Headers = {}, .Body = std::move(body)});
  }

  test_support::ScopedEnv env_;
  test_support::TempConfig config_;
  FakeServer server_;
  std::shared_ptr<ServiceRoleRepository> repo_;
};

TEST_F(ServiceRolesTest, ServiceRolesComeBeforeThePlatformRoles) {
  // "Reader" is in both lists on purpose. The result has five entries with "Reader" twice, so the
  // lists are joined without sorting or removing duplicates.
  serve(R"({"supportedRoles":[)" + role("Writer") + "," + role("Reader") +
        R"(],"platformExtensions":{"supportedRoles":[)" + role("Viewer") + "," + role("Editor") + "," +
        role("Reader") + "]}}");
  auto roles = repo_->ListServiceRoles("cloud object/storage&x=1");
  ASSERT_TRUE(roles) << roles.error().Text();
  EXPECT_EQ(names(*roles), (std::vector<std::string>{"Writer", "Reader", "Viewer", "Editor", "Reader"}));
  // The id arrives as text and is stored as a parsed CRN, so its last segment and its service name
  // can be read separately.
  EXPECT_EQ((*roles)[0].ID.Resource, "Writer");
  EXPECT_EQ((*roles)[0].ID.ServiceName, "iam");
  EXPECT_EQ((*roles)[2].Description, "the Viewer role");

  const auto request = server_.Requests().back();
  // Escaping keeps the whole name in one parameter. A bare "&x=1" would reach the service as a
  // second parameter.
  EXPECT_EQ(request.Query, "serviceName=cloud+object%2Fstorage%26x%3D1");
  EXPECT_EQ(request.Header("Authorization"), "Bearer t1");
}

TEST_F(ServiceRolesTest, MissingPartsGiveFewerRolesWithoutError) {
  struct Case {
    std::string body;
    std::vector<std::string> service;
    std::vector<std::string> system;
  };
  // One endpoint serves both methods, but each reads its own keys: "supportedRoles" and
  // "platformExtensions" for a service, "systemDefinedRoles" for the system. In the third case the
  // first method therefore finds nothing and the second finds two roles.
  const Case cases[] = {
      {R"({"supportedRoles":[)" + role("Writer") + "]}", {"Writer"}, {}},
      {R"({"platformExtensions":{"supportedRoles":[)" + role("Viewer") + "]}}", {"Viewer"}, {}},
      {R"({"systemDefinedRoles":[)" + role("Administrator") + "," + role("Operator") + "]}", {},
       {"Administrator", "Operator"}},
      {"{}", {}, {}},
  };
  std::string body;
  server_.Route("GET", "/acms/v1/roles",
                [&](const test_support::RecordedRequest&) { return Reply{.Status = 200, .Headers = {}, .Body = body}; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    body = c.body;
    // The server remembers requests from earlier cases, so the two sent by this case are found by
    // their offset from this count.
    const size_t before = server_.Requests().size();
    auto service = repo_->ListServiceRoles("svc");
    ASSERT_TRUE(service) << service.error().Text();
    EXPECT_EQ(names(*service), c.service);
    auto system = repo_->ListSystemDefinedRoles();
    ASSERT_TRUE(system) << system.error().Text();
    EXPECT_EQ(names(*system), c.system);
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests[before].Query, "serviceName=svc");
    // The system listing sends no serviceName, which is what sets its request apart from the
    // service listing.
    EXPECT_EQ(requests[before + 1].Query, "");
  }
}

TEST_F(ServiceRolesTest, BadRoleIDsAndErrorRepliesFail) {
  // The first role is valid, yet the call fails as a whole: one id that cannot be parsed discards
  // the listing instead of being skipped.
  serve(R"({"supportedRoles":[)" + role("Writer") + R"(,{"id":"not-a-crn","displayName":"Bad"}]})");
  auto malformed = repo_->ListServiceRoles("svc");
  ASSERT_FALSE(malformed);
  EXPECT_EQ(malformed.error(), crn::ErrMalformedCRN());

  FakeServer failing;
  failing.Route("GET", "/acms/v1/roles",
                Reply{.Status = 403, .Headers = {}, .Body = R"({"errors":[{"code":"forbidden","message":"no"}]})"});
  // The repository already exists, so this works because the endpoint is read from the
  // configuration when a request is made.
  config_->SetIAMEndpoint(failing.URL());
  // error() is taken directly, which relies on both calls failing. The 403 body has an entry in
  // "errors", so it decodes into the service's own error type.
  for (const auto& err : {repo_->ListServiceRoles("svc").error(), repo_->ListSystemDefinedRoles().error()}) {
    const auto* response = err.As<iampap::APIErrorResponse>();
    ASSERT_NE(response, nullptr) << err.Text();
    EXPECT_EQ(response->Errors[0].Code, "forbidden");
  }
}

}  // namespace
}  // namespace api
