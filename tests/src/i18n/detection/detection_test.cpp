// Tests of the locale detector over the POSIX locale environment.
#include "i18n/detection/detection.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace detection {
namespace {

class DetectionTest : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kNames[i]);
      saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) set(kNames[i], saved_[i]);
  }
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::optional<std::string> saved_[3];
};

TEST_F(DetectionTest, ReadsTheFirstSetVariable) {
  struct Case {
    std::optional<std::string> all, messages, lang;
    std::string locale, language;
  } cases[] = {
      {std::nullopt, std::nullopt, "de_DE.UTF-8", "de-DE", "de"},
      {"", "fr_CA", "de_DE.UTF-8", "fr-CA", "fr"},
      {"pt-BR", "fr_CA", "de_DE", "pt-BR", "pt"},
      {std::nullopt, std::nullopt, "ja", "ja", "ja"},
      {std::nullopt, std::nullopt, "zh_Hant_TW.UTF-8", "zh-Hant", "zh"},
      {std::nullopt, std::nullopt, "C.UTF-8", "", ""},
      {"POSIX", std::nullopt, "de_DE.UTF-8", "", ""},
      {std::nullopt, std::nullopt, std::nullopt, "", ""},
  };
  JibberJabberDetector detector;
  for (const auto& c : cases) {
    set("LC_ALL", c.all);
    set("LC_MESSAGES", c.messages);
    set("LANG", c.lang);
    EXPECT_EQ(detector.DetectLocale(), c.locale) << c.lang.value_or("-");
    EXPECT_EQ(detector.DetectLanguage(), c.language) << c.lang.value_or("-");
  }
}

}  // namespace
}  // namespace detection
