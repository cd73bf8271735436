// The account id of a GUID and the order in which the security questions are offered.
#include "plugins/dravine/commands/dv/init.hpp"

#include <gtest/gtest.h>

#include "plugins/dravine/client/questions.hpp"

namespace dravine::dv {
namespace {

TEST(AccountIdOf, OnlyDecimalDigitsWithinSixtyFourBits) {
  const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
      {"778", 778},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"12a", std::nullopt},
      {"a12", std::nullopt},
      {" 12", std::nullopt},
  };
  for (const auto& [guid, id] : cases) EXPECT_EQ(AccountIdOf(guid), id) << guid;
}

TEST(SecurityQuestions, OfferedInByteOrderWithTheirIds) {
  std::vector<std::pair<std::string, std::int64_t>> offered(client::SecurityQuestionIds().begin(),
                                                            client::SecurityQuestionIds().end());
  const std::vector<std::pair<std::string, std::int64_t>> expected{
      {"Last 4 digits of your SSN or other id number?", 107}, {"Name of your first boyfriend or girlfriend?", 106},
      {"The name of your High School?", 121},                 {"The year you were married?", 122},
      {"What is your favorite band?", 105},                   {"What is your favorite movie?", 104},
      {"Who is your favorite actor?", 102},                   {"Who is your favorite artist?", 101},
      {"Who is your favorite teacher?", 103},                 {"Your favorite color?", 123}};
  EXPECT_EQ(offered, expected);
}

}  // namespace
}  // namespace dravine::dv
