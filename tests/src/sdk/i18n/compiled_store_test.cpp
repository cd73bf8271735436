// Tests of the message store over precompiled tables: lookup, filling, parsing on first use, and
// compiled and JSON-loaded catalogues serving one tag.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/i18n/store.hpp"
#include "sdk/resources/resources.hpp"

namespace sdk::i18n {
namespace {

// A compiled catalogue laid out as the build lays it out, from messages given in id order.
class Compiled {
 public:
  // Puts each id and its translation back to back in text_ and records offset and length for both,
  // so no terminators are needed. The single message OK, Gut gives the text OKGut and the record
  // {0, 2, 2, 3}. Nothing here sorts, so the caller has to pass the ids in order.
  Compiled(std::initializer_list<std::pair<std::string_view, std::string_view>> messages) {
    for (auto [id, translation] : messages) {
      // Taken before the append, while the end of text_ is still the place where this id will
      // start.
      const auto at = static_cast<std::uint32_t>(text_.size());
      messages_.push_back({at, static_cast<std::uint32_t>(id.size()), static_cast<std::uint32_t>(at + id.size()),
                           static_cast<std::uint32_t>(translation.size())});
      text_.append(id).append(translation);
    }
  }
  // The view points into text_ and messages_, so it holds only as long as this object lives and is
  // not changed.
  CompiledCatalogue View() const { return {text_.data(), messages_.data(), messages_.size()}; }

 private:
  std::string text_;
  std::vector<sdk::resources::CompiledMessage> messages_;
};

class CompiledStoreTest : public ::testing::Test {
 protected:
  // The name has a directory here and none in later calls; both give the tag de-de.
  void SetUp() override { ASSERT_TRUE(store_.LoadCompiled("i18n/resources/de_DE.all.json", german_.View())); }
  std::string tr(std::string_view id, text::Value values = {}) { return store_.Translate("de-de", id, values); }

  // The ids must stay in ascending order when one is added. The text of the Broken entry lacks its
  // closing braces on purpose: it shows when texts are parsed.
  const Compiled german_{
      {"Blank", ""},
      {"Broken {{.X}}", "Kaputt {{.X"},
      {"Hello {{.Name}}", "Hallo {{.Name}}"},
      {"Org", "Organisation"},
      {"Pair {{.A}} {{.B}}", "Paar {{.B}} {{.A}}"},
      {"Space {{.Name}}", "Bereich {{.Name}}"},
  };
  // The SDK's catalogue of the same tag: other ids.
  const Compiled sdkGerman_{{"OK", "Gut"}};
  // Declared after the catalogues so that it is destroyed before them, since members go in reverse
  // order and the registered views point into german_ and sdkGerman_.
  MessageStore store_;
};

TEST_F(CompiledStoreTest, TranslationRules) {
  EXPECT_TRUE(store_.HasTag("de-de"));
  EXPECT_EQ(tr("Org"), "Organisation");
  EXPECT_EQ(tr("Hello {{.Name}}", text::Map{{"Name", "Ann"}}), "Hallo Ann");
  EXPECT_EQ(tr("Hello {{.Name}}"), "Hallo <no value>");
  EXPECT_EQ(tr("Pair {{.A}} {{.B}}", text::Map{{"A", 1}}), "Paar <no value> 1");
  EXPECT_EQ(tr("Blank"), "Blank");
  // Ids around and between the table's ids.
  for (const char* missing : {"", "A", "Org2", "Orf", "zzz", "Hello"}) EXPECT_EQ(tr(missing), missing);
  EXPECT_EQ(store_.Translate("fr-fr", "Org", {}), "Org");
  EXPECT_EQ(store_.FuncFor("de-de")("Space {{.Name}}", text::Map{{"Name", "dev"}}), "Bereich dev");
  // The table itself is valid, so it is the name without a known language that makes this fail.
  EXPECT_FALSE(store_.LoadCompiled("xx.all.json", german_.View()));
}

TEST_F(CompiledStoreTest, TextsAreParsedOnFirstUseAndKept) {
  // Registering did not parse "Kaputt {{.X": the table loaded, and the other texts translate.
  const auto parseError = text::Template::Parse("Kaputt {{.X", "Kaputt {{.X");
  ASSERT_FALSE(parseError);
  // A text that does not parse yields the parse error's message as the translation, and the second
  // call, now without values, must give the same message.
  EXPECT_EQ(tr("Broken {{.X}}", text::Map{{"X", 1}}), parseError.error().Text());
  EXPECT_EQ(tr("Broken {{.X}}"), parseError.error().Text());
  // Two values through one text show that the parsed template is what may be kept, not the filled
  // string: the results are Hallo 1 and then Hallo 2.
  for (int n : {1, 2}) {
    EXPECT_EQ(tr("Hello {{.Name}}", text::Map{{"Name", n}}), "Hallo " + std::to_string(n));
  }
}

// No earlier call has used these two ids, so their first parse can happen in several threads at
// once, with four threads on each text.
TEST_F(CompiledStoreTest, FirstUseFromManyThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start: each thread writes its own element, and no growth moves the
  // elements meanwhile.
  std::vector<std::string> got(8);
  for (size_t i = 0; i < got.size(); ++i) {
    // The index is captured by value because the loop changes it while threads are running; got
    // and the fixture are shared by reference.
    threads.emplace_back([&, i] {
      got[i] = tr(i % 2 ? "Space {{.Name}}" : "Pair {{.A}} {{.B}}", text::Map{{"Name", "x"}, {"A", 1}, {"B", 2}});
    });
  }
  // Every thread has to be joined before got is read, which also makes the threads' writes visible
  // here, and before the vector is destroyed, since destroying a joinable thread ends the program.
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i % 2 ? "Bereich x" : "Paar 2 1");
}

TEST_F(CompiledStoreTest, TablesAndLoadedCataloguesShareATag) {
  // This adds a second table to the tag that SetUp already registered, and the JSON load below
  // adds a third source. Lookups then have to search all three.
  ASSERT_TRUE(store_.LoadCompiled("de_DE.all.json", sdkGerman_.View()));
  ASSERT_TRUE(store_.Load("de_DE.all.json", R"([{"id":"Json {{.N}}","translation":"JSON {{.N}}"},
                                                {"id":"Blank","translation":"Leer"},
                                                {"id":"Space {{.Name}}","translation":""}])"));
  EXPECT_EQ(tr("OK"), "Gut");
  EXPECT_EQ(tr("Org"), "Organisation");
  EXPECT_EQ(tr("Json {{.N}}", text::Map{{"N", 3}}), "JSON 3");
  // A later non-empty text wins; a later empty one gives way to the earlier text.
  EXPECT_EQ(tr("Blank"), "Leer");
  EXPECT_EQ(tr("Space {{.Name}}", text::Map{{"Name", "a"}}), "Bereich a");

  // The table registered in SetUp also holds Org, with the text Organisation, so this shows a
  // later JSON text overriding a compiled one.
  ASSERT_TRUE(store_.Load("de_DE.all.json", R"([{"id":"Org","translation":"Org aus JSON"}])"));
  EXPECT_EQ(tr("Org"), "Org aus JSON");
  // Adding a catalogue again changes nothing: the JSON text loaded after it still wins.
  ASSERT_TRUE(store_.LoadCompiled("de_DE.all.json", german_.View()));
  EXPECT_EQ(tr("Org"), "Org aus JSON");
  EXPECT_EQ(tr("Hello {{.Name}}", text::Map{{"Name", "Bo"}}), "Hallo Bo");
}

TEST(CompiledStoreEmptyTest, EmptyTableMakesTheTagKnown) {
  MessageStore store;
  // The table has no messages at all, yet the tag must still be registered; lookups then fall back
  // to the id.
  ASSERT_TRUE(store.LoadCompiled("ja_JP.all.json", {}));
  EXPECT_TRUE(store.HasTag("ja-jp"));
  EXPECT_EQ(store.Translate("ja-jp", "Org", {}), "Org");
}

TEST(EmbeddedStoreTest, ACompressedCatalogueServesItsTagOnceInflated) {
  const auto* entry = sdk::resources::FindCatalogue("i18n/resources/de_DE.all.json");
  ASSERT_NE(entry, nullptr);
  // Non-null data marks an entry that holds compressed bytes, which have to be inflated before its
  // table can be searched.
  ASSERT_NE(entry->data, nullptr);
  const auto table = sdk::resources::Catalogue("i18n/resources/de_DE.all.json");
  ASSERT_TRUE(table && table->size > 0);
  MessageStore store;
  ASSERT_TRUE(store.LoadEmbedded("de_DE.all.json", *entry));
  // Registering the same entry a second time must succeed and leave the lookups below as they
  // were.
  ASSERT_TRUE(store.LoadEmbedded("de_DE.all.json", *entry));
  EXPECT_TRUE(store.HasTag("de-de"));
  for (size_t i = 0; i < table->size; ++i) {
    const std::string id(table->Id(i));
    // Texts with fields are left out because Translate would return them filled, which differs
    // from the stored text.
    if (table->Translation(i).find("{{") == std::string_view::npos) {
      EXPECT_EQ(store.Translate("de-de", id, {}), table->Translation(i)) << id;
    }
  }
  EXPECT_EQ(store.Translate("de-de", "not an id {{.X}}", text::Map{{"X", 1}}), "not an id {{.X}}");
  // A plain entry is its table.
  const auto* plain = sdk::resources::FindCatalogue("i18n/resources/en_US.all.json");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->data, nullptr);
  ASSERT_TRUE(store.LoadEmbedded("en_US.all.json", *plain));
  EXPECT_EQ(store.Translate("en-us", "OK", {}), "OK");
}

}  // namespace
}  // namespace sdk::i18n
