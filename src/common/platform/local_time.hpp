// Calendar times of the operating system's clock: a time_t in the local time zone, with its offset from UTC,
// and in UTC (local_time_posix.cpp, local_time_windows.cpp).
#pragma once

#include <ctime>
#include <optional>

namespace platform {

/// A moment in the process's local time zone.
struct LocalTm {
  std::tm parts{};
  /// Seconds east of UTC in force at that moment (daylight saving included).
  long offset = 0;
};

/// `t` in the local time zone; nothing when the C library cannot convert it.
std::optional<LocalTm> LocalTime(std::time_t t);

/// `t` in UTC; nothing when the C library cannot convert it.
std::optional<std::tm> UTCTime(std::time_t t);

}  // namespace platform
