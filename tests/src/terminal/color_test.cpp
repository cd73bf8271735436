// Colour policy, colour functions and Decolorize.
#include "terminal/color.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "terminal/console.hpp"

namespace {

// Checks when terminal output is coloured, which codes the colour functions add, and which
// sequences Decolorize takes off again. The colour switch is process-wide, so the tests that set
// it use a fixture that saves NoColor beforehand and restores it afterwards. The policy and
// Decolorize tests work on their arguments alone and need no fixture.
class ColorSwitch : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = terminal::NoColor(); }
  void TearDown() override { terminal::SetNoColor(saved_); }
  bool saved_ = false;
};

TEST(ColorPolicy, EnvironmentWinsOverSettingAndConsoleDecidesLast) {
  // Only the exact lower-case words true and false decide; an empty string or another spelling
  // passes the choice on. With yes and False neither source counts, so the console's true is the
  // result.
  struct Case {
    const char* env;
    const char* setting;
    bool console;
    bool want;
  } cases[] = {
      {"false", "true", true, false}, {"true", "false", false, true}, {"", "false", true, false},
      {"", "true", false, true},      {"", "", false, false},         {"", "", true, true},
      {"TRUE", "", false, false},     {"TRUE", "", true, true},       {"FALSE", "", true, true},
      {"yes", "False", true, true},   {"true", "", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal::detail::ColorPolicy(c.env, c.setting, c.console), c.want)
        << "env=" << c.env << " setting=" << c.setting << " console=" << c.console;
  }
}

TEST_F(ColorSwitch, InitColorSupportFollowsEnvironmentAndSetting) {
  ::unsetenv("VELTRIC_COLOR");
  // Saved here because the fixture restores only the NoColor switch, not the setting.
  const std::string savedSetting = terminal::ColorEnabledSetting();

  ::setenv("TALVANECLOUD_COLOR", "false", 1);
  terminal::SetColorEnabledSetting("true");
  terminal::InitColorSupport();
  EXPECT_FALSE(terminal::ColorsEnabled());
  EXPECT_TRUE(terminal::NoColor());

  ::setenv("TALVANECLOUD_COLOR", "true", 1);
  terminal::SetColorEnabledSetting("false");
  terminal::InitColorSupport();
  EXPECT_TRUE(terminal::ColorsEnabled());
  EXPECT_FALSE(terminal::NoColor());

  ::unsetenv("TALVANECLOUD_COLOR");
  terminal::SetColorEnabledSetting("");
  // InitColorSupport is not called again, so ColorsEnabled has to work from the sources as they
  // are now. With both cleared the console decides, and the test holds in a terminal as well as in
  // a pipe.
  EXPECT_EQ(terminal::ColorsEnabled(), terminal::StdoutIsConsole());

  terminal::SetColorEnabledSetting(savedSetting);
}

TEST_F(ColorSwitch, ColourFunctionsWrapTextInTheirCodes) {
  // Set explicitly, since the switch would otherwise depend on where the tests run.
  terminal::SetNoColor(false);
  struct Case {
    std::string (*fn)(std::string_view);
    const char* codes;
  } cases[] = {
      {terminal::HeaderColor, "1"},
      {terminal::CommandColor, "33;1"},
      {terminal::FailureColor, "31;1"},
      {terminal::SuccessColor, "32;1"},
      {terminal::EntityNameColor, "36;1"},
      {terminal::PromptColor, "36;1"},
      {terminal::TableContentHeaderColor, "36;1"},
      {terminal::WarningColor, "35;1"},
  };
  for (const auto& c : cases) {
    // The %s must come through untouched: the text is data, not a format string.
    EXPECT_EQ(c.fn("a%sb"), std::string("\x1b[") + c.codes + "ma%sb\x1b[0m") << c.codes;
  }
  EXPECT_EQ(terminal::SuccessColor("OK"), "\x1b\x5b\x33\x32\x3b\x31\x6dOK\x1b\x5b\x30\x6d");
  EXPECT_EQ(terminal::Colorize("x", {1, 4, 35}), "\x1b[1;4;35mx\x1b[0m");

  terminal::SetNoColor(true);
  for (const auto& c : cases) EXPECT_EQ(c.fn("50%"), "50%");
}

TEST_F(ColorSwitch, TheWrappedTextIsFilteredBeforeTheColourIsAdded) {
  // The two bytes \xc2\x9b are U+009B in UTF-8, a single control character that can start a
  // sequence without an escape byte, so it is shown too, as M-^[.
  terminal::SetNoColor(false);
  // An outside text's own sequences show in caret form inside the colour; the client's colours nested in
  // the text stay.
  EXPECT_EQ(terminal::EntityNameColor("grp\x1b[8mhidden\x1b]0;t\x07\xc2\x9b"),
            "\x1b[36;1mgrp^[[8mhidden^[]0;t^GM-^[\x1b[0m");
  // The inner call has already put the clear-screen sequence into caret form, so the outer one
  // meets only colour codes and keeps them. The result ends in two resets, one for each layer.
  EXPECT_EQ(terminal::WarningColor("see " + terminal::CommandColor("tc x\x1b[2J")),
            "\x1b[35;1msee \x1b[33;1mtc x^[[2J\x1b[0m\x1b[0m");
}

TEST(Decolorize, RemovesOnlyTheShortSgrAndEraseSequences) {
  // Removed are sequences ending in m or K with no parameter, or with one or two of at most two
  // digits each. A third digit, an empty parameter beside a semicolon or a final J leaves the text
  // as it is.
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"\x1b[31;1mX\x1b[0m", "X"},
      {"a\x1b[Kb", "ab"},
      {"\x1b[mplain", "plain"},
      {"\x1b[01;02K", ""},
      {"\x1b[123m", "\x1b[123m"},
      {"\x1b[1;m", "\x1b[1;m"},
      {"\x1b[;1m", "\x1b[;1m"},
      {"\x1b[1;234m", "\x1b[1;234m"},
      {"\x1b[1J", "\x1b[1J"},
      {"\x1b", "\x1b"},
      {"\x1b[36;1m\x1b[1mab\x1b[0m\x1b[0m", "ab"},
  };
  // Printing from the second character keeps a leading escape byte from acting on the terminal;
  // for the lone escape this is an empty string.
  for (const auto& c : cases) EXPECT_EQ(terminal::Decolorize(c.in), c.want) << c.in + 1;
}

}  // namespace
