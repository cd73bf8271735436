// printf-style formatting with Go's verbs: %s %d %v %q %x %X %T %f %e %g %t %c %o %b %%, flags, width, precision.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/text/value.hpp"

namespace text {

/// Formats like Go's fmt.Sprintf, including its "%!d(string=x)", "%!s(MISSING)" and "%!(EXTRA ...)" marks.
std::string SprintfValues(std::string_view format, std::span<const Value> args);
/// Formats like Go's fmt.Sprint: "%v" of each value, a blank between two operands when neither is a string.
std::string SprintValues(std::span<const Value> args);
/// Formats like Go's fmt.Sprintln: "%v" of each value, separated by blanks, then a newline.
std::string SprintlnValues(std::span<const Value> args);

template <class... Args>
std::string Sprintf(std::string_view format, const Args&... args) {
  const Value values[] = {Value(args)..., Value()};
  return SprintfValues(format, std::span<const Value>(values, sizeof...(Args)));
}

}  // namespace text
