// How the Windows console layer (console_windows.cpp) shows the client's colours on a console without
// virtual-terminal processing: as the console's text attributes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminal::windows {

/// A piece of text and the console attributes it shows in.
struct AttributedText {
  std::string Text;
  WORD Attributes = 0;
  bool operator==(const AttributedText&) const = default;
};

/// The attributes after one colour sequence, given its codes (the text between ESC "[" and "m"; none is
/// 0): 0 gives `initial` back, 1 makes the foreground bright, 30 to 37 set the foreground colour and 40 to
/// 47 the background colour, 39 and 49 give `initial`'s foreground and background back; other codes change
/// nothing.
WORD AttributesAfter(std::string_view codes, WORD current, WORD initial);

/// `text` cut at its escape sequences of the form Decolorize removes: each piece with the attributes it
/// shows in, from `current` on. A colour sequence ("m") sets the attributes of what follows, the others
/// ("K") are dropped; when the text ends with a change of the attributes, a piece without text ends the
/// list. `current` becomes the attributes after the text.
std::vector<AttributedText> ColorPieces(std::string_view text, WORD& current, WORD initial);

/// The length of `text` without an escape sequence cut short at its end (ESC, then "[", digits and one
/// ";"), which the next write completes.
std::size_t WholeEscapesLength(std::string_view text);

/// Writes to the console `fd` as WriteOut does where the console's virtual-terminal processing cannot be
/// turned on: the colours as the console's text attributes. False on a write error or when `fd` is no
/// console.
bool WriteWithAttributes(int fd, std::string_view bytes);

/// Gives the consoles taken in hand by PrepareConsoles their modes and attributes back; what the process
/// ends with on every way out.
void RestoreConsoles();

}  // namespace terminal::windows
