// Prompts: questions, defaults, re-asking, NoLoop errors, destinations and answer conversion.
#include "terminal/prompt.hpp"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "terminal/color.hpp"
#include "terminal/prompt_value.hpp"

namespace {

// Feeds a prompt from a string and captures what it writes, with colours off so that expected
// texts hold no escape sequences. The colour switch is shared by the whole process, so SetUp saves
// it and TearDown puts it back, also after a test that turns colours on midway.
class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = terminal::NoColor();
    terminal::SetNoColor(true);
  }
  void TearDown() override { terminal::SetNoColor(saved_); }

  terminal::Prompt prompt(const std::string& input, std::string message, terminal::PromptOptions options = {},
                          std::vector<std::string> choices = {}) {
    // Setting a new string does not reset the end-of-input state an earlier prompt may have left,
    // and with it the next read would fail at once. The output is emptied too, so out_ shows the
    // latest prompt alone; finish with one prompt before building another, as they share both
    // streams.
    in_.clear();
    in_.str(input);
    out_.str("");
    return terminal::Prompt(std::move(message), std::move(choices), std::move(options), in_, out_);
  }
  static terminal::PromptOptions noLoop() {
    terminal::PromptOptions o;
    o.NoLoop = true;
    return o;
  }
  static terminal::PromptOptions required() {
    terminal::PromptOptions o;
    o.Required = true;
    return o;
  }

  std::istringstream in_;
  std::ostringstream out_;
  bool saved_ = false;
};

// The destination's value before the call is the default: it is shown in parentheses and stays
// when the answer is empty.
TEST_F(PromptTest, TextKeepsItsDefaultOnEmptyAnswer) {
  std::string name = "dev";
  ASSERT_TRUE(prompt("\n", "Name").Resolve(&name));
  EXPECT_EQ(name, "dev");
  EXPECT_EQ(out_.str(), "Name (dev)> \n");

  // An empty default still shows its parentheses.
  std::string empty;
  ASSERT_TRUE(prompt("x\n", "Name").Resolve(&empty));
  EXPECT_EQ(out_.str(), "Name ()> x\n");
  EXPECT_EQ(empty, "x");

  // The answer is wrapped in U+00A0 and U+3000. Both are trimmed although neither is ASCII, while
  // the plain space between the words stays.
  std::string unicode;
  ASSERT_TRUE(prompt("\xc2\xa0h\xc3\xa9llo \xe6\x97\xa5\xe6\x9c\xac\xe3\x80\x80\n", "Name").Resolve(&unicode));
  EXPECT_EQ(unicode, "h\xc3\xa9llo \xe6\x97\xa5\xe6\x9c\xac");
}

TEST_F(PromptTest, QuestionsShowTheDefaultByKind) {
  bool yes = true, no = false;
  int32_t count = 42;
  double ratio = 1.5;
  // The float has to be formatted as a float: widened to double, 0.1f would show as 0.10000000149.
  float small = 0.1f;
  // 2^64 - 1 does not fit a signed 64-bit integer, so it has to be printed as unsigned.
  uint64_t big = 18446744073709551615u;
  text::Value holder(int64_t{-3});
  text::Value flag(true);
  std::string hidden = "secret";
  terminal::PromptOptions hideDefault;
  hideDefault.HideDefault = true;
  // A required prompt offers no default, so a bool shows [y/n] without a capital and a number
  // shows no parentheses. HideDefault removes even the yes/no hint. The destinations can be shared
  // between cases because a failed Resolve leaves them as they were.
  struct Case {
    terminal::Destination dest;
    terminal::PromptOptions options;
    const char* want;
  } cases[] = {
      {&yes, {}, "Q [Y/n]> "},          {&no, {}, "Q [y/N]> "},          {&yes, required(), "Q [y/n]> "},
      {&count, {}, "Q (42)> "},         {&count, required(), "Q> "},     {&ratio, {}, "Q (1.5)> "},
      {&small, {}, "Q (0.1)> "},        {&big, {}, "Q (18446744073709551615)> "},
      {&holder, {}, "Q (-3)> "},        {&flag, {}, "Q [Y/n]> "},        {&hidden, hideDefault, "Q> "},
      {&yes, hideDefault, "Q> "},
  };
  for (auto& c : cases) {
    ASSERT_FALSE(prompt("", "Q", c.options).Resolve(c.dest));  // end of input: only the question is written
    // The newline closes the question's line although no answer came.
    EXPECT_EQ(out_.str(), std::string(c.want) + "\n") << c.want;
  }
}

TEST_F(PromptTest, RequiredYesNoReasksOnEmptyAnswer) {
  bool flag = true;
  // The empty first line does not select the current value true, because the prompt is required;
  // the second line answers "n".
  ASSERT_TRUE(prompt("\nn\n", "Enable", required()).Resolve(&flag));
  EXPECT_FALSE(flag);
  EXPECT_EQ(out_.str(), "Enable [y/n]> \nPlease enter value.\nEnable [y/n]> n\n");
}

TEST_F(PromptTest, ReaskMessagesAndNoLoopErrors) {
  struct Case {
    const char* input;
    terminal::Destination dest;
    const char* reask;
    const errs::Error& error;
  };
  int64_t i = 0;
  uint16_t u = 0;
  double f = 0;
  bool b = false;
  std::string s;
  terminal::PromptOptions req = required();
  // The whole answer must convert: "12abc" and "1e3x" fail on their tails. "-1" for an unsigned
  // destination counts as not a number, not as out of range.
  Case cases[] = {
      {"12abc", &i, "Please enter a valid number.", terminal::ErrInputNotNumber()},
      {"-1", &u, "Please enter a valid number.", terminal::ErrInputNotNumber()},
      {"1e3x", &f, "Please enter a valid floating number.", terminal::ErrInputNotFloatNumber()},
      {"maybe", &b, "Please enter 'y', 'n', 'yes' or 'no'.", terminal::ErrInputNotBool()},
  };
  // Each input runs twice: with NoLoop the error comes back to the caller, without it the message
  // is written and the question asked again.
  for (auto& c : cases) {
    std::string input = std::string(c.input) + "\n";
    auto err = prompt(input, "Q", noLoop()).Resolve(c.dest);
    ASSERT_FALSE(err) << c.input;
    EXPECT_TRUE(err.error() == c.error) << err.error().Text();

    auto looped = prompt(input, "Q").Resolve(c.dest);
    ASSERT_FALSE(looped);  // the re-ask meets end of input
    // The leading newline in the searched text checks that the message starts on a line of its
    // own, after the echoed answer.
    EXPECT_NE(out_.str().find(std::string("\n") + c.reask + "\n"), std::string::npos) << out_.str();
  }
  // Required together with NoLoop turns an empty answer into an error instead of a new question.
  terminal::PromptOptions reqNoLoop = required();
  reqNoLoop.NoLoop = true;
  auto empty = prompt("\n", "Q", reqNoLoop).Resolve(&s);
  ASSERT_FALSE(empty);
  EXPECT_TRUE(empty.error() == terminal::ErrInputEmpty());
  EXPECT_EQ(empty.error().Text(), "input is empty");

  // With colours on, just the ">" and the re-ask message are coloured. The default shows as 0
  // because the failed conversions above left i alone.
  terminal::SetNoColor(false);
  ASSERT_TRUE(prompt("12abc\n5\n", "Count").Resolve(&i));
  EXPECT_EQ(i, 5);
  EXPECT_EQ(out_.str(),
            "Count (0)\x1b[36;1m>\x1b[0m 12abc\n\x1b[31;1mPlease enter a valid number.\x1b[0m\n"
            "Count (0)\x1b[36;1m>\x1b[0m 5\n");
}

TEST_F(PromptTest, ConversionByKind) {
  int8_t i8 = 0;
  ASSERT_TRUE(prompt("+12\n", "Q").Resolve(&i8));
  EXPECT_EQ(i8, 12);
  // 4000000000 is above the int32_t maximum of 2147483647, so a conversion through a signed 32-bit
  // type would fail here.
  uint32_t u32 = 0;
  ASSERT_TRUE(prompt("4000000000\n", "Q").Resolve(&u32));
  EXPECT_EQ(u32, 4000000000u);
  double d = 0;
  ASSERT_TRUE(prompt("1e3\n", "Q").Resolve(&d));
  EXPECT_EQ(d, 1000);
  float f = 0;
  ASSERT_TRUE(prompt("2.5\n", "Q").Resolve(&f));
  EXPECT_EQ(f, 2.5f);

  // The kind a Value already holds selects the conversion and is kept: "7" is stored as Uint here,
  // not as Int or text.
  text::Value holder(uint64_t{1});
  ASSERT_TRUE(prompt("7\n", "Q").Resolve(&holder));
  ASSERT_EQ(holder.kind(), text::Value::Kind::Uint);
  EXPECT_EQ(holder.AsUint(), 7u);
  text::Value yes(false);
  ASSERT_TRUE(prompt("YES\n", "Q").Resolve(&yes));
  EXPECT_TRUE(yes.AsBool());
  text::Value textHolder("a");
  ASSERT_TRUE(prompt("b c\n", "Q").Resolve(&textHolder));
  EXPECT_EQ(textHolder.AsString(), "b c");
  // A failed conversion must not touch the held value.
  text::Value unchanged(int64_t{5});
  ASSERT_FALSE(prompt("x\n", "Q", noLoop()).Resolve(&unchanged));
  EXPECT_EQ(unchanged.AsInt(), 5);
}

TEST_F(PromptTest, ValidateFuncRunsBeforeConversionAndItsMessageIsShown) {
  terminal::PromptOptions options;
  options.ValidateFunc = [](std::string_view answer) -> errs::Result<> {
    if (answer == "abc") return errs::Fail("no abc please");
    return {};
  };
  // "abc" is no int32_t either, so seeing the validator's message rather than the one for invalid
  // numbers shows that the validator ran first.
  int32_t n = 0;
  ASSERT_TRUE(prompt("abc\n7\n", "N", options).Resolve(&n));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(out_.str(), "N (0)> abc\nno abc please\nN (0)> 7\n");

  options.NoLoop = true;
  auto err = prompt("abc\n", "N", options).Resolve(&n);
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().Text(), "no abc please");
}

TEST_F(PromptTest, InvalidDestinations) {
  text::Value nil;
  text::Value list(text::List{});
  text::Value map(text::Map{});
  int32_t n = 0;
  // A destination may be valid for a plain prompt and not for a choice: the int32_t is refused
  // just because choices are given. A null pointer is reported as nil in both forms, and a Value
  // must already hold a kind that an answer can be converted to.
  struct Case {
    terminal::Destination dest;
    std::vector<std::string> choices;
    const char* want;
  } cases[] = {
      {static_cast<std::string*>(nullptr), {}, "Name (invalid destination: nil)"},
      {static_cast<bool*>(nullptr), {}, "Name (invalid destination: nil)"},
      {&nil, {}, "Name (invalid destination: pointer to an interface of an unknown type invalid)"},
      {&list, {}, "Name (invalid destination: pointer to an interface of an unknown type slice)"},
      {&map, {}, "Name (invalid destination: pointer to an interface of an unknown type map)"},
      {&n, {"a"}, "Name (unsupported destination type: *int32)"},
      {&nil, {"a"}, "Name (unsupported destination type: *interface {})"},
      {static_cast<std::string*>(nullptr), {"a"}, "Name (invalid destination: nil)"},
  };
  for (auto& c : cases) {
    auto err = prompt("x\n", "Name", {}, c.choices).Resolve(c.dest);
    ASSERT_FALSE(err) << c.want;
    EXPECT_EQ(err.error().Text(), c.want);
    EXPECT_EQ(out_.str(), "") << "nothing is asked for an invalid destination";
  }
}

TEST_F(PromptTest, ChoicesShowTheDefaultAndReaskWithTheRange) {
  std::string choice = "b";
  // The default "b" is shown by its position, 2. "0" and "x" are refused with the same message,
  // and "3" stores the choice's text "c", not the number. The full list is written again with each
  // question.
  ASSERT_TRUE(prompt("0\nx\n3\n", "Pick", {}, {"a", "b", "c"}).Resolve(&choice));
  EXPECT_EQ(choice, "c");
  const std::string question = "Pick\n1. a\n2. b\n3. c\nEnter a number (2)> ";
  const std::string reask = "Please enter a number between 1 to 3.\n";
  EXPECT_EQ(out_.str(), question + "0\n" + reask + question + "x\n" + reask + question + "3\n");

  // "a" stands at positions 1 and 3, and the default shown is 3.
  std::string dup = "a";
  ASSERT_FALSE(prompt("", "Pick", {}, {"a", "b", "a"}).Resolve(&dup));
  EXPECT_NE(out_.str().find("Enter a number (3)> "), std::string::npos) << "the last equal choice";
  // A default that is not among the choices leaves the parentheses empty; a required prompt drops
  // them.
  std::string none = "z";
  ASSERT_FALSE(prompt("", "Pick", {}, {"a"}).Resolve(&none));
  EXPECT_NE(out_.str().find("Enter a number ()> "), std::string::npos);
  ASSERT_FALSE(prompt("", "Pick", required(), {"a"}).Resolve(&none));
  EXPECT_EQ(out_.str(), "Pick\n1. a\nEnter a number> \n");

  // An empty answer keeps the old value even though "z" is not one of the choices.
  ASSERT_TRUE(prompt("\n", "Pick", {}, {"a"}).Resolve(&none));
  EXPECT_EQ(none, "z");

  // The re-ask text is the same for both mistakes, but the returned errors differ: not a number,
  // or outside 1 to 3.
  struct Case {
    const char* input;
    const errs::Error& error;
  } errors[] = {{"x\n", terminal::ErrInputNotNumber()},
                {"0\n", terminal::ErrInputOutOfRange()},
                {"4\n", terminal::ErrInputOutOfRange()}};
  for (const auto& c : errors) {
    auto err = prompt(c.input, "Pick", noLoop(), {"a", "b", "c"}).Resolve(&choice);
    ASSERT_FALSE(err);
    EXPECT_TRUE(err.error() == c.error) << c.input << err.error().Text();
  }
}

TEST(PromptParse, NumbersAreOptionallySignedDecimals) {
  using terminal::detail::ParseFloat64;
  using terminal::detail::ParseInt64;
  using terminal::detail::ParseUint64;
  EXPECT_EQ(ParseInt64("+5"), 5);
  EXPECT_EQ(ParseInt64("-9223372036854775808"), INT64_MIN);
  // 9223372036854775808 is 2^63, one above INT64_MAX. Blanks are refused as well, so callers have
  // to trim first.
  for (const char* bad : {"", "+", "-", "+-5", " 5", "5 ", "12abc", "9223372036854775808", "1_000", "0x10"}) {
    EXPECT_FALSE(ParseInt64(bad)) << bad;
  }
  EXPECT_EQ(ParseUint64("18446744073709551615"), UINT64_MAX);
  // The unsigned parser takes no sign at all, not even the plus that ParseInt64 accepts.
  for (const char* bad : {"-1", "+1", "18446744073709551616", ""}) EXPECT_FALSE(ParseUint64(bad)) << bad;

  // Hexadecimal needs a binary exponent: -0x1p-2 is -(1 * 2^-2) = -0.25, while "0x10" is refused
  // below. Underflow gives 0 for 1e-400, but overflow, as in 1e400, is an error.
  struct Case {
    const char* in;
    double want;
  } floats[] = {{"1e3", 1000}, {"+1.5", 1.5}, {"-.5", -0.5}, {"5.", 5}, {"-0x1p-2", -0.25}, {"0xAp0", 10},
                {"1e-400", 0}, {"Inf", INFINITY}, {"-infinity", -INFINITY}};
  for (const auto& c : floats) {
    auto got = ParseFloat64(c.in);
    ASSERT_TRUE(got) << c.in;
    EXPECT_EQ(*got, c.want) << c.in;
  }
  // NaN is unequal to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(*ParseFloat64("NaN")));
  for (const char* bad : {"", "1e400", "--1", "1.5x", "0x10", "e5", "1e", " 1", "+nan"}) {
    EXPECT_FALSE(ParseFloat64(bad)) << bad;
  }
}

TEST(PromptParse, TrimSpaceIsUnicodeAware) {
  using terminal::detail::TrimSpace;
  EXPECT_EQ(TrimSpace("\t x y \r"), "x y");
  EXPECT_EQ(TrimSpace("\xe3\x80\x80x\xc2\x85"), "x");
  // A byte that is not valid UTF-8 is no space and stays.
  EXPECT_EQ(TrimSpace(" \xff "), "\xff");
  EXPECT_EQ(TrimSpace(" \r\n "), "");
}

}  // namespace
