// Every paging loop of the tree against a listing whose next page points back to a page already read,
// and against one that never ends: each stops at once, or at the page limit, with the guard's error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/bss/metering/usagev4/usagev4.hpp"
#include "api/clients/paging.hpp"
#include "api/diror/diror.hpp"
#include "common/paging/page_guard.hpp"
#include "configuration/core_config/repository.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/common/client.hpp"
#include "plugins/kerrow/api/cf/cf.hpp"
#include "plugins/kerrow/api/iam/iam.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"

namespace loops_test {
namespace {

using nlohmann::json;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

// Record type for the core client's name-only loops. JSONFields ties the key "name" to the member,
// so the array [{"name":"x"}] that those pages carry reads as one Item.
struct Item {
  std::string Name;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"name", &Item::Name}}; }
};

// The number after `key` in `text` ("page=" in "a=1&page=3" gives 3); 0 when absent.
int numberAfter(const std::string& text, const std::string& key) {
  // Takes the first match, and std::stoi stops at the first character that is no digit: "page=3&x"
  // gives 3. A key found with no number behind it makes std::stoi throw. The 0 for an absent key
  // doubles as the number of the first page, whose request names no page.
  const auto at = text.find(key);
  return at == std::string::npos ? 0 : std::stoi(text.substr(at + key.size()));
}

// One paging loop: where its pages are served, how a request names its page, how a page links to the
// next one, how the loop is run from the first page and how its repeat error names a page.
struct Loop {
  std::string name;
  std::string method, route;
  // Gives 0 for the request that starts the walk. The global search names its page in the posted
  // body, the other loops in the query.
  std::function<int(const RecordedRequest&)> pageOf;
  std::function<json(int page, int next)> body;
  std::function<errs::Result<>()> walk;
  // Must give exactly the text the loop hands to the guard as the page's key: the full URL where
  // pages are linked by URL, the bare token for the global search.
  std::function<std::string(int page)> named;
};

// Turns the core client's result into the errs::Result<> that the other loops give, so that one
// set of checks fits every walk.
errs::Result<> sent(const clients::SendResult& result) {
  if (result.Error) return errs::Fail(*result.Error);
  return {};
}

class PagingLoopsTest : public ::testing::Test {
 protected:
  PagingLoopsTest() {
    // The environment is set before the configuration and the plug-in context are made, so both
    // are built with the endpoints pointing at the fake server. The two unset variables keep a
    // value from the shell that runs the tests out of the run.
    env_.Set("GST_API_ENDPOINT", server_.URL()).Set("IAM_ENDPOINT", server_.URL()).Unset("KERROW_ENDPOINT").Unset(
        "CF_ENDPOINT");
    config_ = core_config::NewCoreConfig([](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    context_ = plugin::createPluginContext(home_.Sub("plugins/p"), config_);
  }

  std::shared_ptr<clients::APIClient> apiClient() const {
    auto client = clients::NewAPIClient(rest::NewClient(), config_);
    // The URL is captured by value, so the callback needs nothing of the fixture. The loops give
    // this client paths such as "/cc", while their errors name the base plus the path.
    client->BaseURL = [url = server_.URL()] { return url; };
    return client;
  }

  template <class T>
  errs::Result<> walkAPIClient(const std::string& start, const clients::PaginatedResourcesHandler<T>& handler) const {
    // The handler answers true for each record, so it is the guard that ends the walk and not the
    // caller.
    return sent(apiClient()->GetPaginated<T>(start, handler, [](const T&) { return true; }));
  }

  // The walks capture `this`, so the list must not outlive the fixture. The strings and JSON
  // values local to this function are captured by copy, because the lambdas run after it has
  // returned.
  std::vector<Loop> loops() const {
    const std::string base = server_.URL();
    const auto byPage = [](const RecordedRequest& r) { return numberAfter(r.Query, "page="); };
    // The start page has no query: pageURL("/cc")(0) ends in "/cc", pageURL("/cc")(1) in
    // "/cc?page=1".
    const auto pageURL = [base](const std::string& path) {
      return [base, path](int page) { return base + path + (page == 0 ? "" : "?page=" + std::to_string(page)); };
    };
    // json::array keeps the outer braces a list: the value is an array of one object,
    // {"name":"x"}.
    const json one = json::array({{{"name", "x"}}});
    return {
        {"core client, next_url",
         "GET", "/cc", byPage,
         [one](int, int next) { return json{{"resources", one}, {"next_url", "/cc?page=" + std::to_string(next)}}; },
         [this] { return walkAPIClient<Item>("/cc", *clients::NewRCPaginatedResources<Item>()); },
         pageURL("/cc")},
        {"core client, nextPageToken",
         "GET", "/iam", [](const RecordedRequest& r) { return numberAfter(r.Query, "pagetoken=t"); },
         [one](int, int next) { return json{{"items", one}, {"nextPageToken", "t" + std::to_string(next)}}; },
         [this] { return walkAPIClient<Item>("/iam?a=1", *clients::NewIAMPaginatedResources<Item>()); },
         [base](int page) { return base + "/iam?a=1" + (page == 0 ? "" : "&pagetoken=t" + std::to_string(page)); }},
        {"core client, absolute next",
         "GET", "/cat", byPage,
         [one, base](int, int next) { return json{{"resources", one}, {"next", base + "/cat?page=" + std::to_string(next)}}; },
         [this, base] { return walkAPIClient<Item>("/cat", *clients::NewResourceCatalogPaginatedResources<Item>(base)); },
         pageURL("/cat")},
        {"core client, next.href (usage)",
         "GET", "/usage", byPage,
         [](int, int next) {
           // This loop reads usage records instead of Item, so its one resource is an empty
           // object, and the link sits one level deeper, in next.href.
           return json{{"resources", json::array({json::object()})}, {"next", {{"href", "/usage?page=" + std::to_string(next)}}}};
         },
         [this] { return walkAPIClient<usagev4::InstanceUsage>("/usage", *usagev4::NewUsagePaginationHandler()); },
         pageURL("/usage")},
        {"global search, token",
         "POST", "/v2/resources/search",
         [](const RecordedRequest& r) { return numberAfter(json::parse(r.Body).value("token", ""), "t"); },
         [one](int, int next) { return json{{"items", one}, {"more_data", true}, {"token", "t" + std::to_string(next)}}; },
         [this] {
           // The pages served always say more_data true, so the listing never declares its own
           // end; only the token changes from page to page.
           auto repo = diror::NewSearchRepository(config_, diror::NewSearchClient(config_, rest::NewClient()));
           return repo->SearchWithOptions("q", [](const std::vector<diror::Item>&, bool) { return true; }, {});
         },
         [](int page) { return "t" + std::to_string(page); }},
        {"plug-in client, next",
         "GET", "/list", byPage,
         [one](int, int next) { return json{{"resources", one}, {"next", "/list?page=" + std::to_string(next)}}; },
         [this, base] {
           plugincommon::Client client(base, context_, plugincommon::ClientOptions{.UserAgent = "ua", .EndpointOverrideEnv = "", .T = paging::Fill});
           return client.GetPaginated(base + "/list", [](std::string_view) -> errs::Result<bool> { return true; });
         },
         pageURL("/list")},
        {"kerrow cloud controller, next_url",
         "GET", "/v2/spaces", byPage,
         [one](int, int next) { return json{{"resources", one}, {"next_url", "/v2/spaces?page=" + std::to_string(next)}}; },
         [this, base] {
           // The client stays in a local for the whole call, which takes it by reference. The walk
           // starts from a path, yet the error is expected to name the full URL.
           auto client = kerrow::cf::NewCFClient(base, context_);
           return kerrow::cf::GetCCPaginated(*client, "/v2/spaces",
                                             [](const jsonrec::Json&) -> errs::Result<bool> { return true; });
         },
         pageURL("/v2/spaces")},
        {"kerrow access groups, next.href",
         "GET", "/v2/groups", byPage,
         [base](int, int next) {
           // The link repeats account_id=acc, as in the first request, and is absolute. The error
           // must name this very URL, parameter order included.
           return json{{"groups", json::array({{{"id", "g"}, {"name", "n"}}})},
                       {"next", {{"href", base + "/v2/groups?account_id=acc&page=" + std::to_string(next)}}}};
         },
         [this]() -> errs::Result<> {
           // The groups read are of no interest here; only the error is passed on, in the result
           // type the walks share.
           auto listed = kerrow::iam::NewAccessGroupRepository(context_)->List("acc");
           if (!listed) return errs::Fail(listed.error());
           return {};
         },
         [base](int page) { return base + "/v2/groups?account_id=acc" + (page == 0 ? "" : "&page=" + std::to_string(page)); }},
    };
  }

  /// Serves the loop's pages, page n linking to `next`(n); past 20 requests every answer is a 500, so
  /// that a loop without a bound ends too.
  void serve(const Loop& loop, std::function<int(int)> next) {
    // Held by shared_ptr so that the count outlives this call and copies of the handler share it.
    // Each call starts a new count, so the bound of 20 holds for one walk.
    auto served = std::make_shared<int>(0);
    // `loop` is captured by reference and must live until the walk is over. A test that serves the
    // same loop twice relies on the newer handler answering the route.
    server_.Route(loop.method, loop.route, [&loop, next = std::move(next), served](const RecordedRequest& r) {
      if (++*served > 20) return Reply{500, {}, "too many requests"};
      const int page = loop.pageOf(r);
      return Reply{200, {{"Content-Type", "application/json"}}, loop.body(page, next(page)).dump()};
    });
  }

  // Members are destroyed in reverse order: the context and the configuration go first, while the
  // environment, the folders and the server they were built on still exist.
  FakeServer server_;
  test_support::ScopedConfigHome home_;
  test_support::ScopedEnv env_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<plugin::PluginContext> context_;
};

TEST_F(PagingLoopsTest, ANextPageThatPointsBackStopsAtOnce) {
  struct Mode {
    std::string name;
    std::function<int(int)> next;  // the page that page n links to
    size_t requests;
  };
  // In the first mode page 0 links to 1 and page 1 to itself: two requests, then the repeat. In
  // the second the links run 0, 1, 2 and back to 1: three requests. Both repeat page 1, which is
  // why the check below can use named(1) for either.
  const std::vector<Mode> modes = {
      {"a page that points to itself", [](int page) { return page == 0 ? 1 : page; }, 2},
      {"a page that points to an earlier one", [](int page) { return page < 2 ? page + 1 : 1; }, 3},
  };
  for (const auto& loop : loops()) {
    for (const auto& mode : modes) {
      SCOPED_TRACE(loop.name + ": " + mode.name);
      // The server keeps the requests of all walks of the test, so each walk is measured by the
      // difference.
      const size_t before = server_.Requests().size();
      serve(loop, mode.next);
      auto walked = loop.walk();
      ASSERT_FALSE(walked);
      EXPECT_EQ(walked.error().Text(), "The listing's next page repeats a page already read: " + loop.named(1));
      EXPECT_EQ(server_.Requests().size() - before, mode.requests);
    }
  }
}

TEST_F(PagingLoopsTest, AListingPastThePageLimitStops) {
  // The limit is shared by the whole process. The destructor puts the default back even when an
  // ASSERT leaves the test early; otherwise later tests would run with 3 pages.
  struct Lowered {
    Lowered() { paging::SetMaxPages(3); }
    ~Lowered() { paging::SetMaxPages(0); }
  } lowered;
  for (const auto& loop : loops()) {
    SCOPED_TRACE(loop.name);
    const size_t before = server_.Requests().size();
    // No page ever repeats, so only the limit can stop the walk: pages 0, 1 and 2 are requested,
    // and page 3 is refused before its request is sent.
    serve(loop, [](int page) { return page + 1; });
    auto walked = loop.walk();
    ASSERT_FALSE(walked);
    EXPECT_EQ(walked.error().Text(), "The listing has more than 3 pages; stopped.");
    EXPECT_EQ(server_.Requests().size() - before, 3u);
  }
}

}  // namespace
}  // namespace loops_test
