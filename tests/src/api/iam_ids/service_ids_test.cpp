// Tests of the service ID repository against a fake identity service.
#include "api/service_ids.hpp"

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

// A reply with the request context beside the resource, as the service sends it.
const char* const kServiceIDReply =
    R"({"requestId":"r1","requestType":"t","userAgent":"ua","clientIp":"1.2.3.4","instanceId":"i","threadId":"th",)"
    R"("host":"h","startTime":"s","endTime":"e","elapsedTime":"9","locale":"en",)"
    R"("metadata":{"uuid":"ServiceId-1","iam_id":"iam-ServiceId-1","version":"3-cd","crn":"crn:v1:s",)"
    R"("createdAt":"2020-01-01","modifiedAt":"2020-02-02","locked":true},)"
    R"("entity":{"boundTo":"crn:v1:acc","name":"svc","description":"d"}})";

const char* const kServiceIDModel =
    R"({"uuid":"ServiceId-1","iam_id":"iam-ServiceId-1","crn":"crn:v1:s","version":"3-cd","boundTo":"crn:v1:acc",)"
    R"("name":"svc","description":"d","createdAt":"2020-01-01","modifiedAt":"2020-02-02","locked":true})";

const std::string kAccount = "crn:v1:public:iam::a/123::";
const std::string kAccountQuery = "boundTo=crn%3Av1%3Apublic%3Aiam%3A%3Aa%2F123%3A%3A";

class ServiceIDRepositoryTest : public IAMFixture {
 protected:
  ServiceIDRepository& repo() { return *locator_->ServiceIDRepository(); }

  void servePages(std::map<std::string, std::string> pages) {
    server_.Route("GET", "/serviceids", [pages = std::move(pages)](const RecordedRequest& r) {
      auto it = pages.find(r.Query);
      return it == pages.end() ? Reply{404, {}, R"({"errorCode":"E404","errorMessage":"none"})"}
                               : Reply{200, {}, it->second};
    });
  }

  static std::string item(const std::string& uuid, const std::string& name) {
    return R"({"metadata":{"uuid":")" + uuid + R"("},"entity":{"name":")" + name + R"("}})";
  }
};

TEST_F(ServiceIDRepositoryTest, EachOperationSendsItsRequest) {
  struct Case {
    std::string name;
    std::function<errs::Result<>(ServiceIDRepository&)> call;
    std::string method, path, body;
    std::map<std::string, std::string> headers;  // "" = must be absent
  };
  auto idResult = [](errs::Result<models::ServiceID> r) -> errs::Result<> {
    if (!r) return errs::Fail(r.error());
    EXPECT_EQ(jsonrec::Marshal(*r), kServiceIDModel);
    return {};
  };
  models::ServiceID fresh;
  fresh.Name = "svc";
  fresh.BoundTo = "crn:v1:acc";
  const std::string body = R"({"boundTo":"crn:v1:acc","name":"svc"})";
  const std::vector<Case> cases = {
      {"create locked",
       [&](ServiceIDRepository& r) { return idResult(r.Create(fresh, true)); },
       "POST",
       "/serviceids/",
       body,
       {{"Entity-Lock", "true"}}},
      {"create unlocked",
       [&](ServiceIDRepository& r) { return idResult(r.Create(fresh, false)); },
       "POST",
       "/serviceids/",
       body,
       {{"Entity-Lock", ""}}},
      {"update",
       [&](ServiceIDRepository& r) { return idResult(r.Update("ServiceId-1", fresh, "3-cd")); },
       "PUT",
       "/serviceids/ServiceId-1",
       body,
       {{"If-Match", "3-cd"}}},
      {"get",
       [&](ServiceIDRepository& r) { return idResult(r.Get("ServiceId-1")); },
       "GET",
       "/serviceids/ServiceId-1",
       "",
       {}},
      {"delete",
       [](ServiceIDRepository& r) { return r.Delete("ServiceId-1"); },
       "DELETE",
       "/serviceids/ServiceId-1",
       "",
       {}},
      {"lock",
       [](ServiceIDRepository& r) { return r.Lock("ServiceId-1"); },
       "POST",
       "/serviceids/ServiceId-1/lock",
       "",
       {}},
      {"unlock",
       [](ServiceIDRepository& r) { return r.Unlock("ServiceId-1"); },
       "DELETE",
       "/serviceids/ServiceId-1/lock",
       "",
       {}},
  };
  for (const auto& c : cases) server_.Route(c.method, c.path, Reply{200, {}, kServiceIDReply});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto done = c.call(repo());
    ASSERT_TRUE(done) << done.error().Text();
    expectLastRequest(c.method, c.path, c.body, c.headers);
  }
}

TEST_F(ServiceIDRepositoryTest, ListReadsEveryPageWithTheAccountEscaped) {
  servePages({{kAccountQuery, R"({"nextPageToken":"p2","items":[)" + item("s1", "a") + "]}"},
              {kAccountQuery + "&pagetoken=p2", R"({"items":[)" + item("s2", "b") + "," + item("s3", "c") + "]}"}});
  auto all = repo().List(kAccount);
  ASSERT_TRUE(all) << all.error().Text();
  std::vector<std::string> got;
  for (const auto& s : *all) got.push_back(s.UUID + "=" + s.Name);
  EXPECT_EQ(got, (std::vector<std::string>{"s1=a", "s2=b", "s3=c"}));
  EXPECT_EQ(server_.Requests().front().Path, "/serviceids");

  // The same pages, one service ID at a time.
  std::vector<std::string> walked;
  ASSERT_TRUE(repo().ForEach(kAccount, [&](const models::ServiceID& s) { walked.push_back(s.UUID + "=" + s.Name); }));
  EXPECT_EQ(walked, got);
}

TEST_F(ServiceIDRepositoryTest, NotFoundIsAnErrorForListingsAndAMissingServiceIDForGet) {
  servePages({});
  auto all = repo().List(kAccount);
  ASSERT_FALSE(all);
  const auto* server = all.error().As<errors::ServerError>();
  ASSERT_NE(server, nullptr) << all.error().Text();
  EXPECT_EQ(server->StatusCode, 404);
  EXPECT_EQ(server->Message, "E404 none");
  auto walked = repo().ForEach(kAccount, [](const models::ServiceID&) {});
  ASSERT_FALSE(walked);
  EXPECT_NE(walked.error().As<errors::ServerError>(), nullptr) << walked.error().Text();

  auto found = repo().FindByName(kAccount, "a");
  ASSERT_FALSE(found);
  EXPECT_NE(found.error().As<errors::ServerError>(), nullptr) << found.error().Text();

  auto got = repo().Get("gone");
  ASSERT_FALSE(got);
  const auto* missing = got.error().As<errors::ModelNotFoundError>();
  ASSERT_NE(missing, nullptr) << got.error().Text();
  EXPECT_EQ(missing->ModelType, "Service ID");
  EXPECT_EQ(missing->ModelName, "gone");
}

TEST_F(ServiceIDRepositoryTest, FindByNameTellsNoneOneAndSeveralApart) {
  servePages(
      {{kAccountQuery, R"({"nextPageToken":"p2","items":[)" + item("s1", "twin") + "," + item("s2", "solo") + "]}"},
       {kAccountQuery + "&pagetoken=p2", R"({"items":[)" + item("s3", "twin") + "]}"}});

  auto solo = repo().FindByName(kAccount, "solo");
  ASSERT_TRUE(solo) << solo.error().Text();
  EXPECT_EQ(solo->UUID, "s2");

  auto twin = repo().FindByName(kAccount, "twin");
  ASSERT_FALSE(twin);
  const auto* several = twin.error().As<MultipleServiceIDsError>();
  ASSERT_NE(several, nullptr) << twin.error().Text();
  EXPECT_EQ(several->ServiceIDName, "twin");
  ASSERT_EQ(several->MatchedServiceIDs.size(), 2u);
  EXPECT_EQ(several->MatchedServiceIDs[0].UUID, "s1");
  EXPECT_EQ(several->MatchedServiceIDs[1].UUID, "s3");
  EXPECT_EQ(twin.error().Text(), "Multiple service ID matches found for name 'twin'");

  auto cased = repo().FindByName(kAccount, "Solo");
  ASSERT_FALSE(cased);
  const auto* missing = cased.error().As<errors::ModelNotFoundError>();
  ASSERT_NE(missing, nullptr) << cased.error().Text();
  EXPECT_EQ(missing->ModelType, "Service ID");
  EXPECT_EQ(missing->ModelName, "Solo");
}

}  // namespace
}  // namespace api
