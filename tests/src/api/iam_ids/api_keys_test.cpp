// Tests of the API key repository against a fake identity service.
#include "api/api_keys.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "errors/errors.hpp"
#include "src/api/iam_ids/iam_fixture.hpp"

namespace api {
namespace {

using test_support::RecordedRequest;
using test_support::Reply;

const char* const kKeyReply =
    R"({"metadata":{"uuid":"ApiKey-1","version":"2-ab","crn":"crn:v1:k","createdAt":"2020-01-01","modifiedAt":"2020-02-02","locked":true},)"
    R"("entity":{"name":"k","description":"d","boundTo":"self","format":"APIKEY","apiKey":"s3cret","apiKeyId":"kid","apiKeySecret":"ks"}})";

const char* const kKeyModel =
    R"({"uuid":"ApiKey-1","version":"2-ab","crn":"crn:v1:k","createdAt":"2020-01-01","modifiedAt":"2020-02-02",)"
    R"("name":"k","description":"d","format":"APIKEY","boundTo":"self","apiKey":"s3cret","apiKeyId":"kid","apiKeySecret":"ks","locked":true})";

class APIKeyRepositoryTest : public IAMFixture {
 protected:
  APIKeyRepository& repo() { return *locator_->APIKeyRepository(); }

  /// Serves "/apikeys" pages keyed by query; any other query is a 404.
  void servePages(std::map<std::string, std::string> pages) {
    server_.Route("GET", "/apikeys", [pages = std::move(pages)](const RecordedRequest& r) {
      auto it = pages.find(r.Query);
      return it == pages.end() ? Reply{404, {}, "no page " + r.Query} : Reply{200, {}, it->second};
    });
  }

  static std::string item(const std::string& uuid, const std::string& name) {
    return R"({"metadata":{"uuid":")" + uuid + R"("},"entity":{"name":")" + name + R"("}})";
  }

  static std::vector<std::string> uuids(const std::vector<models::APIKey>& keys) {
    std::vector<std::string> out;
    for (const auto& key : keys) out.push_back(key.UUID);
    return out;
  }
};

TEST_F(APIKeyRepositoryTest, EachOperationSendsItsRequest) {
  struct Case {
    std::string name;
    std::function<errs::Result<>(APIKeyRepository&)> call;
    std::string method, path, body;
    std::map<std::string, std::string> headers;  // "" = must be absent
  };
  auto keyResult = [](errs::Result<models::APIKey> r) -> errs::Result<> {
    if (!r) return errs::Fail(r.error());
    EXPECT_EQ(jsonrec::Marshal(*r), kKeyModel);
    return {};
  };
  models::APIKey fresh;
  fresh.Name = "k";
  fresh.Description = "d";
  fresh.BoundTo = "self";
  const std::vector<Case> cases = {
      {"create locked",
       [&](APIKeyRepository& r) { return keyResult(r.Create(fresh, true)); },
       "POST",
       "/apikeys",
       R"({"name":"k","description":"d","boundTo":"self"})",
       {{"Entity-Lock", "true"}}},
      {"create unlocked",
       [&](APIKeyRepository& r) { return keyResult(r.Create(fresh, false)); },
       "POST",
       "/apikeys",
       R"({"name":"k","description":"d","boundTo":"self"})",
       {{"Entity-Lock", ""}}},
      {"update",
       [&](APIKeyRepository& r) { return keyResult(r.Update("ApiKey-1", "2-ab", fresh)); },
       "PUT",
       "/apikeys/ApiKey-1",
       R"({"name":"k","description":"d","boundTo":"self"})",
       {{"If-Match", "2-ab"}}},
      {"get", [&](APIKeyRepository& r) { return keyResult(r.Get("ApiKey-1")); }, "GET", "/apikeys/ApiKey-1", "", {}},
      {"delete", [](APIKeyRepository& r) { return r.Delete("ApiKey-1"); }, "DELETE", "/apikeys/ApiKey-1", "", {}},
      {"lock", [](APIKeyRepository& r) { return r.Lock("ApiKey-1"); }, "PUT", "/apikeys/ApiKey-1/lock", "", {}},
      {"unlock", [](APIKeyRepository& r) { return r.Unlock("ApiKey-1"); }, "DELETE", "/apikeys/ApiKey-1/lock", "", {}},
  };
  for (const auto& c : cases) server_.Route(c.method, c.path, Reply{200, {}, kKeyReply});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto done = c.call(repo());
    ASSERT_TRUE(done) << done.error().Text();
    expectLastRequest(c.method, c.path, c.body, c.headers);
  }
}

TEST_F(APIKeyRepositoryTest, ListReadsEveryPageWithTheOwnerEscaped) {
  const std::string owner = "crn:v1:public:iam::a/123::serviceid:ServiceId-1";
  const std::string escaped = "boundTo=crn%3Av1%3Apublic%3Aiam%3A%3Aa%2F123%3A%3Aserviceid%3AServiceId-1";
  servePages({
      {escaped, R"({"nextPageToken":"p2","items":[)" + item("k1", "dup") + "," + item("k2", "other") + "]}"},
      {escaped + "&pagetoken=p2", R"({"nextPageToken":"p3","items":[)" + item("k3", "DUP") + "]}"},
      {escaped + "&pagetoken=p3", R"({"items":[)" + item("k4", "dup") + "]}"},
  });

  auto all = repo().List(owner);
  ASSERT_FALSE(all.Error) << all.Error->Text();
  EXPECT_EQ(uuids(all.Items), (std::vector<std::string>{"k1", "k2", "k3", "k4"}));
  ASSERT_EQ(server_.Requests().size(), 3u);
  EXPECT_EQ(server_.Requests().front().Path, "/apikeys");

  // Same name twice across pages: both, in order; a name differing only in case matches nothing.
  auto dups = repo().FindByName("dup", owner);
  ASSERT_TRUE(dups) << dups.error().Text();
  EXPECT_EQ(uuids(*dups), (std::vector<std::string>{"k1", "k4"}));
  auto upper = repo().FindByName("Dup", owner);
  ASSERT_TRUE(upper) << upper.error().Text();
  EXPECT_TRUE(upper->empty());
  EXPECT_EQ(server_.Requests().size(), 9u);  // every page is read even after a match
}

TEST_F(APIKeyRepositoryTest, NotFoundMeansNoKeysForListingsAndAMissingKeyForGet) {
  const char* const iamError = R"({"errorCode":"BXNIM0102E","errorMessage":"not there"})";
  server_.Route("GET", "/apikeys", Reply{404, {}, iamError});
  server_.Route("GET", "/apikeys/gone", Reply{404, {}, iamError});
  server_.Route("DELETE", "/apikeys/gone", Reply{404, {}, iamError});
  server_.Route("PUT", "/apikeys/stale", Reply{412, {}, "precondition failed"});

  auto listed = repo().List("self");
  EXPECT_FALSE(listed.Error);
  EXPECT_TRUE(listed.Items.empty());
  auto found = repo().FindByName("k", "self");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_TRUE(found->empty());

  auto got = repo().Get("gone");
  ASSERT_FALSE(got);
  const auto* missing = got.error().As<errors::ModelNotFoundError>();
  ASSERT_NE(missing, nullptr) << got.error().Text();
  EXPECT_EQ(missing->ModelType, "API Key");
  EXPECT_EQ(missing->ModelName, "gone");

  // Other operations report the service's error unchanged.
  auto deleted = repo().Delete("gone");
  ASSERT_FALSE(deleted);
  const auto* server = deleted.error().As<errors::ServerError>();
  ASSERT_NE(server, nullptr) << deleted.error().Text();
  EXPECT_EQ(server->StatusCode, 404);
  EXPECT_EQ(server->Message, "BXNIM0102E not there");

  auto updated = repo().Update("stale", "1-old", models::APIKey{});
  ASSERT_FALSE(updated);
  server = updated.error().As<errors::ServerError>();
  ASSERT_NE(server, nullptr) << updated.error().Text();
  EXPECT_EQ(server->StatusCode, 412);
  EXPECT_EQ(server->Message, "precondition failed");
}

TEST_F(APIKeyRepositoryTest, AFailingLaterPageKeepsTheKeysReadBeforeIt) {
  servePages({{"boundTo=self", R"({"nextPageToken":"p2","items":[)" + item("k1", "a") + "]}"},
              {"boundTo=self&pagetoken=p2", R"({"items":"not a list"})"}});
  auto keys = repo().List("self");
  ASSERT_TRUE(keys.Error);
  EXPECT_TRUE(keys.Error->Text().starts_with("Error parsing JSON: ")) << keys.Error->Text();
  EXPECT_EQ(uuids(keys.Items), std::vector<std::string>{"k1"});
}

}  // namespace
}  // namespace api
