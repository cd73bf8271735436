// Unit tables of the catalog plug-in and the shared plug-in client: paths and URLs, error decoding,
// query text, flattening, endpoint choice, locale choice, tree prefixes, Field, columns, the e-mail
// pattern, CSV quoting, the CSV export, account lists and the -c rule.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "api/endpoints/endpoints.hpp"
#include "configuration/core_config/repository.hpp"
#include "net/url/url.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/catalog/api/api.hpp"
#include "plugins/catalog/commands/commands.hpp"
#include "support/file_size_limit.hpp"
#include "plugins/catalog/errors/errors.hpp"
#include "plugins/catalog/i18n/i18n.hpp"
#include "plugins/catalog/ui/treeTable/tree_table.hpp"
#include "plugins/common/client.hpp"
#include "plugins/common/help.hpp"
#include "plugins/common/locale.hpp"
#include "terminal/ui.hpp"
#include "support/fake_server.hpp"
#include "support/read_file.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"

namespace {

using catalog::models::Entry;

// Only the part before '?' is cleaned. In "/api/v1/./x/../y" the "." falls away and ".." takes "x"
// with it, which leaves "/api/v1/y"; ".." at the root has nothing to remove and stays at "/". An
// encoded "%2F" is kept as it is, since decoding it would split one segment into two.
TEST(CatalogClient, CleanPathKeepsTheQuery) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "/"},
      {"api/v1//x/", "/api/v1/x"},
      {"/api/v1/./x/../y", "/api/v1/y"},
      {"/api/v1/..", "/api"},
      {"/../..", "/"},
      {"/api/v1?q=a/../b//c", "/api/v1?q=a/../b//c"},
      {"/api/v1/a%2Fb", "/api/v1/a%2Fb"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(net::url::CleanRequestPath(in), out) << in;
}

// Each block puts the variable into one state (unset, empty, set) and builds its client inside
// that scope, so the result holds whether the variable is read when the client is made or when URL
// is called. Unset and empty both leave the given endpoint in force.
TEST(CatalogClient, URLUsesTheOverrideOnlyWhenNotEmpty) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/resource-catalog"), config);
  {
    test_support::ScopedEnv env("RESOURCE_CATALOG_ENDPOINT", std::nullopt);
    auto client = catalog::api::NewClient("https://e.example", context);
    EXPECT_EQ(client->URL("api/v1//x/"), "https://e.example/api/v1/x");
    EXPECT_EQ(client->URL(""), "https://e.example/");
    // With no endpoint at all the path comes back untouched: the double slash stays and no leading
    // slash is added, unlike the cleaned results above.
    EXPECT_EQ(catalog::api::NewClient("", context)->URL("api//x"), "api//x");
  }
  {
    test_support::ScopedEnv env("RESOURCE_CATALOG_ENDPOINT", "");
    EXPECT_EQ(catalog::api::NewClient("https://e.example", context)->URL("/x"), "https://e.example/x");
  }
  {
    test_support::ScopedEnv env("RESOURCE_CATALOG_ENDPOINT", "http://127.0.0.1:9");
    EXPECT_EQ(catalog::api::NewClient("https://e.example", context)->URL("/x"), "http://127.0.0.1:9/x");
  }
}

// A non-zero integer "code" in the body replaces the HTTP status in the text, and "message"
// replaces the body. When the code is 0, is a string, or the body is not JSON, the HTTP status and
// the raw body are shown. A body with a code but no message gives an empty message: "[400] ".
TEST(CatalogClient, ErrorDecoding) {
  struct Case {
    int status;
    std::string body;
    std::string text;
    // Follows the code in the body, not the HTTP status: status 400 with body code 404 counts as
    // not found, while a plain 404 with the text "nothing here" does not.
    bool notFound;
  };
  const Case cases[] = {
      {404, "nothing here", "[404] nothing here", false},
      {500, R"({"code":500,"message":"boom"})", "[500] boom", false},
      {400, R"({"code":404,"message":"gone"})", "[404] gone", true},
      {404, R"({"code":0,"message":"zero"})", R"([404] {"code":0,"message":"zero"})", false},
      {418, R"({"code":"404","message":"text code"})", R"([418] {"code":"404","message":"text code"})", false},
      {502, "", "[502] ", false},
      {400, R"({"code":400})", "[400] ", false},
      {400, std::string("\xff\xfe"), "[400] \xff\xfe", false},
  };
  for (const auto& c : cases) {
    const auto err = plugincommon::handleErrorResponse(c.status, c.body);
    EXPECT_EQ(err.Text(), c.text) << c.body;
    EXPECT_EQ(err.Is<plugincommon::ResourceNotFoundError>(), c.notFound) << c.body;
  }
}

TEST(CatalogQuery, Text) {
  using catalog::api::NewQuery;
  EXPECT_EQ(NewQuery().String(), "");
  EXPECT_EQ(NewQuery().Keyword("cloud").Keyword("db").Filter("kind", "service").String(), "cloud db kind:service");
  // An empty keyword adds neither text nor a separator, so the result starts directly with the
  // filter.
  EXPECT_EQ(NewQuery().Keyword("").Filter("active", true).String(), "active:true");
  // Only the outer ends are trimmed, after joining: "  x " plus a space plus "rc:false" loses its
  // two leading spaces, and the two in the middle stay.
  EXPECT_EQ(NewQuery().Keyword("  x ").Filter("rc", false).String(), "x  rc:false");
  std::vector<std::pair<std::string, std::string>> params;
  // A query that is present but empty still sends "q" with an empty value; the nullopt in the next
  // option sends no "q" at all.
  catalog::api::SearchOption{.Query = NewQuery()}.makeRequest(params);
  EXPECT_EQ(params, (std::vector<std::pair<std::string, std::string>>{{"q", ""}}));
  params.clear();
  catalog::api::SearchOption{.Query = std::nullopt, .SortBy = "name", .Desending = true}.makeRequest(params);
  EXPECT_EQ(params, (std::vector<std::pair<std::string, std::string>>{{"sort-by", "name"}, {"descending", "true"}}));
}

// Children stays unset when none are given, because an absent list and an empty one are different
// results in the tests below. Only ID is filled; a test that needs Name or Kind sets it
// afterwards.
Entry entry(std::string id, std::vector<Entry> children = {}) {
  Entry e;
  e.ID = std::move(id);
  if (!children.empty()) e.Children = std::move(children);
  return e;
}

// Keeps the order of the entries, so a comparison with its result checks the order as well as the
// content.
std::vector<std::string> ids(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.ID);
  return out;
}

TEST(CatalogRepository, FlatteningGivesLeavesDepthFirst) {
  // The walk goes from "group" to "c1" to "g1", then to "c2", then to "alone". Entries with
  // children ("group", "c1") are left out of the result, and a top-level entry without children
  // counts as a leaf.
  const auto flat = catalog::api::flattenSearchResult(
      {entry("group", {entry("c1", {entry("g1")}), entry("c2")}), entry("alone")});
  EXPECT_EQ(ids(flat), (std::vector<std::string>{"g1", "c2", "alone"}));
}

// The first label of the host gives way to "globalcatalog", and the scheme is kept if there is
// one. A host of a single label such as "localhost" has no parent domain to build on and comes
// back unchanged.
TEST(CatalogRepository, EndpointOfSubdomain) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://api.cloud.example.com", "https://globalcatalog.cloud.example.com"},
      {"http://api.local.example", "http://globalcatalog.local.example"},
      {"api.cloud.example.com", "globalcatalog.cloud.example.com"},
      {"https://localhost", "https://localhost"},
      {"", ""},
      // An IP address has no first label: nothing is derived (its first number replaced names no host).
      {"http://127.0.0.1:9", ""},
      {"127.0.0.1", ""},
      {"https://[::1]:8443/x", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(catalog::api::endpointOfSubdomain(in), out) << in;
}

// Without a derived endpoint a request fails unsent, naming the service and its variable.
TEST(CatalogRepository, AnUnderivedEndpointFailsUnsent) {
  test_support::FakeServer server;
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/resource-catalog"), config);
  // The fake server is itself the API endpoint, so a request sent there by mistake would show up
  // in Requests(). The final check that the list is empty depends on this.
  config->SetAPIEndpoint(server.URL());
  // This name has no fixed catalog endpoint, so the choice has to go through derivation from the
  // API endpoint, which is the step under test.
  config->SetCloudName("dedicated");
  test_support::ScopedEnv unset("RESOURCE_CATALOG_ENDPOINT", std::nullopt);
  auto got = catalog::api::NewResourceCatalogRepository(context)->Get("e1", true);
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().Is<endpoints::UnderivedEndpoint>()) << got.error().Text();
  EXPECT_EQ(got.error().Text(), "No resource catalog endpoint can be derived from the API endpoint " + server.URL() +
                                    ". Set RESOURCE_CATALOG_ENDPOINT to the service's URL.");
  EXPECT_TRUE(server.Requests().empty());
}

// The order of choice is a non-empty variable first, then the fixed endpoint of a known cloud
// name, then the endpoint derived from the API endpoint. The API endpoint stays the same
// throughout, so the first two rows show that a known cloud name wins over it.
TEST(CatalogRepository, EndpointChoice) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/resource-catalog"), config);
  config->SetAPIEndpoint("https://api.dedicated.example.com");
  test_support::ScopedEnv unset("RESOURCE_CATALOG_ENDPOINT", std::nullopt);
  const std::pair<std::string, std::string> clouds[] = {
      {"veltric", "https://globalcatalog.cloud.talvane.com"},
      {"staging", "https://globalcatalog.test.cloud.talvane.com"},
      {"dedicated", "https://globalcatalog.dedicated.example.com"},
  };
  for (const auto& [cloud, endpoint] : clouds) {
    config->SetCloudName(cloud);
    EXPECT_EQ(catalog::api::resourceCatalogEndpoint(*context), endpoint) << cloud;
  }
  {
    // An empty variable counts as unset, so the last cloud name of the loop, "dedicated", still
    // leads to the derived endpoint.
    test_support::ScopedEnv empty("RESOURCE_CATALOG_ENDPOINT", "");
    EXPECT_EQ(catalog::api::resourceCatalogEndpoint(*context), "https://globalcatalog.dedicated.example.com");
  }
  test_support::ScopedEnv set("RESOURCE_CATALOG_ENDPOINT", "http://127.0.0.1:8");
  // Back to a cloud name with a fixed endpoint, to show that the variable wins over that too and
  // not only over a derived one.
  config->SetCloudName("veltric");
  EXPECT_EQ(catalog::api::resourceCatalogEndpoint(*context), "http://127.0.0.1:8");
}

TEST(CatalogRepository, PathSegments) {
  // Each character that would end or change the segment is percent-encoded, '%' included, so an id
  // that already holds an escape is not decoded into something else on the server.
  EXPECT_EQ(*catalog::api::pathSegment("a/b?c#d%e f"), "a%2Fb%3Fc%23d%25e%20f");
  // These three would not survive as a segment: path cleaning drops an empty one or ".", and ".."
  // removes the segment before it, so the request would reach another resource. Three dots are an
  // ordinary name, and there is no length limit at 10000 characters.
  for (const char* bad : {"", ".", ".."}) EXPECT_FALSE(catalog::api::pathSegment(bad)) << bad;
  EXPECT_TRUE(catalog::api::pathSegment("..."));
  EXPECT_TRUE(catalog::api::pathSegment(std::string(10000, 'x')));
}

// Returns the two strings given at construction, so a locale test does not depend on the machine
// it runs on. They are independent of each other, which allows pairs that disagree, such as locale
// "x" with language "deu".
class fakeDetector : public detection::Detector {
 public:
  fakeDetector(std::string locale, std::string language) : locale_(std::move(locale)), language_(std::move(language)) {}
  std::string DetectLanguage() override { return language_; }
  std::string DetectLocale() override { return locale_; }

 private:
  std::string locale_, language_;
};

TEST(CatalogLocale, Choice) {
  // Knows ten locale names and hands back an empty catalogue for them; the test compares only the
  // chosen name. Names must match exactly, so the mapping from "de-AT" to "de_DE" has to happen in
  // ChooseLocale.
  const auto lookup = [](std::string_view locale) -> std::optional<sdk::resources::CompiledCatalogue> {
    static const std::set<std::string, std::less<>> known{"de_DE", "en_US", "es_ES", "fr_FR", "it_IT",
                                                          "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};
    if (!known.contains(locale)) return std::nullopt;
    return sdk::resources::CompiledCatalogue{};
  };
  struct Case {
    std::string configured, locale, language, chosen;
  };
  // A configured locale with a catalogue wins; otherwise the system locale is tried, then its
  // language, then "en_US". Case and separator do not matter ("EN_us" gives "en_US"). For Chinese,
  // "zh-TW" and "zh-HK" lead to "zh_Hant", while "zh-MO" and the three-part "zh-Hant-TW" fall to
  // the language's default, "zh_Hans".
  const Case cases[] = {
      {"fr_FR", "de-DE", "de", "fr_FR"},  {"", "en-US", "en", "en_US"},   {"", "EN_us", "en", "en_US"},
      {"", "zh-CN", "zh", "zh_Hans"},     {"", "zh-SG", "zh", "zh_Hans"}, {"", "zh-HK", "zh", "zh_Hant"},
      {"", "zh-TW", "zh", "zh_Hant"},     {"", "zh-Hans", "zh", "zh_Hans"}, {"", "zh_hant", "zh", "zh_Hant"},
      {"", "de-AT", "de", "de_DE"},       {"", "pt-PT", "pt", "pt_BR"},   {"", "zh-MO", "zh", "zh_Hans"},
      {"", "zh-Hant-TW", "zh", "zh_Hans"}, {"", "nl-NL", "nl", "en_US"},  {"", "", "", "en_US"},
      {"", "x", "deu", "en_US"},          {"xx_YY", "ja-JP", "ja", "ja_JP"}, {"xx_YY", "", "", "en_US"},
  };
  for (const auto& c : cases) {
    fakeDetector detector(c.locale, c.language);
    EXPECT_EQ(plugincommon::ChooseLocale(c.configured, detector, lookup), c.chosen) << c.configured << " " << c.locale;
  }
}

// The first column is as wide as its longest cell with the tree prefix included: "|  |__Z1" has 8
// characters, plus 3 spaces, so "Kind" starts after 11. The last column is not padded to a common
// width; its cells are just followed by three spaces.
TEST(CatalogTreeTable, Prefixes) {
  using catalog::treeTable::Node;
  std::ostringstream out;
  auto table = catalog::treeTable::New(out, {"ID", "Kind", "Display Name"});
  // An ancestor with a later sibling leaves "|  " in the rows below it, and a last sibling leaves
  // three blanks. "R1" is followed by "R2", so "Z1" gets "|  |__"; "R2" is the last one, so "Z3"
  // gets "   |__".
  table.Add(Node{{"geo", "geography", "Geo"},
                 {Node{{"R1", "region", ""}, {Node{{"Z1", "az", ""}, {}}, Node{{"Z2", "az", ""}, {}}}},
                  Node{{"R2", "region", ""}, {Node{{"Z3", "az", ""}, {}}}}}});
  // The child has no cells at all. Its row still shows the branch, padded to the first column's
  // width, and ends there without filling the other columns.
  table.Add(Node{{"geo2", "geography", ""}, {Node{{}, {}}}});
  table.Print();
  EXPECT_EQ(out.str(),
            "ID         Kind        Display Name   \n"
            "geo        geography   Geo   \n"
            "|__R1      region         \n"
            "|  |__Z1   az             \n"
            "|  |__Z2   az             \n"
            "|__R2      region         \n"
            "   |__Z3   az             \n"
            "geo2       geography      \n"
            "|__        \n");
  std::ostringstream empty;
  auto none = catalog::treeTable::New(empty, {"ID", "Kind"});
  none.Print();
  EXPECT_EQ(empty.str(), "ID   Kind   \n");
}

TEST(CatalogCommands, Field) {
  // The value of "big" is above the largest signed 64-bit integer but within the unsigned range,
  // so it shows that integers are not passed through a double or a signed type.
  const auto entry = jsonrec::Parse(R"({"name":"db","count":3,"big":12345678901234567890,"ratio":0.5,
      "metadata":{"ui":{"hidden":true},"tags":["a"]},"nothing":null})");
  ASSERT_TRUE(entry);
  struct Case {
    std::string path;
    std::optional<std::string> text;  // nullopt: an error
  };
  // The path is followed through objects and stops at the first value that is not one, so "name.x"
  // gives "db". A missing or null step gives an empty text, not an error. Only a path that ends on
  // an object or a list is refused.
  const Case cases[] = {
      {"name", "db"},          {"count", "3"},         {"big", "12345678901234567890"}, {"ratio", "0.5"},
      {"metadata.ui.hidden", "true"}, {"metadata.ui", std::nullopt}, {"metadata.tags", std::nullopt},
      {"missing.x", ""},       {"name.x", "db"},       {"nothing.x", ""},   {"", ""},
  };
  for (const auto& c : cases) {
    auto got = catalog::commands::Field(*entry, c.path);
    if (!c.text) {
      ASSERT_FALSE(got) << c.path;
      EXPECT_EQ(got.error().Text(),
                "Invalid property: " + c.path + ". Property must be a something convertable to a string");
    } else {
      ASSERT_TRUE(got) << c.path;
      EXPECT_EQ(*got, *c.text) << c.path;
    }
  }
}

TEST(CatalogCommands, LanguageAndTitles) {
  using catalog::commands::getLanguage;
  // The language is what stands before '_', and one without support becomes "en". "de-DE" has a
  // hyphen and no '_', so it is not split and also ends as "en".
  for (const auto& [locale, lang] : std::vector<std::pair<std::string, std::string>>{
           {"pt_BR", "pt"}, {"zh_Hant", "zh"}, {"en", "en"}, {"nl_NL", "en"}, {"", "en"}, {"de-DE", "en"}}) {
    EXPECT_EQ(getLanguage(locale), lang) << locale;
  }
  // An underscore does not begin a new word, so only the first letter is raised; in the next case
  // a space and a hyphen do. fieldTitle applies the same rule to the part after the last dot.
  EXPECT_EQ(catalog::commands::title("iam_compatible"), "Iam_compatible");
  EXPECT_EQ(catalog::commands::title("display name-x"), "Display Name-X");
  EXPECT_EQ(catalog::commands::fieldTitle("metadata.service.iam_compatible"), "Iam_compatible");
}

// The domain needs a dot, and one more at its end is accepted. Letters outside ASCII pass, but the
// lone byte 0xFF, which is not valid UTF-8, does not. The row with the trailing newline shows that
// the whole text has to match, not just its first line.
TEST(CatalogCommands, EmailPattern) {
  const std::pair<std::string, bool> cases[] = {
      {"user@example.com", true},     {"first.last+tag@sub.example.org", true}, {"user@example.com.", true},
{"jöhn@exämple.de", true},          {"user@localhost", false},
      {"user@", false},               {"@example.com", false},                  {"user example@x.com", false},
      {"user@example.com\n", false},  {"", false},                              {"a..b@example.com", false},
      {std::string("\xff@example.com"), false},
  };
  for (const auto& [email, valid] : cases) EXPECT_EQ(catalog::commands::validEmail(email), valid) << email;
  EXPECT_FALSE(catalog::commands::validEmail(std::string(10000, 'a')));
}

TEST(CatalogCommands, CSVQuoting) {
  using catalog::commands::csvRecord;
  // Quotes are put around a cell that holds a comma, a quote or a line break, that begins with a
  // space, or that is exactly "\."; inner quotes are doubled. An empty cell stays bare.
  EXPECT_EQ(csvRecord({"plain", "", "a,b", "say \"hi\"", " lead", "\\.", "line\nbreak", "x\ry"}),
            "plain,,\"a,b\",\"say \"\"hi\"\"\",\" lead\",\"\\.\",\"line\nbreak\",\"x\ry\"\n");
  // A no-break space (bytes C2 A0) at the start counts as a leading space and causes quoting; a
  // space at the end does not.
  EXPECT_EQ(csvRecord({"\xc2\xa0nbsp", "trail "}), "\"\xc2\xa0nbsp\",trail \n");
}

// Server text that a spreadsheet would run as a formula is written as text, after a "'".
TEST(CatalogCommands, CSVCellsThatLookLikeFormulasAreWrittenAsText) {
  using catalog::commands::csvRecord;
  // The apostrophe is added first and quoting is decided on the result. "=a,b" becomes "'=a,b" and
  // is then quoted for its comma, while a leading tab no longer stands first and needs no quotes.
  // Only the first character matters: "a=b" is unchanged, and " =x" is quoted for its space alone.
  const std::pair<std::string, std::string> cases[] = {
      {"=HYPERLINK(\"http://127.0.0.1\")", "\"'=HYPERLINK(\"\"http://127.0.0.1\"\")\""},
      {"+1+2", "'+1+2"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "'\tTab"},
      {"\r=1", "\"'\r=1\""},
      {"=a,b", "\"'=a,b\""},
      {"a=b", "a=b"},
      {" =x", "\" =x\""},
      {"", ""},
  };
  for (const auto& [cell, written] : cases) EXPECT_EQ(csvRecord({cell}), written + "\n") << cell;
}

// SaveToCSV writes "results.csv" in the current folder; the fixture runs it in a folder of its own.
class CatalogCSVExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be read before the folder is changed, since TearDown goes back to it.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  // Runs before the members are destroyed, so the process has already left the temporary folder
  // when dir_ goes away.
  void TearDown() override { std::filesystem::current_path(previous_); }

  // The fields given here become further columns after the fixed Id, Name and Kind.
  errs::Result<> save(const std::vector<Entry>& entries, const std::vector<std::string>& fields = {}) {
    return catalog::commands::SaveToCSV(*ui_, entries, {}, fields);
  }
  // Sorted because directory_iterator gives no fixed order. The tests use the list to show that
  // nothing but "results.csv" is left in the folder.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  test_support::ScopedTempDir dir_;
  std::filesystem::path previous_;
  std::istringstream in_;
  std::ostringstream out_;
  // Declared after the streams because members are built in order of declaration and destroyed in
  // reverse, so the streams outlive the UI that uses them. Normal and error output both go to
  // out_, so one comparison covers everything printed.
  std::unique_ptr<terminal::UI> ui_ = terminal::NewUI(in_, out_, out_);
};

// Does nothing on purpose. On POSIX systems a write past the file size limit raises SIGXFSZ, which
// ends the process by default; once the signal has a handler, the write returns an error that the
// code under test can report.
void ignoreSignal(int) {}

TEST_F(CatalogCSVExport, AFailedWriteLeavesTheOldFileWhole) {
  // The temporary stream is closed at the end of the statement, so the whole text is on disk
  // before the next line touches the file.
  std::ofstream("results.csv") << "Id,Name,Kind\nold,kept,service\n";
  // A new file under the common umask 022 would get 0644, so finding 0640 at the end shows that
  // the bits were carried over from the old file.
  ASSERT_EQ(::chmod("results.csv", 0640), 0);
  Entry db = entry("db");
  db.Name = "database";
  db.Kind = "service";

  // Past the file size limit the first write of the new file fails.
  auto failed = test_support::WithFileSizeLimit(4, ignoreSignal, [&] { return save({db, db}); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), catalog::errors::ErrWritingFile());
  EXPECT_EQ(test_support::ReadWholeFile("results.csv"), "Id,Name,Kind\nold,kept,service\n");
  EXPECT_EQ(names(), std::vector<std::string>{"results.csv"});
  EXPECT_EQ(out_.str(), "");

  // A written file takes the old one's place and its permission bits.
  ASSERT_TRUE(save({db}));
  EXPECT_EQ(test_support::ReadWholeFile("results.csv"), "Id,Name,Kind\ndb,database,service\n");
  struct stat info {};
  ASSERT_EQ(::stat("results.csv", &info), 0);
  // The mask drops the file type, which st_mode holds along with the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(out_.str(), "Successfully created 'results.csv'\n");
}

TEST_F(CatalogCSVExport, AFieldThatCannotBeReadKeepsTheRecordsBeforeIt) {
  std::ofstream("results.csv") << "old\n";
  Entry plain = entry("a");
  Entry nested = entry("b", {entry("c")});
  // The first entry has no children, which reads as null and gives an empty cell, hence "a,,,".
  // The second has a list, which cannot become text, and ends the export; the third is never
  // written. Unlike after a failed write, the old file is replaced here by the header and the
  // records done so far.
  auto failed = save({plain, nested, plain}, {"children"});
  ASSERT_FALSE(failed);
  const std::string text = "Invalid property: children. Property must be a something convertable to a string";
  EXPECT_EQ(failed.error().Text(), text);
  EXPECT_EQ(out_.str(), text + "\n");
  EXPECT_EQ(test_support::ReadWholeFile("results.csv"), "Id,Name,Kind,Children\na,,,\n");
}

TEST_F(CatalogCSVExport, AFileThatCannotBeMadeIsACreationError) {
  // A folder with the target's name makes the creation fail whatever the user's rights are, and it
  // must still be there afterwards.
  std::filesystem::create_directory("results.csv");
  auto failed = save({entry("a")});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), catalog::errors::ErrCreatingCSVFile());
  EXPECT_EQ(names(), std::vector<std::string>{"results.csv"});
  EXPECT_EQ(out_.str(), "");
}

TEST(CatalogCommands, AccountLists) {
  using catalog::commands::addAccounts;
  using catalog::commands::removeAccounts;
  // An absent list is treated as empty, and each new account gets an empty value.
  auto added = addAccounts(std::nullopt, {"a", "b"});
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, (std::map<std::string, std::string>{{"a", ""}, {"b", ""}}));
  // An account already listed keeps its value: "a" stays "global admin" and is not reset to an
  // empty one.
  added = addAccounts(std::map<std::string, std::string>{{"a", "global admin"}}, {"a", "c"});
  EXPECT_EQ(*added, (std::map<std::string, std::string>{{"a", "global admin"}, {"c", ""}}));

  auto removed = removeAccounts(std::map<std::string, std::string>{{"a", "x"}, {"b", ""}}, {"a", "missing"});
  ASSERT_TRUE(removed);
  // The first star opens the result and the second the optional list inside it. The name "missing"
  // was not in the list and is passed over without an error.
  EXPECT_EQ(**removed, (std::map<std::string, std::string>{{"b", ""}}));
  // An empty list is not an absent one: removing from it succeeds and the list stays present. With
  // nullopt the same call is an error, unless there is nothing to remove.
  removed = removeAccounts(std::map<std::string, std::string>{}, {"a"});
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed->has_value());
  removed = removeAccounts(std::nullopt, {"a"});
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), catalog::errors::ErrListAlreadyEmpty());
  EXPECT_TRUE(removeAccounts(std::nullopt, {}));
}

TEST(CatalogCommands, ParametersRule) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("catalog-c-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "doc.json") << R"({"name":"x","n":12345678901234567})";
  std::ofstream(dir / "doc.txt") << R"({"name":"t"})";
  std::ofstream(dir / "list.json") << R"([1,2])";
  std::ofstream(dir / "bad.json") << "{nope";
  std::ofstream(dir / "doc.JSON") << R"({"name":"x"})";
  using catalog::commands::readParameters;
  namespace errors = catalog::errors;
  struct Case {
    std::string value;
    std::optional<errs::Error> error;
    std::string dump = "";  // the document written again, when given
  };
  // A value that starts with '{' and ends with '}' is read as JSON itself; one that ends in
  // ".json" or ".txt", in lower case, names a file; anything else is invalid input. So {"a":} is a
  // parse error, while {"a": without the closing brace, or a value with a space outside the
  // braces, is invalid input. A file must hold an object: the list [1,2] does not count as parsed.
  const Case cases[] = {
      {R"({"a":1})", std::nullopt},
      {(dir / "doc.json").string(), std::nullopt},
      {(dir / "doc.txt").string(), std::nullopt},
      {R"({"a":})", errors::ErrUnableToParseJSON()},
      {R"({"a":)", errors::ErrInvalidEntryInput()},
      {R"( {"a":1})", errors::ErrInvalidEntryInput()},
      {R"({"a":1} )", errors::ErrInvalidEntryInput()},
      {"", errors::ErrInvalidEntryInput()},
      {"doc.yaml", errors::ErrInvalidEntryInput()},
      {(dir / "doc.JSON").string(), errors::ErrInvalidEntryInput()},
      {(dir / "list.json").string(), errors::ErrUnableToParseJSON()},
      {(dir / "bad.json").string(), errors::ErrUnableToParseJSON()},
      {(dir / "missing.json").string(), errors::ErrUnableToReadFile()},
      {"{" + std::string(10000, ' ') + "}", std::nullopt},
      {std::string("{\"\xff\":1}"), std::nullopt},
      // Numbers read as doubles: one beyond a double's range does not read, at any depth.
      {R"({"huge":1e400})", errors::ErrUnableToParseJSON()},
      {R"({"huge":-1e400})", errors::ErrUnableToParseJSON()},
      {R"({"a":[{"b":1E+999}]})", errors::ErrUnableToParseJSON()},
      {R"({"long":1)" + std::string(400, '0') + ".5}", errors::ErrUnableToParseJSON()},
      {R"({"big":1e308,"neg":-1.7976931348623157e308,"tiny":1e-400})", std::nullopt, R"({"big":1e+308,"neg":-1.7976931348623157e+308,"tiny":0})"},
      // Integers kept exactly.
      {R"({"u":18446744073709551615,"i":-9223372036854775808,"n":12345678901234567})", std::nullopt,
       R"({"u":18446744073709551615,"i":-9223372036854775808,"n":12345678901234567})"},
  };
  for (const auto& c : cases) {
    auto got = readParameters(c.value);
    if (c.error) {
      ASSERT_FALSE(got) << c.value;
      EXPECT_EQ(got.error(), *c.error) << c.value;
    } else {
      // The error text after << is evaluated only if the assertion fails, so error() is not called
      // on a successful result.
      ASSERT_TRUE(got) << c.value << " " << got.error().Text();
      EXPECT_TRUE(got->is_object());
      if (!c.dump.empty()) {
        EXPECT_EQ(jsonrec::Dump(*got), c.dump) << c.value;
      }
    }
  }
  // Integers stay exact when the document is written again.
  EXPECT_EQ(jsonrec::Dump(*readParameters((dir / "doc.json").string())), R"({"name":"x","n":12345678901234567})");
  fs::remove_all(dir);
}

TEST(CatalogCommands, GetKind) {
  // entry() sets only the id, so the kinds are filled in below, level by level: geography, region,
  // az.
  Entry geo = entry("geo", {entry("r1", {entry("z1"), entry("z2")}), entry("r2", {entry("z3")})});
  geo.Kind = "geography";
  (*geo.Children)[0].Kind = (*geo.Children)[1].Kind = "region";
  for (auto& region : *geo.Children) {
    for (auto& zone : *region.Children) zone.Kind = "az";
  }
  const auto zones = catalog::commands::getKind({}, {geo}, "az");
  EXPECT_EQ(ids(zones), (std::vector<std::string>{"z1", "z2", "z3"}));
  // entry() left these children unset, but getKind returns each match with a list that is present
  // and empty. A caller can therefore go through Children without testing for absence.
  for (const auto& z : zones) EXPECT_TRUE(z.Children && z.Children->empty());
  EXPECT_EQ(ids(catalog::commands::getKind({}, {geo}, "geography")), (std::vector<std::string>{"geo"}));
  EXPECT_TRUE(catalog::commands::getKind({}, {geo}, "dc").empty());
}

TEST(CatalogCommands, Records) {
  // A visibility without restriction, extension or approval leaves those out; absent lists are null.
  catalog::models::Visibility visibility;
  visibility.Owner = "a/1";
  EXPECT_EQ(jsonrec::Marshal(visibility), R"({"owner":"a/1","include":{"accounts":null},"exclude":{"accounts":null}})");
  Entry decoded;
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"ID":"x","overview_ui":{"en":{"display_name":"X"}}})", decoded));
  EXPECT_EQ(decoded.ID, "x");
  EXPECT_EQ(decoded.OverviewUI->at("en").DisplayName, "X");
  EXPECT_EQ(jsonrec::ToJson(decoded)["children"], nullptr);
  // A list under "images" does not fit the record, and this fails the whole read instead of
  // skipping the field.
  EXPECT_FALSE(jsonrec::Unmarshal(R"({"images":[{"image":"x"}]})", decoded));
}

TEST(PluginCommon, UsageAndFlags) {
  // Each ${BINARY_NAME} becomes the command name placeholder followed by the plug-in's name.
  // ${COMMAND_NAME} is left in the text, and a usage that already has the full form is unchanged.
  EXPECT_EQ(plugincommon::commandUsage("${BINARY_NAME} a ${BINARY_NAME}", "catalog", nullptr),
            "${COMMAND_NAME} catalog a ${COMMAND_NAME} catalog");
  EXPECT_EQ(plugincommon::commandUsage("${COMMAND_NAME} catalog x", "catalog", nullptr), "${COMMAND_NAME} catalog x");
  const plugincommon::FlagSpec flags[] = {{"r, region", "Region", true}, {"force", "Force", false}};
  // Returns the id as its own translation, so the expected texts do not depend on a catalogue.
  const auto same = [](std::string_view id, const text::Value&) { return std::string(id); };
  const auto published = plugincommon::convertToPluginFlags(flags, same);
  ASSERT_EQ(published.size(), 2u);
  // The spec's last value, true for "r, region", does not appear in the published flag, where both
  // booleans are false. It takes effect in the framework flags checked below, where the first flag
  // takes a value and the second does not.
  EXPECT_EQ(published[0], (plugin::Flag{"r, region", "Region", false, false}));
  EXPECT_EQ(published[1], (plugin::Flag{"force", "Force", false, false}));
  const auto framework = plugincommon::FrameworkFlags(flags, same);
  EXPECT_TRUE(cliapp::FlagTakesValue(framework[0]));
  EXPECT_FALSE(cliapp::FlagTakesValue(framework[1]));
  EXPECT_EQ(plugincommon::CommandHelpTemplate(same),
            "NAME:\n{{.Name}} - {{.Usage}}{{with .ShortName}}\nALIAS:\n   {{.}}{{end}}\n\nUSAGE:\n   {{.Description}}\n"
            "{{with .Flags}}\nOPTIONS:\n{{range .}}   {{.}}\n{{end}}{{end}}\n");
}

}  // namespace

namespace {

TEST(PluginCommonClient, PagingHandsEachItemsText) {
  test_support::FakeServer server;
  // Keyed by the query string, with "" for the first page. The last page has null resources and
  // still names a next one; there is no entry for "page=4", and the count of three requests
  // confirms that the walk ends there.
  const std::map<std::string, std::string> pages = {
      {"", R"({"resources":[ {"id": "a", "n": [1, 2.50]} ,"x"],"next":"/list?page=2"})"},
      // A repeated key: the page's parsed value, its last "resources", each item written compactly.
      {"page=2", R"({"resources":[{"id":"lost"}],"next":"/list?page=3","resources":[{"id":"b","id":"c"}]})"},
      {"page=3", R"({"resources":null,"next":"/list?page=4"})"},
  };
  server.Route("GET", "/list", [&pages](const test_support::RecordedRequest& r) {
    return test_support::Reply{200, {{"Content-Type", "application/json"}}, pages.at(r.Query)};
  });
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/p"), config);
  plugincommon::Client client(server.URL(), context,
                              {.UserAgent = "ua", .EndpointOverrideEnv = "", .T = [](std::string_view id, const text::Value& values) {
                                 return catalog::i18n::T(id, values);
                               }});
  std::vector<std::string> items;
  auto walked = client.GetPaginated(server.URL() + "/list", [&items](std::string_view item) -> errs::Result<bool> {
    // The item is copied into a string, so the list does not depend on how long the text behind
    // the view lives.
    items.emplace_back(item);
    return true;
  });
  ASSERT_TRUE(walked) << walked.error().Text();
  // Items of the first page come through as the server wrote them, with their spaces and "2.50".
  // The second page repeats "resources", so its item comes from the parsed value, where the last
  // "id" wins: {"id":"c"}.
  EXPECT_EQ(items, (std::vector<std::string>{R"({"id": "a", "n": [1, 2.50]})", R"("x")", R"({"id":"c"})"}));
  EXPECT_EQ(server.Requests().size(), 3u);

  server.Route("GET", "/bad", test_support::Reply{200, {}, R"({"resources":{"id":"a"}})"});
  walked = client.GetPaginated(server.URL() + "/bad", [](std::string_view) -> errs::Result<bool> { return true; });
  ASSERT_FALSE(walked);
  EXPECT_EQ(walked.error().Text(), "The page's resources are not a list.");

  // A page that does not read hands no item.
  struct Case {
    std::string body, error;
    std::vector<std::string> items;
  };
  // The whole page is read before an item is handed out: the first rows hold a complete item "a",
  // yet none arrives because the text breaks after it. A key written exactly "resources" is
  // preferred to other spellings; without one, the first that differs only in case is used.
  const std::vector<Case> cases = {
      {R"({"resources":[{"id":"a"}],"next":"/x",})", "invalid character '}' looking for beginning of object key string", {}},
      {R"({"resources":[{"id":"a"},]})", "invalid character ']' looking for beginning of value", {}},
      {R"({"resources":[{"id":"a"})", "unexpected end of JSON input", {}},
      {R"({"resources":[{"id":"a" "b"}]})", "invalid character '\"' after object key:value pair", {}},
      {"[]", "The page has no resources.", {}},
      {R"({"next":"/x"})", "The page has no resources.", {}},
      {R"({"resources":"a"})", "The page's resources are not a list.", {}},
      {R"({"Resources":["fold"],"resources":["exact"]})", "", {R"("exact")"}},
      {R"({"RESOURCES":["first"],"Resources":["second"]})", "", {R"("first")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    server.Route("GET", "/malformed", test_support::Reply{200, {{"Content-Type", "application/json"}}, c.body});
    items.clear();
    auto read = client.GetPaginated(server.URL() + "/malformed", [&items](std::string_view item) -> errs::Result<bool> {
      items.emplace_back(item);
      return true;
    });
    EXPECT_EQ(read ? "" : read.error().Text(), c.error);
    EXPECT_EQ(items, c.items);
  }
}

TEST(PluginCommonClient, PagingStopsPastThePageLimit) {
  test_support::FakeServer server;
  int served = 0;
  server.Route("GET", "/list", [&served](const test_support::RecordedRequest&) {
    // The count goes into the next link, so every link is new and the walk can end only through
    // the page limit or the callback.
    ++served;
    return test_support::Reply{200, {{"Content-Type", "application/json"}},
                               R"({"resources":[{"id":"x"}],"next":"/list?page=)" + std::to_string(served) + "\"}"};
  });
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  auto context = plugin::createPluginContext(home.Sub("plugins/p"), config);
  plugincommon::ClientOptions options{
      .UserAgent = "ua", .EndpointOverrideEnv = "", .T = [](std::string_view id, const text::Value& values) { return catalog::i18n::T(id, values); },
      .MaxPages = 3};
  plugincommon::Client client(server.URL(), context, options);
  int items = 0;
  auto walked = client.GetPaginated(server.URL() + "/list", [&items](std::string_view) -> errs::Result<bool> {
    ++items;
    return true;
  });
  ASSERT_FALSE(walked);
  EXPECT_EQ(walked.error().Text(), "The listing has more than 3 pages; stopped.");
  // The third page is delivered in full before its next link exceeds the limit, so the caller has
  // seen three items when the error comes. The fourth page is never requested.
  EXPECT_EQ(served, 3);
  EXPECT_EQ(items, 3);

  // The callback's false stops at once, without error.
  served = 0;
  walked = client.GetPaginated(server.URL() + "/list", [](std::string_view) -> errs::Result<bool> { return false; });
  EXPECT_TRUE(walked);
  EXPECT_EQ(served, 1);
}

}  // namespace

#include "plugins/catalog/resources/resources.hpp"

namespace {

// A configured locale without a catalogue of the plug-in: the infrastructure and Kerrow plug-ins' start
// fails naming the asset, the resource-catalog plug-in chooses again from the operating system.
TEST(PluginMessages, AConfiguredLocaleWithoutACatalogueEndsTheStartOrIsChosenAgain) {
  using plugincommon::MissingCatalogue;
  // An empty failure means that Load succeeds. The system values matter only in the ChooseAgain
  // rows; with EndStartUp the configured locale stands even though "fr_FR" has a catalogue.
  const struct Case {
    MissingCatalogue missing;
    std::string configured, systemLocale, systemLanguage;
    std::string chosen, failure;
  } cases[] = {
      {MissingCatalogue::EndStartUp, "xx_XX", "fr-FR", "fr", "xx_XX", "Asset plugin/i18n/resources/xx_XX.all.json not found"},
      {MissingCatalogue::EndStartUp, "de_DE", "fr-FR", "fr", "de_DE", ""},
      {MissingCatalogue::ChooseAgain, "xx_XX", "fr-FR", "fr", "fr_FR", ""},
      {MissingCatalogue::ChooseAgain, "xx_XX", "", "", "en_US", ""},
  };
  for (const auto& c : cases) {
    const std::string label = c.configured + (c.missing == MissingCatalogue::EndStartUp ? " ends" : " again") + " " + c.systemLocale;
    plugincommon::PluginMessages messages(
        [](std::string_view locale) { return catalog::resources::Catalogue(::i18n::PluginCatalogueAsset(locale)); },
        c.missing);
    fakeDetector system(c.systemLocale, c.systemLanguage);
    // Init only settles the locale and returns it, even "xx_XX"; the absence of its catalogue is
    // reported by Load, which therefore has to come second.
    EXPECT_EQ(messages.Init(c.configured, system), c.chosen) << label;
    const auto loaded = messages.Load();
    EXPECT_EQ(loaded ? "" : loaded.error().Text(), c.failure) << label;
    // Holds in each row, also after a failed Load: an id without a translation comes back as the
    // text itself.
    EXPECT_EQ(messages.Translate("Search catalog entries", {}), "Search catalog entries") << label;
  }
}

TEST(CatalogMessages, AssetsAndTranslation) {
  // The same assets are found with forward slashes and with backslashes.
  for (const char* name : {"plugin/i18n/resources/de_DE.all.json", "plugin\\i18n\\resources\\zh_Hant.all.json"}) {
    auto bytes = catalog::resources::Asset(name);
    ASSERT_TRUE(bytes) << name;
    auto parsed = jsonrec::Parse(*bytes);
    ASSERT_TRUE(parsed && parsed->is_array()) << name;
    // A lower bound, not an exact count, so messages can be added while an empty or cut-down
    // catalogue is still noticed.
    EXPECT_GT(parsed->size(), 100u);
  }
  EXPECT_TRUE(catalog::resources::Catalogue("plugin/i18n/resources/ja_JP.all.json").has_value());
  auto missing = catalog::resources::Asset("plugin/i18n/resources/nl_NL.all.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Asset plugin/i18n/resources/nl_NL.all.json not found");

  EXPECT_EQ(catalog::i18n::T("Not logged in. Use '{{.Command}}' to log in.", text::Map{{"Command", "tc login"}}),
            "Not logged in. Use 'tc login' to log in.");
  // An id outside the plug-in's catalogue comes back unchanged and unfilled, also when the client has it.
  EXPECT_EQ(catalog::i18n::T("The Includes list is empty"), "The Includes list is empty");
  EXPECT_EQ(catalog::i18n::T("Unknown {{.X}}", text::Map{{"X", "y"}}), "Unknown {{.X}}");
  EXPECT_EQ(catalog::i18n::T("OK"), "OK");
}

}  // namespace
