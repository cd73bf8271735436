// Tests of catalogue parsing, language tags and the message store's translation rules.
#include "sdk/i18n/catalogue.hpp"

#include <gtest/gtest.h>

#include "common/text/template.hpp"
#include "sdk/i18n/store.hpp"

namespace sdk::i18n {
namespace {

// Checks how catalogue JSON becomes entries, how file names become language tags, and how the
// store joins the two: Load takes the tag from the file name and the messages from the text, and
// Translate looks them up by tag and id. The store tests share a fixture that loads one German
// catalogue before each test, so a further load in a test builds on that one. Failures come back
// in the returned result, not as exceptions.
TEST(SdkCatalogueTest, Parse) {
  auto ok = ParseCatalogue(R"([{"id":"a","translation":"b"},{"id":"c {{.X}}","translation":""}])");
  ASSERT_TRUE(ok) << ok.error().Text();
  ASSERT_EQ(ok->size(), 2u);
  EXPECT_EQ((*ok)[0].id, "a");
  EXPECT_EQ((*ok)[0].translation, "b");
  EXPECT_EQ((*ok)[1].translation, "");
  // Empty input counts as a catalogue without entries, not as a parse error.
  auto empty = ParseCatalogue("");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  // The input must be an array of objects that hold both id and translation as strings; a missing
  // key, a nested object or a number in place of a string fails the whole parse.
  for (const char* bad : {"{", R"({"id":"a"})", R"([1])", R"([{"translation":"b"}])", R"([{"id":"a"}])",
                          R"([{"id":"a","translation":{"one":"b"}}])", R"([{"id":7,"translation":"b"}])",
                          R"([{"id":"a","translation":1E999999999999999999}])"}) {
    EXPECT_FALSE(ParseCatalogue(bad)) << bad;
  }
}

TEST(SdkCatalogueTest, LanguageTags) {
  // Tags come out in lower case with hyphens, and endings such as .UTF-8 or .all.json add none. A
  // comma or semicolon separates tags, a repeated tag is kept once, and an unknown language gives
  // an empty list.
  struct Case {
    std::string source;
    std::vector<std::string> want;
  } cases[] = {
      {"de", {"de"}},
      {"de_DE", {"de-de"}},
      {"zh-Hant-TW", {"zh-hant-tw"}},
      {"de_DE.UTF-8", {"de-de"}},
      {"en, de;en", {"en", "de"}},
      {"xx", {}},
      {"", {}},
      {"de_DE.all.json", {"de-de"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLanguageTags(c.source), c.want) << c.source;

  EXPECT_EQ(TagOfFile("zh_Hans.all.json").value(), "zh-hans");
  EXPECT_EQ(TagOfFile("i18n/resources/de_DE.all.json").value(), "de-de");
  auto none = TagOfFile("xx.all.json");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().Text(), "no language found in \"xx.all.json\"");
  // A name that carries two languages is refused, not settled in favour of the first.
  EXPECT_FALSE(TagOfFile("de.fr.all.json"));
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = store_.Load("de_DE.all.json", R"([
      {"id": "Hello {{.Name}}", "translation": "Hallo {{.Name}}"},
      {"id": "Org", "translation": "Organisation"},
      {"id": "Blank", "translation": ""},
      {"id": "Pair {{.A}} {{.B}}", "translation": "Paar {{.B}} {{.A}}"}
    ])");
    ASSERT_TRUE(loaded) << loaded.error().Text();
  }
  std::string tr(std::string_view id, text::Value values = {}) { return store_.Translate("de-de", id, values); }
  MessageStore store_;
};

TEST_F(StoreTest, TranslationRules) {
  EXPECT_EQ(tr("Org"), "Organisation");
  // An unknown id comes back as it stands, with its field unfilled although Name is given.
  EXPECT_EQ(tr("Missing {{.Name}}", text::Map{{"Name", "x"}}), "Missing {{.Name}}");
  EXPECT_EQ(tr("Hello {{.Name}}", text::Map{{"Name", "Ann"}}), "Hallo Ann");
  EXPECT_EQ(tr("Hello {{.Name}}"), "Hallo <no value>");
  // The translation puts B before A, so fields are filled by name, not by position: A gives 1 and
  // the absent B gives <no value>.
  EXPECT_EQ(tr("Pair {{.A}} {{.B}}", text::Map{{"A", 1}}), "Paar <no value> 1");
  EXPECT_EQ(tr("Blank"), "Blank");
  EXPECT_EQ(store_.Translate("fr-fr", "Org", {}), "Org");
  EXPECT_TRUE(store_.HasTag("de-de"));
  EXPECT_FALSE(store_.HasTag("fr-fr"));
  EXPECT_EQ(store_.FuncFor("de-de")("Org", {}), "Organisation");
}

TEST_F(StoreTest, FillingFailureGivesItsMessage) {
  const text::Value notAMap("plain");
  auto tmpl = text::Template::Parse("Hallo {{.Name}}", "Hallo {{.Name}}");
  ASSERT_TRUE(tmpl);
  // The expected text comes from running the same template on the same value, so the test does not
  // fix the engine's wording. If the engine accepts a string here, there is no failure to compare
  // and the test is skipped.
  auto direct = tmpl->Execute(notAMap);
  if (direct) GTEST_SKIP() << "the template engine fills a field of a string";
  EXPECT_EQ(tr("Hello {{.Name}}", notAMap), direct.error().Text());
}

TEST_F(StoreTest, ReloadingAndEmptyTranslations) {
  ASSERT_TRUE(store_.Load("de_DE.all.json", R"([{"id":"Org","translation":"Organisation"}])"));
  EXPECT_EQ(tr("Org"), "Organisation");
  // An empty translation does not erase the text loaded before it, and ids absent from a reload
  // keep theirs.
  ASSERT_TRUE(store_.Load("de_DE.all.json", R"([{"id":"Org","translation":""}])"));
  EXPECT_EQ(tr("Org"), "Organisation");
  EXPECT_EQ(tr("Hello {{.Name}}", text::Map{{"Name", "Bo"}}), "Hallo Bo");
}

TEST_F(StoreTest, LoadFailures) {
  EXPECT_FALSE(store_.Load("xx.all.json", "[]"));
  EXPECT_FALSE(store_.Load("fr_FR.all.json", "not json"));
  // One text that is not a valid template fails the load, and none of the failed loads may leave
  // fr-fr known to the store.
  EXPECT_FALSE(store_.Load("fr_FR.all.json", R"([{"id":"a {{.X","translation":"a {{.X"}])"));
  EXPECT_FALSE(store_.HasTag("fr-fr"));
}

}  // namespace
}  // namespace sdk::i18n
