// Tests of the global search repository: sort options, the request of each page, paging and errors.
#include "api/diror/diror.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "errors/errors.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace diror {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

constexpr const char* kPath = "/v2/resources/search";

/// A reply page of `count` items named "<first>", "<first+1>", ...
std::string pageBody(int first, int count, bool moreData, const std::string& token = "") {
  // Starts as an explicit array because a default json value is null: with a count of 0 the page
  // must still carry "items":[] and not null.
  nlohmann::json items = nlohmann::json::array();
  // The inner braces make a one-key object, {"name":"0"}, and not an array of two strings.
  for (int i = 0; i < count; ++i) items.push_back({{"name", std::to_string(first + i)}});
  return nlohmann::json{{"items", items}, {"token", token}, {"more_data", moreData}}.dump();
}

/// Answers the n-th request with the n-th reply and any later one with 500. The server copies its
/// handlers, so the count is shared.
test_support::Handler sequence(std::vector<Reply> replies) {
  auto next = std::make_shared<size_t>(0);
  return [replies = std::move(replies), next](const RecordedRequest&) {
    // The count stops at the end of the list, so further requests keep getting the 500. A search
    // that asks for a page too many thus fails the test and can't loop on a repeated reply.
    return *next < replies.size() ? replies[(*next)++] : Reply{500, {}, "too many requests"};
  };
}

// Wraps each body in a 200 reply, for tests that need no failing page.
std::vector<Reply> pages(const std::vector<std::string>& bodies) {
  std::vector<Reply> out;
  for (const auto& body : bodies) out.push_back(Reply{200, {}, body});
  return out;
}

// The route is registered once and forwards to whatever handler current_ holds, so script can
// change the replies in the middle of a test. Requests pile up in the server, and seen_ marks
// where those of the present script begin. A test calls script before its first search.
class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    env_.Set("GST_API_ENDPOINT", server_.URL());
    config_->SetIAMToken("bearer tok");
    repo_ = NewSearchRepository(config_.get(), NewSearchClient(config_.get(), rest::NewClient()));
    // The handler holds its own share of current_. server_ is declared first and so destroyed
    // last, when the fixture's pointer is already gone, and the copy keeps the target alive until
    // then.
    server_.Route("POST", kPath, [current = current_](const RecordedRequest& r) { return (*current)(r); });
  }

  /// Replaces the replies to come and forgets the requests seen so far.
  void script(std::vector<Reply> replies) {
    *current_ = sequence(std::move(replies));
    // The server's list is not cleared; its length is kept, and requests skips that many entries.
    seen_ = server_.Requests().size();
  }
  void script(const std::vector<std::string>& bodies) { script(pages(bodies)); }

  /// The requests since the last script.
  std::vector<RecordedRequest> requests() const {
    auto all = server_.Requests();
    return {all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end()};
  }
  std::vector<std::string> queries() const {
    std::vector<std::string> out;
    for (const auto& r : requests()) out.push_back(r.Query);
    return out;
  }

  FakeServer server_;
  test_support::ScopedEnv env_;
  // Declared before repo_, which was built with a raw pointer to it. Members are destroyed in
  // reverse order, so the repository's pointer is released before the configuration goes.
  test_support::TempConfig config_;
  std::shared_ptr<SearchRepository> repo_;
  std::shared_ptr<test_support::Handler> current_ = std::make_shared<test_support::Handler>();
  size_t seen_ = 0;
};

// Matching is exact: another case, a leading space and the empty string are refused. "%s" must
// appear unchanged in the message, so the name can't be used as a format string.
TEST(SortOptionTest, OnlyTheExactNamesParse) {
  for (const std::string name : {"name", "type", "family", "region", "crn"}) {
    auto parsed = ParseSortOption(name);
    ASSERT_TRUE(parsed) << name;
    EXPECT_EQ(parsed->String(), name);
  }
  for (const std::string bad : {"Name", " name", "", "%s"}) {
    auto parsed = ParseSortOption(bad);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_EQ(parsed.error().Text(),
              "Unrecognized sort option '" + bad + "'. Valid options are 'name, type, family, region, crn'.");
  }
}

// The offset moves on by the items received: starting at 5, a page of 2 makes the next request use
// offset=7. The token of one reply, "t1", goes into the body of the next request, and the first
// request sends an empty one.
TEST_F(SearchTest, EachPageIsAPostWithQueryTokenAndParameters) {
  script({pageBody(0, 2, true, "t1"), pageBody(2, 1, false)});
  SearchOptions options;
  options.Offset = 5;
  options.PageLimit = 2;
  options.SortOption = SortOption("crn");
  options.Provider = " a b ";

  std::vector<std::vector<std::string>> seen;
  auto done = repo_->SearchWithOptions(
      "type:x AND name:\"y\"",
      [&](const std::vector<Item>& items, bool) {
        seen.emplace_back();
        for (const auto& item : items) seen.back().push_back(item.Name);
        return true;
      },
      options);
  ASSERT_TRUE(done) << done.error().Text();
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"0", "1"}, {"2"}}));

  const auto sent = requests();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& r : sent) {
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, kPath);
    EXPECT_EQ(r.Header("Authorization"), "bearer tok");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
  }
  EXPECT_EQ(sent[0].Query, "limit=2&offset=5&provider=+a+b+&sort=crn");
  EXPECT_EQ(sent[1].Query, "limit=2&offset=7&provider=+a+b+&sort=crn");
  // Both sides are compared as parsed JSON, so key order and spacing in the body don't matter.
  EXPECT_EQ(nlohmann::json::parse(sent[0].Body), (nlohmann::json{{"query", "type:x AND name:\"y\""}, {"token", ""}}));
  EXPECT_EQ(nlohmann::json::parse(sent[1].Body), (nlohmann::json{{"query", "type:x AND name:\"y\""}, {"token", "t1"}}));
}

// The limit of a request is the smaller of the page size and what is left of the total. For 250 by
// 100 that gives 100, 100 and 50. With a total alone the total is the limit, and with neither no
// limit is sent. Zero and negative numbers count as not set.
TEST_F(SearchTest, LimitsShapeThePagesAndEndTheSearch) {
  struct Case {
    std::string name;
    std::int64_t offset, total, page;
    // A provider made only of blanks, here a space, a tab and a no-break space, is left out. One
    // with other characters is sent untrimmed, as the " a b " above shows.
    std::string provider;
    // Most cases serve more pages than the search should ask for. An extra request would then be
    // answered normally and show up as an extra query.
    std::vector<std::pair<int, bool>> served;  // items and "more_data" of each page
    std::vector<std::string> expected;         // the query of each request
  };
  std::vector<std::string> tenPages;
  for (int i = 0; i < 10; ++i) tenPages.push_back("limit=100&offset=" + std::to_string(i * 100));
  const std::pair<int, bool> more100{100, true};
  // In the short page case, 10 by 4, the second page brings only 2 items. The next offset is
  // therefore 6 and not 8, and since 4 items are left the limit is again 4. Without limits, an
  // empty page ends the search even though its more_data is true.
  const std::vector<Case> cases = {
      {"total 1000 by 100", 0, 1000, 100, "", std::vector(11, more100), tenPages},
      {"total 250 by 100",
       0,
       250,
       100,
       "",
       {more100, more100, {50, true}, more100},
       {"limit=100&offset=0", "limit=100&offset=100", "limit=50&offset=200"}},
      {"total without page size", 0, 30, 0, "", {{30, true}, {30, true}}, {"limit=30&offset=0"}},
      {"total smaller than page", 0, 3, 10, "", {{3, true}}, {"limit=3&offset=0"}},
      {"short page under a total",
       0,
       10,
       4,
       "",
       {{4, true}, {2, true}, {4, true}},
       {"limit=4&offset=0", "limit=4&offset=4", "limit=4&offset=6"}},
      {"no limits until an empty page",
       0,
       0,
       0,
       "",
       {{3, true}, {3, true}, {0, true}, {3, true}},
       {"offset=0", "offset=3", "offset=6"}},
      {"more_data false ends", 0, 0, 0, "", {{3, false}, {3, true}}, {"offset=0"}},
      {"negatives count as none", -4, -1, -9, "", {{1, true}, {0, true}}, {"offset=0", "offset=1"}},
      {"blank provider not sent", 0, 0, 0, " \t\u00a0", {{1, false}}, {"offset=0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> bodies;
    // Keeps the item names running on from page to page, as a real listing would.
    int first = 0;
    for (const auto& [count, more] : c.served) {
      bodies.push_back(pageBody(first, count, more));
      first += count;
    }
    script(bodies);
    // The default SortOption stands for no sorting: none of the expected queries has a sort
    // parameter, although parsing an empty name fails.
    SearchOptions options{c.offset, c.total, c.page, SortOption(), c.provider};
    auto done = repo_->SearchWithOptions(
        "q", [](const std::vector<Item>&, bool) { return true; }, options);
    ASSERT_TRUE(done) << done.error().Text();
    EXPECT_EQ(queries(), c.expected);
  }
}

TEST_F(SearchTest, AFalseStepEndsTheSearch) {
  script({pageBody(0, 2, true), pageBody(2, 2, true)});
  int calls = 0;
  // The counter is 1 on the first call, so the step returns false at once. The search must stop
  // there although more_data is true, and stopping this way is a success, not an error.
  auto done = repo_->SearchWithOptions("q", [&](const std::vector<Item>&, bool) { return ++calls > 5; }, {});
  ASSERT_TRUE(done) << done.error().Text();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(requests().size(), 1u);
}

TEST_F(SearchTest, AnInvalidSortOptionSendsNothing) {
  script({pageBody(0, 1, false)});
  SearchOptions options;
  // The constructor accepts any text, so the name has to be checked when the search starts. A good
  // reply is scripted, so a request sent by mistake would show in requests.
  options.SortOption = SortOption("Name");
  auto done = repo_->SearchWithOptions(
      "q", [](const std::vector<Item>&, bool) { return true; }, options);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().Text(),
            "Unrecognized sort option 'Name'. Valid options are 'name, type, family, region, crn'.");
  EXPECT_TRUE(requests().empty());
}

TEST_F(SearchTest, SearchGathersEveryPageInOrder) {
  // The last page is empty but still says more_data, so it is the missing items that end the
  // search. It costs a third request, at offset 4.
  script({pageBody(0, 2, true, "a"), pageBody(2, 2, true, "b"), pageBody(4, 0, true)});
  auto items = repo_->Search("q");
  ASSERT_TRUE(items) << items.error().Text();
  std::vector<std::string> names;
  for (const auto& item : *items) names.push_back(item.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(queries(), (std::vector<std::string>{"offset=0", "offset=2", "offset=4"}));
}

// Listed errors are joined into one message, with a missing description left blank after
// "details:". An empty list gives an empty message, and a body that isn't JSON becomes the message
// as it stands, with "%d" untouched.
TEST_F(SearchTest, AFailedPageEndsTheSearchWithTheServiceError) {
  struct Case {
    std::string body;
    std::string message;
  };
  const std::vector<Case> cases = {
      {R"({"errors":[{"code":"c1","message":"m1","description":"d1"},{"code":"c2","message":"m2"}]})",
       "multiple errors: [{code: c1, message: m1, details: d1}, {code: c2, message: m2, details: }]"},
      {R"({"errors":[]})", ""},
      {"gateway %d down", "gateway %d down"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Four replies for two searches: the call with a step uses the first good page and the 503,
    // and Search then uses the second pair.
    script({Reply{200, {}, pageBody(0, 1, true, "t")}, Reply{503, {}, c.body},
            Reply{200, {}, pageBody(0, 1, true, "t")}, Reply{503, {}, c.body}});
    int steps = 0;
    auto done = repo_->SearchWithOptions("q", [&](const std::vector<Item>&, bool) { return ++steps > 0; }, {});
    ASSERT_FALSE(done);
    // The step has already received the first page when the second fails, so a caller may have
    // handled items before it sees the error. Search returns the error without the items it had
    // gathered.
    EXPECT_EQ(steps, 1);
    const auto* server_error = done.error().As<errors::ServerError>();
    ASSERT_NE(server_error, nullptr) << done.error().Text();
    EXPECT_EQ(server_error->StatusCode, 503);
    EXPECT_EQ(server_error->Message, c.message);

    auto all = repo_->Search("q");
    ASSERT_FALSE(all);
    EXPECT_NE(all.error().As<errors::ServerError>(), nullptr);
  }
}

// The item has its own more_data and token, which must stay apart from those of the page. The item
// says true and the page false, and the page decides: a second request would get the 500 and fail
// the search.
TEST_F(SearchTest, HitsDecodeEveryField) {
  script({R"({"items":[{"doc":{"resource_group_id":"rg","space_guid":"sp"},"name":"n","type":"t","family":"f",
    "region":"r","organization_guid":"o","more_data":true,"token":"tk","crn":"crn:v1:x","resource_id":"rid",
    "tags":["a","b"],"resourceType":"rt","resource":{"id":42,"fullyQualifiedDomainName":"h.example",
    "name":"h","tagReferences":[{"tagId":7,"tag":{"name":"prod"}}],"datacenter":{"longName":"Dallas 10"}}}],
    "more_data":false})"});
  auto items = repo_->Search("q");
  ASSERT_TRUE(items) << items.error().Text();
  ASSERT_EQ(items->size(), 1u);
  const Item& item = items->front();
  EXPECT_EQ(item.Doc.ResourceGroup, "rg");
  EXPECT_EQ(item.Doc.Space, "sp");
  EXPECT_EQ(item.Organization, "o");
  EXPECT_TRUE(item.MoreData);
  EXPECT_EQ(item.TokenData, "tk");
  EXPECT_EQ(item.CRN, "crn:v1:x");
  EXPECT_EQ(item.ResourceID, "rid");
  EXPECT_EQ(item.Tag, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(item.ResourceType, "rt");
  // The nested "resource" object is decoded into Orvid, down to the tag inside each tag reference.
  EXPECT_EQ(item.Orvid.ID, 42);
  EXPECT_EQ(item.Orvid.FullyQualifiedDomainName, "h.example");
  ASSERT_EQ(item.Orvid.TagReferences.size(), 1u);
  EXPECT_EQ(item.Orvid.TagReferences[0].TagId, 7);
  EXPECT_EQ(item.Orvid.TagReferences[0].Tag.Name, "prod");
  EXPECT_EQ(item.Orvid.Datacenter.LongName, "Dallas 10");
}

}  // namespace
}  // namespace diror
