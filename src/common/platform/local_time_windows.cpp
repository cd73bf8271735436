// Calendar times from the C runtime's checked conversions. Its broken-down time has no offset field: the
// offset is the local parts read as if they were UTC, less the moment itself.
#include <chrono>

#include "common/platform/local_time.hpp"

namespace platform {

namespace {

// The parts as a count of seconds since the epoch, taken as UTC (no time zone involved).
long long secondsOfParts(const std::tm& parts) {
  using namespace std::chrono;
  const sys_days day{year{parts.tm_year + 1900} / month{static_cast<unsigned>(parts.tm_mon + 1)} /
                     static_cast<unsigned>(parts.tm_mday)};
  return day.time_since_epoch().count() * 86400LL + parts.tm_hour * 3600LL + parts.tm_min * 60LL + parts.tm_sec;
}

}  // namespace

std::optional<LocalTm> LocalTime(std::time_t t) {
  LocalTm local;
  if (::localtime_s(&local.parts, &t) != 0) return std::nullopt;
  local.offset = static_cast<long>(secondsOfParts(local.parts) - static_cast<long long>(t));
  return local;
}

std::optional<std::tm> UTCTime(std::time_t t) {
  std::tm utc{};
  if (::gmtime_s(&utc, &t) != 0) return std::nullopt;
  return utc;
}

}  // namespace platform
