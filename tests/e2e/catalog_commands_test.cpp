// End-to-end runs of the twelve catalog commands against a fake global catalog on 127.0.0.1: output,
// exit codes, requests (method, path, parsed query, body) and the files written.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/catalog_fixture.hpp"
#include "support/many_items.hpp"

namespace catalog_e2e {
namespace catalog_commands_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

using Query = std::map<std::string, std::string>;

// Splits on whitespace into a set, so a query can be compared whatever order its terms come in. A
// term such as "geo:us-south" stays one word, since a colon does not split. The set also drops
// repeats: a term sent twice looks the same as a term sent once.
std::set<std::string> words(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

// Read in binary mode so that line ends and quotes are compared exactly as the client wrote them.
// A file that cannot be opened gives an empty string, so a missing result shows up as a failed
// comparison and not as an exception.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a folder of its own as the client's working directory. Relative names passed to
// -c are looked up there, and results.csv is written there, so tests do not see each other's
// files.
class CatalogCommandsTest : public CatalogE2E {
 protected:
  CatalogCommandsTest() {
    // The process id keeps parallel test processes apart and the test name keeps tests of one
    // process apart, as in catalog-e2e-4711-SearchWritesCSV. The name is available here because
    // googletest builds the fixture while its test is already the current one.
    workDir_ = fs::temp_directory_path() / ("catalog-e2e-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(workDir_);
    // The folder has to exist before the first run of the client, which starts in it; hence the
    // order of these two steps.
    cli_.Options().workingDir = workDir_.string();
  }
  // Googletest destroys the fixture after a fatal ASSERT too, so the folder and whatever the test
  // or the client put in it go away on failure as well.
  ~CatalogCommandsTest() override { fs::remove_all(workDir_); }

  // Serves the resources as a single page that names no following one. Routing the same method and
  // path again replaces the earlier reply, which tests use to change the catalog between two runs.
  void routeSearch(const json& resources) { server_.Route("GET", "/api/v1", JSONReply(Page(resources))); }

  fs::path workDir_;
};

// --- search ---

TEST_F(CatalogCommandsTest, SearchPutsFiltersIntoTheQuery) {
  routeSearch(json::array({EntryJSON("s1", "db2", "service", {{"group", true}}), EntryJSON("s2", "dash", "iaas")}));
  // The column list is out of order and names group twice. The table below still has one Group
  // column, placed before Tags: the client uses its own order of columns and shows each once.
  const auto result = cat({"search", "db2", "warehouse", "-k", "service", "-r", "us-south", "--price", "free", "-t",
                           "x", "--sort-by", "name", "--reverse", "--col", "tags,group,group"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out),
            "Getting catalog entries...\n"
            "OK\n"
            "Id   Name   Kind      Group   Tags\n"
            "s1   db2    service   true    a,b\n"
            "s2   dash   iaas      false   a,b\n");
  const auto r = requests("GET", "/api/v1").at(0);
  // A copy of the parameters, so that the search text can be taken out further down without
  // touching the recorded request.
  auto q = QueryOf(r);
  // active:true is expected although no option asks for it; the other terms come from the two free
  // words and from -k, -r, --price and -t.
  EXPECT_EQ(words(q["q"]), (std::set<std::string>{"db2", "warehouse", "geo:us-south", "kind:service", "price:free",
                                                   "tag:x", "active:true"}));
  // The set above has lost the order, so this pins the free words to the front of the search text,
  // in the order typed.
  EXPECT_TRUE(q["q"].starts_with("db2 warehouse "));
  // With the search text removed, the rest is compared as a whole map, which also catches a
  // parameter that should not have been sent. --reverse arrives as descending=true.
  q.erase("q");
  EXPECT_EQ(q, (Query{{"include", "*"}, {"sort-by", "name"}, {"descending", "true"}}));
}

TEST_F(CatalogCommandsTest, SearchRefusesBadOptionsBeforeAnyRequest) {
  // Region names are matched with their case, so EU-GB is refused while eu-gb is valid. The third
  // case has a bad price and a bad region and expects the region's message, which fixes the order
  // of the checks. In the last, the list is split at the comma alone, so the blank stays part of "
  // tags" and the message shows two blanks.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"search", "-r", "EU-GB"}, "Unsupported region EU-GB. The valid inputs are: us-south eu-gb"},
      {{"search", "-r", ""}, "Unsupported region . The valid inputs are: us-south eu-gb"},
      {{"search", "-p", "cheap", "-r", "bad"}, "Unsupported region bad. The valid inputs are: us-south eu-gb"},
      {{"search", "-p", "cheap"}, "Unsupported price cheap. The valid inputs are: free paygo subscription"},
      {{"search", "--col", "group, tags"}, "Unsupported column  tags. The valid inputs are: group provider tags"},
  };
  for (const auto& [args, message] : cases) {
    const auto result = cat(args);
    EXPECT_EQ(result.exitCode, 1);
    // Not even the progress line may appear: the options are checked before the command announces
    // its work.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "FAILED\n" + message + "\n\n");
  }
  // The server belongs to this test's fixture, so the count covers the refused runs above and
  // nothing else.
  EXPECT_EQ(server_.Requests().size(), 0u);
}

TEST_F(CatalogCommandsTest, SearchAsJSON) {
  routeSearch(json::array({json{{"name", "<a&b>"}, {"id", "s1"}, {"kind", "service"}, {"children", json::array()}}}));
  // The format name is accepted in upper case here and in lower case below.
  auto result = cat({"search", "--output", "JSON"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "[\n    {\n        \"children\": [],\n        \"id\": \"s1\",\n        \"kind\": \"service\",\n"
            "        \"name\": \"\\u003ca\\u0026b\\u003e\"\n    }\n]\n");
  // From here the catalog is empty. JSON output must still be a valid document, an empty array,
  // while the table form says so in words.
  routeSearch(json::array());
  result = cat({"search", "--output", "json"});
  EXPECT_EQ(result.out, "[]\n");
  result = cat({"search"});
  EXPECT_EQ(result.out, "Getting catalog entries...\nOK\nNo entries found\n");
}

// Over two pages: the table shows the leaves of nested entries in order, and a failing page prints no JSON.
TEST_F(CatalogCommandsTest, SearchPagesShowLeavesAndAFailingPagePrintsNothing) {
  // Atomic because the handler may run on another thread than the test that sets it.
  std::atomic<bool> failSecond{false};
  // The handler tells the pages apart by the query. The first page names /api/v1?_offset=1 as the
  // next one, and the request for that address gets the second page or, once the flag is set, the
  // error.
  server_.Route("GET", "/api/v1", [&](const RecordedRequest& r) {
    if (r.Query.find("_offset=1") == std::string::npos) {
      return JSONReply(Page(json::array({EntryJSON("g1", "group", "service",
                                                   {{"children", json::array({EntryJSON("c1", "leaf", "plan"),
                                                                              EntryJSON("c2", "mid", "plan",
                                                                                        {{"children", json::array({EntryJSON(
                                                                                                          "d1", "deep", "az",
                                                                                                          {{"tags", nullptr}})})}})})}}),
                                         EntryJSON("s1", "db", "service", {{"children", json::array()}})}),
                            "/api/v1?_offset=1"));
    }
    if (failSecond) return JSONReply(json{{"message", "page gone"}}, 500);
    return JSONReply(Page(json::array({EntryJSON("s2", "dash", "iaas", {{"provider", {{"name", "Other"}}}})})));
  });
  auto table = cat({"search", "--col", "provider,tags"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // g1 and c2 have children and so get no row of their own; c1, d1 and s1 are the leaves of the
  // first page. The empty children list of s1 counts as having none, and the null tags of d1 leave
  // the cell blank.
  EXPECT_EQ(Trimmed(table.out),
            "Getting catalog entries...\n"
            "OK\n"
            "Id   Name   Kind      Provider   Tags\n"
            "c1   leaf   plan      Talvane    a,b\n"
            "d1   deep   az        Talvane\n"
            "s1   db     service   Talvane    a,b\n"
            "s2   dash   iaas      Other      a,b\n");
  auto all = cat({"search", "--output", "json"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // JSON keeps the nesting, so the count is of top-level entries, g1, s1 and s2, and not of the
  // four leaves the table shows.
  ASSERT_EQ(json::parse(all.out).size(), 3u);
  EXPECT_EQ(json::parse(all.out)[0]["children"].size(), 2u);

  // The first page still succeeds, so the client already holds entries when the second fails. The
  // empty output shows that nothing is printed until all pages are in.
  failSecond = true;
  auto failed = cat({"search", "--output", "json"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(failed.err, "");
}

// A million and a half empty entries in one page of 4.5 MB: the rows the table would hold pass 32 bytes for each byte
// received plus 64 MiB, so the search ends with the error before its table, in every column layout, and
// prints no row.
TEST_F(CatalogCommandsTest, ASearchOfMoreRowsThanTheClientCanKeepEndsBeforeItsTable) {
  server_.Route("GET", "/api/v1", Reply{200, {}, test_support::EmptyItems(1'500'000, "resources")});
  // The limit comes to 4.5 million times 32, plus 67,108,864, or about 211 million bytes. Over 1.5
  // million rows that is some 140 bytes a row, which even the layout without extra columns has to
  // exceed for this test to hold. A much leaner row record would call for more items here.
  const std::vector<std::string> layouts[] = {{"search", "x"}, {"search", "x", "--col", "group,provider,tags"}};
  for (const auto& args : layouts) {
    const auto result = cat(args);
    // The number of words, 2 or 4, tells in a failure message which of the two layouts was run.
    EXPECT_EQ(result.exitCode, 1) << args.size();
    EXPECT_EQ(result.out, "Getting catalog entries...\n") << args.size();
    EXPECT_EQ(result.err,
              "FAILED\nthe reply holds more items than the client can keep (more than 32 bytes of records for each "
              "byte received, plus 64 MiB)\n\n")
        << args.size();
  }
}

// A field that leads to an object cannot become a cell. The client reports it once above the table
// and keeps the column with an empty cell, so the values after it stay under their own headings.
TEST_F(CatalogCommandsTest, SearchFieldsTableKeepsColumnsWhenAFieldFails) {
  routeSearch(json::array({EntryJSON("s1", "db", "service", {{"metadata", {{"ui", {{"hidden", false}}}}}})}));
  const auto result = cat({"search", "--fields", "metadata.ui,name,metadata.ui.hidden", "--output", "json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Each heading is the last part of the path with its first letter raised, so metadata.ui.hidden
  // becomes Hidden. A table comes out although JSON was asked for: --fields takes precedence over
  // --output json.
  EXPECT_EQ(Trimmed(result.out),
            "Invalid property: metadata.ui. Property must be a something convertable to a string\n"
            "Id   Ui   Name   Hidden\n"
            "s1        db     false\n");
  // One run with --fields asks for the search path twice, so the route has to give the same reply
  // both times. A change that saves one of the requests has to change this count.
  EXPECT_EQ(requests("GET", "/api/v1").size(), 2u);
}

// Covers the quoting of CSV: a value with a comma or a quote is wrapped in quotes and its inner
// quotes are doubled, so db, "two" becomes "db, ""two""". The tags are joined by a comma first and
// therefore need quotes as well.
TEST_F(CatalogCommandsTest, SearchWritesCSV) {
  routeSearch(json::array(
      {EntryJSON("s1", "db, \"two\"", "service", {{"provider", {{"name", "Talvane"}}}}),
       EntryJSON("g1", "group", "service",
                 {{"children", json::array({EntryJSON("c1", "leaf", "plan", {{"tags", json::array()}})})}})}));
  const auto result = cat({"search", "--output", "csv", "--col", "provider,tags", "--fields", "metadata.rc_compatible"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nSuccessfully created 'results.csv'\n");
  // As in the table, the parent g1 is left out and its leaf c1 gets the row. An empty tag list
  // gives an empty field between two commas, which keeps the columns after it in place.
  EXPECT_EQ(readFile(workDir_ / "results.csv"),
            "Id,Name,Kind,Provider,Tags,Rc_compatible\n"
            "s1,\"db, \"\"two\"\"\",service,Talvane,\"a,b\",false\n"
            "c1,leaf,plan,Talvane,,false\n");
}

// --- entry, entry-create, entry-update, entry-delete, entry-copy ---

TEST_F(CatalogCommandsTest, EntryAsTableAndJSON) {
  // The group is a text and not a boolean, and there are no provider or tags. The table has to
  // cope with each: group shows false, provider shows Unknown and tags stay blank. The JSON form
  // below prints the group as received.
  server_.Route("GET", "/api/v1/e1",
                JSONReply(json{{"id", "e1"}, {"name", "one"}, {"kind", "service"}, {"group", "yes"}, {"b", "<&>"}}));
  // A word after the entry ID is accepted and has no effect on the request.
  auto result = cat({"entry", "e1", "ignored"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out),
            "Getting catalog entry...\nOK\nID   Name   Kind      Group   Provider   Tags\ne1   one    service   false   Unknown\n");
  result = cat({"entry", "e1", "--output", "Json"});
  EXPECT_EQ(result.out,
            "{\n    \"b\": \"\\u003c\\u0026\\u003e\",\n    \"group\": \"yes\",\n    \"id\": \"e1\",\n"
            "    \"kind\": \"service\",\n    \"name\": \"one\"\n}\n");
  // This command has no CSV form of its own: the value leaves out the OK line but still prints the
  // entry with its table defaults.
  result = cat({"entry", "e1", "--output", "csv"});
  EXPECT_THAT(result.out, Not(HasSubstr("OK")));
  EXPECT_THAT(result.out, HasSubstr("Unknown"));
}

TEST_F(CatalogCommandsTest, EntryChildren) {
  // The second resource is a bare string. It must be skipped and not end the run, which is why one
  // child is expected from a page of two.
  server_.Route("GET", "/api/v1/e1/*", JSONReply(Page(json::array({EntryJSON("c1", "child", "plan"), "text"}))));
  auto result = cat({"entry", "e1", "--children", "--output", "json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto list = json::parse(result.out);
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], "c1");
  server_.Route("GET", "/api/v1/e2/*", JSONReply(Page(json::array())));
  // An entry without children gets the same words as a missing entry in the table form, and in
  // JSON an empty object, where the search command prints an empty array.
  result = cat({"entry", "e2", "--children"});
  EXPECT_EQ(result.out, "Getting catalog entry...\nOK\nentry not found\n");
  result = cat({"entry", "e2", "--children", "--output", "json"});
  EXPECT_EQ(result.out, "{}\n");
  EXPECT_EQ(QueryOf(requests("GET", "/api/v1/e2/*").at(0)), (Query{{"include", "*"}}));
}

TEST_F(CatalogCommandsTest, EntryCreateFromInlineJSONAndFiles) {
  // The reply has no body, so success has to be judged by the status alone.
  server_.Route("POST", "/api/v1", Reply{201, {}, ""});
  // The number is above the largest signed 64-bit value, 9223372036854775807, and a double cannot
  // hold it exactly. It guards against a client that reads the document into such a type and sends
  // other digits back.
  auto result = cat({"entry-create", "-c", R"({"name":"n","parent_id":"old","n":12345678901234567890})", "-p", "P1",
                     "--global"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Creating catalog entry...\nOK\nSuccessfully created the catalog entry.\n");
  auto posts = requests("POST", "/api/v1");
  ASSERT_EQ(posts.size(), 1u);
  // -p replaces the value of parent_id where it stands. The keys keep their order and the rest of
  // the text is unchanged, so the body is compared as text and not as parsed JSON.
  EXPECT_EQ(posts[0].Body, R"({"name":"n","parent_id":"P1","n":12345678901234567890})");
  EXPECT_EQ(QueryOf(posts[0]), (Query{{"account", "global"}}));

  std::ofstream(workDir_ / "doc.json") << R"({"name":"file"})";
  // The line break and blanks before the brace are allowed in a file and do not reach the request
  // body, as the check of the third post shows.
  std::ofstream(workDir_ / "doc.txt") << "\n  {\"name\":\"text\"}";
  std::ofstream(workDir_ / "list.json") << "[1]";
  std::ofstream(workDir_ / "other.JSON") << "{}";
  for (const char* file : {"doc.json", "doc.txt"}) {
    result = cat({"entry-create", "-c", file});
    EXPECT_EQ(result.exitCode, 0) << file << result.err;
  }
  posts = requests("POST", "/api/v1");
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[1].Body, R"({"name":"file"})");
  EXPECT_EQ(posts[2].Body, R"({"name":"text"})");

  const std::string invalid =
      "Invalid input. For a list of required parameters, see documentation for the catalog entry model.";
  // The text is taken as inline JSON only if it starts with a brace, so a leading blank makes it
  // invalid. Otherwise the ending decides, with its case: other.JSON is refused although the file
  // exists and holds valid JSON. doc.yaml fails by its ending, while gone.json passes that check
  // and fails at reading. An array parses as JSON but is refused with the parse message, since an
  // object is required.
  const std::pair<std::string, std::string> refused[] = {
      {"other.JSON", invalid},         {" {\"a\":1}", invalid},       {"", invalid},
      {"doc.yaml", invalid},          {"list.json", "Unable to parse JSON"}, {"{\"a\":}", "Unable to parse JSON"},
      {"gone.json", "Unable to read the file"},
  };
  for (const auto& [value, message] : refused) {
    result = cat({"entry-create", "-c", value});
    EXPECT_EQ(result.exitCode, 1) << value;
    EXPECT_EQ(result.err, "FAILED\n" + message + "\n\n") << value;
  }
  // One inline document and two files were posted before; the seven refused values must not have
  // added a request.
  EXPECT_EQ(requests("POST", "/api/v1").size(), 3u);
}

TEST_F(CatalogCommandsTest, EntryUpdateSendsTheDocument) {
  server_.Route("PUT", "/api/v1/e1", Reply{200, {}, ""});
  auto result = cat({"entry-update", "e1", "-c", R"({"b":1,"a":[true]})"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Updating an exisiting catalog entry...\nOK\nSuccessfully updated the catalog entry.\n");
  // The key b comes before a, so a client that parses the document and writes it back with sorted
  // keys would fail here.
  EXPECT_EQ(requests("PUT", "/api/v1/e1").at(0).Body, R"({"b":1,"a":[true]})");
  result = cat({"entry-update", "e1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("Invalid input."));
  // A refusal by the catalog is shown as its code in brackets followed by its message. The
  // progress line has been printed by then, but the OK line has not.
  server_.Route("PUT", "/api/v1/e2", JSONReply(json{{"code", 403}, {"message", "no"}}, 403));
  result = cat({"entry-update", "e2", "-c", "{}"});
  EXPECT_EQ(result.out, "Updating an exisiting catalog entry...\n");
  EXPECT_EQ(result.err, "FAILED\n[403] no\n\n");
}

TEST_F(CatalogCommandsTest, EntryDelete) {
  // A 204 reply carries no body, so the command must not try to read a result from it.
  server_.Route("DELETE", "/api/v1/e1", Reply{204, {}, ""});
  auto result = cat({"entry-delete", "e1", "--global"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Deleting the catalog entry...\nOK\nSuccessfully deleted the catalog entry.\n");
  EXPECT_EQ(QueryOf(requests("DELETE", "/api/v1/e1").at(0)), (Query{{"account", "global"}}));
  setConfig("IAMToken", "");
  result = cat({"entry-delete"});
  EXPECT_EQ(result.err, "FAILED\nIncorrect usage. Must specify entry ID\n\n");
}

TEST_F(CatalogCommandsTest, EntryCopyPostsTheRewrittenRecord) {
  // The source has a parent that the copy is to replace and a field that is not part of the
  // client's record of an entry.
  server_.Route("GET", "/api/v1/src",
                JSONReply(EntryJSON("src", "orig", "service", {{"parent_id", "p0"}, {"unknown", 1}})));
  server_.Route("POST", "/api/v1", Reply{201, {}, ""});
  auto result = cat({"entry-copy", "src", "copy", "new-id", "--provider", "Other", "--provider-email", "o@example.com",
                     "-p", "p1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Creating catalog entry...\nsuccessfully created new object\n");
  // Unlike entry-create, which forwards the text it was given, the copy goes through the client's
  // own record: known fields such as kind are carried over, unknown ones are dropped, and the
  // children are sent as null.
  const auto body = json::parse(requests("POST", "/api/v1").at(0).Body);
  EXPECT_EQ(body["id"], "new-id");
  EXPECT_EQ(body["name"], "copy");
  EXPECT_EQ(body["provider"], (json{{"name", "Other"}, {"email", "o@example.com"}}));
  EXPECT_EQ(body["parent_id"], "p1");
  EXPECT_EQ(body["kind"], "service");
  EXPECT_TRUE(body["children"].is_null());
  EXPECT_FALSE(body.contains("unknown"));
  // Depth 0 asks for the entry without its descendants, which the copy does not take along anyway.
  EXPECT_EQ(QueryOf(requests("GET", "/api/v1/src").at(0)), (Query{{"include", "*"}, {"depth", "0"}}));

  // The address has an @ but no dot in its domain, which is enough to refuse it.
  result = cat({"entry-copy", "src", "copy", "n2", "--provider-email", "o@nodot"});
  EXPECT_EQ(result.err, "FAILED\nThe email provided was not valid\n\n");
  result = cat({"entry-copy", "src", "copy", ""});
  EXPECT_EQ(result.err, "FAILED\nMust provide a new id\n\n");
  // A missing ID is a usage error with exit code 2 and the help on the standard output, whereas
  // the empty one above passes the count of words and is refused by the command itself.
  result = cat({"entry-copy", "src", "copy"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.out, HasSubstr("entry-copy - Create duplicate of existing entry"));
  // The one post is that of the successful copy; none of the three refused runs wrote anything.
  EXPECT_EQ(requests("POST", "/api/v1").size(), 1u);
}

// --- entry-visibility, entry-visibility-set, blacklist ---

json visibilityJSON() {
  // A restricted record with one included account and an exclude map that is present but empty.
  // The view and the change tests share it, so a new account here alters the expected text of one
  // and the merged body of the other.
  return json{{"restrictions", "private"},
              {"owner", "a/acc-owner"},
              {"include", {{"accounts", {{"acc-in", "global"}}}}},
              {"exclude", {{"accounts", json::object()}}}};
}

TEST_F(CatalogCommandsTest, EntryVisibilityWithAccountEmails) {
  server_.Route("GET", "/api/v1/e1/visibility", JSONReply(visibilityJSON()));
  // The service answers with one text per account, a name followed by addresses. The view picks
  // the addresses out of it and prints an Owner line for each, dropping the words of the name.
  server_.Route("GET", "/resolve/e1/accounts",
                JSONReply(json{{"accounts_map", {{"acc-owner", "Owner Co o1@example.com o2@example.com"}}}}));
  auto result = cat({"entry-visibility", "e1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // acc-in has no text in the resolved map, so it is shown by its ID with the a/ prefix, beside
  // the value stored for it.
  EXPECT_EQ(Trimmed(result.out),
            "Getting visibility...\nOK\n\n"
            "ID         e1\nOwner      o1@example.com\nOwner      o2@example.com\nRestrict   private\n"
            "Includes   Set By\na/acc-in   global\n"
            "The Excludes list is empty\n");
  result = cat({"entry-visibility", "e1", "--output", "JSON"});
  // JSON shows the record as the catalog holds it, with the owner's ID and not the addresses. Each
  // level is indented by a tab and two blanks, unlike the four blanks of search and entry.
  EXPECT_EQ(result.out,
            "{\n\t  \"restrictions\": \"private\",\n\t  \"owner\": \"a/acc-owner\",\n\t  \"include\": {\n"
            "\t  \t  \"accounts\": {\n\t  \t  \t  \"acc-in\": \"global\"\n\t  \t  }\n\t  },\n"
            "\t  \"exclude\": {\n\t  \t  \"accounts\": {}\n\t  }\n}\n");
  server_.Route("GET", "/api/v1/e2/visibility", JSONReply(json{{"owner", ""}}));
  result = cat({"entry-visibility", "e2"});
  EXPECT_EQ(result.out, "Getting visibility...\nOK\nentry not found\n");
}

TEST_F(CatalogCommandsTest, EntryVisibilitySetReadsOnceAndWritesOnce) {
  server_.Route("GET", "/api/v1/e1/visibility", JSONReply(visibilityJSON()));
  // Only the two addresses have a route for resolving. guid-2 and guid-3 contain no @ and are used
  // as they are, so a client that tried to resolve them would find no route.
  server_.Route("GET", "/resolve/e1/email/in@example.com", JSONReply(json{{"GUID", "guid-in"}}));
  server_.Route("GET", "/resolve/e1/email/boss@example.com", JSONReply(json{{"GUID", "guid-boss"}}));
  server_.Route("PUT", "/api/v1/e1/visibility", Reply{200, {}, ""});
  auto result = cat({"entry-visibility-set", "e1", "--includes-add", "in@example.com,guid-2", "--excludes-add", "guid-3",
                     "--owner", "boss@example.com", "--unrestrict", "--global"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Updating an exisiting catalog entry...\nOK\nSuccessfully updated the catalog entry's visibility.\n");
  // All the changes go into one copy of the record, read once and written once. A read and a write
  // for each option would let a later write start from a record without the earlier change.
  ASSERT_EQ(requests("GET", "/api/v1/e1/visibility").size(), 1u);
  const auto puts = requests("PUT", "/api/v1/e1/visibility");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(QueryOf(puts[0]), (Query{{"account", "global"}}));
  // The existing acc-in keeps its value, and the new accounts are added beside it. --unrestrict
  // turns private into public, and the resolved owner gets the a/ prefix, so guid-boss is sent as
  // a/guid-boss.
  EXPECT_EQ(json::parse(puts[0].Body),
            (json{{"restrictions", "public"},
                  {"owner", "a/guid-boss"},
                  {"include", {{"accounts", {{"acc-in", "global"}, {"guid-2", ""}, {"guid-in", ""}}}}},
                  {"exclude", {{"accounts", {{"guid-3", ""}}}}}}));
  // The scope has to go with the requests that resolve addresses too, not just with the read and
  // the write of the record.
  for (const auto& r : server_.Requests()) EXPECT_EQ(QueryOf(r), (Query{{"account", "global"}})) << r.Path;
}

TEST_F(CatalogCommandsTest, EntryVisibilitySetRefusals) {
  // The include map is null rather than missing, so the removal has to treat null as an empty list
  // and say so.
  server_.Route("GET", "/api/v1/e1/visibility", JSONReply(json{{"owner", "a/x"}, {"include", {{"accounts", nullptr}}}}));
  // -c excludes the other changes because it brings a whole record, whereas they edit the stored
  // one. A run with no change at all is an error rather than a write of the unchanged record, and
  // the document for -c must be an object.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"entry-visibility-set", "e1", "--excludes-add", "g1", "-c", "{}"},
       "Incorrect Usage. The -c flag cannot be used in conjunction with any other flags. All other flags can be used "
       "in any combination"},
      {{"entry-visibility-set", "e1", "--includes-remove", "g1"}, "The list is already empty"},
      {{"entry-visibility-set", "e1"}, "Incorrect usage. Specify at least one change of the visibility."},
      {{"entry-visibility-set", "e1", "-c", "[]"},
       "Invalid input. For a list of required parameters, see documentation for the catalog entry model."},
  };
  for (const auto& [args, message] : cases) {
    const auto result = cat(args);
    EXPECT_EQ(result.exitCode, 1) << message;
    EXPECT_EQ(result.err, "FAILED\n" + message + "\n\n");
  }
  EXPECT_EQ(requests("PUT", "/api/v1/e1/visibility").size(), 0u);

  // -c replaces the whole record without reading it.
  server_.Route("PUT", "/api/v1/e1/visibility", Reply{200, {}, ""});
  // Requests add up over the runs of a test, and a removal has to read the record to find its list
  // empty. Only the difference from this count says whether -c reads.
  const auto before = requests("GET", "/api/v1/e1/visibility").size();
  const auto result = cat({"entry-visibility-set", "e1", "-c", R"({"owner":"a/new"})"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(requests("GET", "/api/v1/e1/visibility").size(), before);
  // The lists the document left out are written with null accounts, while the missing restrictions
  // are not added. Since the whole record is replaced, the account lists stored before are gone
  // after this write.
  EXPECT_EQ(requests("PUT", "/api/v1/e1/visibility").at(0).Body,
            R"({"owner":"a/new","include":{"accounts":null},"exclude":{"accounts":null}})");
}

TEST_F(CatalogCommandsTest, BlacklistByIDAndByName) {
  // id1 is found directly by its ID. Its null account list has to become a map before an account
  // can be added.
  server_.Route("GET", "/api/v1/id1/visibility", JSONReply(json{{"owner", "a/o"}, {"exclude", {{"accounts", nullptr}}}}));
  // The 404 tells the client that cos is no entry ID, which sends it on to the search by name.
  server_.Route("GET", "/api/v1/cos/visibility", JSONReply(json{{"code", 404}, {"message", "no"}}, 404));
  // Three entries bear the name. The hidden one and the plan are passed over, so the change goes
  // to root, although it comes last.
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array(
                                      {EntryJSON("hidden", "cos", "service", {{"metadata", {{"ui", {{"hidden", true}}}}}}),
                                       EntryJSON("plan", "cos", "plan"), EntryJSON("root", "cos", "service")}))));
  // The account is excluded here already, with a value of its own. Adding it again must keep
  // admin, as the check of the body shows.
  server_.Route("GET", "/api/v1/root/visibility",
                JSONReply(json{{"owner", "a/o"}, {"exclude", {{"accounts", {{"acc-guid", "admin"}}}}}}));
  server_.Route("PUT", "/api/v1/id1/visibility", Reply{200, {}, ""});
  // The second write fails after the first has gone through. The run ends with the error, yet the
  // change to id1 stays: a list of entries is handled one by one and not undone on failure.
  server_.Route("PUT", "/api/v1/root/visibility", JSONReply(json{{"code", 500}, {"message", "write failed"}}, 500));
  auto result = cat({"blacklist", "--add", "id1,cos"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "Updating the Global Catalog...\n");
  EXPECT_EQ(result.err, "FAILED\n[500] write failed\n\n");
  EXPECT_EQ(json::parse(requests("PUT", "/api/v1/id1/visibility").at(0).Body)["exclude"],
            (json{{"accounts", {{"acc-guid", ""}}}}));
  EXPECT_EQ(json::parse(requests("PUT", "/api/v1/root/visibility").at(0).Body)["exclude"],
            (json{{"accounts", {{"acc-guid", "admin"}}}}));
  EXPECT_EQ(QueryOf(requests("GET", "/api/v1").at(0)), (Query{{"include", "*"}, {"q", "cos"}}));

  // The served record of id1 still has no excluded accounts, because the fake catalog does not
  // store what is written. Removing from an empty list is a success here, unlike --includes-remove
  // of entry-visibility-set.
  result = cat({"blacklist", "--remove", "id1"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Updating the Global Catalog...\nOK\nSuccessfully updated the Global Catalog.\n");

  // Now neither the ID nor the name leads to an entry, and the command has its own message for
  // that instead of the catalog's 404.
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array())));
  result = cat({"blacklist", "--add", "cos"});
  EXPECT_EQ(result.err,
            "FAILED\nCould not get visibility at this time from the name provided. Please review the ID or Name "
            "specified.\n\n");
  result = cat({"blacklist"});
  EXPECT_EQ(result.err, "FAILED\nIncorrect usage. Must specify either the -add, --remove, or --list flag.\n\n");
}

TEST_F(CatalogCommandsTest, BlacklistServiceList) {
  // Both entries exclude the same account, but just s1 is expected in the list: the value stored
  // for the account counts, not only the presence of its key.
  routeSearch(json::array(
      {EntryJSON("s1", "one", "service", {{"visibility", {{"exclude", {{"accounts", {{"acc-guid", "me"}}}}}}}}),
       EntryJSON("s2", "two", "service", {{"visibility", {{"exclude", {{"accounts", {{"acc-guid", ""}}}}}}}})}));
  auto result = cat({"blacklist", "--service-list", "--add", "x"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out), "retrieving all entries...This will take a few seconds.\nName   Id   Kind\none    s1   service\n");
  EXPECT_EQ(QueryOf(requests("GET", "/api/v1").at(0)), (Query{{"include", "*"}}));
  // --service-list wins over --add, so the run stays a pure listing and x is left alone.
  EXPECT_EQ(requests("PUT", "/api/v1/x/visibility").size(), 0u);
  routeSearch(json::array({EntryJSON("s2", "two", "service")}));
  result = cat({"blacklist", "--service-list", "--output", "json"});
  // With no match the JSON form is null, not an empty array as in the search command; a reader of
  // this output has to accept both null and a list.
  EXPECT_EQ(result.out, "null\n");
}

// --- service-marketplace, locations, service ---

TEST_F(CatalogCommandsTest, MarketplaceAddsCloudObjectStorage) {
  // One path serves both searches, so the handler chooses by the search text. It uses at, so a
  // request without that parameter would throw here instead of getting a page.
  server_.Route("GET", "/api/v1", [](const RecordedRequest& r) {
    const auto q = QueryOf(r);
    if (q.at("q") == "cloud-object-storage") {
      return JSONReply(Page(json::array({EntryJSON("cos-id", "cloud-object-storage", "service")})));
    }
    return JSONReply(Page(json::array({EntryJSON("s1", "db", "service"),
                                       EntryJSON("h1", "hidden", "service", {{"metadata", {{"ui", {{"hidden", true}}}}}})})));
  });
  auto result = cat({"service-marketplace"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The hidden service is left out, and the entry from the second search is placed after those of
  // the first.
  EXPECT_EQ(Trimmed(result.out),
            "Getting service offerings...\nOK\nID       Name                   Provider   Tags\n"
            "s1       db                     Talvane    a,b\ncos-id   cloud-object-storage   Talvane    a,b\n");
  auto all = requests("GET", "/api/v1");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(QueryOf(all[0]), (Query{{"include", "*"}, {"q", "kind:service"}}));
  // The second search is made in the global scope even though the run was given no --global, while
  // the first one carries no account.
  EXPECT_EQ(QueryOf(all[1]), (Query{{"include", "*"}, {"q", "cloud-object-storage"}, {"account", "global"}}));

  // The pair holds the expected search text and the number of requests. Each switch set to false
  // acts as the other one: --cf=false equals --rc. The extra search for cloud-object-storage
  // belongs to the rc side, so those runs make two requests and the cf runs make one.
  const std::pair<std::vector<std::string>, std::pair<std::string, size_t>> cases[] = {
      {{"--cf"}, {"kind:service rc:false", 1}},
      {{"--cf=false"}, {"kind:service rc:true", 2}},
      {{"--rc"}, {"kind:service rc:true", 2}},
      {{"--rc=false"}, {"kind:service rc:false", 1}},
  };
  for (const auto& [flags, expected] : cases) {
    // The server keeps the requests of all earlier runs, so this count marks where the new run
    // begins; the entry at this index is its first search.
    const auto before = requests("GET", "/api/v1").size();
    std::vector<std::string> args{"service-marketplace"};
    args.insert(args.end(), flags.begin(), flags.end());
    result = cat(args);
    ASSERT_EQ(result.exitCode, 0) << flags[0] << result.err;
    all = requests("GET", "/api/v1");
    EXPECT_EQ(all.size() - before, expected.second) << flags[0];
    EXPECT_EQ(QueryOf(all[before])["q"], expected.first) << flags[0];
  }
  // Both switches: the line on the standard output, nothing asked of the catalog, the exit of a usage error.
  const auto sent = requests("GET", "/api/v1").size();
  result = cat({"service-marketplace", "--cf", "--rc"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "Incorrect usage. Cannot specify both --cf and --rc.\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(requests("GET", "/api/v1").size(), sent);
  result = cat({"service-marketplace", "extra"});
  EXPECT_EQ(result.exitCode, 2);
}

json geography() {
  // A tree of three levels: geo holds r1 with z1 and z2, and r2 with z3. Only the top has display
  // names, in two languages, so the lower rows show an empty name and the locale check has
  // something to choose from.
  return EntryJSON("geo", "north", "geography",
                   {{"overview_ui", {{"en", {{"display_name", "North"}}}, {"de", {{"display_name", "Norden"}}}}},
                    {"children", json::array({EntryJSON("r1", "r1", "region",
                                                        {{"children", json::array({EntryJSON("z1", "z1", "az"),
                                                                                   EntryJSON("z2", "z2", "az")})}}),
                                              EntryJSON("r2", "r2", "region",
                                                        {{"children", json::array({EntryJSON("z3", "z3", "az")})}})})}});
}

TEST_F(CatalogCommandsTest, LocationsTreeKindsJSONAndCSV) {
  // The search gives the geography without children on purpose. The tree below can only come from
  // the second request, which asks for geo itself at full depth.
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array({EntryJSON("geo", "north", "geography")}))));
  server_.Route("GET", "/api/v1/geo", JSONReply(geography()));
  auto result = cat({"locations"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // A bar runs on under r1 because r2 still follows at that level. Under r2, the last child,
  // blanks take its place, which is why z3 is set in without a bar.
  EXPECT_EQ(Trimmed(result.out),
            "Getting geos...\nOK\n\n"
            "ID         Kind        Display Name\n"
            "geo        geography   North\n"
            "|__r1      region\n"
            "|  |__z1   az\n"
            "|  |__z2   az\n"
            "|__r2      region\n"
            "   |__z3   az\n");
  EXPECT_EQ(QueryOf(requests("GET", "/api/v1").at(0)),
            (Query{{"include", "*"}, {"q", "kind:geography"}, {"sort-by", "displayname"}, {"descending", "true"}}));
  EXPECT_EQ(QueryOf(requests("GET", "/api/v1/geo").at(0)), (Query{{"include", "*"}, {"depth", "*"}}));

  // With --kind the tree becomes a flat list of the matching entries from all branches. The JSON
  // format has no effect on it: the output is still a table.
  result = cat({"locations", "--kind", "az", "--output", "json"});
  EXPECT_EQ(Trimmed(result.out), "\nID   Kind   Display Name\nz1   az\nz2   az\nz3   az\n");
  // Kinds are matched with their case. The error comes after the geographies were fetched, as the
  // OK line before it shows.
  result = cat({"locations", "--kind", "Region"});
  EXPECT_EQ(result.err, "FAILED\nUnsupported kind Region. The valid inputs are: geography region az dc\n\n");
  EXPECT_EQ(result.out, "Getting geos...\nOK\n");
  // This run breaks two rules, the unknown column and --kind together with --id, and expects the
  // column's message. The next run has a valid column list and so reaches the second rule.
  result = cat({"locations", "--kind", "az", "--id", "geo", "--col", "Tags"});
  EXPECT_EQ(result.err, "FAILED\nUnsupported column Tags. The valid inputs are: group provider tags\n\n");
  result = cat({"locations", "--kind", "az", "--id", "geo"});
  EXPECT_EQ(result.err, "FAILED\nIncorrect usage. Cannot specify both 'kind' and 'id'\n\n");

  result = cat({"locations", "--output", "JSON"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // More text follows the JSON, so the whole output would not parse. The last "]" at a line end
  // closes the outer array: the text up to and including it is parsed, and what comes after "]"
  // and its line break is compared on its own.
  const auto cut = result.out.rfind("]\n");
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(json::parse(result.out.substr(0, cut + 1))[0]["children"].size(), 2u);
  EXPECT_EQ(Trimmed(result.out.substr(cut + 2)), "\n");

  result = cat({"locations", "--output", "csv", "--col", "tags,group"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trimmed(result.out), "OK\nSuccessfully created 'results.csv'\n\n");
  // The file holds the geography alone, without its regions and zones, and puts Group before Tags
  // although they were asked for the other way round.
  EXPECT_EQ(readFile(workDir_ / "results.csv"), "Id,Name,Kind,Group,Tags\ngeo,north,geography,false,\"a,b\"\n");

  // The locale names a language and a country, but the display names are keyed by language alone,
  // so de_DE has to find de.
  setConfig("Locale", "de_DE");
  result = cat({"locations", "--id", "geo"});
  EXPECT_THAT(result.out, HasSubstr("geography   Norden"));
  // An ID given by the user may lead to an entry of another kind. It exists and is fetched, and is
  // refused only then, after the progress lines.
  server_.Route("GET", "/api/v1/r1", JSONReply(EntryJSON("r1", "r1", "region")));
  result = cat({"locations", "--id", "r1"});
  EXPECT_EQ(result.out, "Getting geos...\nOK\n");
  EXPECT_EQ(result.err, "FAILED\nThe specified entry is not a catalog entry with kind 'geography'.\n\n");
}

// An empty catalog is no error: the table form prints a row saying so, and JSON prints an empty
// array followed by the same blank line as a filled one.
TEST_F(CatalogCommandsTest, LocationsWithoutGeographies) {
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array())));
  auto result = cat({"locations"});
  EXPECT_EQ(Trimmed(result.out), "Getting geos...\nOK\n\nResults   No Results\n");
  result = cat({"locations", "--output", "json"});
  EXPECT_EQ(Trimmed(result.out), "[]\n\n");
}

TEST_F(CatalogCommandsTest, ServiceByIDAndByName) {
  // The service has an active plan with a deployment below it and an inactive plan, so the output
  // shows both the nesting of children and which of them are left out.
  json service = EntryJSON(
      "svc", "db", "service",
      {{"overview_ui", {{"en", {{"description", "A database"}}}}},
       {"metadata", {{"rc_compatible", true}, {"service", {{"bindable", true}}}}},
       {"children", json::array({EntryJSON("p1", "lite", "plan",
                                           {{"children", json::array({EntryJSON(
                                                             "d1", "dep", "deployment",
                                                             {{"metadata", {{"deployment", {{"location", "us-south"},
                                                                                            {"target_crn", "crn:a:b:c"}}}}}})})}}),
                                 EntryJSON("p2", "old", "plan", {{"active", false}})})}});
  server_.Route("GET", "/api/v1/svc", JSONReply(service));
  auto result = cat({"service", "svc"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // p2 is missing from the children because it is inactive. The target is cut to the last part of
  // its name, so crn:a:b:c shows as c. Flags the entry does not have are printed as false, and a
  // missing text leaves its line blank.
  EXPECT_EQ(Trimmed(result.out),
            "Getting catalog entry...\nOK\n\n"
            "ID                 svc\n"
            "Name               db\n"
            "Kind               service\n"
            "Provider           Talvane\n"
            "Tags               a, b\n"
            "Active             true\n"
            "Description        A database\n"
            "Bindable           true\n"
            "Original Name\n"
            "RC Compatible      true\n"
            "RC Provisionable   false\n"
            "IAM Compatible     false\n"
            "Children           Name     Kind         ID   Location   Original Location   Target\n"
            "                   lite     plan         p1\n"
            "                   |__dep   deployment   d1   us-south                       c\n");
  EXPECT_EQ(QueryOf(requests("GET", "/api/v1/svc").at(0)), (Query{{"include", "*"}, {"depth", "*"}}));

  result = cat({"service", "svc", "--output", "json"});
  // The JSON form is an array even for a single service, and the id comes first in the entry.
  EXPECT_THAT(result.out, ::testing::StartsWith("[\n\t  {\n\t  \t  \"id\": \"svc\",\n"));

  // Another kind by ID; a hidden service by ID falls to the name search.
  server_.Route("GET", "/api/v1/p1", JSONReply(EntryJSON("p1", "lite", "plan")));
  // An entry of the wrong kind ends the run with this message; it is not followed by a search for
  // a service of that name.
  result = cat({"service", "p1"});
  EXPECT_EQ(result.err, "FAILED\nThe specified entry is not a service catalog entry.\n\n");
  server_.Route("GET", "/api/v1/hid", JSONReply(EntryJSON("hid", "hid", "service", {{"metadata", {{"ui", {{"hidden", true}}}}}})));
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array())));
  result = cat({"service", "hid"});
  EXPECT_EQ(result.out, "Getting catalog entry...\n");
  EXPECT_EQ(result.err, "FAILED\nEntry 'hid' was not found.\n\n");

  // An ID that does not exist leads to the search by name. Of its two results only the service
  // counts, and the plan of the same name is ignored.
  server_.Route("GET", "/api/v1/db", JSONReply(json{{"code", 404}, {"message", "no"}}, 404));
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array({EntryJSON("svc", "db", "service"), EntryJSON("x", "db", "plan")}))));
  result = cat({"service", "db"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Two requests came from the runs by ID at the top. The third shows that a service found by name
  // is fetched again by its ID, since the search result lacks the children.
  EXPECT_EQ(requests("GET", "/api/v1/svc").size(), 3u);
  result = cat({"service"});
  EXPECT_EQ(result.err, "FAILED\nIncorrect usage. Must specify either entry ID or name.\n\n");
}

TEST_F(CatalogCommandsTest, GlobalScopeOnEveryCommandButBlacklist) {
  // One set of replies serves all the commands below: geo is a geography that locations can show,
  // and it also stands in as the entry to view, update and copy.
  server_.Route("GET", "/api/v1", JSONReply(Page(json::array({EntryJSON("geo", "north", "geography")}))));
  server_.Route("GET", "/api/v1/geo", JSONReply(EntryJSON("geo", "north", "geography")));
  server_.Route("GET", "/api/v1/geo/visibility", JSONReply(json{{"owner", "a/o"}}));
  server_.Route("GET", "/resolve/geo/accounts", JSONReply(json::object()));
  server_.Route("PUT", "/api/v1/geo", Reply{200, {}, ""});
  server_.Route("POST", "/api/v1", Reply{201, {}, ""});
  const std::vector<std::vector<std::string>> runs{
      {"search", "--global"},          {"entry", "geo", "--global"},   {"entry-visibility", "geo", "--global"},
      {"locations", "--global"},       {"service-marketplace", "--global"}, {"service", "geo", "--global"},
      {"entry-update", "geo", "-c", "{}", "--global"}, {"entry-copy", "geo", "n", "i", "--global"}};
  for (const auto& args : runs) {
    const auto before = server_.Requests().size();
    const auto result = cat(args);
    // geo is not a service, so that one command has to fail. Its requests have been sent by then,
    // and their scope is still checked.
    ASSERT_EQ(result.exitCode, args[0] == "service" ? 1 : 0) << args[0] << result.err;
    const auto all = server_.Requests();
    // Looks at the requests of this run alone, including follow-up ones such as the account lookup
    // of entry-visibility, and names the path that lacks the scope.
    for (size_t i = before; i < all.size(); ++i) EXPECT_EQ(QueryOf(all[i])["account"], "global") << args[0] << all[i].Path;
  }
  // blacklist has no --global: its framework refuses the option.
  EXPECT_EQ(cat({"blacklist", "--service-list", "--global"}).exitCode, 2);
}

}  // namespace
}  // namespace catalog_commands_test
}  // namespace catalog_e2e
