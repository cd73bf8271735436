// What the consoles of every system share: the display width of text, the standard output's console test.
#include <utf8proc.h>

#include "terminal/console.hpp"

namespace terminal {

bool StdoutIsConsole() {
  static const bool console = IsConsole(1);
  return console;
}

int DisplayWidth(std::string_view text) {
  int width = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto remaining = static_cast<utf8proc_ssize_t>(text.size());
  while (remaining > 0) {
    if (*bytes >= 0x20 && *bytes < 0x7F) {  // printable ASCII: one column each
      ++width;
      ++bytes;
      --remaining;
      continue;
    }
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(bytes, remaining, &cp);
    if (n <= 0) {
      ++width;
      ++bytes;
      --remaining;
      continue;
    }
    width += utf8proc_charwidth(cp);
    bytes += n;
    remaining -= n;
  }
  return width;
}

}  // namespace terminal
