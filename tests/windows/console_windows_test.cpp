// The console layer's colours on a console without virtual-terminal processing: the client's colour
// sequences become the console's text attributes. The translation is checked as a table; the writes go to a
// screen buffer of the console the Windows stage runs these tests on (a tmux pane, scripts/test-windows) and
// are read back from it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/facility.hpp"
#include "terminal/color.hpp"
#include "terminal/console_windows.hpp"

namespace {

using terminal::windows::AttributedText;

constexpr WORD kRed = FOREGROUND_RED;
constexpr WORD kGreen = FOREGROUND_GREEN;
constexpr WORD kBlue = FOREGROUND_BLUE;
constexpr WORD kBright = FOREGROUND_INTENSITY;
constexpr WORD kWhite = kRed | kGreen | kBlue;

TEST(ConsoleColorPieces, TheClientsColoursBecomeAttributesAndTheResetGivesTheConsolesOwnBack) {
  struct Case {
    std::string text;
    WORD initial;
    std::vector<AttributedText> pieces;
    WORD after;
  };
  const std::vector<Case> cases = {
      {"plain text\n", kWhite, {{"plain text\n", kWhite}}, kWhite},
      {"\x1b[31;1mFAILED\x1b[0m\n", kWhite, {{"FAILED", kRed | kBright}, {"\n", kWhite}}, kWhite},
      {"\x1b[1mName\x1b[0m", kWhite, {{"Name", kWhite | kBright}, {"", kWhite}}, kWhite},
      {"\x1b[32;1mOK\x1b[0m", kWhite, {{"OK", kGreen | kBright}, {"", kWhite}}, kWhite},
      {"\x1b[33;1mvt\x1b[0m", kWhite, {{"vt", kRed | kGreen | kBright}, {"", kWhite}}, kWhite},
      {"\x1b[35;1mw\x1b[0m", kWhite, {{"w", kRed | kBlue | kBright}, {"", kWhite}}, kWhite},
      {"a \x1b[36;1mb\x1b[0m c", kWhite, {{"a ", kWhite}, {"b", kGreen | kBlue | kBright}, {" c", kWhite}}, kWhite},
      // The console's own background stays under a colour, and the reset gives its own colours back.
      {"\x1b[31;1mx\x1b[0my", BACKGROUND_BLUE | kWhite,
       {{"x", BACKGROUND_BLUE | kRed | kBright}, {"y", BACKGROUND_BLUE | kWhite}}, BACKGROUND_BLUE | kWhite},
      {"\x1b[44mx\x1b[49;39my", kGreen, {{"x", BACKGROUND_BLUE | kGreen}, {"y", kGreen}}, kGreen},
      // A colour left on at the end of the text: a piece without text sets it; it holds for the next text.
      {"\x1b[31;1m", kWhite, {{"", kRed | kBright}}, kRed | kBright},
      // Sequences that change no attribute, and the erase sequence, show nothing.
      {"a\x1b[Kb\x1b[4mc\x1b[m", kWhite, {{"abc", kWhite}}, kWhite},
      // What is no sequence stays text.
      {"a\x1b[xb", kWhite, {{"a\x1b[xb", kWhite}}, kWhite},
  };
  for (const auto& c : cases) {
    WORD current = c.initial;
    EXPECT_EQ(terminal::windows::ColorPieces(c.text, current, c.initial), c.pieces) << testing::PrintToString(c.text);
    EXPECT_EQ(current, c.after) << testing::PrintToString(c.text);
  }
  // From a colour already on: text keeps it until the reset.
  WORD current = kRed | kBright;
  EXPECT_EQ(terminal::windows::ColorPieces("x\x1b[0m", current, kWhite),
            (std::vector<AttributedText>{{"x", kRed | kBright}, {"", kWhite}}));
}

TEST(ConsoleColorPieces, ASequenceCutAtTheEndOfAWriteWaitsForTheNext) {
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"ab", 2},          {"ab\x1b", 2},       {"ab\x1b[", 2},      {"ab\x1b[3", 2},   {"ab\x1b[31", 2},
      {"ab\x1b[31;", 2},  {"ab\x1b[31;1", 2},  {"ab\x1b[31;1m", 9}, {"ab\x1b[0m", 6},  {"ab\x1bx", 4},
      {"\x1b[31;1mab", 9}, {"ab\x1b[31;123", 10},
  };
  for (const auto& [text, whole] : cases) {
    EXPECT_EQ(terminal::windows::WholeEscapesLength(text), whole) << testing::PrintToString(text);
  }
}

// A screen buffer of this process's console, with a descriptor over it, as the client's standard output is.
class ConsoleScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
    TC_REQUIRE_FACILITY(buffer_ != INVALID_HANDLE_VALUE, "a console (scripts/test-windows runs these tests in a tmux pane)");
    ASSERT_TRUE(::SetConsoleTextAttribute(buffer_, kWhite));
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(buffer_), _O_WRONLY);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    if (fd_ >= 0) ::_close(fd_);  // closes the buffer too
  }

  // The first `count` cells of the buffer: their characters and attributes.
  std::wstring characters(DWORD count) const {
    std::wstring shown(count, L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(buffer_, shown.data(), count, COORD{0, 0}, &read);
    shown.resize(read);
    return shown;
  }
  std::vector<WORD> attributes(DWORD count) const {
    std::vector<WORD> shown(count);
    DWORD read = 0;
    ::ReadConsoleOutputAttribute(buffer_, shown.data(), count, COORD{0, 0}, &read);
    shown.resize(read);
    return shown;
  }
  WORD attributesNow() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(buffer_, &info);
    return info.wAttributes;
  }

  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  int fd_ = -1;
};

TEST_F(ConsoleScreen, ColoursShowAsAttributesAndNoSequenceShowsAsText) {
  terminal::SetNoColor(false);
  const std::string failed = terminal::FailureColor("FAILED") + " " + terminal::EntityNameColor("app");
  // The second colour's sequence cut between two writes.
  ASSERT_TRUE(terminal::windows::WriteWithAttributes(fd_, failed.substr(0, failed.size() - 9)));
  ASSERT_TRUE(terminal::windows::WriteWithAttributes(fd_, failed.substr(failed.size() - 9) + "!"));
  EXPECT_EQ(characters(11), L"FAILED app!");
  const std::vector<WORD> red(6, kRed | kBright);
  std::vector<WORD> expected = red;
  expected.push_back(kWhite);
  expected.insert(expected.end(), 3, kGreen | kBlue | kBright);
  expected.push_back(kWhite);
  EXPECT_EQ(attributes(11), expected);
  EXPECT_EQ(attributesNow(), kWhite);  // text that the console shows next is in its own colours
}

TEST_F(ConsoleScreen, TheEndGivesTheConsoleItsColoursBackWhenAColourIsStillOn) {
  terminal::SetNoColor(false);
  ASSERT_TRUE(terminal::windows::WriteWithAttributes(fd_, "\x1b[35;1mwarning, cut short"));
  EXPECT_EQ(attributesNow(), kRed | kBlue | kBright);
  terminal::windows::RestoreConsoles();
  EXPECT_EQ(attributesNow(), kWhite);
}

}  // namespace
