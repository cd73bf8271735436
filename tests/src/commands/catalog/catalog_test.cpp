// The catalog display rules: localized descriptions, provider, version and memory labels, service names.
#include <gtest/gtest.h>

#include "commands/catalog/catalog.hpp"

namespace commands::catalog {
namespace {

// Small builder functions make catalog records that hold just the fields under test, and the tests
// compare the display helpers' results with exact texts. Localized descriptions are chosen by
// matching the record's language keys against the locale, while the labels are derived from tags,
// version and memory. Letter case matters in keys and tags, and several rows differ only in case
// or order to show which entry wins.
models::resource::Template record(std::initializer_list<std::pair<std::string, std::string>> overviews) {
  models::resource::Template t;
  for (const auto& [key, text] : overviews) t.OverviewUI[key].Description = text;
  return t;
}

TEST(CatalogDisplay, GetDescription) {
  struct Case {
    models::resource::Template record;
    std::string locale;
    std::string want;
  };
  // A key matches when it occurs anywhere in the locale: DE is found at the end of de_DE, but De
  // is not found at all. Without a match, or with an empty locale, the en text is used, and
  // without that the result is empty.
  const std::vector<Case> cases = {
      {record({{"en", "English"}, {"de", "Deutsch"}}), "", "English"},
      {record({{"en", "English"}, {"de", "Deutsch"}}), "de_DE", "Deutsch"},
      {record({{"en", "English"}, {"de", "Deutsch"}}), "fr_FR", "English"},
      {record({{"de", "Deutsch"}}), "fr_FR", ""},
      {record({{"de", "Deutsch"}}), "", ""},
      // The longest key that occurs wins; among equals the first in byte order.
      {record({{"zh", "Chinese"}, {"zh_Hant", "Traditional"}, {"en", "English"}}), "zh_Hant_TW", "Traditional"},
      {record({{"Ha", "first"}, {"nt", "second"}}), "zh_Hant", "first"},
      // Case counts.
      {record({{"DE", "upper"}, {"en", "English"}}), "de_DE", "upper"},
      {record({{"De", "mixed"}, {"en", "English"}}), "de_DE", "English"},
  };
  for (const auto& c : cases) EXPECT_EQ(getDescription(c.record, c.locale), c.want) << c.locale;
}

models::Template console(std::string version, std::vector<std::string> tags, std::int64_t memory = 0) {
  models::Template t;
  t.Version = std::move(version);
  t.SystemTags = std::move(tags);
  t.DefaultMemoryInMB = memory;
  return t;
}

TEST(CatalogDisplay, ConsoleLabels) {
  EXPECT_EQ(getTemplateProvider(console("", {"x_community", "talvane_created"})), "Community");
  // The first recognised tag in list order decides; unrelated tags before it are skipped.
  EXPECT_EQ(getTemplateProvider(console("", {"other", "talvane_created", "x_community"})), "Talvane");
  EXPECT_EQ(getTemplateProvider(console("", {"Talvane_created", "x_Community"})), "");

  // Here the last matching tag decides, as the next line shows with the two tags swapped.
  EXPECT_EQ(getTemplateVersion(console("1.0", {"a_beta", "b_experimental"})), "1.0 Experimental");
  EXPECT_EQ(getTemplateVersion(console("1.0", {"b_experimental", "a_beta"})), "1.0 Beta");
  // A version that already contains either word, in any letter case, gets no label, even when the
  // tag names the other word.
  EXPECT_EQ(getTemplateVersion(console("1.0-BETA", {"b_experimental"})), "1.0-BETA");
  EXPECT_EQ(getTemplateVersion(console("Experimental 2", {"a_beta"})), "Experimental 2");
  // The label brings its own leading space, which remains when the version is empty.
  EXPECT_EQ(getTemplateVersion(console("", {"a_beta"})), " Beta");
  EXPECT_EQ(getTemplateVersion(console("1.0", {"a_Beta"})), "1.0");

  EXPECT_EQ(getTemplateMemorySize(console("", {}, 0)), "");
  // Zero and negative sizes both give an empty text rather than a number.
  EXPECT_EQ(getTemplateMemorySize(console("", {}, -5)), "");
  EXPECT_EQ(getTemplateMemorySize(console("", {}, 512)), "512MB");
}

TEST(CatalogDisplay, GetTemplateServices) {
  models::Template t;
  for (const char* name : {"db", "", "  ", " mq "}) {
    models::TemplateServiceSummary s;
    s.Name = name;
    t.Services.push_back(s);
  }
  // Empty and blank names are dropped, but a kept name is not trimmed: " mq " retains its spaces.
  EXPECT_EQ(getTemplateServices(t), (std::vector<std::string>{"db", " mq "}));
  EXPECT_TRUE(getTemplateServices(models::Template{}).empty());
}

}  // namespace
}  // namespace commands::catalog
