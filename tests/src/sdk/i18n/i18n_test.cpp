// Tests of the SDK's process-wide T and of Tfunc's locale choice.
#include "sdk/i18n/i18n.hpp"

#include <gtest/gtest.h>

#include "sdk/i18n/store.hpp"
#include "sdk/i18n/tfunc.hpp"

namespace sdk::i18n {
namespace {

// Checks the process-wide T, which starts in English and can be replaced through SetT, and the way
// Tfunc picks a locale and loads its catalogue. MessageStore::Instance is shared by the whole
// process, so HasTag also sees what ran earlier. The last test therefore needs de-de not to have
// been loaded before it.
TEST(SdkI18nTest, DefaultTIsEnglishAndReplaceable) {
  EXPECT_EQ(T("OK"), "OK");
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", text::Map{{"Count", 3}}),
            "Please enter a number between 1 to 3.");
  EXPECT_EQ(T("Not an id {{.Name}}"), "Not an id {{.Name}}");
  EXPECT_TRUE(MessageStore::Instance().HasTag("en-us"));

  SetT([](std::string_view id, const text::Value&) { return "[" + std::string(id) + "]"; });
  EXPECT_EQ(T("OK"), "[OK]");
  // A null function brings the default back, which also keeps the replacement away from later
  // tests.
  SetT(nullptr);
  EXPECT_EQ(T("OK"), "OK");
}

TEST(SdkI18nTest, ChooseLocale) {
  const auto keys = supportedLocales();
  ASSERT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys.at("zh-hans"), "i18n/resources/zh_Hans.all.json");
  using Sources = std::vector<std::string>;
  // Sources are tried in order, passing over empty and unknown ones. A region without a catalogue
  // falls back within its language, as pt_PT does to pt-br, and en_US ends the search, so the de
  // after it is not used.
  struct Case {
    Sources sources;
    std::optional<std::string> want;  // nullopt: en_US
  } cases[] = {
      {{"", "de", "de"}, "de-de"},
      {{"en_US", "de"}, std::nullopt},
      {{"fr-CA"}, "fr-fr"},
      {{"zh-TW"}, "zh-hant"},
      {{"zh_CN"}, "zh-hans"},
      {{"zh-Hant-TW"}, "zh-hant"},
      {{"pt_PT"}, "pt-br"},
      {{"xx"}, std::nullopt},
      {{"xx", "ja"}, "ja-jp"},
      {{"ko_KR.UTF-8"}, "ko-kr"},
      {{}, std::nullopt},
      {{"", ""}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseLocale(c.sources, keys), c.want) << ::testing::PrintToString(c.sources);
  }
}

TEST(SdkI18nTest, TfuncLoadsOnlyTheChosenCatalogue) {
  const std::vector<std::string> sources = {"fr-CA"};
  auto fn = Tfunc(sources);
  EXPECT_TRUE(MessageStore::Instance().HasTag("fr-fr"));
  EXPECT_FALSE(MessageStore::Instance().HasTag("de-de"));
  EXPECT_EQ(fn("FAILED", {}), "FAILED");
}

}  // namespace
}  // namespace sdk::i18n
