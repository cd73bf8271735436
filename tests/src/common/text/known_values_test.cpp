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
      {"values that overlap, masked as one", {"abcdef12", "ef12ghij"}, "x abcdef12ghij y", "x *** y"},
      {"a value that overlaps itself", {"abab"}, "x ababab y", "x *** y"},
      {"a value echoed twice in a row", {"secret12"}, "secret12secret12", "******"},
      {"the shortest value searched for", {"abcd"}, "abcd", "***"},
      {"shorter values are not searched for", {"abc", "", "1"}, "abc 1 2", "abc 1 2"},
      {"no values", {}, "text", "text"},
      {"a value the text does not hold", {"secret-value"}, "secret-valu", "secret-valu"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::MaskKnownValues(c.text, c.values, "***"), c.masked) << c.name;
  }
}

// A value is masked wherever a stretch of the text reads as it: a JSON string after any of its escapes, XML
// text after its references, a form or query value after its percent-escapes. The whole stretch goes.
TEST(MaskKnownValues, MasksEveryStretchThatDecodesToAValue) {
  const struct {
    const char* name;
    std::string value;
    std::string text;  // the value spelt in it, masked as "***"
  } cases[] = {
      {"JSON escaped solidus", "PwEcho/Canary/7x", R"({"errorMessage":"Password PwEcho\/Canary\/7x is bad"})"},
      {"JSON \\u of a non-ASCII letter", "PwEchoGr\u00fc\u00dfe7x", R"({"m":"Password PwEchoGr\u00fc\u00dfe7x is bad"})"},
      {"JSON \\u in upper-case hex", "PwEchoGr\u00fc\u00dfe7x", R"({"m":"Password PwEchoGr\u00FC\u00DFe7x is bad"})"},
      {"JSON \\u of every letter, mixed-case hex", "Pw-Ab/c", R"({"m":"Password \u0050\u0077\u002d\u0041\u0062\u002F\u0063 is bad"})"},
      {"JSON surrogate pair of a letter past the BMP", "Pw\U0001D49C-7x", R"({"m":"Password Pw\uD835\udc9c-7x is bad"})"},
      {"JSON line separator", "Pw\u2028sep-7x", R"({"m":"Password Pw\u2028sep-7x is bad"})"},
      {"JSON next line", "Pw\u0085nel-7x", R"({"m":"Password Pw\u0085nel-7x is bad"})"},
      {"JSON backspace, form feed and quote", "Pw\b\f\"x-7x", R"({"m":"Password Pw\b\f\"x-7x is bad"})"},
      {"JSON control character as \\u", "Pw\x01x-7x", R"({"m":"Password Pw\u0001x-7x is bad"})"},
      {"XML decimal reference", "PwEcho/Canary/7x", "<faultString>Password PwEcho&#47;Canary&#47;7x is bad</faultString>"},
      {"XML decimal reference of a non-ASCII letter", "PwGr\u00fc\u00dfe7x",
       "<faultString>Password PwGr&#252;&#223;e7x is bad</faultString>"},
      {"XML hexadecimal reference, either case", "PwGr\u00fc\u00dfe7x",
       "<faultString>Password PwGr&#xFC;&#Xdf;e7x is bad</faultString>"},
      {"XML reference past the BMP", "Pw\U0001D49C-7x", "<faultString>Password Pw&#x1D49C;-7x is bad</faultString>"},
      {"XML named entities", "a<b>&\"'c", "<faultString>Password a&lt;b&gt;&amp;&quot;&apos;c is bad</faultString>"},
      {"form value with %20 where + was sent", "Pw Echo 7x", "error=bad&password=Pw%20Echo%207x&user=bob"},
      {"form value with +", "Pw Echo 7x", "error=bad&password=Pw+Echo+7x&user=bob"},
      {"query value with escapes in either case", "Pw/Echo:7x", "/login?password=Pw%2fEcho%3A7x&user=bob"},
      {"query value with kept characters escaped", "PwEcho-7x", "/login?password=%50w%45cho%2D7x&user=bob"},
      {"XML hexadecimal reference with many leading zeros", "PwGr\u00fce7x",
       "<faultString>Password PwGr&#x0000000FC;e7x is bad</faultString>"},
      {"XML decimal reference with many leading zeros", "PwGr\u00fce7x",
       "<faultString>Password PwGr&#0000000252;e7x is bad</faultString>"},
      {"JSON with the value's own backslash left bare", "Pw\\qEcho/7x", R"({"m":"Password Pw\qEcho\/7x is bad"})"},
      {"XML with the value's own ampersand left bare", "Pw&Echo<7x", "<faultString>Password Pw&Echo&lt;7x is bad</faultString>"},
      {"query value with + kept and = escaped", "Pw+Echo=7x", "error=bad&password=Pw+Echo%3D7x&user=bob"},
      {"query value with a bare %", "Pw%zEcho 7x", "error=bad&password=Pw%zEcho%207x&user=bob"},
      {"a query in a JSON string", "Pw/Echo 7x", R"({"m":"Password Pw\/Echo%207x is bad"})"},
      {"a JSON string in XML text", "Pw/Echo<7x", R"(<faultString>Password Pw\/Echo&lt;7x is bad</faultString>)"},
      {"Basic credentials with + kept and = escaped", "Ym9i+OlB3/RWNo==",
       "/next?auth=Ym9i+OlB3%2FRWNo%3D%3D&user=bob"},
      {"Basic credentials of user and key", "Ym9iOlB3RWNoby9DYW5hcnkvN3g=",
       R"({"error":"Authorization: Basic Ym9iOlB3RWNoby9DYW5hcnkvN3g= is refused"})"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> values{c.value};
    const std::string masked = text::MaskKnownValues(c.text, values, "***");
    EXPECT_NE(masked.find("***"), std::string::npos) << c.name << ": " << masked;
    EXPECT_EQ(masked.find("7x"), std::string::npos) << c.name << ": " << masked;
    EXPECT_EQ(masked.find("Pw"), std::string::npos) << c.name << ": " << masked;
    EXPECT_TRUE(masked.find(" is bad") != std::string::npos || masked.find("&user=bob") != std::string::npos ||
                masked.find(" is refused") != std::string::npos)
        << c.name << ": " << masked;
  }
}

// Text that only looks like an escape of a value, or decodes to something else, stays as it came.
TEST(MaskKnownValues, LeavesStretchesThatDecodeToOtherText) {
  const struct {
    const char* name;
    std::string value;
    std::string text;
  } cases[] = {
      {"an unpaired surrogate", "Pw\U0001D49C-7x", R"("Pw\uD835-7x")"},
      {"a reference with no semicolon", "PwGr\u00fce7x", "PwGr&#252e7x"},
      {"an escape of another letter", "PwEcho/7x", R"("PwEcho\u002e7x")"},
      {"an unknown JSON escape", "PwEcho/7x", R"("PwEcho\q7x")"},
      {"a cut-off percent-escape", "PwEcho/7x", "PwEcho%2"},
      {"a leading-zero reference to another letter", "PwGr\u00fce7x", "PwGr&#x00000000FD;e7x"},
      {"a reference past the last code point", "PwGr\u00fce7x", "PwGr&#x0110000;e7x"},
      {"a bare ampersand where a letter was sent", "PwEcho/7x", "PwEcho&7x"},
      {"a blank where a plus was sent", "PwEcho+7x", "PwEcho 7x"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> values{c.value};
    EXPECT_EQ(text::MaskKnownValues(c.text, values, "***"), c.text) << c.name;
  }
}

}  // namespace
}  // namespace known_values_test
