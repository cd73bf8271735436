// Tests of the policy client and repository against a fake policy service: requests, entity tags
// and the service's error bodies.
#include "api/iampap/iampapv1/iampapv1.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/iampap/errors.hpp"
#include "common/jsonrec/codec.hpp"
#include "errors/errors.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"
#include "terminal/color.hpp"

namespace iampapv1 {
namespace {

using test_support::FakeServer;
using test_support::Reply;

// The body holds no version, so a non-empty Version in a result must have come from the ETag
// header of the reply.
constexpr const char* kPolicy =
    R"({"id":"p1","type":"access","subjects":[{"attributes":[{"name":"iam_id","value":"u1"}]}],)"
    R"("roles":[{"role_id":"crn:v1:bluemix:public:iam::::role:Viewer","display_name":"Viewer"}],)"
    R"("resources":[{"attributes":[{"name":"accountId","value":"a1"}]}]})";

// Reduces results of different types to one error type, so that Get and List can share a loop. A
// success becomes a "no error" placeholder, which then fails the caller's As<> checks instead of
// passing unnoticed.
template <class T>
errs::Error errorOf(const errs::Result<T>& result) {
  return result ? errs::New("no error") : result.error();
}

// An empty tag leaves the header out altogether, which is how the tests produce a reply without an
// ETag.
Reply policyReply(const std::string& etag) {
  Reply reply{.Status = 200, .Headers = {}, .Body = kPolicy};
  if (!etag.empty()) reply.Headers.emplace_back("ETag", etag);
  return reply;
}

// Connects a real client and repository to the fake server through a temporary configuration.
// Members are destroyed in reverse order of declaration, so the fixture lets go of the repository
// and client before the server and configuration they were built with.
class PolicyRepositoryTest : public ::testing::Test {
 protected:
  PolicyRepositoryTest() {
    // IAM_PAP_ENDPOINT wins over the configured endpoint, so a value inherited from the shell
    // would send the requests away from server_.
    env_.Unset("IAM_PAP_ENDPOINT").Unset("IAM_ENDPOINT");
    config_->SetIAMEndpoint(server_.URL());
    config_->SetIAMToken("Bearer t1");
    client_ = NewIAMPAPV1Client(config_.get(), rest::NewClient());
    repo_ = NewV1PolicyRepository(client_);
  }

  // Version carries a marker text that the tests search for in the request body. The empty role
  // name and description are left out when the policy is encoded.
  static Policy sample() {
    Policy policy;
    policy.Type = "access";
    policy.Subjects.emplace_back().SetIAMID("u1");
    policy.Roles = {Role{"crn:v1:bluemix:public:iam::::role:Viewer", "", ""}};
    policy.Version = "not-sent";
    return policy;
  }

  test_support::ScopedEnv env_;
  test_support::TempConfig config_;
  FakeServer server_;
  std::shared_ptr<clients::APIClient> client_;
  std::shared_ptr<V1PolicyRepository> repo_;
};

TEST_F(PolicyRepositoryTest, ListSendsOneParameterPerFilterField) {
  server_.Route("GET", "/v1/policies", Reply{.Status = 200, .Headers = {}, .Body = R"({"policies":[)" +
                                                                                   std::string(kPolicy) + "]}"});
  SearchParams serviceType;
  serviceType.ServiceType = "service";
  // With every field set, the parameters are expected in alphabetical order of their keys, not in
  // the order of assignment, and the space in "a 1" is sent as "+".
  SearchParams all;
  all.AccountID = "a 1";
  all.IAMID = "IBMid-x";
  all.AccessGroupID = "AccessGroupId-1";
  all.Type = "access";
  all.ServiceType = "platform_service";
  struct Case {
    SearchParams params;
    std::string query;
  };
  // An empty field adds no parameter, so default parameters give an empty query and the second
  // case gives just service_type.
  const Case cases[] = {
      {SearchParams{}, ""},
      {serviceType, "service_type=service"},
      {all, "access_group_id=AccessGroupId-1&account_id=a+1&iam_id=IBMid-x&service_type=platform_service&type=access"},
  };
  for (const auto& c : cases) {
    auto listed = repo_->List(c.params);
    ASSERT_TRUE(listed) << listed.error().Text();
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].Resources[0].AccountID(), "a1");
    // A listing has no entity tag per policy, so Version stays empty. A caller that wants to
    // update a listed policy gets its tag from Get.
    EXPECT_EQ((*listed)[0].Version, "");
    // The request list keeps growing across the cases, so the last entry is the one this call
    // sent.
    const auto request = server_.Requests().back();
    EXPECT_EQ(request.Path, "/v1/policies");
    EXPECT_EQ(request.Query, c.query);
    EXPECT_EQ(request.Header("Authorization"), "Bearer t1");
  }
}

TEST_F(PolicyRepositoryTest, GetCreateAndUpdateCarryTheEntityTag) {
  // The double quotes belong to the tag. Version keeps them, so the value from Get can be handed
  // to Update unchanged.
  server_.Route("GET", "/v1/policies/p1", policyReply("\"1-abc\""));
  server_.Route("POST", "/v1/policies", policyReply("\"2-def\""));
  server_.Route("PUT", "/v1/policies/p1", policyReply(""));

  auto got = repo_->Get("p1");
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->Version, "\"1-abc\"");
  EXPECT_EQ(got->ID, "p1");
  EXPECT_EQ(got->Subjects[0].IAMID(), "u1");
  EXPECT_EQ(got->Roles[0].Name, "Viewer");

  // Create and Update are both compared with this one encoding, so showing that the marker is
  // absent here covers both request bodies.
  const std::string sentBody = jsonrec::Marshal(sample());
  EXPECT_EQ(sentBody.find("not-sent"), std::string::npos);

  auto created = repo_->Create(sample());
  ASSERT_TRUE(created) << created.error().Text();
  EXPECT_EQ(created->Version, "\"2-def\"");
  auto requests = server_.Requests();
  EXPECT_EQ(requests.back().Body, sentBody);
  EXPECT_EQ(requests.back().Header("Content-Type"), "application/json");

  // The version goes out exactly as given, even empty (the fake server drops empty fields, so the
  // request is looked at before it leaves); a reply without a tag leaves Version empty.
  std::vector<std::string> ifMatch;
  // The hook is set on the client that the repository shares, so it sees the updates below. It
  // holds ifMatch by reference, so no request may go through client_ once this test body has
  // ended.
  client_->Before = [&](rest::Request& request) -> errs::Result<> {
    const auto& values = request.header().Values("If-Match");
    // The brackets separate a header that is present but empty, "[]", from one that was not set,
    // "absent". More than one value would also be reported as "absent".
    ifMatch.push_back(values.size() == 1 ? "[" + values[0] + "]" : "absent");
    return {};
  };
  for (const std::string version : {"\"1-abc\"", ""}) {
    auto updated = repo_->Update("p1", sample(), version);
    ASSERT_TRUE(updated) << updated.error().Text();
    EXPECT_EQ(updated->Version, "");
    const auto request = server_.Requests().back();
    EXPECT_EQ(request.Method, "PUT");
    EXPECT_EQ(request.Header("If-Match"), version);
    EXPECT_EQ(request.Body, sentBody);
    EXPECT_EQ(request.Header("Authorization"), "Bearer t1");
  }
  // Two updates give exactly two entries, in order: the quoted tag, then the empty value.
  EXPECT_EQ(ifMatch, (std::vector<std::string>{"[\"1-abc\"]", "[]"}));
}

// Neither an empty 204 reply nor a 200 reply with a JSON body disturbs the result, so the content
// of a successful reply does not matter to Delete.
TEST_F(PolicyRepositoryTest, DeleteSucceedsOnAnyTwoHundredReply) {
  server_.Route("DELETE", "/v1/policies/gone", Reply{.Status = 204, .Headers = {}, .Body = ""});
  server_.Route("DELETE", "/v1/policies/echo", Reply{.Status = 200, .Headers = {}, .Body = "{\"ok\":true}"});
  EXPECT_TRUE(repo_->Delete("gone"));
  EXPECT_TRUE(repo_->Delete("echo"));
  // No route is registered for this id. The fake server's own 404 has to come back as a
  // ServerError with the status kept.
  auto failed = repo_->Delete("missing");
  ASSERT_FALSE(failed);
  const auto* server = failed.error().As<errors::ServerError>();
  ASSERT_NE(server, nullptr) << failed.error().Text();
  EXPECT_EQ(server->StatusCode, 404);
}

TEST_F(PolicyRepositoryTest, ErrorBodiesBecomeTheServicesErrorOrAServerError) {
  // The colour switch outlives this test, so it is set explicitly at the start and put back to
  // plain at the end.
  terminal::SetNoColor(true);
  struct Case {
    std::string body;
    bool listed;  // an APIErrorResponse with entries rather than a ServerError
  };
  // Just the body with at least one entry in "errors" becomes an APIErrorResponse. An empty list,
  // an empty body and a page of HTML all fall back to ServerError, whose Message is the raw body.
  const Case cases[] = {
      {R"({"trace":"t-1","errors":[{"code":"policy_not_found","message":"Policy not found"}],"status_code":404})",
       true},
      {R"({"trace":"t-1","errors":[]})", false},
      {"", false},
      {"<html>bad gateway</html>", false},
  };
  // The handler captures this string by reference, so the two routes are registered once and each
  // case only swaps the text they return.
  std::string body;
  auto reply = [&](const test_support::RecordedRequest&) { return Reply{.Status = 404, .Headers = {}, .Body = body}; };
  server_.Route("GET", "/v1/policies/p1", reply);
  server_.Route("GET", "/v1/policies", reply);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    body = c.body;
    // Both calls must treat the same body alike, so each case runs its checks on a single policy
    // and on a listing.
    for (const auto& result : {errorOf(repo_->Get("p1")), errorOf(repo_->List({}))}) {
      if (c.listed) {
        const auto* response = result.As<iampap::APIErrorResponse>();
        ASSERT_NE(response, nullptr) << result.Text();
        ASSERT_EQ(response->Errors.size(), 1u);
        EXPECT_EQ(response->Errors[0].Code, "policy_not_found");
        EXPECT_EQ(response->Trace, "t-1");
        EXPECT_EQ(response->StatusCode, 404);
        continue;
      }
      const auto* server = result.As<errors::ServerError>();
      ASSERT_NE(server, nullptr) << result.Text();
      EXPECT_EQ(server->StatusCode, 404);
      EXPECT_EQ(server->Message, c.body);
    }
  }
  // The heading is in the failure colour when colours are on.
  terminal::SetNoColor(false);
  iampap::APIError entry;
  entry.Code = "c";
  entry.Message = "m";
  iampap::APIErrorResponse response;
  response.Errors = {entry};
  EXPECT_TRUE(response.Error().starts_with(terminal::FailureColor("Following errors returned from server:\n")));
  // Without this check the comparison above would also hold if FailureColor returned its text
  // unchanged, and the colour would go untested.
  EXPECT_NE(terminal::FailureColor("x"), "x");
  // Plain text is restored before the comparison below, which expects no colour codes.
  terminal::SetNoColor(true);
  EXPECT_EQ(entry.Error(), "Code: c\nMessage: m");
}

// The same repository is used before and after the variable is set, so an endpoint stored when the
// client was built would send the second request to the first server.
TEST_F(PolicyRepositoryTest, TheEndpointIsReadAtEveryRequest) {
  server_.Route("GET", "/v1/policies/p1", policyReply(""));
  FakeServer override;
  override.Route("GET", "/v1/policies/p1", policyReply("\"o\""));
  ASSERT_TRUE(repo_->Get("p1"));
  env_.Set("IAM_PAP_ENDPOINT", override.URL());
  auto got = repo_->Get("p1");
  ASSERT_TRUE(got) << got.error().Text();
  // The tag "o" comes from the second server alone, so it shows which one answered. The counts
  // below confirm one request to each.
  EXPECT_EQ(got->Version, "\"o\"");
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(override.Requests().size(), 1u);
}

}  // namespace
}  // namespace iampapv1
