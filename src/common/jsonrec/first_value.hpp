// Scanning JSON text without reading it: the extent of the first value of a text, for replies whose trailing
// text is ignored, and the blanks and string ends of a text that need not be one clean document.
#pragma once

#include <cstddef>
#include <string_view>

namespace jsonrec {

/// The length of the JSON value at the start of `text` (leading blanks included), as a streaming decoder takes
/// it: past the bracket that closes an object or array or the quote that closes a string, outside strings;
/// past a number or literal. A value cut short, or text that begins no value, takes the rest of the text.
std::size_t FirstValueLength(std::string_view text);

/// JSON's white space: blank, tab, carriage return, line feed.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// The first position from `pos` on that holds no JSON white space (the text's size when none).
constexpr std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

/// The closing quote of the string whose opening quote is at `open` (escapes honoured), npos when it does not
/// close.
constexpr std::size_t ClosingQuote(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace jsonrec
