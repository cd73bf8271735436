// Tests of paging: three pages with each handler, stopping, undecodable pages and the next-URL check.
#include "api/clients/paging.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/jsonrec/extra_codecs.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"

namespace clients {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

// Runs the paged listing calls of a client against a fake HTTP server and checks the items handed
// to the callback, the error and the exact requests sent. PagingTest routes pages by path and
// query, walk drives a handler and collects the item numbers, and fetched reads back what the
// server recorded. Tests that need one body per case make their own server and repoint BaseURL to
// it. The later tests work without HTTP: the same body is read in one pass and in two steps, and
// both results, errors included, must be the same text.
struct Item {
  std::int64_t N = 0;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"n", &Item::N}}; }
};

class PagingTest : public ::testing::Test {
 protected:
  PagingTest() {
    client_ = NewAPIClient(rest::NewClient(), config_.get());
    // BaseURL is a callback, so a test can move the same client to another server by assigning a
    // new one before the next walk.
    client_->BaseURL = [this] { return server_.URL(); };
  }

  /// Serves `pages` by path and query ("/p?x=1"); anything else is a 404.
  void serve(const std::string& path, std::map<std::string, std::string> pages) {
    // The pages are moved into the handler, which outlives this call. A miss answers with the key
    // that was asked for, so a wrongly built next path can be recognised by its text.
    server_.Route("GET", path, [pages = std::move(pages)](const RecordedRequest& r) {
      const std::string key = r.Path + (r.Query.empty() ? "" : "?" + r.Query);
      auto it = pages.find(key);
      return it == pages.end() ? Reply{404, {}, "no page " + key} : Reply{200, {}, it->second};
    });
  }

  // Holds every request since the fixture was built, in order and not only those of the last walk.
  // A test that walks more than once must skip the earlier entries or expect them too.
  std::vector<std::string> fetched() const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) out.push_back(r.Path + (r.Query.empty() ? "" : "?" + r.Query));
    return out;
  }

  // Appends to seen without clearing it, and the limit is tested against its whole size after the
  // push. With stopAfter 1 the first item already returns false; the default of 100 is more than
  // any list here reaches.
  SendResult walk(const std::string& start, const PaginatedResourcesHandler<Item>& handler, std::vector<int64_t>& seen,
                  size_t stopAfter = 100) {
    return client_->GetPaginated<Item>(start, handler, [&](const Item& item) {
      seen.push_back(item.N);
      return seen.size() < stopAfter;
    });
  }

  // The client is declared last, so it is destroyed before the server and the configuration that
  // it was set up with.
  FakeServer server_;
  test_support::TempConfig config_;
  std::shared_ptr<APIClient> client_;
};

TEST_F(PagingTest, ThreePagesWithEachHandler) {
  // Needed for the pages whose next link is an absolute URL, as the server's port is known only at
  // run time.
  const std::string base = server_.URL();
  // The second page names its successor as "cc?page=3" without a slash, which must still be
  // requested as "/cc?page=3". The null on the third page ends the walk.
  serve("/cc", {{"/cc", R"({"next_url":"/cc?page=2","resources":[{"n":1},{"n":2}]})"},
                {"/cc?page=2", R"({"next_url":"cc?page=3","resources":[{"n":3}]})"},
                {"/cc?page=3", R"({"next_url":null,"resources":[{"n":4}]})"}});
  // The first request keeps the caller's order "b=2&a=1". Later ones are rebuilt with sorted keys
  // and an escaped token, so "t 2" is sent as "pagetoken=t+2". A page without nextPageToken is the
  // last.
  serve("/iam", {{"/iam?b=2&a=1", R"({"nextPageToken":"t1","items":[{"n":1}]})"},
                 {"/iam?a=1&b=2&pagetoken=t1", R"({"nextPageToken":"t 2","items":[{"n":2},{"n":3}]})"},
                 {"/iam?a=1&b=2&pagetoken=t+2", R"({"items":[{"n":4}]})"}});
  // The first link is absolute but lies on the service, so it is followed; the second is relative;
  // the empty string ends the walk. The start path for this case is "cat", which is requested as
  // "/cat".
  serve("/cat", {{"/cat", R"({"next":")" + base + R"(/cat?offset=2","resources":[{"n":1}]})"},
                 {"/cat?offset=2", R"({"next":"/cat?offset=3","resources":[{"n":2},{"n":3}]})"},
                 {"/cat?offset=3", R"({"next":"","resources":[{"n":4}]})"}});
  struct Case {
    std::string name, start;
    std::shared_ptr<PaginatedResourcesHandler<Item>> handler;
    std::vector<std::string> fetched;
  };
  const std::vector<Case> cases = {
      {"generic", "/cc", NewCCPaginatedResources<Item>(), {"/cc", "/cc?page=2", "/cc?page=3"}},
      {"iam",
       "/iam?b=2&a=1",
       NewIAMPaginatedResources<Item>(),
       {"/iam?b=2&a=1", "/iam?a=1&b=2&pagetoken=t1", "/iam?a=1&b=2&pagetoken=t+2"}},
      {"catalog", "cat", NewResourceCatalogPaginatedResources<Item>(base), {"/cat", "/cat?offset=2", "/cat?offset=3"}},
  };
  // The server is shared by all cases and its record only grows, so each case compares the part
  // after this index. The first case sends three requests, and the second is therefore checked
  // from index 3.
  size_t before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int64_t> seen;
    auto result = walk(c.start, *c.handler, seen);
    ASSERT_FALSE(result.Error) << result.Error->Text();
    EXPECT_EQ(result.Response.StatusCode, 200);
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4}));
    auto all = fetched();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.fetched);
    before = all.size();
  }
}

TEST_F(PagingTest, ACallbackThatStopsEndsTheWalk) {
  // Only the first page is routed. Going on to the second would get a 404 and add an entry to
  // fetched, so both checks below would notice it. Item 2, on the same page, must not be handed
  // either.
  serve("/cc", {{"/cc", R"({"next_url":"/cc?page=2","resources":[{"n":1},{"n":2}]})"}});
  std::vector<int64_t> seen;
  auto result = walk("/cc", *NewCCPaginatedResources<Item>(), seen, 1);
  EXPECT_FALSE(result.Error);
  EXPECT_EQ(seen, (std::vector<int64_t>{1}));
  EXPECT_EQ(fetched(), (std::vector<std::string>{"/cc"}));
}

// A page is decoded completely before its first item is handed. This is why seen stays empty even
// for the body whose list is fine and whose syntax error comes after it.
TEST_F(PagingTest, PagesThatDoNotDecode) {
  struct Case {
    std::string body;
    bool fails;
  };
  // In the one case that succeeds, next_url is a number. It is not an error and gives no next
  // page, so a single request is sent there as well.
  const std::vector<Case> cases = {
      {R"({"next_url":""})", true},                   // no list at all
      {R"({"resources":{"n":1}})", true},             // not a list
      {"not json", true},                             // the envelope does not decode either
      {R"({"next_url":7,"resources":null})", false},  // a null list is an empty page
      {R"({"resources":[{"n":1}],"next_url":"/cc?page=2",})", true},  // a syntax error after the list
      {R"({"resources":[{"n":"1"}]})", true},         // an item that does not decode
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // A new server for each body keeps the request count at the end to this case alone. The
    // callback refers to this local server, so BaseURL has to be set again in each round before
    // walking.
    FakeServer server;
    server.Route("GET", "/cc", Reply{200, {}, c.body});
    client_->BaseURL = [&] { return server.URL(); };
    std::vector<int64_t> seen;
    auto result = walk("/cc", *NewCCPaginatedResources<Item>(), seen);
    EXPECT_TRUE(seen.empty());
    // Must be an ASSERT, since the text of the error is read below and there is none to read if
    // the two disagree.
    ASSERT_EQ(result.Error.has_value(), c.fails);
    if (c.fails) {
      EXPECT_TRUE(result.Error->Text().starts_with("Error parsing JSON: ")) << result.Error->Text();
    }
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

// An exact key beats one that differs only in case, wherever it stands. Among keys that match only
// by case the first counts, while among exact repeats the last does.
TEST_F(PagingTest, EnvelopeKeysMatchAsRecordKeysDo) {
  struct Case {
    std::string body;
    std::vector<int64_t> seen;
  };
  // The last body has spaces around every token and a "]" inside a string of an unknown member.
  // Neither may end the list early or hide the item.
  const std::vector<Case> cases = {
      {R"({"Resources":[{"n":1}],"RESOURCES":[{"n":2}]})", {1}},              // the first fold match
      {R"({"RESOURCES":[{"n":2}],"resources":[{"n":3}]})", {3}},              // an exact match first
      {R"({"resources":[{"n":1}],"x":{"n":1,"n":2},"resources":[{"n":4},{"n":5}]})", {4, 5}},  // the last repeat
      {R"( { "next_url" : "" , "resources" : [ { "n" : 6 , "other" : [ "]" ] } ] } )", {6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    FakeServer server;
    server.Route("GET", "/cc", Reply{200, {}, c.body});
    client_->BaseURL = [&] { return server.URL(); };
    std::vector<int64_t> seen;
    auto result = walk("/cc", *NewCCPaginatedResources<Item>(), seen);
    EXPECT_FALSE(result.Error);
    EXPECT_EQ(seen, c.seen);
  }
}

TEST_F(PagingTest, AnEmptyStartPathSendsNothing) {
  std::vector<int64_t> seen;
  auto result = walk("", *NewCCPaginatedResources<Item>(), seen);
  EXPECT_FALSE(result.Error);
  // No request was made, so the response still has its zero status. A caller can't take a missing
  // error alone as a sign that a page was read.
  EXPECT_EQ(result.Response.StatusCode, 0);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(PagingTest, AnAbsoluteNextURLOffTheServiceIsNotFollowed) {
  const std::string port = std::to_string(server_.Port());
  const std::vector<std::string> elsewhere = {
      "http://127.0.0.1:" + std::to_string(server_.Port() == 1 ? 2 : server_.Port() - 1) + "/cc",  // other port
      "https://127.0.0.1:" + port + "/cc",                                                         // other scheme
      "http://attacker.invalid:" + port + "/cc",                                                   // other host
      "http://127.0.0.1/cc",                                                                       // default port
  };
  for (const auto& next : elsewhere) {
    SCOPED_TRACE(next);
    FakeServer server;
    // The page itself is in order and only its link is refused. Item 1 is therefore handed first,
    // and the walk fails when it turns to the next page.
    server.Route("GET", "/cc", Reply{200, {}, R"({"next_url":")" + next + R"(","resources":[{"n":1}]})"});
    client_->BaseURL = [&] { return server.URL(); };
    std::vector<int64_t> seen;
    auto result = walk("/cc", *NewCCPaginatedResources<Item>(), seen);
    ASSERT_TRUE(result.Error);
    // The error quotes the refused URL as the page gave it, so the user can see where the listing
    // pointed.
    EXPECT_NE(result.Error->Text().find(next), std::string::npos) << result.Error->Text();
    EXPECT_EQ(seen, (std::vector<int64_t>{1}));
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

// A listing that points back to a read page would otherwise go round without end. Pages are
// compared after the link is resolved, so another spelling of the same address still counts as a
// repeat.
TEST_F(PagingTest, ANextPageAlreadyReadEndsTheWalk) {
  const std::string base = server_.URL();
  // The same page under another spelling: absolute, or relative without the leading slash.
  serve("/abs", {{"/abs", R"({"next_url":"/abs?page=2","resources":[{"n":1}]})"},
                 {"/abs?page=2", R"({"next_url":")" + base + R"(/abs","resources":[{"n":2}]})"}});
  serve("/rel", {{"/rel", R"({"next_url":"rel","resources":[{"n":1}]})"}});
  std::vector<int64_t> seen;
  auto result = walk("/abs", *NewCCPaginatedResources<Item>(), seen);
  ASSERT_TRUE(result.Error);
  EXPECT_EQ(result.Error->Text(), "The listing's next page repeats a page already read: " + base + "/abs");
  // The response is that of the last page read, here "/abs?page=2", and not a sign of success: the
  // error is set beside a status of 200.
  EXPECT_EQ(result.Response.StatusCode, 200);
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2}));  // what was read stays handed
  // Start path and link are both "rel" and resolve to the same page, so the repeat is found after
  // one request. The message shows the full URL, not the short form from the page.
  result = walk("rel", *NewCCPaginatedResources<Item>(), seen);
  ASSERT_TRUE(result.Error);
  EXPECT_EQ(result.Error->Text(), "The listing's next page repeats a page already read: " + base + "/rel");
  // Two requests from the first walk and one from the second: the repeated pages were not fetched
  // again.
  EXPECT_EQ(fetched(), (std::vector<std::string>{"/abs", "/abs?page=2", "/rel"}));
}

// Nested record that Record uses both as a list element and as an optional member.
struct Tag {
  std::string Name;
  std::int64_t Weight = 0;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &Tag::Name}, jsonrec::Field{"weight", &Tag::Weight}};
  }
};

// Has one field for each kind of value that the decoder must handle: text, number, boolean, list,
// map, optional record, free-form JSON and a time with its own codec. A new kind of field belongs
// here too, so that both ways of reading are compared on it.
struct Record {
  std::string ID;
  std::int32_t Port = 0;
  bool Locked = false;
  std::vector<Tag> Tags;
  std::map<std::string, std::int64_t> Counts;
  std::optional<Tag> Primary;
  jsonrec::Json Extra;
  std::optional<jsonrec::Time> Created;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"id", &Record::ID},          Field{"port", &Record::Port},
                           Field{"locked", &Record::Locked},  Field{"tags", &Record::Tags},
                           Field{"counts", &Record::Counts},  Field{"primary", &Record::Primary},
                           Field{"extra", &Record::Extra},    Field{"created", &Record::Created}};
  }
};

// A page read as the handlers read it before they read it in one pass: the envelope, then its list decoded.
std::string readTwice(std::string_view body) {
  // The envelope step finds the list without decoding it, and the second step decodes it into
  // records. A failure is returned as text, so that it can be compared like a success.
  const auto envelope = ReadEnvelope(body, "next", "resources");
  auto items = detail::DecodeList<Record>(envelope);
  if (!items) return "error: " + items.error().Text();
  return jsonrec::Marshal(*items) + " next " + envelope.Next;
}

// Builds its result in the same form as readTwice: the items as JSON, then " next " and the path.
// One comparison of strings thus covers items, next path and error text.
std::string readOnce(std::string_view body) {
  auto page = detail::DecodePage<Record>(body, "next", "resources");
  if (!page) return "error: " + page.error().Text();
  return jsonrec::Marshal(page->Items) + " next " + page->NextPath;
}

// The envelope reader's own error, its text and offset.
std::string envelopeError(const errs::Result<ScannedPage>& scanned) {
  if (scanned) return "";
  // Only a syntax error carries an offset; any other error is shown with "-". Success gives an
  // empty string, so it can't be confused with an error.
  const auto* syntax = scanned.error().As<jsonrec::SyntaxError>();
  return scanned.error().Text() + " at " + (syntax != nullptr ? std::to_string(syntax->Offset()) : "-");
}
// Same form for the result of ScanEnvelope, so that the errors of both scanners can be compared
// directly.
std::string envelopeError(const errs::Result<Envelope>& scanned) {
  if (scanned) return "";
  const auto* syntax = scanned.error().As<jsonrec::SyntaxError>();
  return scanned.error().Text() + " at " + (syntax != nullptr ? std::to_string(syntax->Offset()) : "-");
}

TEST(PageReadTest, OnePassReadsAsTheEnvelopeAndItsListDo) {
  // The bodies built from kMaxParseDepth open that many arrays inside an object and a list that
  // are already open, so the total nesting goes beyond the limit. The last body ends a name with
  // the byte 0xff, which is not valid UTF-8.
  const std::vector<std::string> bodies = {
      R"({"next":"/p?x=2","resources":[{"id":"a","port":1,"locked":true,"tags":[{"name":"t","weight":2}],
          "counts":{"b":1,"a":2},"primary":{"name":"p"},"extra":{"k":[1,2.5,null]},"created":"2024-05-06T07:08:09Z",
          "unknown":{"deep":[[{}],"]}"]}},{"id":"b"}]})",
      " { \"resources\" : [ ] , \"next\" : \"a\\\"b\\u00e9\" } ",
      R"({"resources":null,"next":null})",
      R"({"next":"/p"})",                                        // no list
      R"({"resources":{"id":"a"}})",                             // not a list
      R"({"resources":[{"id":5,"port":"x"},{"tags":{}}]})",      // mismatches: the first is the error
      R"({"resources":[{"port":70000}]})",
      R"({"resources":[{"created":"yesterday"},{"id":"x"}]})",   // a codec's error stops the decoding
      R"({"resources":[{"created":"yesterday"}],"next":"/p",})",  // ... and a syntax error after it wins
      R"({"Resources":[{"id":"fold"}],"resources":[{"id":"exact"}],"NEXT":"/fold","next":7})",
      R"({"RESOURCES":[{"id":"first"}],"Resources":[{"id":"second"}],"Next":"/first","nExt":"/second"})",
      R"({"Resources":[{"port":"bad"}],"resources":[{"id":"exact"}]})",  // a better match's reading replaces
      R"({"resources":[{"id":"a","id":"b"}],"next":"/p"})",     // a repeated key: the parsed value
      R"({"resources":[{"id":"lost"}],"resources":[{"id":"kept"}]})",
      R"({"resources":[{"extra":{"k":1,"k":2}}]})",
      "[1,2]", "\"text\"", "null", "", "  ", "not json", "{", R"({"resources")", R"({"resources":)",
      R"({"resources":[)", R"({"resources":[{)", R"({"resources":[{"id")", R"({"resources":[{"id":"a"},]})",
      R"({"resources":[{"id":"a"}})", R"({"resources":[{"id":"a"]})", R"({"resources":[] x)", R"({"resources":[]} x)",
      R"({"resources":[{"id":"a\x"}]})", R"({"resources":[{"id":"\u12"}]})", "{\"resources\":[{\"id\":\"a\nb\"}]}",
      R"({"resources":[{"locked":tru}]})", R"({"resources":[{"locked":nul}]})", R"({"resources":[{"port":-}]})",
      R"({"resources":[{"port":1.}]})", R"({"resources":[{"port":1e}]})", R"({"resources":[{"port":01}]})",
      R"({"resources":[{"extra":[1,}]})", R"({"resources":[{"unknown":{"a" 1}}]})", R"({"resources":[{1:2}]})",
      R"({"resources" 1})", R"({"resources":[],})", R"({,"resources":[]})", R"({"next":"/p" "resources":[]})",
      "{\"resources\":[" + std::string(jsonrec::kMaxParseDepth, '[') + "]}",
      "{\"resources\":[{\"extra\":" + std::string(jsonrec::kMaxParseDepth, '[') + "}]}",
      "{\"resources\":[{\"tags\":[{\"name\":\"" + std::string(20, 'x') + "\xff\"}]}]}",
  };
  for (const std::string& body : bodies) {
    // Cut to 200 characters because the deeply nested bodies would flood the output of a failure.
    SCOPED_TRACE(body.substr(0, 200));
    EXPECT_EQ(readOnce(body), readTwice(body));
    // The envelope reader's errors, whether the list is passed or decoded.
    const std::string error = envelopeError(ScanEnvelope(body, "next", "resources"));
    // First the callback only steps over the list, which has to leave the same error and offset as
    // ScanEnvelope.
    EXPECT_EQ(envelopeError(ScanPage(body, "next", "resources", [](jsonrec::detail::Cursor& c) {
                jsonrec::detail::SkipValue(c);
                return true;
              })),
              error);
    // Then the callback decodes the list. ScanEnvelope knows nothing of the record type, so a
    // mismatch such as a text for "port" must stay out of the scanner's error; only the error is
    // compared here, not the items.
    std::vector<Record> items;
    jsonrec::detail::DecodeState state;
    EXPECT_EQ(envelopeError(ScanPage(body, "next", "resources",
                                     [&](jsonrec::detail::Cursor& c) { return jsonrec::detail::DecodeAt(c, items, state); })),
              error);
  }
}

TEST(IAMNextPathTest, TokenSetAndKeysSorted) {
  // The old token is replaced rather than joined by a second one, and the other parameters are
  // kept.
  EXPECT_EQ(detail::IAMNextPath("/v1/keys?z=1&pagetoken=old&a=2", "new"), "/v1/keys?a=2&pagetoken=new&z=1");
  EXPECT_EQ(detail::IAMNextPath("https://iam.test/v1/keys", "t"), "https://iam.test/v1/keys?pagetoken=t");
  // An empty token means that there is no next page, and so does the empty path returned for it.
  EXPECT_EQ(detail::IAMNextPath("/v1/keys", ""), "");
  // An address that can't be parsed gives the same empty path as the end of a listing.
  EXPECT_EQ(detail::IAMNextPath("http://[bad/v1", "t"), "");
}

}  // namespace
}  // namespace clients
