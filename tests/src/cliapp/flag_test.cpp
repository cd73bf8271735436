// Option parsing of the application framework, number readings, help lines and column alignment.
#include <gtest/gtest.h>

#include "cliapp/flag_set.hpp"
#include "cliapp/tabwriter.hpp"

namespace cliapp {
namespace {

std::vector<Flag> declared() {
  return {BoolFlag{.Name = "force, f"}, StringFlag{.Name = "r, region", .Value = "us-south"},
          IntFlag{.Name = "count"}, Float64Flag{.Name = "ratio"}, StringSliceFlag{.Name = "tag", .Value = {"x"}},
          IntSliceFlag{.Name = "id"}};
}

struct ParseCase {
  std::vector<std::string> args;
  bool interspersed;
  std::string error;  // empty: the parse succeeds
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> texts;  // option name -> value text
};

TEST(FlagSetTest, ParsesOptionsAndPositionalArguments) {
  const ParseCase cases[] = {
      {{"-f", "a", "--region", "eu", "b"}, true, "", {"a", "b"}, {{"force", "true"}, {"region", "eu"}}},
      {{"a", "-f"}, false, "", {"a", "-f"}, {{"force", "false"}}},
      {{"--force=false", "-r=x", "-count", "0x10"}, true, "", {}, {{"f", "false"}, {"r", "x"}, {"count", "16"}}},
      {{"-r", "-f"}, true, "", {}, {{"region", "-f"}, {"force", "false"}}},  // a value flag takes the next word
      {{"a", "--", "-f", "--x"}, true, "", {"a", "-f", "--x"}, {{"force", "false"}}},
      {{"-", "", "x"}, true, "", {"-", "", "x"}, {}},
      {{"--tag", "a", "--tag", "b", "--id", "1", "--id", "-2"}, true, "", {}, {{"tag", "[a b]"}, {"id", "[1 -2]"}}},
      {{"--ratio", "1.5"}, true, "", {}, {{"ratio", "1.5"}}},
      {{}, true, "", {}, {{"region", "us-south"}, {"tag", "[x]"}, {"count", "0"}, {"ratio", "0"}}},
      {{"--nope"}, true, "flag provided but not defined: -nope", {}, {}},
      {{"a", "-x"}, true, "flag provided but not defined: -x", {}, {}},
      {{"--region"}, true, "flag needs an argument: -region", {}, {}},
      {{"--count", "ten"}, true, "invalid value \"ten\" for flag -count: parse error", {}, {}},
      {{"--force=maybe"}, true, "invalid boolean value \"maybe\" for -force: parse error", {}, {}},
      {{"---x"}, true, "bad flag syntax: ---x", {}, {}},
      {{"-=x"}, true, "bad flag syntax: -=x", {}, {}},
      {{"-f", "--force"}, true, "Cannot use two forms of the same flag: f force", {}, {}},
      {{"--region", "a", "-r", "b"}, true, "Cannot use two forms of the same flag: region r", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    FlagSet set(declared());
    auto parsed = set.Parse(c.args, c.interspersed);
    if (!c.error.empty()) {
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error().Text(), c.error);
      continue;
    }
    ASSERT_TRUE(parsed) << parsed.error().Text();
    EXPECT_EQ(set.Args(), c.positional);
    for (const auto& [name, value] : c.texts) EXPECT_EQ(set.Lookup(name)->Text, value) << name;
  }
}

TEST(FlagSetTest, MarksSetFlagsUnderEveryName) {
  FlagSet set(declared());
  ASSERT_TRUE(set.Parse(std::vector<std::string>{"-f", "--tag", "t"}, true));
  EXPECT_TRUE(set.Lookup("force")->Set);
  EXPECT_TRUE(set.Lookup("f")->Set);
  EXPECT_FALSE(set.Lookup("region")->Set);
  EXPECT_EQ(set.Lookup("tag")->Strings, std::vector<std::string>{"t"});  // the default is replaced
  EXPECT_EQ(set.NumSet(), 2u);
}

TEST(FlagSetTest, ReadsNumbersWithBasePrefixesAndUnderscores) {
  const std::pair<std::string, std::optional<int64_t>> ints[] = {
      {"42", 42},    {"-7", -7},   {"+3", 3},     {"0x1F", 31},     {"0o17", 15},   {"017", 15},
      {"0b101", 5},  {"0", 0},     {"1_000", 1000}, {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},        {"9223372036854775808", std::nullopt},
      {"", std::nullopt}, {"0x", std::nullopt}, {"08", std::nullopt}, {"1_", std::nullopt},
      {"12a", std::nullopt}, {" 1", std::nullopt}};
  for (const auto& [text, want] : ints) EXPECT_EQ(ParseInt(text), want) << text;
  EXPECT_EQ(ParseBool("T"), true);
  EXPECT_EQ(ParseBool("False"), false);
  EXPECT_EQ(ParseBool("yes"), std::nullopt);
  EXPECT_EQ(ParseFloat("2.5e1"), 25.0);
  EXPECT_EQ(ParseFloat("1e999"), std::nullopt);
  EXPECT_EQ(ParseFloat(" 1"), std::nullopt);
}

TEST(FlagTest, HelpLinesShowNamesPlaceholdersAndDefaults) {
  const std::pair<Flag, std::string> cases[] = {
      {BoolFlag{.Name = "help, h", .Usage = "show help"}, "--help, -h\tshow help"},
      {StringFlag{.Name = "r, region", .Usage = "Region"}, "-r value, --region value\tRegion"},
      {StringFlag{.Name = "o", .Usage = "Write to `FILE`", .Value = "a.txt"}, "-o FILE\tWrite to FILE (default: \"a.txt\")"},
      {IntFlag{.Name = "count", .Usage = "How many"}, "--count value\tHow many (default: 0)"},
      {Float64Flag{.Name = "ratio", .Value = 0.5}, "--ratio value\t(default: 0.5)"},
      {StringSliceFlag{.Name = "tag", .Usage = "Tags", .Value = {"a", ""}}, "--tag value\tTags (default: \"a\")"},
      {IntSliceFlag{.Name = "id", .Usage = "IDs"}, "--id value\tIDs"},
  };
  for (const auto& [flag, line] : cases) EXPECT_EQ(FlagString(flag), line);
  EXPECT_EQ(FlagNames(StringFlag{.Name = " a ,bb"}), (std::vector<std::string>{"a", "bb"}));
}

TEST(AlignColumnsTest, AlignsBlocksOfConsecutiveLines) {
  EXPECT_EQ(AlignColumns("a\tx\nlong\ty\nsolo\nab\tz\n", 1, 2, ' '), "a     x\nlong  y\nsolo\nab  z\n");
  EXPECT_EQ(AlignColumns("\tindented\n", 1, 2, ' '), "  indented\n");
  EXPECT_EQ(AlignColumns("a\tb\tc\naa\tbbb\n", 1, 2, ' '), "a   b  c\naa  bbb\n");
  EXPECT_EQ(AlignColumns("\xc3\xa4\tx\nab\ty", 1, 2, ' '), "\xc3\xa4   x\nab  y");  // runes, not bytes
}

}  // namespace
}  // namespace cliapp
