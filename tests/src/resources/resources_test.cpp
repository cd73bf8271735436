// Tests of the client's resource table: the JSON bytes and the compiled table of every catalogue.
#include "resources/resources.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sdk/i18n/catalogue.hpp"

namespace resources {
namespace {

// Parses each locale's JSON bytes at run time and compares the entries by index with the compiled
// table of the same name, so the two must agree in order as well as in content, and checks that
// unknown names fail in both lookups.
TEST(ResourcesTest, EveryLocaleHasBytesAndTheSameCompiledTable) {
  for (const char* locale :
       {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"}) {
    const std::string name = "veltric/i18n/resources/" + std::string(locale) + ".all.json";
    auto bytes = Asset(name);
    ASSERT_TRUE(bytes) << name << ": " << bytes.error().Text();
    auto entries = sdk::i18n::ParseCatalogue(*bytes);
    ASSERT_TRUE(entries) << name;
    auto table = Catalogue(name);
    ASSERT_TRUE(table) << name;
    // The loop below indexes the table by the JSON entry count, so the sizes have to match before
    // it runs.
    ASSERT_EQ(table->size, entries->size()) << name;
    for (size_t i = 0; i < entries->size(); ++i) {
      EXPECT_EQ(table->Id(i), (*entries)[i].id) << name;
      EXPECT_EQ(table->Translation(i), (*entries)[i].translation) << name;
    }
  }
}

TEST(ResourcesTest, MissingResources) {
  auto missing = Asset("veltric/i18n/resources/xx.all.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Asset veltric/i18n/resources/xx.all.json not found");
  EXPECT_FALSE(Catalogue("veltric/i18n/resources/xx.all.json"));
  // Names are matched with their case, so de_de does not find de_DE, while backslashes are taken
  // as slashes.
  EXPECT_FALSE(Catalogue("veltric/i18n/resources/de_de.all.json"));
  EXPECT_TRUE(Catalogue("veltric\\i18n\\resources\\de_DE.all.json"));
}

}  // namespace
}  // namespace resources
