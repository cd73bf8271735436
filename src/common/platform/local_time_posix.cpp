// Calendar times from the thread-safe POSIX conversions; the C library gives the offset with the parts.
#include "common/platform/local_time.hpp"

namespace platform {

std::optional<LocalTm> LocalTime(std::time_t t) {
  LocalTm local;
  if (::localtime_r(&t, &local.parts) == nullptr) return std::nullopt;
  local.offset = local.parts.tm_gmtoff;
  return local;
}

std::optional<std::tm> UTCTime(std::time_t t) {
  std::tm utc{};
  if (::gmtime_r(&t, &utc) == nullptr) return std::nullopt;
  return utc;
}

}  // namespace platform
