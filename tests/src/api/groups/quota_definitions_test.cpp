// Tests of the quota-definition repository against a fake resource manager.
#include "api/quota_definitions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/clients/service_clients.hpp"
#include "errors/errors.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace api {
namespace {

using test_support::FakeServer;
using test_support::Reply;

// Runs a quota-definition repository against a local fake server and checks the requests it sends,
// the fields it decodes and the errors it returns. The fixture points RESOURCE_MANAGER_ENDPOINT at
// the server, so the client reaches it by the ordinary endpoint lookup; a test adds routes first
// and then calls the repository. This shared reply carries a next_url that must not be followed,
// and names that differ only in case or are repeated.
constexpr const char* kQuotas = R"({"next_url":"/v1/quota_definitions?page=2","resources":[
  {"_id":"q1","_rev":"3-x","name":"Trial Quota","type":"free","number_of_service_instances":10,"number_of_apps":5,
   "instances_per_app":2,"instance_memory":"1G","total_app_memory":"2G","vsi_limit":1,
   "service_quotas":[{"_id":"s1","service_id":"svc","limit":3}],"created_at":"c","updated_at":"u"},
  {"_id":"q2","name":"trial quota"},{"_id":"q3","name":"Trial Quota"}]})";

class QuotaDefinitionsTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so server_ must stay declared before env_, which
  // needs its URL.
  QuotaDefinitionsTest() : env_("RESOURCE_MANAGER_ENDPOINT", server_.URL()) {
    config_->SetIAMToken("bearer tok");
    repo_ = NewQuotaDefinitionRepository(clients::NewResourceManagerClient(config_.get(), rest::NewClient()));
  }

  FakeServer server_;
  test_support::ScopedEnv env_;
  test_support::TempConfig config_;
  std::shared_ptr<QuotaDefinitionRepository> repo_;
};

TEST_F(QuotaDefinitionsTest, ListIsOneRequestWhateverTheReplyLinks) {
  server_.Route("GET", "/v1/quota_definitions", Reply{200, {}, kQuotas});
  auto quotas = repo_->List();
  ASSERT_TRUE(quotas) << quotas.error().Text();
  ASSERT_EQ(quotas->size(), 3u);
  // The first entry fills all the checked fields; the other two have only an ID and a name and
  // serve the name search.
  const auto& q = (*quotas)[0];
  EXPECT_EQ(q.ID, "q1");
  EXPECT_EQ(q.Revision, "3-x");
  EXPECT_EQ(q.ServiceInstanceCountLimit, 10);
  EXPECT_EQ(q.AppCountLimit, 5);
  EXPECT_EQ(q.AppInstanceCountLimit, 2);
  EXPECT_EQ(q.AppInstanceMemoryLimit, "1G");
  EXPECT_EQ(q.TotalAppMemoryLimit, "2G");
  EXPECT_EQ(q.VSICountLimit, 1);
  ASSERT_EQ(q.ServiceQuotas.size(), 1u);
  EXPECT_EQ(q.ServiceQuotas[0].ServiceID, "svc");
  EXPECT_EQ(q.ServiceQuotas[0].Limit, 3);
  // One recorded request shows that the next_url for page 2 was left alone.
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Query, "");
  EXPECT_EQ(requests[0].Header("Authorization"), "bearer tok");
}

TEST_F(QuotaDefinitionsTest, FindByNameMatchesExactly) {
  server_.Route("GET", "/v1/quota_definitions", Reply{200, {}, kQuotas});
  struct Case {
    std::string name;
    std::vector<std::string> ids;
  };
  // Case matters, duplicates are all returned in reply order, and a mere prefix such as "Trial"
  // matches nothing. No match is a successful empty list, not an error.
  for (const auto& c : std::vector<Case>{{"Trial Quota", {"q1", "q3"}}, {"trial quota", {"q2"}}, {"Trial", {}}}) {
    SCOPED_TRACE(c.name);
    auto found = repo_->FindByName(c.name);
    ASSERT_TRUE(found) << found.error().Text();
    std::vector<std::string> ids;
    for (const auto& q : *found) ids.push_back(q.ID);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(QuotaDefinitionsTest, FailuresAreTheDecodedServerError) {
  server_.Route("GET", "/v1/quota_definitions/q1", Reply{200, {}, R"({"_id":"q1","name":"Trial Quota"})"});
  server_.Route("GET", "/v1/quota_definitions/missing", Reply{404, {}, R"({"message":"Not found"})"});
  auto got = repo_->Get("q1");
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->Name, "Trial Quota");

  auto missing = repo_->Get("missing");
  ASSERT_FALSE(missing);
  // As gives a null pointer when the error holds another type, so it is checked before use.
  const auto* server = missing.error().As<errors::ServerError>();
  ASSERT_NE(server, nullptr) << missing.error().Text();
  EXPECT_EQ(server->StatusCode, 404);
  // A message found in a JSON body gets the status code put in front of it, whereas the plain body
  // "down" below becomes the message unchanged.
  EXPECT_EQ(server->Message, "404 Not found");

  // The name search depends on the list request, so a failure there must come back as an error and
  // not as an empty result.
  server_.Route("GET", "/v1/quota_definitions", Reply{500, {}, "down"});
  auto listed = repo_->FindByName("Trial Quota");
  ASSERT_FALSE(listed);
  ASSERT_NE(listed.error().As<errors::ServerError>(), nullptr);
  EXPECT_EQ(listed.error().As<errors::ServerError>()->Message, "down");
}

}  // namespace
}  // namespace api
