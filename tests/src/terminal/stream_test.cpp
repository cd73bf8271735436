// What the terminal's standard streams let through: text, the client's colours, and control
// characters of outside texts in their caret form.
#include "terminal/stream.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include "terminal/color.hpp"

namespace {

// Printable with the client's colours on, as on a colour terminal.
class PrintableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = terminal::NoColor();
    terminal::SetNoColor(false);
  }
  void TearDown() override { terminal::SetNoColor(saved_); }
  bool saved_ = false;
};

TEST_F(PrintableTest, ControlCharactersBecomeCaretForms) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"plain text, tab\tand\nnewline", "plain text, tab\tand\nnewline"},
      {"\x1b[2J\x1b[Hcleared", "^[[2J^[[Hcleared"},
      {"\x1b]0;owned\x07title", "^[]0;owned^Gtitle"},
      {"over\rwrite", "over^Mwrite"},
      {"line\r\nend", "line\r\nend"},
      {std::string("nul\0bs\b", 7), "nul^@bs^H"},
      {"\x01\x1f", "^A^_"},
      {"\x1b[", "^[["},
      {"\x1b", "^["},
      // The client's own colours stay; any other escape sequence, also one that only sets a colour, does not.
      {"\x1b[31;1mred\x1b[0m", "\x1b[31;1mred\x1b[0m"},
      {"\x1b[1mH\x1b[36;1mC\x1b[33;1mY\x1b[32;1mG\x1b[35;1mM", "\x1b[1mH\x1b[36;1mC\x1b[33;1mY\x1b[32;1mG\x1b[35;1mM"},
      {"a\x1b[8mhidden", "a^[[8mhidden"},
      {"\x1b[1;31mred", "^[[1;31mred"},
      {"\x1b[30;40mblack", "^[[30;40mblack"},
      {"\x1b[36;1", "^[[36;1"},
      {"\x1b[Kerase", "^[[Kerase"},
      // C1 controls, as UTF-8 and as lone bytes: "M-" and the caret form of the control 0x80 below.
      {"\xc2\x80 \xc2\x85 \xc2\x9b" "2J \xc2\x9d" "0;t\xc2\x9c \xc2\x9f", "M-^@ M-^E M-^[2J M-^]0;tM-^\\ M-^_"},
      {"\x9b" "2J \x80 \x9f", "M-^[2J M-^@ M-^_"},
      // Well-formed text from U+00A0 up stays, continuation bytes from 0x80 to 0x9F included.
      {"\xc2\xa0 caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",
       "\xc2\xa0 caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"},
      // Bytes outside a well-formed sequence: those from 0x80 to 0x9F as C1 controls, the others as they are.
      {"\xe2\x82 cut", "\xe2M-^B cut"},
      {"\xc0\x9b overlong", "\xc0M-^[ overlong"},
      {"\xed\xa0\x80 surrogate", "\xed\xa0M-^@ surrogate"},
      {"\xf4\x90\x80\x80 too high", "\xf4M-^PM-^@M-^@ too high"},
      {"\xff\xfe\xc3", "\xff\xfe\xc3"},
      // JSON output's bytes stay: DEL, U+2028 and escapes as text.
      {"\x7f \xe2\x80\xa8 \\u001b \\u009b", "\x7f \xe2\x80\xa8 \\u001b \\u009b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal::Printable(c.in), c.want) << c.in;
    EXPECT_EQ(terminal::Printable(c.want), c.want) << "shown text is shown unchanged: " << c.want;
  }
  // A control character anywhere in a long text, also inside the runs copied whole.
  for (char control : {'\x01', '\r', '\x1b', '\x1f'}) {
    for (size_t at = 0; at < 20; ++at) {
      std::string in(20, 'x');
      in[at] = control;
      std::string want = in.substr(0, at) + "^" + static_cast<char>(control + 0x40) + in.substr(at + 1);
      EXPECT_EQ(terminal::Printable(in), want) << static_cast<int>(control) << " at " << at;
    }
  }
  // A C1 control and a character of several bytes at every place of a long text.
  for (size_t at = 0; at < 20; ++at) {
    const std::string x(at, 'x'), y(20 - at, 'y');
    EXPECT_EQ(terminal::Printable(x + "\xc2\x9b" + y), x + "M-^[" + y) << at;
    EXPECT_EQ(terminal::Printable(x + "\x9b" + y), x + "M-^[" + y) << at;
    EXPECT_EQ(terminal::Printable(x + "\xe2\x82\xac" + y), x + "\xe2\x82\xac" + y) << at;
  }
}

TEST_F(PrintableTest, WithColoursOffNoEscapeSequenceStays) {
  terminal::SetNoColor(true);
  EXPECT_EQ(terminal::Printable("\x1b[36;1mname\x1b[0m"), "^[[36;1mname^[[0m");
}

TEST(FdOStream, PrintableStreamsFilterAndRawWritesPass) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    terminal::FdOStream out(fds[1], true);
    out << "name: \x1b]2;x\x07" << terminal::SuccessColor("ok") << "\n";
    terminal::WriteControl(out, "\r");
    out.flush();
  }
  ::close(fds[1]);
  char buffer[256];
  ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  ASSERT_GT(n, 0);
  const std::string colour = terminal::NoColor() ? "ok" : "\x1b[32;1mok\x1b[0m";
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "name: ^[]2;x^G" + colour + "\n\r");
}

}  // namespace
