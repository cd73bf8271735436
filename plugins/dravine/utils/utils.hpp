// Helpers the plug-in's managers and commands share: object-filter clauses from what a user typed,
// table cells from optional record fields, identifiers from the command line, list helpers and the
// checks of a listing's --sortby and --columns. Plain functions without state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/tag.hpp"
#include "infra/datatypes/time.hpp"
#include "infra/filter/filter.hpp"

namespace utils {

/// One clause on `path` whose operator the value picks: a leading "^=", "$=", "*=", "!*=", ">=", ">",
/// "<=", "<", "~" or "!~" (its characters stripped from the front), else "*" wildcards at both ends
/// ("*="), at the end ("^=") or at the start ("$="), else equality with the whole value. The value
/// always travels as text.
filter::Filter QueryFilter(std::string_view value, std::string path);

/// A base-10 signed 64-bit integer (optional sign, digits, nothing else), or an error.
errs::Result<std::int64_t> ResolveVirtualGuestId(std::string_view text);
errs::Result<std::int64_t> ResolveVlanId(std::string_view text);
errs::Result<std::int64_t> ResolveSubnetId(std::string_view text);
errs::Result<std::int64_t> ResolveGloablIPId(std::string_view text);

/// The elements joined by ",", blanks inside them turned into ",", and the "[" and "]" at either end
/// of the result dropped: "a b", "c" give "a,b,c".
std::string StringSliceToString(const std::vector<std::string>& items);
/// The numbers in decimal, joined by ",".
std::string IntSliceToString(const std::vector<std::int64_t>& items);
/// The names of the references' tags (references without one skipped) as StringSliceToString.
std::string TagRefsToString(const std::vector<datatypes::Tag_Reference>& refs);

/// The position of the first element equal to `item`, or -1.
std::ptrdiff_t StringInSlice(std::string_view item, const std::vector<std::string>& list);
std::ptrdiff_t IntInSlice(std::int64_t item, const std::vector<std::int64_t>& list);
/// True and -1 when every item is in the list; else false and the position of the first missing item.
std::pair<bool, std::ptrdiff_t> SliceInSlice(const std::vector<std::string>& items,
                                             const std::vector<std::string>& list);
/// `base`, then each element of `extra` the result does not hold yet, in order.
std::vector<std::string> MergeSlice(const std::vector<std::string>& base, const std::vector<std::string>& extra);
/// MergeSlice, sorted by byte order.
std::vector<std::string> MergeAndSortSlice(const std::vector<std::string>& base,
                                           const std::vector<std::string>& extra);

/// Bytes in gigabytes with two decimals and "G", computed in single precision: "1.50G".
std::string B2GB(std::int64_t bytes);

// Table cells of optional fields: "-" for an absent value, except the ...Name forms, which give "".
std::string FormatBoolPointer(const std::optional<bool>& value);
std::string FormatStringPointer(const std::optional<std::string>& value);
std::string FormatStringPointerName(const std::optional<std::string>& value);
std::string FormatIntPointer(const std::optional<std::int64_t>& value);
std::string FormatIntPointerName(const std::optional<std::int64_t>& value);
std::string FormatUIntPointer(const std::optional<std::uint64_t>& value);
/// Truncated toward zero: 2.9 gives "2", -2.9 gives "-2".
std::string FormatDVFloatPointerToInt(const std::optional<datatypes::Float64>& value);
/// "%.2f".
std::string FormatDVFloatPointerToFloat(const std::optional<datatypes::Float64>& value);
/// The instant in UTC, to the second: "2018-03-07T09:05:03Z".
std::string FormatDVTimePointer(const std::optional<datatypes::Time>& value);

/// The columns a listing shows: an unsupported --sortby value, else the first --columns entry that is
/// neither a default nor an optional column, is an "Incorrect Usage" error; otherwise the default
/// columns followed by the further requested ones, each once.
errs::Result<std::vector<std::string>> ValidateColumns(std::string_view sortby, const std::vector<std::string>& columns,
                                                       const std::vector<std::string>& defaultColumns,
                                                       const std::vector<std::string>& optionalColumns,
                                                       const std::vector<std::string>& sortColumns);
/// The translated header of each shown column (MergeSlice of the defaults and `columns`).
std::vector<std::string> GetColumnHeader(const std::vector<std::string>& columns,
                                         const std::vector<std::string>& defaultColumns);

}  // namespace utils
