// The value types of the infrastructure records: Time, Float64 and Void.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/jsonrec/time.hpp"

namespace datatypes {

/// A point in time with the UTC offset it came with (Unix seconds, nanoseconds, offset seconds).
struct Time : jsonrec::Time {
  Time() = default;
  Time(const jsonrec::Time& t) : jsonrec::Time(t) {}

  /// RFC 3339 to the second: "2018-03-07T09:05:03Z", "2018-03-07T09:05:03-06:00".
  std::string String() const;
  /// The same text.
  std::string MarshalText() const { return String(); }
  /// The same text in double quotes.
  std::string MarshalJSON() const { return "\"" + String() + "\""; }

  /// Reads RFC 3339 text; a fraction of a second is accepted.
  static errs::Result<Time> Parse(std::string_view text);
  /// The point in time at an offset of `offsetSeconds` east of UTC.
  static Time FromSys(std::chrono::sys_time<std::chrono::nanoseconds> at, std::int32_t offsetSeconds = 0);
  std::chrono::sys_time<std::chrono::nanoseconds> Sys() const;

  bool operator==(const Time&) const = default;
};

/// A decimal number; records and replies may carry it bare or in double quotes.
using Float64 = double;

/// Float64 from raw JSON bytes: a number; else a number in double quotes
/// (a failure is the parse failure); else "malformed data".
errs::Result<> UnmarshalFloat64(std::string_view raw, Float64& out);

/// The result of API methods that return nothing; its value means nothing.
enum class Void : std::int64_t {};

}  // namespace datatypes
