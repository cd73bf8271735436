// What the network commands (vlan, globalip, subnet, securitygroup) share beyond the command frame:
// nested tables printed into a cell, and option texts read as decimal numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dravine::frame {

/// The table printed by the table printer into a text: the translated headers' line, then one line
/// per row, every line ended by a line break. The text is one cell of an outer name/value table.
std::string NestedTable(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows);

/// A text option that holds a number: a decimal integer with an optional sign that fits in 64 bits
/// ("010" is 10); any other text, the empty one included, gives 0 (the option counts as not given).
std::int64_t DecimalOrZero(std::string_view text);

/// The text in lower case (ASCII letters only).
std::string Lower(std::string_view text);

}  // namespace dravine::frame
