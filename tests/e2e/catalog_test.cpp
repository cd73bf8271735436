// End-to-end runs of the catalog commands against a fake global catalog and console.
#include "e2e/resource_fixture.hpp"

namespace resource_e2e {
namespace catalog_test {
namespace {

using ::testing::HasSubstr;

// Runs the catalog's runtime and template commands and compares their printed tables and detail
// views with literal text. gcRecord builds the entries, the tests register them as replies on the
// fixture's fake server, and the Catalog helpers start a command or edit the saved configuration
// between runs. Routes and settings must be in place before the run that needs them. One test
// changes the cloud type, so that templates come from the console's route instead of the global
// catalog.
json gcRecord(const std::string& id, const std::string& kind, int memory, const json& overview) {
  // The empty service name and the blanks around the document URL exercise the output: the detail
  // views show the URL trimmed, while the empty name keeps its place in "cloudant, , kafka".
  return json{{"id", id},
              {"name", id + "-name"},
              {"kind", kind},
              {"overview_ui", overview},
              {"provider", {{"name", "Talvane"}}},
              {"metadata",
               {{"version", "1.2"},
                {"template",
                 {{"default_memory", memory},
                  {"services", json::array({"cloudant", "", "kafka"})},
                  {"template_id", "rt-1"}}},
                {"ui", {{"urls", {{"doc_url", " https://docs.example.com/x "}}}}}}}};
}

class Catalog : public ResourceE2E {
 protected:
  // Puts the namespace word in front, so {"runtimes", "-d"} runs as "catalog runtimes -d". The
  // vector is taken by value because it is changed here.
  test_support::ProcessResult catalog(std::vector<std::string> args) {
    args.insert(args.begin(), "catalog");
    return cli_.Run(args, "");
  }
  // Changes one key and keeps the rest by reading the whole document first. config.json must
  // already hold valid JSON, since json::parse throws on an empty stream.
  void setCore(const std::string& key, const json& value) {
    auto path = cli_.ConfigHome() / "config.json";
    json core = json::parse(std::ifstream(path));
    core[key] = value;
    std::ofstream(path) << core.dump();
  }
};

TEST_F(Catalog, RuntimesAcrossPagesAndOneRuntime) {
  const json overview{{"en", {{"description", "English"}}}, {"de", {{"description", "Deutsch"}}}};
  // One route serves both pages: a query with the offset gets the second page, any other query the
  // first, whose "next" link carries that offset.
  server_.Route("GET", "/api/v1", [&](const RecordedRequest& r) {
    if (r.Query.find("_offset=2") != std::string::npos) {
      return JSONReply(json{{"resources", json::array({gcRecord("go", "runtime", 0, overview)})}});
    }
    return JSONReply(json{{"resources", json::array({gcRecord("node", "runtime", 256, overview)})},
                          {"next", server_.URL() + "/api/v1?q=kind:runtime&include=*&_offset=2"}});
  });
  auto r = catalog({"runtimes", "-d"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Both pages end up in one table, and a runtime's memory of 0 is printed as 0MB.
  EXPECT_EQ(Trimmed(r.out),
            "Listing runtimes...\n"
            "OK\n"
            "ID     Name        Provider   Version   Default Memory   Description\n"
            "node   node-name   Talvane    1.2       256MB            English\n"
            "go     go-name     Talvane    1.2       0MB              English\n"
            "\n");
  const auto sent = requests("GET", "/api/v1");
  // Calling front() on an empty vector is undefined, so the test stops here when no request was
  // recorded.
  ASSERT_FALSE(sent.empty());
  EXPECT_THAT(sent.front().Query, HasSubstr("q=kind%3Aruntime"));

  server_.Route("GET", "/api/v1/go", JSONReply(gcRecord("go", "runtime", 0, overview)));
  // The record stays the same; with this locale its "de" description is chosen, so the text below
  // changes from English to Deutsch.
  setCore("Locale", "de_DE");
  auto one = catalog({"runtime", "go"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(Trimmed(one.out),
            "Getting detailed information of runtime 'go'...\n"
            "\n"
            "ID:                    go\n"
            "Name:                  go-name\n"
            "Description:           Deutsch\n"
            "Provider:              Talvane\n"
            "Version:               1.2\n"
            "Default Memory Size:   0MB\n"
            "Document URL:          https://docs.example.com/x\n"
            "\n");
  // A missing ID and a surplus argument are usage errors with code 2, whereas an ID that yields no
  // runtime ends with 1.
  EXPECT_EQ(catalog({"runtime"}).exitCode, 2);
  EXPECT_EQ(catalog({"runtimes", "x"}).exitCode, 2);

  // A template is no runtime.
  server_.Route("GET", "/api/v1/tmpl", JSONReply(gcRecord("tmpl", "template", 0, overview)));
  auto other = catalog({"runtime", "tmpl"});
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_THAT(other.err, HasSubstr("Runtime 'tmpl' was not found."));
}

TEST_F(Catalog, TemplatesFromTheGlobalCatalog) {
  // The empty overview leaves the record without a description, so the detail view has no such
  // row.
  server_.Route("GET", "/api/v1", JSONReply(json{{"resources", json::array({gcRecord("t1", "template", 512, json::object())})}}));
  auto r = catalog({"templates"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Trimmed(r.out),
            "Listing templates...\nOK\n"
            "ID   Name      Provider   Version   Default Memory\n"
            "t1   t1-name   Talvane    1.2       512MB\n\n");
  server_.Route("GET", "/api/v1/t1", JSONReply(gcRecord("t1", "template", 512, json::object())));
  auto one = catalog({"template", "t1"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(Trimmed(one.out),
            "Getting detailed information of template 't1'...\n"
            "\n"
            "ID:                    t1\n"
            "Name:                  t1-name\n"
            "Provider:              Talvane\n"
            "Version:               1.2\n"
            "Default Memory Size:   512MB\n"
            "Runtime Template ID:   rt-1\n"
            "Document URL:          https://docs.example.com/x\n"
            "Services:              cloudant, , kafka\n"
            "\n");
  auto missing = catalog({"template", "nope"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Template 'nope' was not found."));
}

TEST_F(Catalog, TemplatesFromTheConsoleOnOtherClouds) {
  setCore("CloudType", "dedicated");
  // One record covers several formatting rules. Of its four tags the output shows Community as the
  // provider and Experimental after the version. The blank service name is dropped, giving "db,
  // mq", and the blank template ID gets no row.
  const json templates = json::array(
      {{{"Id", "java"},
        {"Name", "Java"},
        {"Description", "Liberty"},
        {"Version", "2.0"},
        {"defaultMemory", 0},
        {"Categories", json::array({"web", "java"})},
        {"Type", "boilerplate"},
        {"system_tags", json::array({"x_community", "talvane_created", "a_beta", "b_experimental"})},
        {"runtime_template_id", " "},
        {"Services", json::array({{{"Name", "db"}}, {{"Name", "  "}}, {{"Name", "mq"}}})}}});
  server_.Route("GET", "/rest/templates", JSONReply(templates));
  auto r = catalog({"templates", "-d"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Here a memory of 0 leaves the column blank, unlike the 0MB of a runtime.
  EXPECT_EQ(Trimmed(r.out),
            "Listing templates...\nOK\n"
            "ID     Name   Provider    Version            Default Memory   Categories   Type          Description\n"
            "java   Java   Community   2.0 Experimental                    web, java    boilerplate   Liberty\n\n");
  // An empty request list shows that the global catalog was not asked.
  EXPECT_TRUE(requests("GET", "/api/v1").empty());

  auto one = catalog({"template", "java"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(Trimmed(one.out),
            "Getting detailed information of template 'java'...\n"
            "\n"
            "ID:            java\n"
            "Name:          Java\n"
            "Description:   Liberty\n"
            "Provider:      Community\n"
            "Version:       2.0 Experimental\n"
            "Categories:    web, java\n"
            "Type:          boilerplate\n"
            "Services:      db, mq\n"
            "\n");
  // IDs are compared with case: "Java" is this record's name, not its ID "java", so the lookup
  // fails.
  auto other = catalog({"template", "Java"});
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_THAT(other.err, HasSubstr("Template 'Java' was not found."));
}

}  // namespace
}  // namespace catalog_test
}  // namespace resource_e2e
