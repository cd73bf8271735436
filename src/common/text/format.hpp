// printf-style formatting with Go's verbs: %s %d %v %q %x %X %T %f %t %c %%, flags, width, precision.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/text/value.hpp"

namespace text {

/// Formats like Go's fmt.Sprintf, including its "%!d(string=x)", "%!s(MISSING)" and "%!(EXTRA ...)" marks.
std::string SprintfValues(std::string_view format, std::span<const Value> args);

template <class... Args>
std::string Sprintf(std::string_view format, const Args&... args) {
  const Value values[] = {Value(args)..., Value()};
  return SprintfValues(format, std::span<const Value>(values, sizeof...(Args)));
}

}  // namespace text
