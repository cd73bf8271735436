// The extent of the first JSON value of a text, for replies whose trailing text is ignored.
#pragma once

#include <cstddef>
#include <string_view>

namespace jsonrec {

/// The length of the JSON value at the start of `text` (leading blanks included), as a streaming decoder takes
/// it: past the bracket that closes an object or array or the quote that closes a string, outside strings;
/// past a number or literal. A value cut short, or text that begins no value, takes the rest of the text.
std::size_t FirstValueLength(std::string_view text);

}  // namespace jsonrec
