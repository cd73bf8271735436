// printf-style formatting over text::Value: verbs %s %d %v %q %x %X %T %f %e %g %t %c %o %b %%, flags, width, precision.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/text/value.hpp"

namespace text {

/// Fills the format; a verb that does not fit its argument gives "%!d(string=x)", a missing argument
/// "%!s(MISSING)", and unused arguments are listed at the end as "%!(EXTRA string=x, int=1)".
std::string SprintfValues(std::string_view format, std::span<const Value> args);
/// "%v" of each value, a blank between two operands when neither is a string.
std::string SprintValues(std::span<const Value> args);
/// "%v" of each value, separated by blanks, then a newline.
std::string SprintlnValues(std::span<const Value> args);

template <class... Args>
std::string Sprintf(std::string_view format, const Args&... args) {
  const Value values[] = {Value(args)..., Value()};
  return SprintfValues(format, std::span<const Value>(values, sizeof...(Args)));
}

}  // namespace text
