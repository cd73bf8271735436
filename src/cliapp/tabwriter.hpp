// Column alignment of tab-separated cells.
#pragma once

#include <string>
#include <string_view>

namespace cliapp {

/// Aligns the tab-terminated cells of consecutive lines into columns: each column of a block of lines
/// is as wide as its widest cell (in runes) plus `padding`, at least `minWidth`, filled with `padChar`.
/// The text after a line's last tab is not part of a column.
std::string AlignColumns(std::string_view text, int minWidth, int padding, char padChar);

}  // namespace cliapp
