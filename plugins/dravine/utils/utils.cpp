// Query filters, cells, identifiers, lists and column checks.
#include "plugins/dravine/utils/utils.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "common/jsonrec/time.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace utils {

filter::Filter QueryFilter(std::string_view value, std::string path) {
  // Tested in this order; the first prefix the value begins with decides.
  static constexpr std::array<std::string_view, 10> kPrefixes = {"^=", "$=", "*=", "!*=", ">=", ">", "<=", "<", "~", "!~"};
  filter::Filter clause = filter::Path(std::move(path));
  for (std::string_view prefix : kPrefixes) {
    if (!value.starts_with(prefix)) continue;
    // Every leading character that belongs to the prefix goes, not the prefix once.
    const std::size_t start = value.find_first_not_of(prefix);
    const std::string rest(start == std::string_view::npos ? std::string_view() : value.substr(start));
    clause.Op = std::string(prefix);
    clause.Val = rest;
    return clause;
  }
  auto trimmed = [&](bool front, bool back) {
    std::string_view v = value;
    while (front && v.starts_with('*')) v.remove_prefix(1);
    while (back && v.ends_with('*')) v.remove_suffix(1);
    return std::string(v);
  };
  if (value.starts_with('*') && value.ends_with('*')) return clause.Contains(trimmed(true, true));
  if (value.ends_with('*')) return clause.StartsWith(trimmed(false, true));
  if (value.starts_with('*')) return clause.EndsWith(trimmed(true, false));
  return clause.Eq(std::string(value));
}

namespace {

errs::Result<std::int64_t> resolveId(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);  // from_chars takes "-" but not "+"
  std::int64_t id = 0;
  const char* end = digits.data() + digits.size();
  const bool signOnly = digits.empty() || digits == "-";
  auto [ptr, ec] = std::from_chars(digits.data(), end, id);
  if (signOnly || ec != std::errc() || ptr != end || (digits.size() != text.size() && digits.starts_with('-'))) {
    return errs::Fail(errs::Make<errs::TextError>("invalid identifier: " + std::string(text)));
  }
  return id;
}

}  // namespace

errs::Result<std::int64_t> ResolveVirtualGuestId(std::string_view text) { return resolveId(text); }
errs::Result<std::int64_t> ResolveVlanId(std::string_view text) { return resolveId(text); }
errs::Result<std::int64_t> ResolveSubnetId(std::string_view text) { return resolveId(text); }
errs::Result<std::int64_t> ResolveGloablIPId(std::string_view text) { return resolveId(text); }

std::string StringSliceToString(const std::vector<std::string>& items) {
  if (items.empty()) return "";
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += ',';
    joined += items[i];
  }
  std::replace(joined.begin(), joined.end(), ' ', ',');
  std::string_view v = joined;
  while (!v.empty() && (v.front() == '[' || v.front() == ']')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == '[' || v.back() == ']')) v.remove_suffix(1);
  return std::string(v);
}

std::string IntSliceToString(const std::vector<std::int64_t>& items) { return fmt::format("{}", fmt::join(items, ",")); }

std::string TagRefsToString(const std::vector<datatypes::Tag_Reference>& refs) {
  std::vector<std::string> names;
  for (const auto& ref : refs) {
    if (ref.tag && ref.tag->name) names.push_back(*ref.tag->name);
  }
  return StringSliceToString(names);
}

std::ptrdiff_t StringInSlice(std::string_view item, const std::vector<std::string>& list) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : it - list.begin();
}

std::ptrdiff_t IntInSlice(std::int64_t item, const std::vector<std::int64_t>& list) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : it - list.begin();
}

std::pair<bool, std::ptrdiff_t> SliceInSlice(const std::vector<std::string>& items,
                                             const std::vector<std::string>& list) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (StringInSlice(items[i], list) < 0) return {false, static_cast<std::ptrdiff_t>(i)};
  }
  return {true, -1};
}

std::vector<std::string> MergeSlice(const std::vector<std::string>& base, const std::vector<std::string>& extra) {
  std::vector<std::string> merged = base;
  for (const auto& item : extra) {
    if (StringInSlice(item, merged) < 0) merged.push_back(item);
  }
  return merged;
}

std::vector<std::string> MergeAndSortSlice(const std::vector<std::string>& base,
                                           const std::vector<std::string>& extra) {
  std::vector<std::string> merged = MergeSlice(base, extra);
  std::sort(merged.begin(), merged.end());
  return merged;
}

std::string B2GB(std::int64_t bytes) {
  float gb = static_cast<float>(bytes);
  for (int i = 0; i < 3; ++i) gb *= 1.0f / 1024.0f;
  return fmt::format("{:.2f}G", static_cast<double>(gb));
}

std::string FormatBoolPointer(const std::optional<bool>& value) {
  if (!value) return "-";
  return *value ? "true" : "false";
}

std::string FormatStringPointer(const std::optional<std::string>& value) { return value ? *value : "-"; }

std::string FormatStringPointerName(const std::optional<std::string>& value) { return value.value_or(""); }

std::string FormatIntPointer(const std::optional<std::int64_t>& value) {
  return value ? std::to_string(*value) : "-";
}

std::string FormatIntPointerName(const std::optional<std::int64_t>& value) {
  return value ? std::to_string(*value) : "";
}

std::string FormatUIntPointer(const std::optional<std::uint64_t>& value) {
  return value ? std::to_string(*value) : "-";
}

std::string FormatDVFloatPointerToInt(const std::optional<datatypes::Float64>& value) {
  if (!value) return "-";
  return fmt::format("{:.0f}", std::trunc(*value) + 0.0);  // + 0.0: no "-0"
}

std::string FormatDVFloatPointerToFloat(const std::optional<datatypes::Float64>& value) {
  if (!value) return "-";
  return fmt::format("{:.2f}", *value);
}

std::string FormatDVTimePointer(const std::optional<datatypes::Time>& value) {
  if (!value) return "-";
  jsonrec::Time utc = *value;
  utc.Offset = 0;
  return jsonrec::RFC3339Seconds(utc);
}

errs::Result<std::vector<std::string>> ValidateColumns(std::string_view sortby, const std::vector<std::string>& columns,
                                                       const std::vector<std::string>& defaultColumns,
                                                       const std::vector<std::string>& optionalColumns,
                                                       const std::vector<std::string>& sortColumns) {
  auto unsupported = [](std::string_view id, std::string_view column) {
    return errs::Fail(errs::Make<errs::TextError>(dravine::i18n::T(id, text::Map{{"Column", column}})));
  };
  if (!sortby.empty() && StringInSlice(sortby, sortColumns) < 0) {
    return unsupported("Incorrect Usage: --sortby {{.Column}} is not supported.", sortby);
  }
  for (const auto& column : columns) {
    if (StringInSlice(column, defaultColumns) < 0 && StringInSlice(column, optionalColumns) < 0) {
      return unsupported("Incorrect Usage: --columns {{.Column}} is not supported.", column);
    }
  }
  return MergeSlice(defaultColumns, columns);
}

std::vector<std::string> GetColumnHeader(const std::vector<std::string>& columns,
                                         const std::vector<std::string>& defaultColumns) {
  std::vector<std::string> headers;
  for (const auto& column : MergeSlice(defaultColumns, columns)) headers.push_back(dravine::i18n::T(column));
  return headers;
}

}  // namespace utils
