// Tests of MaskKnownValues: the secrets a client sent, masked wherever a reply spells them.
#include "common/text/known_values.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace known_values_test {
namespace {

TEST(MaskKnownValues, MasksEachValueAsTextJSONAndXMLSpellItAndLeavesShortOnes) {
  static_assert(text::kShortestMaskedValue == 4);
  const struct {
    const char* name;
    std::vector<std::string> values;
    std::string text;
    std::string masked;
  } cases[] = {
      {"every occurrence", {"pw-Secret1"}, "Password pw-Secret1 is not valid for bob (pw-Secret1)",
       "Password *** is not valid for bob (***)"},
      {"as a JSON string spells it", {"a\"b\\c\nd"}, R"({"message":"bad a\"b\\c\nd"})", R"({"message":"bad ***"})"},
      {"with HTML characters escaped", {"x<y&z"}, R"({"m":"x\u003cy\u0026z or x<y&z"})", R"({"m":"*** or ***"})"},
      {"as an XML text spells it", {"x<y&'z"}, "<string>x&lt;y&amp;&apos;z</string>", "<string>***</string>"},
      {"a value that holds another, masked whole", {"abcd", "abcdefgh"}, "abcdefgh abcd", "*** ***"},
      {"the shortest value searched for", {"abcd"}, "abcd", "***"},
      {"shorter values are not searched for", {"abc", "", "1"}, "abc 1 2", "abc 1 2"},
      {"no values", {}, "text", "text"},
      {"a value the text does not hold", {"secret-value"}, "secret-valu", "secret-valu"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::MaskKnownValues(c.text, c.values, "***"), c.masked) << c.name;
  }
}

}  // namespace
}  // namespace known_values_test
