// Tests of the resource-group repository against a fake resource manager: queries, paging, name
// matches, bodies of changes and decoded errors.
#include "api/resource_groups.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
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
using test_support::RecordedRequest;
using test_support::Reply;

// Drives a resource-group repository against a local fake server and checks both sides of the
// exchange: the query, path and body that were sent, and the groups or errors that came back. The
// fixture sets RESOURCE_MANAGER_ENDPOINT to the server's URL and a token in a temporary
// configuration, then builds the repository on them. Tests register routes before calling the
// repository; handlers that capture local variables let a test record queries or switch a reply to
// a failure midway. Two tests start further servers and redirect the same repository by setting
// the variable again.
class ResourceGroupsTest : public ::testing::Test {
 protected:
  // env_ takes the URL of server_, so server_ must remain the earlier member; initialisation
  // follows declaration order and not the order written here.
  ResourceGroupsTest() : env_("RESOURCE_MANAGER_ENDPOINT", server_.URL()) {
    config_->SetIAMToken("bearer tok");
    repo_ = NewResourceGroupRepository(clients::NewResourceManagerClient(config_.get(), rest::NewClient()));
  }

  // Reduces groups to their IDs, so that one comparison covers content, order and count.
  std::vector<std::string> ids(const std::vector<models::ResourceGroup>& groups) const {
    std::vector<std::string> out;
    for (const auto& g : groups) out.push_back(g.ID);
    return out;
  }

  FakeServer server_;
  test_support::ScopedEnv env_;
  test_support::TempConfig config_;
  std::shared_ptr<ResourceGroupRepository> repo_;
};

TEST_F(ResourceGroupsTest, ListSendsOnlyTheSetFieldsOfTheQuery) {
  std::vector<std::string> queries;
  // The handler records the raw query and gives the same reply each time, so the cases differ only
  // in what was sent.
  server_.Route("GET", "/v1/resource_groups", [&](const RecordedRequest& r) {
    queries.push_back(r.Query);
    EXPECT_EQ(r.Header("Authorization"), "bearer tok");
    return Reply{200, {}, R"({"resources":[{"id":"g1","name":"Default","default":true,"account_id":"a1"}]})"};
  });
  struct Case {
    std::string name;
    std::optional<ResourceGroupQuery> query;
    std::string sent;
  };
  // Empty strings and a false default are left out, so an empty query sends the same as no query
  // at all. The values are form-encoded: "r 1" travels as "r+1".
  const std::vector<Case> cases = {
      {"no query", std::nullopt, ""},
      {"empty query", ResourceGroupQuery{}, ""},
      {"account and default", ResourceGroupQuery{"a1", true, "", ""}, "account_id=a1&default=true"},
      {"default false is never sent", ResourceGroupQuery{"", false, "r 1", "CF_ORG"},
       "resource_id=r+1&resource_origin=CF_ORG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler keeps appending to this list, so queries from the previous case must go before
    // the next call.
    queries.clear();
    auto groups = repo_->List(c.query);
    ASSERT_TRUE(groups) << groups.error().Text();
    ASSERT_EQ(groups->size(), 1u);
    EXPECT_EQ((*groups)[0].AccountID, "a1");
    EXPECT_TRUE((*groups)[0].Default);
    // Comparing with a list of one also proves that a reply without next_url leads to no second
    // request.
    EXPECT_EQ(queries, std::vector<std::string>{c.sent});
  }
}

TEST_F(ResourceGroupsTest, MakeRequestAddsFurtherValues) {
  rest::Request request = rest::GetRequest("/v1/resource_groups");
  request.Query("account_id", "first");
  // MakeRequest appends to the request it is given and returns something that can be chained. The
  // existing account_id is not replaced, so both values appear, in the order they were added.
  ResourceGroupQuery{"second", true, "", ""}.MakeRequest(request).Query("z", "1");
  // The request is only built and not sent, which is why the URL is still a bare path without a
  // host.
  auto built = request.Build();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->URL, "/v1/resource_groups?account_id=first&account_id=second&default=true&z=1");
}

TEST_F(ResourceGroupsTest, ListReadsEveryPageAndAFailedPageGivesNoGroups) {
  bool thirdFails = false;
  server_.Route("GET", "/v1/resource_groups", [&](const RecordedRequest& r) {
    // Replies are chosen by the exact query. The next link has to be used as it stands: if
    // account_id were carried over to page 2, the request would match neither branch, get the last
    // reply, and the result would be 1, 2, 4.
    if (r.Query == "account_id=a1") {
      return Reply{200, {}, R"({"next_url":"/v1/resource_groups?page=2","resources":[{"id":"1"},{"id":"2"}]})"};
    }
    if (r.Query == "page=2") {
      return Reply{200, {}, R"({"next_url":"/v1/resource_groups?page=3","resources":[{"id":"3"}]})"};
    }
    if (thirdFails) return Reply{500, {}, R"({"message":"boom"})"};
    return Reply{200, {}, R"({"next_url":"","resources":[{"id":"4"}]})"};
  });
  auto all = repo_->List(ResourceGroupQuery{"a1", false, "", ""});
  ASSERT_TRUE(all) << all.error().Text();
  EXPECT_EQ(ids(*all), (std::vector<std::string>{"1", "2", "3", "4"}));

  // The handler captured this flag by reference, so the route now fails on the third page without
  // being registered again. Groups 1 to 3 have been read by then, and the call must still return
  // the error and not a partial list.
  thirdFails = true;
  auto failed = repo_->List(ResourceGroupQuery{"a1", false, "", ""});
  ASSERT_FALSE(failed);
  const auto* server = failed.error().As<errors::ServerError>();
  ASSERT_NE(server, nullptr) << failed.error().Text();
  EXPECT_EQ(server->StatusCode, 500);
  EXPECT_EQ(server->Message, "500 boom");
}

TEST_F(ResourceGroupsTest, FindByNameKeepsExactMatchesInOrder) {
  // "default" and "Default" differ in case and "dev " has a trailing space, so a search that
  // folded case or trimmed names would return too many IDs.
  server_.Route("GET", "/v1/resource_groups", Reply{200, {}, R"({"resources":[
      {"id":"1","name":"default"},{"id":"2","name":"Default"},{"id":"3","name":"dev"},{"id":"4","name":"dev "},
      {"id":"5","name":"dev"}]})"});
  struct Case {
    std::string name;
    std::vector<std::string> ids;
  };
  for (const auto& c : std::vector<Case>{{"Default", {"2"}}, {"dev", {"3", "5"}}, {"nope", {}}}) {
    SCOPED_TRACE(c.name);
    auto found = repo_->FindByName(ResourceGroupQuery{"a1", false, "", ""}, c.name);
    ASSERT_TRUE(found) << found.error().Text();
    EXPECT_EQ(ids(*found), c.ids);
  }
  // The name is absent from the query: the server is asked for the account's groups and the match
  // is made on the reply.
  EXPECT_EQ(server_.Requests().back().Query, "account_id=a1");

  FakeServer down;
  // The repository was built while the variable held the first server's URL. That it now reaches
  // this server shows that the endpoint is looked up for each call.
  test_support::ScopedEnv env("RESOURCE_MANAGER_ENDPOINT", down.URL());
  down.Route("GET", "/v1/resource_groups", Reply{503, {}, "unavailable"});
  auto failed = repo_->FindByName(std::nullopt, "dev");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().Text().find("unavailable"), std::string::npos) << failed.error().Text();
}

TEST_F(ResourceGroupsTest, ChangesSendTheirMethodPathAndBody) {
  // The reply holds a member that the model does not know, which decoding has to ignore.
  const std::string group = R"({"id":"g1","name":"new","quota_id":"q9","account_id":"a1","unknown":1})";
  server_.Route("POST", "/v1/resource_groups", Reply{201, {}, group});
  server_.Route("PATCH", "/v1/resource_groups/g1", Reply{200, {}, group});
  server_.Route("GET", "/v1/resource_groups/g1", Reply{200, {}, group});
  // The body is not JSON, so the delete case below would fail if the repository tried to decode
  // it.
  server_.Route("DELETE", "/v1/resource_groups/g1", Reply{204, {}, "not json"});

  struct Case {
    std::string name;
    std::function<errs::Result<>()> call;
    std::string method, path, body;
  };
  // Checks the decoded group and drops it, so that calls returning a group and the delete, which
  // returns nothing, fit the same function type. A failed call passes its error on to the loop.
  auto checkGroup = [](const errs::Result<models::ResourceGroup>& g) -> errs::Result<> {
    if (!g) return errs::Fail(g.error());
    EXPECT_EQ(g->ID, "g1");
    EXPECT_EQ(g->QuotaID, "q9");
    return {};
  };
  // Must outlive the table, since the create case captures it by reference and uses it only when
  // the loop runs.
  models::ResourceGroup unnamed;
  unnamed.AccountID = "a1";
  unnamed.QuotaID = "q9";
  // In an update, an empty string or nullopt means the field is not sent. Default is optional here
  // so that false can be sent on purpose, unlike in the list query, where false is dropped.
  const std::vector<Case> cases = {
      {"create without a name sends no name", [&] { return checkGroup(repo_->Create(unnamed)); }, "POST",
       "/v1/resource_groups", R"({"account_id":"a1","quota_id":"q9"})"},
      {"update of the quota alone", [&] { return checkGroup(repo_->Update("g1", {"", "q9", std::nullopt})); },
       "PATCH", "/v1/resource_groups/g1", R"({"quota_id":"q9"})"},
      {"update to not default", [&] { return checkGroup(repo_->Update("g1", {"", "", false})); }, "PATCH",
       "/v1/resource_groups/g1", R"({"default":false})"},
      {"update of all", [&] { return checkGroup(repo_->Update("g1", {"n", "q", true})); }, "PATCH",
       "/v1/resource_groups/g1", R"({"name":"n","quota_id":"q","default":true})"},
      {"get", [&] { return checkGroup(repo_->Get("g1")); }, "GET", "/v1/resource_groups/g1", ""},
      {"delete does not read the reply", [&] { return repo_->Delete("g1"); }, "DELETE", "/v1/resource_groups/g1",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server keeps the requests of earlier cases, so the count is taken relative to this point
    // to show that a call sends exactly one.
    const size_t before = server_.Requests().size();
    auto done = c.call();
    ASSERT_TRUE(done) << done.error().Text();
    auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().Method, c.method);
    EXPECT_EQ(requests.back().Path, c.path);
    // The body is compared as text, so the order of the JSON members counts as well as their
    // values.
    EXPECT_EQ(requests.back().Body, c.body);
    EXPECT_EQ(requests.back().Header("Authorization"), "bearer tok");
    // The get and delete cases expect no body, so no content type is required of them.
    if (!c.body.empty()) {
      EXPECT_EQ(requests.back().Header("Content-Type"), "application/json");
    }
  }
}

TEST_F(ResourceGroupsTest, ErrorRepliesAreDecodedAndNoGroupComesBack) {
  struct Case {
    std::string name;
    Reply reply;
    int status;
    std::string message;
  };
  // An empty message counts as no message, so the whole body is used as it stands, as it is for a
  // reply that is not JSON. Only a message that is present and not empty gets the status in front:
  // "404 Not found".
  const std::vector<Case> cases = {
      {"json message", {404, {}, R"({"message":"Not found"})"}, 404, "404 Not found"},
      {"empty message", {400, {}, R"({"message":""})"}, 400, R"({"message":""})"},
      {"not json", {502, {}, "bad gateway"}, 502, "bad gateway"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, with the fixture's repository redirected to it through the
    // variable.
    FakeServer server;
    test_support::ScopedEnv env("RESOURCE_MANAGER_ENDPOINT", server.URL());
    server.Route("GET", "/v1/resource_groups/x", c.reply);
    server.Route("DELETE", "/v1/resource_groups/x", c.reply);
    server.Route("PATCH", "/v1/resource_groups/x", c.reply);
    // The three calls return different result types, so their errors are gathered in one list. A
    // call that wrongly succeeds is stored as nullopt and fails the first assertion in the loop
    // below.
    std::vector<std::optional<errs::Error>> errors;
    auto got = repo_->Get("x");
    errors.push_back(got ? std::nullopt : std::optional(got.error()));
    auto deleted = repo_->Delete("x");
    errors.push_back(deleted ? std::nullopt : std::optional(deleted.error()));
    auto updated = repo_->Update("x", {"n", "", std::nullopt});
    errors.push_back(updated ? std::nullopt : std::optional(updated.error()));
    for (const auto& err : errors) {
      ASSERT_TRUE(err);
      const auto* decoded = err->As<errors::ServerError>();
      ASSERT_NE(decoded, nullptr) << err->Text();
      EXPECT_EQ(decoded->StatusCode, c.status);
      EXPECT_EQ(decoded->Message, c.message);
    }
  }
}

}  // namespace
}  // namespace api
