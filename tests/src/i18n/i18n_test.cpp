// Tests of the client's locale choice, its T and catalogue loading.
#include "i18n/i18n.hpp"

#include <gtest/gtest.h>

#include "i18n/chosen_locale.hpp"
#include "sdk/i18n/store.hpp"

namespace i18n {
namespace {

class FakeDetector : public detection::Detector {
 public:
  FakeDetector(std::string locale, std::string language)
      : locale_(std::move(locale)), language_(std::move(language)) {}
  std::string DetectLanguage() override { return language_; }
  std::string DetectLocale() override { return locale_; }

 private:
  std::string locale_;
  std::string language_;
};

TEST(I18nTest, DetermineLocale) {
  struct Case {
    std::string configured, osLocale, osLanguage, want;
  } cases[] = {
      {"", "zh-TW", "zh", "zh_Hant"},
      {"", "zh-SG", "zh", "zh_Hans"},
      {"", "zh-HK", "zh", "zh_Hant"},
      {"", "DE-de", "DE", "de_DE"},
      {"", "zh-Hant-TW", "zh", "zh_Hans"},
      {"", "en-GB", "en", "en_US"},
      {"", "de-AT", "de", "de_DE"},
      {"", "pt-PT", "pt", "pt_BR"},
      {"", "sr-Latn-RS", "sr", "en_US"},
      {"", "ja-JP", "ja", "ja_JP"},
      {"", "", "", "en_US"},
      {"", "", "FR", "fr_FR"},
      {"de_DE", "fr-FR", "fr", "de_DE"},
      {"de_de", "fr-FR", "fr", "de_de"},
  };
  for (const auto& c : cases) {
    FakeDetector detector(c.osLocale, c.osLanguage);
    EXPECT_EQ(DetermineLocale(c.configured, detector), c.want) << c.configured << "|" << c.osLocale;
  }
}

TEST(I18nTest, LangOfLocale) {
  EXPECT_EQ(LangOfLocale("zh_Hans"), "zh");
  EXPECT_EQ(LangOfLocale("d"), "");
  EXPECT_EQ(LangOfLocale(""), "");
}

TEST(I18nTest, DefaultTIsEnUS) {
  EXPECT_EQ(T("Org"), "Organization");
  EXPECT_EQ(T("Missing {{.Name}}", text::Map{{"Name", "x"}}), "Missing {{.Name}}");
  EXPECT_EQ(T("{{.ModelType}} '{{.ModelName}}' was not found.", text::Map{{"ModelType", "Space"}}),
            "Space '<no value>' was not found.");
}

TEST(I18nTest, InitLoadsTheChosenLocale) {
  FakeDetector detector("fr-CA", "fr");
  ::testing::internal::CaptureStderr();
  auto fn = Init("", detector);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(fn) << fn.error().Text();
  EXPECT_EQ(ChosenLocale(), "fr_FR");
  EXPECT_TRUE(sdk::i18n::MessageStore::Instance().HasTag("fr-fr"));
  EXPECT_FALSE(sdk::i18n::MessageStore::Instance().HasTag("de-de"));
  EXPECT_EQ((*fn)("Incorrect Usage.", {}), "Incorrect Usage.");
}

// A configured locale is taken as written; without a catalogue it is the start's error, naming the
// client resource it looked for, and nothing is written.
TEST(I18nTest, ALocaleWithoutCatalogueFailsNamingItsResource) {
  FakeDetector detector("de-DE", "de");
  for (const char* configured : {"xx", "de_de"}) {
    ::testing::internal::CaptureStderr();
    auto fn = Init(configured, detector);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << configured;
    ASSERT_FALSE(fn) << configured;
    EXPECT_EQ(fn.error().Text(), std::string("Asset veltric/i18n/resources/") + configured + ".all.json not found");
    EXPECT_EQ(ChosenLocale(), configured);
  }
  auto direct = initWithLocale("xx");
  ASSERT_FALSE(direct);
  EXPECT_EQ(direct.error().Text(), "Asset veltric/i18n/resources/xx.all.json not found");
}

}  // namespace
}  // namespace i18n
