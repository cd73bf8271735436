// A point in time as JSON holds it: RFC 3339 text, read strictly and written with the fewest fraction digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace jsonrec {

/// A point in time with the UTC offset it was written with. Read from RFC 3339 text
/// ("2006-01-02T15:04:05.999999999Z07:00", fraction optional); written in that form with trailing
/// zeros of the fraction dropped and "Z" for a zero offset. Its JSON form is in extra_codecs.hpp.
struct Time {
  std::int64_t Unix = 0;    // seconds since 1970-01-01T00:00:00Z
  std::int32_t Nanos = 0;   // 0 to 999999999
  std::int32_t Offset = 0;  // seconds east of UTC

  /// The RFC 3339 text with nanoseconds.
  std::string String() const;

  bool operator==(const Time&) const = default;
};

// Texts of a time in the zone it was written with. The zone's name is "UTC" for offset zero, else the
// numeric offset ("+0200"), since a bare offset names no zone.

/// "2006-01-02T15:04:05Z07:00": RFC 3339 to the second.
std::string RFC3339Seconds(const Time& t);
/// "Mon Jan _2 15:04:05 MST 2006": the classic Unix date form (day of the month padded with a blank).
std::string UnixDate(const Time& t);
/// "2006-01-02 15:04:05.999999999 -0700 MST": the fraction only when not zero.
std::string LongString(const Time& t);

/// Parses strict RFC 3339 text; errors begin "parsing time " and the quoted text.
errs::Result<Time> ParseTime(std::string_view text);

}  // namespace jsonrec
