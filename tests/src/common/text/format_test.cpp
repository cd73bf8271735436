// Values and printf-style formatting: the expected texts of verbs, flags, widths and error marks.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/format.hpp"
#include "common/text/value.hpp"

namespace {

using text::List;
using text::Map;
using text::Value;

TEST(TextValue, StringTypeNameAndTruthOfEachKind) {
  struct Case {
    Value v;
    const char* text;
    const char* type;
    bool truthy;
  };
  const std::vector<Case> cases = {
      {Value(), "<nil>", "<nil>", false},
      {Value(true), "true", "bool", true},
      {Value(false), "false", "bool", false},
      {Value(-7), "-7", "int", true},
      {Value(0), "0", "int", false},
      {Value(uint64_t{7}), "7", "uint", true},
      {Value(1.5), "1.5", "float64", true},
      {Value(0.0), "0", "float64", false},
      {Value(3.0), "3", "float64", true},
      {Value(100000.0), "100000", "float64", true},
      {Value(123456.0), "123456", "float64", true},
      {Value(1e6), "1e+06", "float64", true},
      {Value(1234567.0), "1.234567e+06", "float64", true},
      {Value(1e21), "1e+21", "float64", true},
      {Value(1e-05), "1e-05", "float64", true},
      {Value(0.0001), "0.0001", "float64", true},
      {Value(0.1 + 0.2), "0.30000000000000004", "float64", true},
      {Value(-0.0), "-0", "float64", false},
      {Value(std::numeric_limits<double>::infinity()), "+Inf", "float64", true},
      {Value("x y"), "x y", "string", true},
      {Value(""), "", "string", false},
      {Value(List{"a", 1, Value(), List{true}}), "[a 1 <nil> [true]]", "[]interface {}", true},
      {Value(List{}), "[]", "[]interface {}", false},
      {Value(Map{{"k2", "v2"}, {"k1", 1.5}, {"A", List{}}}), "map[A:[] k1:1.5 k2:v2]", "map[string]interface {}", true},
      {Value(Map{}), "map[]", "map[string]interface {}", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.String(), c.text);
    EXPECT_EQ(c.v.TypeName(), c.type) << c.text;
    EXPECT_EQ(c.v.Truthy(), c.truthy) << c.text;
  }
}

TEST(TextValue, FindLooksUpMapEntriesOnly) {
  Value m(Map{{"a", 1}, {"nil", Value()}});
  ASSERT_NE(m.Find("a"), nullptr);
  EXPECT_EQ(m.Find("a")->AsInt(), 1);
  ASSERT_NE(m.Find("nil"), nullptr);
  EXPECT_TRUE(m.Find("nil")->IsNil());
  EXPECT_EQ(m.Find("b"), nullptr);
  EXPECT_EQ(Value("a").Find("a"), nullptr);
}

struct FormatCase {
  const char* format;
  std::vector<Value> args;
  const char* want;
};

TEST(TextSprintf, FormatsEachVerbAndFlag) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<FormatCase> cases = {
      // strings
      {"%s", {"hello"}, "hello"},
      {"%v|%5s|%-5s|%.2s", {"a", "ab", "ab", "abc"}, "a|   ab|ab   |ab"},
      {"%.1s|%3s|", {"\xc3\xa9!", "\xc3\xa9"}, "\xc3\xa9|  \xc3\xa9|"},
      {"%10.4v|", {"abcdefgh"}, "      abcd|"},
      {"%q", {"a\"b\\c\n\t"}, R"("a\"b\\c\n\t")"},
      {"%q", {"\x01\x7f\xff"}, R"("\x01\x7f\xff")"},
      {"%q|%+q", {"\xc3\xa9", "\xc3\xa9"}, "\"\xc3\xa9\"|\"\\u00e9\""},
      {"%q", {"\xc2\xa0"}, R"("\u00a0")"},
      {"%#q|%#q", {"abc", "a`b"}, "`abc`|\"a`b\""},
      {"%-6q|%.3q", {"a", "abcdef"}, R"("a"   |"abc")"},
      {"%x|%X|% x|%#x", {"hi", "hi", "hi", "hi"}, "6869|6869|68 69|0x6869"},
      // integers
      {"%d|%5d|%-5d|%05d|%+d|% d", {42, 42, 42, -42, 42, 42}, "42|   42|42   |-0042|+42| 42"},
      {"%x|%X|%#x|%o|%#o|%b|%x", {255, 255, 255, 8, 8, 5, -255}, "ff|FF|0xff|10|010|101|-ff"},
      {"%d|%x", {INT64_MIN, INT64_MIN}, "-9223372036854775808|-8000000000000000"},
      {"%v|%d|%x|%#v", {uint64_t{7}, uint64_t{7}, uint64_t{255}, uint64_t{5}}, "7|7|ff|0x5"},
      {"%.3d|%.0d|%6.3d", {7, 0, -7}, "007||  -007"},
      {"%c|%c|%3c|", {65, 0x4E16, 65}, "A|\xe4\xb8\x96|  A|"},
      {"%q|%+q|%U|%#U", {120, 0x1F600, 0x1F600, 65}, "'x'|'\\U0001f600'|U+1F600|U+0041 'A'"},
      // booleans
      {"%v|%t|%5t", {true, false, true}, "true|false| true"},
      // floats
      {"%v|%v|%v", {1.5, 3.0, 1e21}, "1.5|3|1e+21"},
      {"%f|%.2f|%5.1f|%.0f|%.0f", {1.5, 2.675, 3.14159, 2.5, 3.5}, "1.500000|2.67|  3.1|2|4"},
      {"%08.3f|%+.2f|%-8.2f|", {-3.14159, 1.0, 1.0}, "-003.142|+1.00|1.00    |"},
      {"%e|%E|%.2e", {1234.5678, 1234.5678, 0.0}, "1.234568e+03|1.234568E+03|0.00e+00"},
      {"%g|%g|%g|%g|%g", {1234.5678, 1e6, 100000.0, 0.00001, 0.0001}, "1234.5678|1e+06|100000|1e-05|0.0001"},
      {"%.3g|%6.2v|%G", {3.14159, 3.14159, 1e-10}, "3.14|   3.1|1E-10"},
      {"%v|%f|%5.1f|%v", {inf, std::nan(""), inf, -inf}, "+Inf|NaN| +Inf|-Inf"},
      {"%x|%b", {1.5, 1.0}, "0x1.8p+00|4503599627370496p-52"},
      {"%6.2f%%", {99.5}, " 99.50%"},
      // types
      {"%T %T %T %T %T %T %T",
       {"s", 1, true, 1.5, List{}, Map{}, Value()},
       "string int bool float64 []interface {} map[string]interface {} <nil>"},
      // lists and maps
      {"%v|%s|%d", {List{1, "a", true}, List{"a", "b"}, List{1, 2}}, "[1 a true]|[a b]|[1 2]"},
      {"%d|%q|%v|%x", {List{1, "a"}, List{"a", "b"}, List{Value()}, List{"hi", 255}},
       "[1 %!d(string=a)]|[\"a\" \"b\"]|[<nil>]|[6869 ff]"},
      {"%v|%v", {Map{{"b", 2}, {"a", 1}}, Map{{"k", List{1, 2}}}}, "map[a:1 b:2]|map[k:[1 2]]"},
      {"%#v|%#v|%#v", {"a", List{1, "a"}, Map{{"a", 1}}},
       "\"a\"|[]interface {}{1, \"a\"}|map[string]interface {}{\"a\":1}"},
      // nil
      {"%v|%s|%d", {Value(), Value(), Value()}, "<nil>|%!s(<nil>)|%!d(<nil>)"},
      // wrong verbs
      {"%s|%d|%d|%t|%s|%c|%z", {5, "a", 1.5, 1, true, "a", 5},
       "%!s(int=5)|%!d(string=a)|%!d(float64=1.5)|%!t(int=1)|%!s(bool=true)|%!c(string=a)|%!z(int=5)"},
      // missing, extra, no verb, percent
      {"%d", {}, "%!d(MISSING)"},
      {"%s %s", {"a"}, "a %!s(MISSING)"},
      {"x", {"a", 2}, "x%!(EXTRA string=a, int=2)"},
      {"%d", {1, List{2}, Value()}, "1%!(EXTRA []interface {}=[2], <nil>)"},
      {"abc%", {}, "abc%!(NOVERB)"},
      {"%%|%d %%|%5%", {5}, "%|5 %|%"},
      // '*' width and precision, argument indexes
      {"%*d|%-*d|%*d|%.*f", {5, 42, 5, 42, -5, 42, 2, 3.14159}, "   42|42   |42   |3.14"},
      {"%*d", {"x", 5}, "%!(BADWIDTH)5"},
      {"%.*d", {"x", 5}, "%!(BADPREC)5"},
      {"%[2]s %[1]s|%[3]s", {"a", "b"}, "b a|%!s(BADINDEX)"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(text::SprintfValues(c.format, c.args), c.want) << "format: " << c.format;
  }
}

TEST(TextSprintf, VariadicFrontEndConvertsArguments) {
  std::string s = "str";
  EXPECT_EQ(text::Sprintf("%s=%d, %v, %s, %.1f, %v", s, 3, true, "lit", 2.25f, uint8_t{9}), "str=3, true, lit, 2.2, 9");
  EXPECT_EQ(text::Sprintf("plain"), "plain");
}

TEST(TextSprint, SpacesBetweenOperandsThatAreNotStrings) {
  const std::vector<Value> args = {"a", 1, 2, "b", "c", 1.5};
  EXPECT_EQ(text::SprintValues(args), "a1 2bc1.5");
  EXPECT_EQ(text::SprintlnValues(args), "a 1 2 b c 1.5\n");
  EXPECT_EQ(text::SprintValues({}), "");
}

}  // namespace
