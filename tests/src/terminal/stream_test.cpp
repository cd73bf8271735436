// What the terminal's standard streams let through: text, the client's colours, and control
// characters of outside texts in their caret form.
#include "terminal/stream.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include "terminal/color.hpp"

namespace {

TEST(Printable, ControlCharactersBecomeCaretForms) {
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
      {"\x1b[1;31mred\x1b[0m", "\x1b[1;31mred\x1b[0m"},  // a colour, as Colorize writes it
      {"\x1b[", "^[["},
      {"\x7f \xc2\x9b \xe2\x80\xa8 \\u001b", "\x7f \xc2\x9b \xe2\x80\xa8 \\u001b"},  // JSON output's bytes stay
  };
  for (const auto& c : cases) EXPECT_EQ(terminal::Printable(c.in), c.want) << c.in;
  // A control character anywhere in a long text, also inside the runs copied whole.
  for (char control : {'\x01', '\r', '\x1b', '\x1f'}) {
    for (size_t at = 0; at < 20; ++at) {
      std::string in(20, 'x');
      in[at] = control;
      std::string want = in.substr(0, at) + "^" + static_cast<char>(control + 0x40) + in.substr(at + 1);
      EXPECT_EQ(terminal::Printable(in), want) << static_cast<int>(control) << " at " << at;
    }
  }
}

TEST(FdOStream, PrintableStreamsFilterAndRawWritesPass) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    terminal::FdOStream out(fds[1], true);
    out << "name: \x1b]2;x\x07" << terminal::Colorize("ok", {32}) << "\n";
    terminal::WriteControl(out, "\r");
    out.flush();
  }
  ::close(fds[1]);
  char buffer[256];
  ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  ASSERT_GT(n, 0);
  const std::string colour = terminal::NoColor() ? "ok" : "\x1b[32mok\x1b[0m";
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "name: ^[]2;x^G" + colour + "\n\r");
}

}  // namespace
