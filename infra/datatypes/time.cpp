// Time's text forms and the quoted-or-bare reading of Float64.
#include "infra/datatypes/time.hpp"

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

#include "common/text/strings.hpp"

namespace datatypes {

namespace {

// Turns points in time into text and back, and reads floats from raw JSON. Time::String shifts the
// Unix seconds by the offset, splits them into days and seconds of the day, and gets the calendar
// date from the day count by integer arithmetic. floorDiv keeps that split, and the one in
// FromSys, right before 1970. UnmarshalFloat64 tries parseFloat on the bare text, then inside
// quotes.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  // Rounds down for negative z too, so that doe stays within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // The computed year starts in March, so January and February belong to the next one. Day 0 gives
  // y 1969, doy 306, mp 10, hence 1970-01-01.
  if (m <= 2) ++y;
}

// Rounds towards minus infinity: -1 second over 86400 gives day -1, leaving 86399, that is
// 23:59:59 of the day before.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

errs::Result<double> parseFloat(std::string_view text) {
  std::string_view digits = text;
  // std::from_chars does not accept a leading plus.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || end != digits.data() + digits.size() ||
      (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return errs::Fail("strconv.ParseFloat: parsing " + text::QuoteSimple(text) + ": invalid syntax");
  }
  if (ec == std::errc::result_out_of_range) {
    return errs::Fail("strconv.ParseFloat: parsing " + text::QuoteSimple(text) + ": value out of range");
  }
  return value;
}

}  // namespace

std::string Time::String() const {
  const std::int64_t local = Unix + Offset;
  const std::int64_t days = floorDiv(local, 86400);
  const std::int64_t secs = local - days * 86400;
  std::int64_t year = 0;
  unsigned month = 0, day = 0;
  civilFromDays(days, year, month, day);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(year), month, day,
                static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
  std::string text = buf;
  if (Offset == 0) return text + "Z";
  // The sign is printed apart from the digits: -21600 becomes "-06:00".
  const int off = Offset < 0 ? -Offset : Offset;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", Offset < 0 ? '-' : '+', off / 3600, off / 60 % 60);
  return text + buf;
}

errs::Result<Time> Time::Parse(std::string_view text) {
  auto parsed = jsonrec::ParseTime(text);
  if (!parsed) return std::unexpected(parsed.error());
  return Time(*parsed);
}

Time Time::FromSys(std::chrono::sys_time<std::chrono::nanoseconds> at, std::int32_t offsetSeconds) {
  const std::int64_t ns = at.time_since_epoch().count();
  Time t;
  t.Unix = floorDiv(ns, 1000000000);
  // Stays within 0 to 999999999: one nanosecond before the epoch is Unix -1, Nanos 999999999.
  t.Nanos = static_cast<std::int32_t>(ns - t.Unix * 1000000000);
  t.Offset = offsetSeconds;
  return t;
}

std::chrono::sys_time<std::chrono::nanoseconds> Time::Sys() const {
  return std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(Unix * 1000000000 + Nanos));
}

errs::Result<> UnmarshalFloat64(std::string_view raw, Float64& out) {
  if (auto bare = parseFloat(raw)) {
    out = *bare;
    return {};
  }
  // The length check keeps a lone quote from serving as both ends.
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
    auto quoted = parseFloat(raw.substr(1, raw.size() - 2));
    if (!quoted) return std::unexpected(quoted.error());
    out = *quoted;
    return {};
  }
  return errs::Fail("malformed data");
}

}  // namespace datatypes
