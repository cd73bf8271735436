/*
 * Checks the trimming, splitting, joining and ASCII case helpers of text against literal results.
 * The trimming and splitting tests are tables whose rows give one input to several related calls,
 * so that their differences show side by side. Non-ASCII bytes in the trimming and case tests must
 * come through unchanged.
 */
#include "common/text/strings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cutset is a set of single characters, not a prefix or suffix: with ": " the text ": :name: "
// loses every colon and blank at its ends.
TEST(StringsTest, TrimCutsOnlyTheCutsetAtBothEnds) {
  struct Case {
    std::string_view in;
    std::string_view cutset;
    std::string_view both;
    std::string_view right;
  };
  const Case cases[] = {
      {" \t\n\v\f\ra b\r\n", text::kASCIISpace, "a b", " \t\n\v\f\ra b"},
      {" \t\r\n ", text::kASCIISpace, "", ""},
      {"", text::kASCIISpace, "", ""},
      {"\xC2\xA0x\xC2\xA0", text::kASCIISpace, "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
      {"\t a \t", " ", "\t a \t", "\t a \t"},
      {"  a  ", " ", "a", "  a"},
      {": :name: ", ": ", "name", ": :name"},
      {"\"\"q\"uote\"", "\"", "q\"uote", "\"\"q\"uote"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::Trim(c.in, c.cutset), c.both) << c.in;
    EXPECT_EQ(text::TrimRight(c.in, c.cutset), c.right) << c.in;
  }
}

// Split gives one piece more than there are separators, so an empty text gives one empty piece.
// Fields breaks at runs of white space alone and gives nothing for a blank text.
TEST(StringsTest, SplitKeepsEveryPieceAndFieldsDropsBlanks) {
  using Pieces = std::vector<std::string>;
  const struct {
    std::string_view in;
    Pieces split;
    Pieces fields;
  } cases[] = {
      {"", {""}, {}},
      {",", {"", ""}, {","}},
      {" \t\n", {" \t\n"}, {}},
      {"a,,b,", {"a", "", "b", ""}, {"a,,b,"}},
      {" a\t b\n\v\f\rc ", {" a\t b\n\v\f\rc "}, {"a", "b", "c"}},
      {"x, y", {"x", " y"}, {"x,", "y"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::SplitCopy(c.in, ','), c.split) << c.in;
    const auto views = text::Split(c.in, ',');
    EXPECT_EQ(Pieces(views.begin(), views.end()), c.split) << c.in;
    EXPECT_EQ(text::Fields(c.in), c.fields) << c.in;
  }
}

TEST(StringsTest, JoinPutsTheSeparatorBetweenEveryTwoPartsEmptyOnesToo) {
  EXPECT_EQ(text::Join(std::vector<std::string>{}, ", "), "");
  EXPECT_EQ(text::Join(std::vector<std::string>{"a"}, ", "), "a");
  EXPECT_EQ(text::Join(std::vector<std::string>{"", "a", ""}, ", "), ", a, ");
  EXPECT_EQ(text::Join(text::Split("a.b.c", '.'), "/"), "a/b/c");
}

TEST(StringsTest, ASCIICaseLeavesOtherBytesAlone) {
  EXPECT_EQ(text::ToLowerASCII("AbZ@[`{\xC3\x89"), "abz@[`{\xC3\x89");
  EXPECT_EQ(text::ToUpperASCII("aBz@[`{\xC3\xA9"), "ABZ@[`{\xC3\xA9");
  EXPECT_EQ(text::CapitalizeASCII("linux os"), "Linux os");
  EXPECT_EQ(text::CapitalizeASCII("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(text::CapitalizeASCII(""), "");
  EXPECT_TRUE(text::EqualFoldASCII("Json", "jSON"));
  EXPECT_FALSE(text::EqualFoldASCII("json", "jsons"));
  EXPECT_FALSE(text::EqualFoldASCII("@", "`"));
  // The second bytes, 0x89 and 0xA9, differ by 0x20 just as A and a do, so folding without a
  // letter check would call the two equal.
  EXPECT_FALSE(text::EqualFoldASCII("\xC3\x89", "\xC3\xA9"));
}

}  // namespace
