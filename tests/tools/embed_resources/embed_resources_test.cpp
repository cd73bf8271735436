// The resource embedder: catalogues compiled by the build and read back through the generated
// table, and the tool's refusal of catalogues the run-time loader would reject.
#include <gtest/gtest.h>

#include <utility>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sdk/i18n/catalogue.hpp"
#include "sdk/i18n/store.hpp"
#include "sdk/resources/resources.hpp"
#include "support/run_process.hpp"
#include "tests/embed_resources/embedded.hpp"

namespace {

namespace fs = std::filesystem;

// Checks the embedder from two sides. The first tests read tables that the build has already
// generated and linked in, through compiled() and messagesOf(), and compare them with expected
// pairs and with stores loaded from JSON. The EmbedToolTest cases instead run the tool as a
// process on a small input file in a temporary directory, then look at its exit code, its error
// text and the files it wrote.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing catalogue fails the test here but still returns an empty one, so the caller goes on
// and its own comparison reports as well. EXPECT is used because ASSERT cannot return from a
// function with a result.
sdk::resources::CompiledCatalogue compiled(std::string_view name) {
  auto catalogue = sdk::resources::CatalogueIn(test_embedded::Catalogues(), name);
  EXPECT_TRUE(catalogue) << name;
  return catalogue.value_or(sdk::resources::CompiledCatalogue());
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the table's order, so comparing the result with a list of pairs checks the sorting along
// with the texts.
Pairs messagesOf(const sdk::resources::CompiledCatalogue& catalogue) {
  Pairs out;
  for (size_t i = 0; i < catalogue.size; ++i) out.emplace_back(catalogue.Id(i), catalogue.Translation(i));
  return out;
}

TEST(EmbedResourcesTest, TablesAreSortedWithTheLoadersDuplicateRule) {
  using namespace std::string_literals;
  // The order is by bytes: "Hello" comes before "dup" because capitals precede small letters in
  // ASCII, and "Ärger" comes last because its first UTF-8 byte is above ASCII. The s suffix keeps
  // the texts whole past their NUL, where a plain literal would end.
  const Pairs german = {
      {"Hello {{.Name}}", "Hallo {{.Name}}"},
      {"dup", ""},
      {"kept", "zweit"},
      {"quote \" back \\ nul \0 end"s, "Grüße \"{{.N}}\" \\ \0"s},
      {"tab\tnew\nline", "ok\r\n"},
      {"zebra", "Zebra"},
      {"Ärger", "Ärger 0\a1"},
  };
  EXPECT_EQ(messagesOf(compiled("i18n/de_DE.all.json")), german);
  // Texts the first catalogue holds too, and ones of its own.
  const Pairs italian = {{"Hello {{.Name}}", "Ciao {{.Name}}"}, {"Zebra", "zebra"}, {"zebra", "Zebra"}};
  EXPECT_EQ(messagesOf(compiled("i18n/it_IT.all.json")), italian);
  EXPECT_EQ(messagesOf(compiled("i18n/pt_BR.all.json")), italian);
  EXPECT_EQ(compiled("i18n/fr_FR.all.json").size, 0u);
  // A backslash in the name finds the catalogue too: compiled() would fail the test if the lookup
  // came back empty.
  EXPECT_EQ(compiled("i18n\\fr_FR.all.json").size, 0u);
  // An unknown name gives no catalogue at all, unlike fr_FR, which is found and has no messages.
  EXPECT_FALSE(sdk::resources::CatalogueIn(test_embedded::Catalogues(), "i18n/es_ES.all.json"));
}

TEST(EmbedResourcesTest, CompiledTableTranslatesAsTheLoadedJSON) {
  const std::string json = readFile(fs::path(CATALOGUE_DIR) / "de_DE.all.json");
  // The same messages reach a store by three ways: the source JSON, the compiled table and,
  // further down, the JSON bytes of the embedded resource. The source JSON serves as the reference
  // for the other two.
  sdk::i18n::MessageStore fromJson, fromTable;
  ASSERT_TRUE(fromJson.Load("de_DE.all.json", json));
  ASSERT_TRUE(fromTable.LoadCompiled("de_DE.all.json", compiled("i18n/de_DE.all.json")));
  // The resource's JSON bytes are written from the table: the same messages, every byte of them.
  auto bytes = sdk::resources::AssetIn(test_embedded::Resources(), "i18n/de_DE.all.json");
  ASSERT_TRUE(bytes);
  auto entries = sdk::i18n::ParseCatalogue(*bytes);
  ASSERT_TRUE(entries) << *bytes;
  Pairs written;
  for (const auto& entry : *entries) written.emplace_back(entry.id, entry.translation);
  // Equal in order as well as in text, so the written JSON is sorted and free of duplicates just
  // as the table is.
  EXPECT_EQ(written, messagesOf(compiled("i18n/de_DE.all.json")));
  sdk::i18n::MessageStore fromAsset;
  ASSERT_TRUE(fromAsset.Load("de_DE.all.json", *bytes));
  // The values fill the templates in the texts: "Hallo {{.Name}}" becomes "Hallo Ann", and {{.N}}
  // becomes 7.
  const text::Value values(text::Map{{"Name", "Ann"}, {"N", 7}});
  for (const auto& [id, translation] : messagesOf(compiled("i18n/de_DE.all.json"))) {
    EXPECT_EQ(fromTable.Translate("de-de", id, values), fromJson.Translate("de-de", id, values)) << id;
    EXPECT_EQ(fromAsset.Translate("de-de", id, values), fromJson.Translate("de-de", id, values)) << id;
  }
  // An empty catalogue's bytes are an empty array.
  auto empty = sdk::resources::AssetIn(test_embedded::Resources(), "i18n/fr_FR.all.json");
  ASSERT_TRUE(empty);
  auto none = sdk::i18n::ParseCatalogue(*empty);
  ASSERT_TRUE(none) << *empty;
  EXPECT_TRUE(none->empty());
  // "dup" has an empty translation in the table, and the store then answers with the id itself.
  EXPECT_EQ(fromTable.Translate("de-de", "dup", {}), "dup");
}

class EmbedToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name depends on the run's seed alone, so tests of one run share it; SetUp() therefore
    // clears the directory before creating it, in case an earlier run left files behind.
    dir_ = fs::temp_directory_path() /
           ("embed_resources_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Embeds `content` as the resource `name` and as each of `sameAs`.
  test_support::ProcessResult run(const std::string& name, const std::string& content, bool catalogues = true,
                                  const std::vector<std::string>& sameAs = {}) {
    const fs::path file = dir_ / "input.json";
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before the tool starts. Binary mode keeps line ends as given.
    std::ofstream(file, std::ios::binary) << content;
    std::vector<std::string> argv = {EMBED_RESOURCES,           "--namespace", "ns",     "--header",
                                     (dir_ / "out.hpp").string(), "--source",    (dir_ / "out.cpp").string(),
                                     "--include",               "out.hpp"};
    if (catalogues) argv.push_back("--catalogues");
    argv.push_back(name + "=" + file.string());
    // The further names point to the same input file, which gives the tool several resources with
    // identical messages.
    for (const auto& other : sameAs) argv.push_back(other + "=" + file.string());
    return test_support::RunProcess(argv);
  }

  fs::path dir_;
};

TEST_F(EmbedToolTest, RejectsWhatTheLoaderWouldReject) {
  // In two of the cases the first entry is valid and the second is not, so the check has to go
  // through the whole array. The last case has valid content and fails by its name alone.
  struct Case {
    std::string name, content, reason;
  } cases[] = {
      {"i18n/de_DE.all.json", R"({"id":"a","translation":"b"})", "invalid catalogue: not a JSON array"},
      {"i18n/de_DE.all.json", R"([{"id":"a"}])", R"(invalid catalogue: missing "translation" key)"},
      {"i18n/de_DE.all.json", R"([{"id":"a","translation":{"one":"b"}}])",
       R"(invalid catalogue: unsupported type for "translation")"},
      {"i18n/de_DE.all.json", R"([{"id":"a","translation":"b"},{"translation":"c"}])",
       R"(invalid catalogue: missing "id" key)"},
      {"i18n/de_DE.all.json", R"([{"id":"a","translation":"b"},{"id":"c","translation":"{{.X"}])",
       R"(translation of "c": template: {{.X:1: unclosed action)"},
      {"i18n/xx.all.json", "[]", R"(no language found in "xx.all.json")"},
  };
  for (const auto& c : cases) {
    const auto result = run(c.name, c.content);
    EXPECT_EQ(result.exitCode, 1) << c.content;
    EXPECT_EQ(result.err, "embed_resources: " + (dir_ / "input.json").string() + ": not a valid catalogue: " +
                              c.reason + "\n");
    // A refused catalogue leaves no generated source behind, so a build cannot pick up a partial
    // one.
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
  }
  const auto notJson = run("i18n/de_DE.all.json", "[{");
  EXPECT_EQ(notJson.exitCode, 1);
  // Only the fixed part of the message is compared, not the detail that follows it.
  EXPECT_TRUE(notJson.err.find(": not a valid catalogue: invalid catalogue: ") != std::string::npos) << notJson.err;
}

TEST_F(EmbedToolTest, CataloguesWithTheSameMessagesShareOneTable) {
  const auto result = run("i18n/de_DE.all.json", R"([{"id":"a","translation":"b"}])", true,
                          {"i18n/es_ES.all.json", "i18n/it_IT.all.json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string source = readFile(dir_ / "out.cpp");
  size_t tables = 0;
  // Counts the table definitions by their declaration text; starting again at + 1 moves the search
  // past the match just found.
  for (size_t at = source.find("unsigned char kCompiled"); at != std::string::npos;
       at = source.find("unsigned char kCompiled", at + 1)) {
    ++tables;
  }
  EXPECT_EQ(tables, 1u) << source;
  // The last of the three names refers to table 0, so the alias rows reuse it and do not merely
  // lack a table.
  EXPECT_NE(source.find(R"({"i18n/it_IT.all.json", {}, kCompiled0, sizeof kCompiled0})"), std::string::npos) << source;
}

TEST_F(EmbedToolTest, OtherResourcesAreNotChecked) {
  // Both the name and the content would be refused with --catalogues. Without the flag they pass,
  // and the header declares no catalogue table.
  const auto result = run("i18n/xx.all.json", "not a catalogue", false);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(readFile(dir_ / "out.hpp").find("Catalogues"), std::string::npos);
}

}  // namespace
