// Parse and Dump of plain JSON values: syntax error texts, string and number forms, layout and key order.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <string>

#include "common/jsonrec/codec.hpp"
#include "support/growth.hpp"

namespace {

using jsonrec::Json;

TEST(JsonrecParse, SyntaxErrorsHaveFixedTexts) {
  struct Case {
    std::string input;
    std::string error;
  };
  const std::string end = "unexpected end of JSON input";
  // Unfinished objects, arrays and strings report the end of input, but a number, literal or
  // escape cut short reports a space as the offending character. A byte above ASCII is shown as
  // the code point of that single byte, so the first byte of é appears as Ã. In "01" the 0 is
  // already a complete value, which makes the 1 a trailing character.
  const Case cases[] = {
      {"", end},
      {" \n\t", end},
      {"{", end},
      {R"({"a")", end},
      {R"({"a":)", end},
      {"[1,", end},
      {R"("abc)", end},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"'a'", "invalid character '\\'' looking for beginning of value"},
      {"\x01", "invalid character '\\x01' looking for beginning of value"},
      {"\xC3\xA9", "invalid character 'Ã' looking for beginning of value"},
      {"\x80", "invalid character '\\u0080' looking for beginning of value"},
      {R"({"a" 1})", "invalid character '1' after object key"},
      {R"({"a":1 "b":2})", "invalid character '\"' after object key:value pair"},
      {R"({"a":1])", "invalid character ']' after object key:value pair"},
      {"{1:2}", "invalid character '1' looking for beginning of object key string"},
      {R"({"a":1,})", "invalid character '}' looking for beginning of object key string"},
      {"[1,]", "invalid character ']' looking for beginning of value"},
      {"[1 2]", "invalid character '2' after array element"},
      {"[1}", "invalid character '}' after array element"},
      {"{} x", "invalid character 'x' after top-level value"},
      {"01", "invalid character '1' after top-level value"},
      {"-", "invalid character ' ' in numeric literal"},
      {"-a", "invalid character 'a' in numeric literal"},
      {"1.", "invalid character ' ' after decimal point in numeric literal"},
      {"1.e5", "invalid character 'e' after decimal point in numeric literal"},
      {"1e", "invalid character ' ' in exponent of numeric literal"},
      {"[1e+x]", "invalid character 'x' in exponent of numeric literal"},
      {"tru", "invalid character ' ' in literal true (expecting 'e')"},
      {"nul1", "invalid character '1' in literal null (expecting 'l')"},
      {"fx", "invalid character 'x' in literal false (expecting 'a')"},
      {"\"a\tb\"", "invalid character '\\t' in string literal"},
      {R"("\x")", "invalid character 'x' in string escape code"},
      {R"("\)", "invalid character ' ' in string escape code"},
      {R"("\u12g4")", "invalid character 'g' in \\u hexadecimal character escape"},
      {R"("\u12)", "invalid character ' ' in \\u hexadecimal character escape"},
  };
  for (const Case& c : cases) {
    auto res = jsonrec::Parse(c.input);
    ASSERT_FALSE(res.has_value()) << c.input;
    EXPECT_EQ(res.error().Text(), c.error) << c.input;
    // The type is checked besides the text, so that callers can tell syntax errors from other
    // failures without comparing strings.
    EXPECT_TRUE(res.error().Is<jsonrec::SyntaxError>());
  }
}

TEST(JsonrecParse, ValuesKeepOrderNumbersAndDecodedText) {
  // The numbers sit at the edges of the integer types: 18446744073709551615 is the largest uint64
  // and stays exact, and one more turns into a float printed as 18446744073709552000. The -0 is
  // read as an integer here and loses its sign.
  auto v = jsonrec::Parse(R"( {"b":1, "a":[true,false,null,-0,1.5e2,"x"], "b":2,
    "big":18446744073709551615, "neg":-9223372036854775808, "huge":18446744073709551616} )");
  ASSERT_TRUE(v.has_value()) << v.error().Text();
  EXPECT_EQ(jsonrec::Dump(*v), R"({"b":2,"a":[true,false,null,0,150,"x"],"big":18446744073709551615,)"
                               R"("neg":-9223372036854775808,"huge":18446744073709552000})");
  EXPECT_TRUE((*v)["big"].is_number_unsigned());
  EXPECT_TRUE((*v)["neg"].is_number_integer());
  EXPECT_TRUE((*v)["huge"].is_number_float());

  struct Case {
    std::string input;
    std::string text;
  };
  const Case strings[] = {
      {R"("\u00e9\/\b\f\n\r\t\"\\")", "\xC3\xA9/\b\f\n\r\t\"\\"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      // Hex digits of either case; the pairs at the ends of the surrogate ranges (U+10000, U+10FFFF).
      {R"("\u00C9\u00e9\uD83D\uDE00\uABcd")", "\xC3\x89\xC3\xA9\xF0\x9F\x98\x80\xEA\xAF\x8D"},
      {R"("\ud800\udc00")", "\xF0\x90\x80\x80"},
      {R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
      {R"("\udbff\ue000")", "\xEF\xBF\xBD\xEE\x80\x80"},
      {R"("\ud800x")", "\xEF\xBF\xBDx"},
      {R"("\udc00\ud83d")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"("\ud83d\u0041")", "\xEF\xBF\xBD" "A"},
      {"\"a\xFF\xE2\x82z\"", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
      {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : strings) {
    auto s = jsonrec::Parse(c.input);
    ASSERT_TRUE(s.has_value()) << c.input;
    EXPECT_EQ(s->get<std::string>(), c.text) << c.input;
  }
}

// A key that stands twice in an object keeps its first place and takes its last value, in objects of few
// keys and of many alike, at any depth; the value it had goes whole (objects are not merged).
TEST(JsonrecParse, RepeatedKeysKeepFirstPlaceAndLastValue) {
  // More keys than an object searched key by key holds: "k0".."k39" with values of their own or given ones.
  const auto many = [](const std::map<int, std::string>& values) {
    // The text is left open, with a trailing comma and no closing brace. A caller has to append at
    // least one more member and the brace to get valid JSON.
    std::string text = "{";
    for (int i = 0; i < 40; ++i) {
      const auto given = values.find(i);
      text += "\"k" + std::to_string(i) + "\":" + (given != values.end() ? given->second : std::to_string(i)) + ",";
    }
    return text;
  };
  struct Case {
    std::string input;
    std::string dump;
  };
  const Case cases[] = {
      {R"({"a":1,"a":2})", R"({"a":2})"},
      {R"({"b":1,"a":2,"b":3,"c":4,"a":5,"b":6})", R"({"b":6,"a":5,"c":4})"},
      {R"({"a":{"x":1,"y":2},"a":{"z":3}})", R"({"a":{"z":3}})"},
      {R"({"a":[{"k":1,"k":2}],"b":{"k":{"j":1,"j":2},"k":3}})", R"({"a":[{"k":2}],"b":{"k":3}})"},
      {R"({"\u0061":1,"b":2,"a":3,"":4,"":5})", R"({"a":3,"b":2,"":5})"},
      {R"({"a":1,"A":2,"a ":3})", R"({"a":1,"A":2,"a ":3})"},
      {many({}) + R"("k0":"x","k39":"y","k7":null,"k0":"z","new":1})",
       many({{0, R"("z")"}, {7, "null"}, {39, R"("y")"}}) + R"("new":1})"},
      {many({}) + R"("new":1})", many({}) + R"("new":1})"},
  };
  for (const Case& c : cases) {
    auto parsed = jsonrec::Parse(c.input);
    ASSERT_TRUE(parsed.has_value()) << c.input;
    EXPECT_EQ(jsonrec::Dump(*parsed), c.dump) << c.input;
    auto freeForm = jsonrec::ParseFreeForm(c.input);
    ASSERT_TRUE(freeForm.has_value()) << c.input;
    EXPECT_EQ(jsonrec::Dump(*freeForm), c.dump) << c.input;
    // Sorting straight from the text must settle repeated keys the same way as parsing first and
    // sorting the value.
    EXPECT_EQ(jsonrec::DumpSortedText(c.input), jsonrec::DumpSorted(*parsed)) << c.input;
  }

  // Objects of random keys from a few, nested, against the same members set one by one on an object.
  std::mt19937 random(62);
  for (int round = 0; round < 300; ++round) {
    // Between 8 and 64 possible keys with up to 59 members gives rounds with many repeats as well
    // as rounds with few.
    const unsigned spread = 8 * (1 + random() % 8);  // keys drawn from so many
    const int count = static_cast<int>(random() % 60);
    std::string text = "{";
    Json want = Json::object();
    for (int i = 0; i < count; ++i) {
      const std::string key = "k" + std::to_string(random() % spread);
      // The nested object repeats "n" itself. Its settled form has "n" first with the value -1,
      // which is how the expected value below spells it.
      const std::string nested = R"({"n":)" + std::to_string(i) + R"(,"m":1,"n":-1})";
      const bool object = random() % 4 == 0;
      text += (i > 0 ? ",\"" : "\"") + key + "\":" + (object ? nested : std::to_string(i));
      jsonrec::SetMember(want, key, object ? Json::parse(R"({"n":-1,"m":1})") : Json(i));
    }
    text += "}";
    auto parsed = jsonrec::Parse(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(jsonrec::Dump(*parsed), jsonrec::Dump(want)) << text;
  }
}

// An object of many keys costs n log n in its keys to read (a reply of one object of 100,000 keys took half a
// minute when each key was searched for among those before it).
TEST(JsonrecParse, LargeObjectsAreReadInTimeNearLinearInTheirKeys) {
  // Returns the object without its closing brace, so that callers can add repeated keys before
  // they close it.
  const auto object = [](int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text;
  };
  const std::string text = object(200000) + R"(,"k0":"last","k150000":"again","k0":"end"})";
  const auto start = std::chrono::steady_clock::now();
  auto parsed = jsonrec::Parse(text);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(parsed.has_value());
  // The ordered object type finds its members by key, so the cast to the underlying container is
  // needed to look them up by position.
  const auto& members = static_cast<const Json::object_t::Container&>(parsed->get_ref<const Json::object_t&>());
  // The three appended members repeat existing keys and must not add to the count.
  ASSERT_EQ(members.size(), 200000u);
  EXPECT_EQ(members[0].first, "k0");
  EXPECT_EQ(members[0].second, "end");
  EXPECT_EQ(members[150000].first, "k150000");
  EXPECT_EQ(members[150000].second, "again");
  EXPECT_EQ(members.back().first, "k199999");
  EXPECT_LT(took, std::chrono::seconds(30)) << "about a second even under sanitizers; minutes when quadratic";

  // Time is compared between sizes instead of against the clock, which makes the check less
  // dependent on the speed of the machine. The limit of 24 leaves room for noise above 8 and still
  // lies well under 64.
  const double growth = test_support::EightfoldGrowth([&](int keys) {
    EXPECT_TRUE(jsonrec::Parse(object(keys) + "}").has_value());
    // Here the large object is nested in an array and repeats its first key at the end, so nested
    // objects are held to the same growth.
    EXPECT_TRUE(jsonrec::Parse("[" + object(keys) + ",\"k0\":1}]").has_value());
    // One key over and over: every member in one run of equal hashes.
    std::string same = "{";
    for (int i = 0; i < keys; ++i) same += (i > 0 ? ",\"a\":" : "\"a\":") + std::to_string(i);
    auto one = jsonrec::Parse(same + "}");
    ASSERT_TRUE(one.has_value());
    // The values run from 0 to keys - 1, and the last one wins.
    EXPECT_EQ(jsonrec::Dump(*one), "{\"a\":" + std::to_string(keys - 1) + "}");
  }, 5000);
  EXPECT_LT(growth, 24) << "linear is about 8, quadratic about 64";
}

// Long strings are read eight bytes at a time: an escape, a control byte or a non-ASCII letter at any
// offset still counts.
TEST(JsonrecParse, LongStringsSeeEverySpecialByte) {
  const std::string text(24, 'x');
  // The special byte moves through offsets 0 to 19, which covers each position within the first
  // two groups of eight and part of the third. Head and tail together always hold 24 letters, so
  // ordinary text follows the special byte in each case.
  for (size_t at = 0; at < 20; ++at) {
    const std::string head = text.substr(0, at), tail = text.substr(at);
    auto quoted = jsonrec::Parse("\"" + head + "\\\"" + tail + "\"");
    ASSERT_TRUE(quoted.has_value()) << at;
    EXPECT_EQ(quoted->get<std::string>(), head + "\"" + tail) << at;
    auto accented = jsonrec::Parse("\"" + head + "\xc3\xa9" + tail + "\"");
    ASSERT_TRUE(accented.has_value()) << at;
    EXPECT_EQ(accented->get<std::string>(), head + "\xc3\xa9" + tail) << at;
    auto control = jsonrec::Parse("\"" + head + "\x01" + tail + "\"");
    ASSERT_FALSE(control.has_value()) << at;
    EXPECT_EQ(control.error().Text(), "invalid character '\\x01' in string literal") << at;
  }
  // A string without its closing quote must fail even when it ends exactly on a group of eight.
  EXPECT_FALSE(jsonrec::Parse("\"" + text).has_value());
}

TEST(JsonrecParse, NestingIsLimitedAtGosDepth) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  auto deep = jsonrec::Parse(nested(10000));
  ASSERT_TRUE(deep.has_value());
  // Writing, sorting and copying must cope with the same depth that the parser accepts, so each is
  // run on the deepest value.
  EXPECT_EQ(jsonrec::Dump(*deep), nested(10000));
  EXPECT_EQ(jsonrec::DumpSorted(*deep), nested(10000));
  EXPECT_EQ(jsonrec::Dump(jsonrec::Copy(*deep)), nested(10000));
  struct Holder {
    Json Value;
    static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"v", &Holder::Value}}; }
  };
  Holder h;
  // The surrounding object takes one level, so 9999 arrays inside it reach the limit of 10000
  // exactly.
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"v":)" + nested(9999) + "}", h).has_value());
  EXPECT_EQ(jsonrec::Marshal(h), R"({"v":)" + nested(9999) + "}");
  auto tooDeep = jsonrec::Parse(nested(10001));
  ASSERT_FALSE(tooDeep.has_value());
  EXPECT_EQ(tooDeep.error().Text(), "invalid character '[' exceeded max depth");
  // The depth error can be found under its own type and as a syntax error, so code that handles
  // syntax errors in general covers it. An ordinary syntax error is not taken for a depth error.
  EXPECT_NE(tooDeep.error().As<jsonrec::DepthError>(), nullptr);
  EXPECT_NE(tooDeep.error().As<jsonrec::SyntaxError>(), nullptr);
  EXPECT_EQ(jsonrec::Parse("[1,]").error().As<jsonrec::DepthError>(), nullptr);
  std::string objects;
  // None of these objects is closed, yet the error is the depth and not the end of input: reading
  // stops at the 10001st brace.
  for (int i = 0; i < 10001; ++i) objects += R"({"a":)";
  EXPECT_EQ(jsonrec::Parse(objects).error().Text(), "invalid character '{' exceeded max depth");
  // A value nested to the limit, with members after it, survives being copied and decoded.
  std::string wide = R"({"v":)" + nested(9999) + R"(,"w":1,"x":2})";
  ASSERT_TRUE(jsonrec::Unmarshal(wide, h).has_value());
}

TEST(JsonrecDump, EscapesStrings) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain / text", R"("plain / text")"},
      {"\"\\", R"("\"\\")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\x00\x01\b\f\x1f\x7f", 6), "\"\\u0000\\u0001\\u0008\\u000c\\u001f\x7f\""},
      {"<a href=\"x\">&amp;</a>", R"("\u003ca href=\"x\"\u003e\u0026amp;\u003c/a\u003e")"},
      {"\xE2\x80\xA8|\xE2\x80\xA9", R"("\u2028|\u2029")"},
      // C1 controls are escaped too, so that written JSON holds no control character; U+00A0 is text.
      {"\xC2\x80|\xC2\x9B|\xC2\x9F|\xC2\xA0", "\"\\u0080|\\u009b|\\u009f|\xC2\xA0\""},
      {"\xC3\xA9\xF0\x9F\x98\x80\xE2\x80\xAA", "\"\xC3\xA9\xF0\x9F\x98\x80\xE2\x80\xAA\""},
      {"a\xFFz\xC3", R"("a\ufffdz\ufffd")"},
      {"\xE2\x82\xC3\xA9", "\"\\ufffd\\ufffd\xC3\xA9\""},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonrec::Dump(Json(c.text)), c.json) << c.json;
}

TEST(JsonrecDump, NumbersInShortestForm) {
  struct Case {
    Json value;
    const char* json;
  };
  // Plain decimals are used from 1e-6 up to below 1e21, and exponents outside that range. The
  // float 0.1f must print as 0.1, not with the digits it gains when widened to a double. The
  // smallest int64 is spelled as a subtraction because its magnitude alone does not fit the signed
  // type.
  const Case cases[] = {
      {0.1, "0.1"},
      {100.0, "100"},
      {-0.0, "-0"},
      {123456789.125, "123456789.125"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {-1.5e300, "-1.5e+300"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-9, "1.5e-9"},
      {1e-10, "1e-10"},
      {5e-324, "5e-324"},
      {jsonrec::ToJson(0.1f), "0.1"},
      {jsonrec::ToJson(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
      {jsonrec::ToJson(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonrec::Dump(c.value), c.json);
}

// Each line is indented by one unit per level, whatever the unit and however many levels.
TEST(JsonrecDump, IndentationIsOneUnitPerLevel) {
  for (const std::string unit : {" ", "  ", "\t", " \t-"}) {
    for (const std::size_t depth : {1u, 2u, 3u, 5u, 8u, 13u, 64u, 65u}) {
      std::string want;
      // Builds the expected text by hand. With depth 2 and a unit of one space it is "[", " [", "
      // 0", " ]" and "]" on five lines: the line after an opening bracket has one unit more than
      // the bracket, and a closing bracket lines up with its opening one.
      for (std::size_t level = 0; level < depth; ++level) {
        want += "[\n";
        for (std::size_t i = 0; i <= level; ++i) want += unit;
      }
      want += "0";
      // The decrement inside the condition lets the unsigned counter run from depth - 1 down to 0
      // without wrapping in the body.
      for (std::size_t level = depth; level-- > 0;) {
        want += "\n";
        for (std::size_t i = 0; i < level; ++i) want += unit;
        want += "]";
      }
      const Json value = jsonrec::Parse(std::string(depth, '[') + "0" + std::string(depth, ']')).value();
      EXPECT_EQ(jsonrec::DumpIndented(value, unit), want) << "'" << unit << "' " << depth;
      // The sorted writers take a number of spaces, not a unit string, so they can be compared
      // only when the unit consists of spaces.
      if (unit.find_first_not_of(' ') == std::string::npos) {
        EXPECT_EQ(jsonrec::DumpSorted(value, static_cast<int>(unit.size())), want) << depth;
        EXPECT_EQ(jsonrec::DumpSortedText(jsonrec::Dump(value), static_cast<int>(unit.size())), want) << depth;
      }
    }
  }
}

TEST(JsonrecDump, LayoutAndSortedKeys) {
  Json v = Json::parse(R"({"b":{"z":1,"B":[{"y":1,"x":2}],"\u00e9":3,"a":{}},"a":[],"c":"s"})");
  EXPECT_EQ(jsonrec::Dump(v), R"({"b":{"z":1,"B":[{"y":1,"x":2}],"é":3,"a":{}},"a":[],"c":"s"})");
  // Keys are sorted by their bytes at each level: "B" precedes "a", and "é" comes after "z"
  // because its first byte is 0xC3. Array elements keep their order.
  EXPECT_EQ(jsonrec::DumpSorted(v), R"({"a":[],"b":{"B":[{"x":2,"y":1}],"a":{},"z":1,"é":3},"c":"s"})");
  EXPECT_EQ(jsonrec::DumpSorted(v, 2), R"({
  "a": [],
  "b": {
    "B": [
      {
        "x": 2,
        "y": 1
      }
    ],
    "a": {},
    "z": 1,
    "é": 3
  },
  "c": "s"
})");
  // An indent of 0 still breaks the lines but adds no spaces, which differs from the compact form
  // that a negative indent gives.
  EXPECT_EQ(jsonrec::Dump(Json::parse(R"({"a":[1]})"), 0), "{\n\"a\": [\n1\n]\n}");
  // Empty containers and scalars stay on one line in the indented layout too.
  EXPECT_EQ(jsonrec::Dump(Json::object(), 2), "{}");
  EXPECT_EQ(jsonrec::Dump(Json(), 2), "null");
  EXPECT_EQ(jsonrec::DumpIndented(Json::parse(R"({"a":{"b":[1]},"c":"<"})"), "\t"),
            "{\n\t\"a\": {\n\t\t\"b\": [\n\t\t\t1\n\t\t]\n\t},\n\t\"c\": \"\\u003c\"\n}");
  // Appended as written one level deep: the text Dump gives, each line break followed by one unit more.
  std::string out = "[\n  ";
  // The caller has already written the indentation of the first line, so the level of 1 affects
  // the lines after it: the closing brace gets two spaces and "a" gets four. The text already in
  // out is kept.
  jsonrec::AppendDump(out, Json::parse(R"({"a":{"b":[1,{}]},"c":[]})"), 2, 1);
  EXPECT_EQ(out, "[\n  {\n    \"a\": {\n      \"b\": [\n        1,\n        {}\n      ]\n    },\n    \"c\": []\n  }");
  out.clear();
  // In the compact form there are no line breaks to indent, so the level of 3 has no effect.
  jsonrec::AppendDump(out, Json::parse(R"({"a":[1]})"), -1, 3);
  EXPECT_EQ(out, R"({"a":[1]})");
}

}  // namespace
