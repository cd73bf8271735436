// Object filters: clauses on dotted property paths, rendered as the API's filter JSON document.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/value.hpp"

namespace filter {

/// One clause. Operators return a changed copy; the clause itself never changes.
struct Filter {
  std::string Path;  // "virtualGuests.maxCpu"; empty: the clause contributes nothing
  std::string Op;    // empty: none
  std::optional<std::map<std::string, text::Value>> Opts;
  text::Value Val;  // nil: none

  Filter Eq(text::Value value) const;
  Filter NotEq(text::Value value) const;
  Filter Like(text::Value value) const;
  Filter NotLike(text::Value value) const;
  Filter LessThan(text::Value value) const;
  Filter LessThanOrEqual(text::Value value) const;
  Filter GreaterThan(text::Value value) const;
  Filter GreaterThanOrEqual(text::Value value) const;
  Filter IsNull() const;
  Filter NotNull() const;
  Filter Contains(text::Value value) const;
  Filter NotContains(text::Value value) const;
  Filter StartsWith(text::Value value) const;
  Filter NotStartsWith(text::Value value) const;
  Filter EndsWith(text::Value value) const;
  Filter NotEndsWith(text::Value value) const;
  /// Op "in", option "data" = the values in order.
  Filter In(std::initializer_list<text::Value> values) const;
  Filter In(std::vector<text::Value> values) const;
  /// Op ">= currentDate -", the value a number of days.
  Filter DaysPast(text::Value days) const;
  Filter Date(std::string date) const;
  Filter DateBefore(std::string date) const;
  Filter DateAfter(std::string date) const;
  Filter DateBetween(std::string start, std::string end) const;
  /// Adds or replaces one option.
  Filter Opt(std::string name, text::Value value) const;

  /// The rendering of a list holding just this clause.
  std::string Build() const;
};

using Filters = std::vector<Filter>;

/// The clauses in the given order.
Filters New(std::initializer_list<Filter> clauses);
/// A clause on the path with no operator and the value (nil when none is given).
Filter Path(std::string path, text::Value value = {});

/// The filter document: compact JSON, members in ascending name order (see the clause rules in
/// filter.cpp); an empty list gives "{}".
std::string Build(const Filters& clauses);
std::string Build(std::initializer_list<Filter> clauses);

}  // namespace filter
