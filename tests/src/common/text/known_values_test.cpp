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
      {"HTML named references", "PwGr\u00fc\u00dfe7x", "<p>Password PwGr&uuml;&szlig;e7x is bad</p>"},
      {"HTML names of ASCII punctuation", "Pw/Echo@7x.", "<p>Password Pw&sol;Echo&commat;7x&period; is bad</p>"},
      {"HTML names of symbols and Greek letters", "Pw\u20ac\u03c0\u2260x7x", "<p>Password Pw&euro;&pi;&ne;x7x is bad</p>"},
      {"HTML names read without their semicolon", "PwGr\u00fc\u00dfe&7x", "<p>Password PwGr&uuml&szlig;e&amp7x is bad</p>"},
      {"HTML numeric references without their semicolon", "PwGr\u00fc\u00dfe7x", "<p>Password PwGr&#252&#xdf;e7x is bad</p>"},
      {"HTML decimal reference without a semicolon before a letter", "PwGr\u00fce7x", "<p>Password PwGr&#252e7x is bad</p>"},
      {"HTML numeric references of windows-1252's characters", "Pw\u20ac\u2013x7x", "<p>Password Pw&#128;&#x96;x7x is bad</p>"},
      {"HTML escaped twice", "PwGr\u00fc<e7x", "<p>Password PwGr&amp;uuml;&amp;lt;e7x is bad</p>"},
      {"JSON text inside a JSON string", "Pw\"Echo/7x",
       R"({"m":"{\"m\":\"Password Pw\\\"Echo\\\/7x is bad\"}"})"},
      {"JSON \\u inside a JSON string", "PwGr\u00fce7x", R"({"m":"{\"m\":\"Password PwGr\\u00fce7x is bad\"}"})"},
      {"percent-encoded twice", "Pw/Echo 7x", "error=bad&password=Pw%252FEcho%25207x&user=bob"},
      {"percent-encoded twice, + for the blank", "Pw/Echo 7x", "error=bad&password=Pw%252FEcho%2B7x&user=bob"},
      {"a query in a JSON string in a JSON string", "Pw/Echo 7x", R"({"m":"{\"m\":\"Password Pw%2F\\u0045cho%207x is bad\"}"})"},
      {"HTML legacy name in upper case", "Pw&Echo<7x", "<p>Password Pw&AMP;Echo&LT7x is bad</p>"},
      {"HTML hexadecimal reference with an upper-case X", "PwAEcho7x", "<p>Password Pw&#X41;Echo7x is bad</p>"},
      {"HTML escaped twice beside a long reference", "PwA\u00fc7x",
       "<p>Password Pw&#x00000000000000000000000000041;&amp;uuml;7x is bad</p>"},
      {"HTML numeric reference split across two layers", "PwGr\u00fce7x", "<p>Password PwGr&amp;#252;e7x is bad</p>"},
      {"HTML names of letters past Latin-1", "Pw\u0142\u0151\u010dx7x", "<p>Password Pw&lstrok;&odblac;&ccaron;x7x is bad</p>"},
      {"HTML names of letters past the BMP and of two characters", "Pw\U0001D504\u2242\u0338x7x",
       "<p>Password Pw&Afr;&NotEqualTilde;x7x is bad</p>"},
      {"HTML names of the characters each format escapes", "Pw\"&<+%\\7x",
       "<p>Password Pw&quot;&amp;&lt;&plus;&percnt;&bsol;7x is bad</p>"},
      {"XML of the characters each format escapes", "Pw\"&<+%\\7x", "<s>Password Pw&quot;&amp;&lt;+%\\7x is bad</s>"},
      {"JSON of the characters each format escapes", "Pw\"&<+%\\7x", R"({"m":"Password Pw\"\u0026\u003c+%\\7x is bad"})"},
      {"a form of the characters each format escapes", "Pw\"&<+%\\7x", "error=bad&password=Pw%22%26%3C%2B%25%5C7x&user=bob"},
      {"%2541 read twice", "PwAEcho7x", "error=bad&password=Pw%2541Echo7x&user=bob"},
      {"JSON \\u of a percent-escape", "PwAEcho7x", R"({"m":"Password Pw\u002541Echo7x is bad"})"},
      {"a secret of the shortest length, \\u-escaped", "Pw7x", R"({"m":"Password \u0050w7x is bad"})"},
      {"XML folds a CR LF into the LF sent", "Pw\nEcho7x", "<s>Password Pw\r\nEcho7x is bad</s>"},
      {"XML folds the LF of a CR LF sent", "Pw\r\nEcho7x", "<s>Password Pw\nEcho7x is bad</s>"},
      {"a UTF-8 reply of the Latin-1 bytes sent", "PwGr\xfc" "e7x", "<p>Password PwGr\u00fce7x is bad</p>"},
      {"an HTML reply of the Latin-1 bytes sent", "PwGr\xfc" "e7x", "<p>Password PwGr&uuml;e7x is bad</p>"},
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
      {"an escape of another letter", "PwEcho/7x", R"("PwEcho\u002e7x")"},
      {"an unknown JSON escape", "PwEcho/7x", R"("PwEcho\q7x")"},
      {"a cut-off percent-escape", "PwEcho/7x", "PwEcho%2"},
      {"a leading-zero reference to another letter", "PwGr\u00fce7x", "PwGr&#x00000000FD;e7x"},
      {"a reference past the last code point", "PwGr\u00fce7x", "PwGr&#x0110000;e7x"},
      {"a bare ampersand where a letter was sent", "PwEcho/7x", "PwEcho&7x"},
      {"a blank where a plus was sent", "PwEcho+7x", "PwEcho 7x"},
      {"an HTML name in another case", "PwGr\u00fce7x", "PwGr&UUML;e7x"},
      {"a name HTML reads only with its semicolon", "Pw\u20ace7x", "Pw&euroe7x"},
      {"a name HTML does not know", "PwGr\u00fce7x", "PwGr&zuuml;e7x"},
      {"a longer name that begins with one read without its semicolon", "PwGr\u00fce7x", "PwGr&uumlaut;e7x"},
      {"a numeric reference without digits", "PwGr\u00fce7x", "PwGr&#;e7x"},
      {"percent-encoded three times", "Pw/Echo7x", "Pw%25252FEcho7x"},
      {"an HTML name past Latin-1 in another case", "Pw\u0142x7x", "Pw&LSTROK;x7x"},
      {"a UTF-8 over-long form of a slash", "Pw/Echo7x", "Pw\xc0\xaf" "Echo7x"},
      {"a percent-escaped over-long form of a slash", "Pw/Echo7x", "Pw%C0%AFEcho7x"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> values{c.value};
    EXPECT_EQ(text::MaskKnownValues(c.text, values, "***"), c.text) << c.name;
  }
}

// A reply whose Content-Type declares ISO-8859-1 or windows-1252 (by any label HTML reads as windows-1252), or
// whose bytes are no UTF-8, is read in windows-1252 too: its bytes and its percent-escapes' bytes.
TEST(MaskKnownValues, ReadsTheCharsetAReplyDeclares) {
  const struct {
    const char* name;
    std::string contentType;
    std::string value;
    std::string text;
    bool masked;
  } cases[] = {
      {"ISO-8859-1 declared", "text/html; charset=ISO-8859-1", "PwGr\u00fc\u00dfe7x", "<p>PwGr\xfc\xdf" "e7x</p>", true},
      {"latin1, quoted, of bytes that are UTF-8 too", "application/json; CHARSET=\"latin1\"", "PwGr\u00c3\u00bce7x",
       "{\"m\":\"PwGr\u00fce7x\"}", true},
      {"windows-1252 declared", "text/xml;charset=windows-1252", "Pw\u20ac\u2014x7x", "<s>Pw\x80\x97x7x</s>", true},
      {"windows-1252 declared, of bytes that are UTF-8 too", "text/xml;charset=windows-1252",
       "Pw\u00e2\u20ac\u201cx7x", "<s>Pw\u2013x7x</s>", true},
      {"US-ASCII declared, read as windows-1252 as HTML does", "text/html; charset=us-ascii", "PwGr\u00c3\u00bce7x",
       "PwGr\u00fce7x", true},
      {"another charset declared", "text/html; charset=koi8-r", "PwGr\u00c3\u00bce7x", "PwGr\u00fce7x", false},
      {"ISO-8859-1 read as windows-1252, as HTML does", "text/html; charset=iso-8859-1", "Pw\u20acx7x", "Pw\x80x7x",
       true},
      {"a percent-escape of an ISO-8859-1 byte", "text/html; charset=ISO-8859-1", "PwGr\u00fce7x", "?p=PwGr%FCe7x",
       true},
      {"a reference in an ISO-8859-1 page", "text/html; charset=ISO-8859-1", "PwGr\u00fc\u00dfe7x",
       "PwGr&uuml;\xdf" "e7x", true},
      {"bytes that are no UTF-8, no charset declared", "", "PwGr\u00fc\u00dfe7x", "PwGr\xfc\xdf" "e7x", true},
      {"bytes that are no UTF-8, UTF-8 declared", "text/plain; charset=utf-8", "PwGr\u00fce7x", "PwGr\xfc" "e7x", true},
      {"UTF-8 declared and read as UTF-8", "application/json; charset=utf-8", "PwGr\u00fce7x", "PwGr\u00fce7x", true},
      {"UTF-8 bytes not read as windows-1252 unless declared", "application/json", "PwGr\u00c3\u00bce7x",
       "PwGr\u00fce7x", false},
      {"UTF-8 bytes read as declared windows-1252", "text/html; charset=windows-1252", "PwGr\u00c3\u00bce7x",
       "PwGr\u00fce7x", true},
      {"a percent-escape of an ISO-8859-1 byte, no charset declared", "application/json", "PwGr\u00fce7x",
       "PwGr%FCe7x", true},
      {"percent-escapes of UTF-8, no charset declared", "", "PwGr\u00fce7x", "PwGr%C3%BCe7x", true},
      {"a charset with blanks around its =", "text/html; charset = latin1", "PwGr\u00c3\u00bce7x", "PwGr\u00fce7x",
       true},
      {"a charset label quoted, in upper case, then another parameter", "text/html; Charset=\"ISO-8859-1\"; x=y",
       "PwGr\u00c3\u00bce7x", "PwGr\u00fce7x", true},
      {"a charset named by an HTML meta", "text/html", "PwGr\u00c3\u00bce7x",
       "<html><head><meta charset=\"iso-8859-1\"></head><body>PwGr\u00fce7x</body></html>", true},
      {"a charset named by an HTML meta's content", "text/html", "PwGr\u00c3\u00bce7x",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">PwGr\u00fce7x", true},
      {"an encoding named by the XML declaration", "", "PwGr\u00c3\u00bce7x",
       "<?xml version=\"1.0\" encoding='ISO-8859-1'?><s>PwGr\u00fce7x</s>", true},
      {"HTML escaped twice beside an ISO-8859-1 byte", "text/html; charset=ISO-8859-1", "PwGr\u00fc\u00dfe7x",
       "<p>PwGr&amp;uuml;\xdf" "e7x</p>", true},
      {"a percent-escape twice of an ISO-8859-1 byte", "text/html; charset=ISO-8859-1", "PwGr\u00fce7x",
       "?p=PwGr%25FCe7x", true},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> values{c.value};
    EXPECT_EQ(text::MaskKnownValues(c.text, values, "***", c.contentType).find("7x") == std::string::npos, c.masked)
        << c.name;
  }
}

// The masking's work grows with the text only: not with the number or length of the values, nor with the
// escapes the text holds, which are read without a record of their own. Each hostile form is read at two
// sizes; at the larger one its steps per byte stay the same, and under a fixed bound.
TEST(MaskKnownValues, WorksInTimeAndMemoryLinearInTheText) {
  std::vector<std::string> manyValues;
  for (int i = 0; i < 4000; ++i) manyValues.push_back("argument-" + std::to_string(i) + "-of-the-call");
  const std::vector<std::string> longValue{"b" + std::string(4095, 'a')};
  const std::vector<std::string> selfOverlapping{std::string(256, 'a')};
  const std::vector<std::string> password{"PwEcho/Canary/7x"};
  const auto valueBytes = [](const std::vector<std::string>& values) {
    double bytes = 0;
    for (const std::string& v : values) bytes += static_cast<double>(v.size());
    return bytes;
  };
  const auto repeat = [](std::string_view piece, std::size_t size) {
    std::string s;
    while (s.size() < size) s += piece;
    return s;
  };
  const struct {
    const char* name;
    std::string piece;  // repeated to the text's size
    const std::vector<std::string>* values;
    std::string contentType;
  } cases[] = {
      {"a plain text", "x", &password, ""},
      {"every byte an escape", "+", &password, ""},
      {"every byte nearly a long value", "a", &longValue, ""},
      {"a value found at every byte", "a", &selfOverlapping, ""},
      {"thousands of values nearly found", "argument-1-of-the-cal ", &manyValues, ""},
      {"thousands of values found", "argument-17-of-the-call", &manyValues, ""},
      {"escapes that decode into more of them", "\\\\\\\\u0025&amp;amp;%2525+%2B", &password, ""},
      {"HTML names nearly known", "&frac12x&aaaaaaaaaaaaaaaaaaaaaaaaa&notin", &password, "text/html"},
      {"references of many digits", "&#x0000000000000000000000000000000000fc;&#99999999999999999999", &password, ""},
      {"every reading and charset at once", "\\\\\\\\u0025&amp;#x26;%2525+&uuml&#252\xfc\\/", &password,
       "text/html; charset=ISO-8859-1"},
  };
  constexpr std::size_t kSmall = 64 * 1024;
  constexpr std::size_t kLarge = 4 * kSmall;
  // Fixed bounds of the design: a few dozen readings of the text, two moves of the search per byte each.
  constexpr double kStepsPerByte = 160;
  constexpr double kHeldPerByte = 2;
  for (const auto& c : cases) {
    double perByte[2] = {};
    for (int i = 0; i < 2; ++i) {
      const std::string text = repeat(c.piece, i == 0 ? kSmall : kLarge);
      text::MaskWork work;
      text::MaskKnownValues(text, *c.values, "***", c.contentType, &work);
      perByte[i] = static_cast<double>(work.steps) / static_cast<double>(text.size());
      EXPECT_LE(perByte[i], kStepsPerByte) << c.name;
      EXPECT_LE(work.heldBytes, kHeldPerByte * static_cast<double>(text.size()) + 64 * valueBytes(*c.values) + (1 << 20))
          << c.name;
    }
    EXPECT_LE(perByte[1], perByte[0] * 1.05 + 1) << c.name;
  }
}

}  // namespace
}  // namespace known_values_test
