// Tests of the access-group and member repositories against a fake access-group service.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/iamuum/iamuumv1/iamuumv1.hpp"
#include "api/repository_locator.hpp"
#include "common/paging/held_items.hpp"
#include "errors/errors.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/held_bound.hpp"
#include "support/many_items.hpp"
#include "support/scoped_env.hpp"

namespace iamuumv1 {
namespace {

using test_support::RecordedRequest;
using test_support::Reply;

// The & and the / would change the meaning of a query or path if sent raw, so a request that skips
// escaping cannot match kAccountQuery.
const std::string kAccount = "a&b/c";
const std::string kAccountQuery = "account=a%26b%2Fc";

// On test_support::HeldBoundTest: the bound of held records a test turns on is off again after it, whatever failed.
class AccessGroupsTest : public test_support::HeldBoundTest {
 protected:
  AccessGroupsTest() {
    config_->SetIAMEndpoint(server_.URL());
    config_->SetIAMToken("Bearer iam-token");
    locator_ = api::NewRepositoryLocator(config_.get(), rest::NewClient());
  }

  AccessGroupRepository& groups() { return *locator_->AccessGroupRepository(); }
  AccessGroupMemberRepository& members() { return *locator_->AccessGroupMemberRepository(); }

  /// Serves `path` by query; any other query is a 404.
  void servePages(const std::string& path, std::map<std::string, std::string> pages) {
    // The handler owns the pages, since it outlives this call. The query is compared as raw text,
    // so parameter order and escaping count: offset=2 placed before the account would get the 404,
    // whose body names the query that missed.
    server_.Route("GET", path, [pages = std::move(pages)](const RecordedRequest& r) {
      auto it = pages.find(r.Query);
      return it == pages.end() ? Reply{404, {}, "no page " + r.Query} : Reply{200, {}, it->second};
    });
  }

  // Reports an empty log as a failure and returns a blank record, so back() is never called on an
  // empty vector. ASSERT cannot be used here because it returns no value.
  RecordedRequest lastRequest() const {
    auto requests = server_.Requests();
    EXPECT_FALSE(requests.empty());
    return requests.empty() ? RecordedRequest{} : requests.back();
  }

  // Keeps the listing's order, so comparing ids also checks the order of the pages.
  static std::vector<std::string> ids(const std::vector<AccessGroup>& list) {
    std::vector<std::string> out;
    for (const auto& g : list) out.push_back(g.ID);
    return out;
  }

  // Members are built in this order and destroyed in reverse: IAM_ENDPOINT is dealt with before
  // the config exists, and the locator goes before the config and server it works with.
  test_support::ScopedEnv env_{"IAM_ENDPOINT", std::nullopt};
  test_support::FakeServer server_;
  test_support::TempConfig config_;
  std::shared_ptr<api::RepositoryLocator> locator_;
};

// The call makes one request and checks the decoded reply; the remaining fields describe the
// request that must have reached the server.
struct RequestCase {
  std::string name;
  std::function<void()> call;
  std::string method, path, query, body;
  std::map<std::string, std::string> headers;
};

// Checks the bearer token for every case and then only the headers the case lists; any further
// header sent goes unnoticed. Paths are compared in their escaped form.
void expectRequest(const RequestCase& c, const RecordedRequest& sent) {
  EXPECT_EQ(sent.Method, c.method);
  EXPECT_EQ(sent.Path, c.path);
  EXPECT_EQ(sent.Query, c.query);
  EXPECT_EQ(sent.Body, c.body);
  EXPECT_EQ(sent.Header("Authorization"), "Bearer iam-token");
  for (const auto& [name, value] : c.headers) EXPECT_EQ(sent.Header(name), value) << name;
}

// The id "g/1" must travel as the single segment g%2F1. With a raw slash the request would go to
// /v1/groups/g/1, which has no route here.
TEST_F(AccessGroupsTest, GroupOperationsEscapeIDsAndSendTheirRequests) {
  const char* const group = R"({"id":"g/1","name":"n","description":"d"})";
  server_.Route("POST", "/v1/groups", Reply{201, {}, group});
  server_.Route("GET", "/v1/groups/g%2F1", Reply{200, {{"ETag", "2-abc"}}, group});
  server_.Route("PATCH", "/v1/groups/g%2F1", Reply{200, {}, group});
  server_.Route("DELETE", "/v1/groups/g%2F1", Reply{204, {}, ""});

  // A failed ASSERT leaves only this lambda, not the test, so the request itself is still compared
  // afterwards.
  auto expectGroup = [](const errs::Result<AccessGroup>& r) {
    ASSERT_TRUE(r) << r.error().Text();
    EXPECT_EQ(r->ID, "g/1");
    EXPECT_EQ(r->Name, "n");
    EXPECT_EQ(r->Description, "d");
  };
  const std::vector<RequestCase> cases = {
      {"create",
       [&] {
         expectGroup(groups().Create(AccessGroup{"", "g", ""}, kAccount));
       },
       "POST",
       "/v1/groups",
       kAccountQuery,
       R"({"name":"g"})",
       {}},
      {"get",
       [&] {
         auto got = groups().Get("g/1");
         ASSERT_TRUE(got) << got.error().Text();
         EXPECT_EQ(got->Group.Name, "n");
         // The tag comes from the ETag reply header, not from the JSON body. The update case
         // passes the same value, and there it must appear as If-Match.
         EXPECT_EQ(got->ETag, "2-abc");
       },
       "GET",
       "/v1/groups/g%2F1",
       "",
       "",
       {}},
      {"update",
       [&] {
         expectGroup(groups().Update("g/1", AccessGroupUpdateRequest{"n", ""}, "2-abc"));
       },
       "PATCH",
       "/v1/groups/g%2F1",
       "",
       R"({"name":"n","description":""})",
       {{"If-Match", "2-abc"}}},
      {"delete", [&] { ASSERT_TRUE(groups().Delete("g/1", false)); }, "DELETE", "/v1/groups/g%2F1", "", "", {}},
      {"delete forced",
       [&] { ASSERT_TRUE(groups().Delete("g/1", true)); },
       "DELETE",
       "/v1/groups/g%2F1",
       "force=true",
       "",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The call has to come first, because lastRequest reads the newest entry of the server's log.
    c.call();
    expectRequest(c, lastRequest());
  }
}

TEST_F(AccessGroupsTest, MemberOperationsPutEachIDIntoPathsAsOneSegment) {
  // A 207 reply is a success as a whole, with an outcome for each member. The second entry has no
  // "ok" key and must be read as not added, with the reason in Msg.
  server_.Route("PUT", "/v1/groups/g%2F1/members",
                Reply{207, {}, R"({"members":[{"id":"iam-1","type":"user","ok":true},{"id":"iam-2","msg":"no"}]})"});
  server_.Route("DELETE", "/v1/groups/g%2F1/members/iam%2F1", Reply{204, {}, ""});
  // "_allgroups" takes the place of a group id in the path, and the account goes into the query.
  server_.Route("DELETE", "/v1/groups/_allgroups/members/iam-1",
                Reply{207, {}, R"({"groups":[{"id":"g1","deleted":true},{"id":"g2","msg":"failed"}]})"});

  const std::vector<RequestCase> cases = {
      {"add",
       [&] {
         auto added = members().Add("g/1", AddGroupMemberRequest{{{"iam-1", "user"}, {"iam-2", "service"}}});
         ASSERT_TRUE(added) << added.error().Text();
         ASSERT_EQ(added->size(), 2u);
         EXPECT_TRUE((*added)[0].OK);
         EXPECT_EQ((*added)[0].Type, "user");
         EXPECT_FALSE((*added)[1].OK);
         EXPECT_EQ((*added)[1].Msg, "no");
       },
       "PUT",
       "/v1/groups/g%2F1/members",
       "",
       R"({"members":[{"id":"iam-1","type":"user"},{"id":"iam-2","type":"service"}]})",
       {}},
      {"remove",
       [&] { ASSERT_TRUE(members().Remove("g/1", "iam/1")); },
       "DELETE",
       "/v1/groups/g%2F1/members/iam%2F1",
       "",
       "",
       {}},
      {"remove from all",
       [&] {
         // The result is a success although one group failed, so a caller has to look at Deleted
         // in each entry. A missing "deleted" key reads as false.
         auto removed = members().RemoveFromAllGroups(kAccount, "iam-1");
         ASSERT_TRUE(removed) << removed.error().Text();
         ASSERT_EQ(removed->size(), 2u);
         EXPECT_EQ((*removed)[0].ID, "g1");
         EXPECT_TRUE((*removed)[0].Deleted);
         EXPECT_FALSE((*removed)[1].Deleted);
         EXPECT_EQ((*removed)[1].Message, "failed");
       },
       "DELETE",
       "/v1/groups/_allgroups/members/iam-1",
       kAccountQuery,
       "",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    expectRequest(c, lastRequest());
  }
}

TEST_F(AccessGroupsTest, IsMemberOfIsTrueOnlyFor204) {
  struct Case {
    int status;
    bool member;
    bool fails;
  };
  // Even a 200 means "not a member", without an error. A 404 is an ordinary no, while a 500 must
  // come back as an error and not as false.
  const std::vector<Case> cases = {{204, true, false}, {404, false, false}, {200, false, false}, {500, false, true}};
  for (const auto& c : cases) {
    // The status is part of the member id, so all routes can be set up at once and each id selects
    // its own reply.
    const std::string id = "m" + std::to_string(c.status);
    // Registered as GET although the repository sends HEAD: the test relies on the fake server
    // answering HEAD from GET routes.
    server_.Route("GET", "/v1/groups/g/members/" + id, Reply{c.status, {}, ""});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto member = members().IsMemberOf("g", "m" + std::to_string(c.status));
    EXPECT_EQ(lastRequest().Method, "HEAD");
    if (c.fails) {
      // A HEAD reply has no body: the decoder falls back to a ServerError.
      ASSERT_FALSE(member);
      const auto* server = member.error().As<errors::ServerError>();
      ASSERT_NE(server, nullptr) << member.error().Text();
      EXPECT_EQ(server->StatusCode, 500);
    } else {
      ASSERT_TRUE(member) << member.error().Text();
      EXPECT_EQ(*member, c.member);
    }
  }
}

TEST_F(AccessGroupsTest, ListingsFollowNextHrefsOnTheConfiguredService) {
  const std::string g = "/v1/groups";
  // The next href names another host and port: only its path and query are used.
  servePages(g, {{kAccountQuery, R"({"next":{"href":"https://127.0.0.1:9/v1/groups?account=a%26b%2Fc&offset=2"},)"
                                 R"("groups":[{"id":"1","name":"dup"},{"id":"2","name":"Dup"}]})"},
                 {kAccountQuery + "&offset=2", R"({"offset":2,"groups":[{"id":"3","name":"dup"}]})"}});

  auto all = groups().List(kAccount);
  ASSERT_TRUE(all) << all.error().Text();
  // The result wraps an optional list, so success and presence are checked separately before the
  // double dereference.
  ASSERT_TRUE(all->has_value());
  EXPECT_EQ(ids(**all), (std::vector<std::string>{"1", "2", "3"}));

  // Names match by exact case, so "Dup" with id 2 is left out. The search also continues past a
  // page that already had a match, which is how id 3 is found.
  auto dups = groups().FindByName("dup", kAccount);
  ASSERT_TRUE(dups) << dups.error().Text();
  ASSERT_TRUE(dups->has_value());
  EXPECT_EQ(ids(**dups), (std::vector<std::string>{"1", "3"}));

  auto none = groups().FindByName("DUP", kAccount);
  ASSERT_TRUE(none) << none.error().Text();
  EXPECT_FALSE(none->has_value());  // absent, not empty
  // Three listings of two pages each. A search that stopped at its first match, or a listing
  // answered from a cache, would send fewer.
  EXPECT_EQ(server_.Requests().size(), 6u);

  // This next href is relative, with no scheme or host, and has to be followed just like the
  // absolute one above.
  servePages("/v1/groups/g/members",
             {{"", R"({"next":{"href":"/v1/groups/g/members?offset=1"},"members":[{"id":"u1","type":"user"}]})"},
              {"offset=1", R"({"members":[{"id":"s1","type":"service"}]})"}});
  auto list = members().List("g");
  ASSERT_TRUE(list) << list.error().Text();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1].ID, "s1");
  EXPECT_EQ((*list)[1].Type, "service");
}

TEST_F(AccessGroupsTest, EmptyCollectionsAndFailures) {
  // The "badjson" body stops after its opening brace. The "badnext" page is valid JSON with a
  // group in it, but its link has an unclosed IPv6 bracket and cannot be parsed as a URL.
  servePages("/v1/groups", {{"account=empty", R"({"groups":[]})"},
                            {"account=badjson", "{"},
                            {"account=badnext", R"({"next":{"href":"http://[::1"},"groups":[{"id":"1"}]})"}});
  servePages("/v1/groups/empty/members", {{"", R"({"members":[]})"}});
  server_.Route("GET", "/v1/groups/e1",
                Reply{400,
                      {},
                      R"({"trace":"t-1","errors":[{"code":"c1","message":"first","StatusCode":400},)"
                      R"({"code":"c2","message":"second"}]})"});
  // This body has the same shape as the one for e1 but lists no errors, which leads to a different
  // error type below.
  server_.Route("GET", "/v1/groups/e2", Reply{403, {}, R"({"trace":"t-2","errors":[]})"});

  auto none = groups().List("empty");
  ASSERT_TRUE(none) << none.error().Text();
  // The two repositories differ here: an empty group listing is an absent optional, while an empty
  // member listing is a present, empty vector.
  EXPECT_FALSE(none->has_value());
  auto noMembers = members().List("empty");
  ASSERT_TRUE(noMembers) << noMembers.error().Text();
  EXPECT_TRUE(noMembers->empty());

  // An unusable next link gets the same error prefix as malformed JSON. It fails the whole
  // listing, and the group already read from that page is not returned.
  for (const std::string account : {"badjson", "badnext"}) {
    SCOPED_TRACE(account);
    auto broken = groups().List(account);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().Text().starts_with("Error parsing JSON: ")) << broken.error().Text();
  }

  auto listed = groups().Get("e1");
  ASSERT_FALSE(listed);
  ASSERT_NE(listed.error().As<APIError>(), nullptr);
  // The text is a heading and then each message on its own line. The codes and the trace id do not
  // appear in it.
  EXPECT_EQ(listed.error().Text(), "The following errors have occurred:\nfirst\nsecond\n");

  auto plain = groups().Get("e2");
  ASSERT_FALSE(plain);
  // With no entries to list, the error is a ServerError that carries the raw body as its message.
  const auto* server = plain.error().As<errors::ServerError>();
  ASSERT_NE(server, nullptr) << plain.error().Text();
  EXPECT_EQ(server->StatusCode, 403);
  EXPECT_EQ(server->Message, R"({"trace":"t-2","errors":[]})");
}

// A listing keeps a copy of every item of every page: the copies are charged against the bound of held records
// as the page's own records are, so a page whose records alone fit but whose records and copies pass the bound
// fails the listing with the error; the bytes received widen the bound.
TEST_F(AccessGroupsTest, ListingsChargeTheCopiesTheyKeepAgainstTheBoundOfHeldRecords) {
  constexpr std::size_t kItems = 1024;
  const std::string groupsPage = test_support::EmptyItems(kItems, "groups");
  const std::string membersPage = test_support::EmptyItems(kItems, "members");
  servePages("/v1/groups", {{"account=a", groupsPage}});
  servePages("/v1/groups/g/members", {{"", membersPage}});
  struct Case {
    std::string name;
    std::uint64_t itemBytes, bodyBytes;
    // Reduces both listings to an item count, so one loop can drive two different result types. An
    // absent group list counts as 0.
    std::function<errs::Result<std::size_t>()> list;
  };
  const Case cases[] = {
      {"groups", sizeof(AccessGroup), groupsPage.size(),
       [this]() -> errs::Result<std::size_t> {
         auto all = groups().List("a");
         if (!all) return errs::Fail(all.error());
         return all->has_value() ? (*all)->size() : 0;
       }},
      {"members", sizeof(AccessGroupMember), membersPage.size(),
       [this]() -> errs::Result<std::size_t> {
         auto all = members().List("g");
         if (!all) return errs::Fail(all.error());
         return all->size();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Room, beyond what the page's bytes allow, for the page's records and half their copies.
    const std::uint64_t room = kItems * c.itemBytes * 3 / 2;
    // Starts the held count so that exactly room is left once the page's bytes are received. With
    // records of 100 bytes, room would be 153600: the 102400 bytes of records fit, but records and
    // copies need 204800. The values are unsigned, so the allowance must not be smaller than room.
    const std::uint64_t nearlyFull = paging::kHeldBaseBytes + paging::kHeldPerReceivedByte * c.bodyBytes - room;
    paging::BoundHeld(true);
    // The first number is the bytes received so far, the second the bytes held. Each run sets both
    // again, because the listing before it has changed them.
    paging::SetHeld({0, nearlyFull});
    auto stopped = c.list();
    paging::BoundHeld(false);
    ASSERT_FALSE(stopped);
    EXPECT_TRUE(stopped.error().Is<paging::TooManyItemsError>()) << stopped.error().Text();

    // A mebibyte received allows 32 MiB more.
    paging::BoundHeld(true);
    // Only the received count differs from the failing run, so the success comes from the wider
    // bound alone. Spread over 1024 items, 32 MiB is 32 KiB for each.
    paging::SetHeld({1 << 20, nearlyFull});
    auto listed = c.list();
    paging::BoundHeld(false);
    ASSERT_TRUE(listed) << listed.error().Text();
    EXPECT_EQ(*listed, kItems);
  }
}

}  // namespace
}  // namespace iamuumv1
