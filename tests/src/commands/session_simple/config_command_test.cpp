// Tests of the "config" command: which option wins, the checks of each value, and the listing.
#include "commands/config_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "errors/errors.hpp"
#include "session_fixture.hpp"

namespace {

using ::testing::HasSubstr;
using Flags = std::map<std::string, std::string, std::less<>>;

class ConfigTest : public ::testing::Test, protected session_test::SessionTest {
 protected:
  errs::Result<> run(Flags flags) {
    session_test::FlagContext context;
    context.flags = std::move(flags);
    return commands::NewConfig(*ui, config)->Run(context);
  }
  // The stored settings in one line, to compare whole states.
  std::string settings() const {
    return "timeout=" + std::to_string(config->HTTPTimeout()) + " trace=" + config->Trace() +
           " color=" + config->ColorEnabled() + " locale=" + config->Locale() +
           " noCheck=" + std::to_string(config->CheckCLIVersionDisabled()) +
           " noStats=" + std::to_string(config->UsageStatsDisabled());
  }
};

TEST_F(ConfigTest, EveryGivenOptionIsAppliedAndListingComesLast) {
  struct Case {
    Flags flags;
    std::string want;
  } cases[] = {
      {{{"http-timeout", "0"}}, "timeout=0 trace= color= locale= noCheck=0 noStats=0"},
      {{{"http-timeout", "30"}, {"trace", "true"}}, "timeout=30 trace=true color= locale= noCheck=0 noStats=0"},
      {{{"color", "false"}, {"locale", "fr_FR"}, {"check-version", "0"}, {"usage-stats-collect", "f"}},
       "timeout=0 trace= color=false locale=fr_FR noCheck=1 noStats=1"},
      {{{"usage-stats-collect", "F"}}, "timeout=0 trace= color= locale= noCheck=0 noStats=1"},
  };
  for (const auto& c : cases) {
    config->SetHTTPTimeout(0);
    config->SetTrace("");
    config->SetColorEnabled("");
    config->SetLocale("");
    config->SetCheckCLIVersionDisabled(false);
    config->SetUsageStatsDisabled(false);
    ASSERT_TRUE(run(c.flags)) << c.want;
    EXPECT_EQ(settings(), c.want);
  }
  EXPECT_EQ(out.str(), "");

  // The listing shows the values given beside it.
  ASSERT_TRUE(run({{"list", "true"}, {"locale", "zh_Hant"}, {"http-timeout", "77"}}));
  EXPECT_THAT(out.str(), ::testing::ContainsRegex("HTTP timeout \\(Second\\) +77"));
  EXPECT_THAT(out.str(), ::testing::ContainsRegex("User locale +zh_Hant"));
}

TEST_F(ConfigTest, OneBadValueAmongSeveralStoresNothing) {
  config->SetHTTPTimeout(45);
  const std::string before = settings();
  const Flags cases[] = {
      {{"trace", "true"}, {"color", "yes"}},
      {{"http-timeout", "10"}, {"usage-stats-collect", "maybe"}},
      {{"trace", "true"}, {"locale", "xx_XX"}, {"list", "true"}},
  };
  for (const auto& flags : cases) {
    ASSERT_FALSE(run(flags));
    EXPECT_EQ(settings(), before);
  }
  EXPECT_EQ(out.str(), "");
}

TEST_F(ConfigTest, BooleansAreReadInBothDirectionsAndStoredInverted) {
  config->SetCheckCLIVersionDisabled(true);
  ASSERT_TRUE(run({{"check-version", "TRUE"}}));
  EXPECT_FALSE(config->CheckCLIVersionDisabled());
  ASSERT_TRUE(run({{"usage-stats-collect", "False"}}));
  EXPECT_TRUE(config->UsageStatsDisabled());
  ASSERT_TRUE(run({{"usage-stats-collect", "1"}}));
  EXPECT_FALSE(config->UsageStatsDisabled());
}

TEST_F(ConfigTest, WrongValuesAreTheSharedUsageErrorAndStoreNothing) {
  config->SetHTTPTimeout(45);
  const std::string before = settings();
  const Flags cases[] = {
      {},
      {{"http-timeout", "-1"}},
      {{"color", "TRUE"}},
      {{"color", ""}},
      {{"check-version", "yes"}},
      {{"usage-stats-collect", ""}},
  };
  for (const auto& flags : cases) {
    auto result = run(flags);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error() == errors::ErrInvalidUsage()) << result.error().Text();
    EXPECT_EQ(settings(), before);
  }
  EXPECT_EQ(out.str(), "");
}

TEST_F(ConfigTest, LocaleMustMatchExactlyAndCLEARForgetsIt) {
  config->SetLocale("de_DE");
  for (const char* wrong : {"en_us", "clear", "zh_hans", ""}) {
    auto result = run({{"locale", wrong}});
    ASSERT_FALSE(result) << wrong;
    EXPECT_FALSE(result.error().Is<errors::InvalidUsageError>());
    EXPECT_EQ(result.error().Text(), std::string("Could not find locale '") + wrong +
                                         "'. The known locales are:\n\nde_DE\nen_US\nes_ES\nfr_FR\nit_IT\nja_JP\n"
                                         "ko_KR\npt_BR\nzh_Hans\nzh_Hant");
    EXPECT_EQ(config->Locale(), "de_DE");
  }
  ASSERT_TRUE(run({{"locale", "CLEAR"}}));
  EXPECT_EQ(config->Locale(), "");
}

TEST_F(ConfigTest, ListShowsDashesForEmptyValuesAndTheChecksAsEnabled) {
  ASSERT_TRUE(run({{"list", "true"}}));
  const std::string fresh = out.str();
  EXPECT_THAT(fresh, ::testing::MatchesRegex("Name +Value *\n"
                                             "Color enabled +- *\n"
                                             "HTTP timeout \\(Second\\) +0 *\n"
                                             "Trace +- *\n"
                                             "User locale +- *\n"
                                             "Check CLI version enabled +true *\n"
                                             "Collecting usage statistics enabled +true *\n"));

  config->SetColorEnabled("false");
  config->SetHTTPTimeout(90);
  config->SetTrace("/tmp/t.log");
  config->SetLocale("ja_JP");
  config->SetCheckCLIVersionDisabled(true);
  config->SetUsageStatsDisabled(true);
  resetUI();
  ASSERT_TRUE(run({{"list", "true"}}));
  EXPECT_THAT(out.str(), ::testing::MatchesRegex("Name +Value *\n"
                                                 "Color enabled +false *\n"
                                                 "HTTP timeout \\(Second\\) +90 *\n"
                                                 "Trace +/tmp/t.log *\n"
                                                 "User locale +ja_JP *\n"
                                                 "Check CLI version enabled +false *\n"
                                                 "Collecting usage statistics enabled +false *\n"));
}

}  // namespace
