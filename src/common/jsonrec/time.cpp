// RFC 3339 reading and writing of jsonrec::Time.
#include "common/jsonrec/time.hpp"

#include <cstdio>

#include "common/text/strings.hpp"

namespace jsonrec {
namespace {

constexpr std::string_view kLayout = "2006-01-02T15:04:05Z07:00";

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

unsigned daysIn(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

errs::Error cannotParse(std::string_view text, std::string_view rest, std::string_view elem) {
  using text::QuoteSimple;
  return errs::New("parsing time " + QuoteSimple(text) + " as " + QuoteSimple(kLayout) + ": cannot parse " +
                   QuoteSimple(rest) + " as " + QuoteSimple(elem));
}

errs::Error outOfRange(std::string_view text, std::string_view what) {
  return errs::New("parsing time " + text::QuoteSimple(text) + ": " + std::string(what) + " out of range");
}

bool digits(std::string_view s, std::size_t at, std::size_t n, int& value) {
  if (at + n > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

errs::Result<Time> ParseTime(std::string_view text) {
  // Layout elements in order: value, separator, value, ...
  struct Elem {
    std::string_view layout;
    std::size_t width;
    char sep;  // the separator that follows, or 0
  };
  static constexpr Elem kElems[] = {{"2006", 4, '-'}, {"01", 2, '-'}, {"02", 2, 'T'},
                                    {"15", 2, ':'},   {"04", 2, ':'}, {"05", 2, 0}};
  static constexpr std::string_view kSeps[] = {"-", "-", "T", ":", ":"};
  int values[6] = {};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    if (!digits(text, pos, kElems[i].width, values[i])) {
      return errs::Fail(cannotParse(text, text.substr(pos), kElems[i].layout));
    }
    pos += kElems[i].width;
    if (kElems[i].sep != 0) {
      if (pos >= text.size() || text[pos] != kElems[i].sep) {
        return errs::Fail(cannotParse(text, text.substr(pos), kSeps[i]));
      }
      ++pos;
    }
  }
  const int year = values[0], month = values[1], day = values[2];
  const int hour = values[3], minute = values[4], second = values[5];
  if (month < 1 || month > 12) return errs::Fail(outOfRange(text, "month"));
  if (hour > 23) return errs::Fail(outOfRange(text, "hour"));
  if (minute > 59) return errs::Fail(outOfRange(text, "minute"));
  if (second > 59) return errs::Fail(outOfRange(text, "second"));

  Time t;
  if (pos + 1 < text.size() && text[pos] == '.' && text[pos + 1] >= '0' && text[pos + 1] <= '9') {
    ++pos;
    std::int64_t nanos = 0;
    int scale = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (scale < 9) {
        nanos = nanos * 10 + (text[pos] - '0');
        ++scale;
      }
      ++pos;
    }
    for (; scale < 9; ++scale) nanos *= 10;
    t.Nanos = static_cast<std::int32_t>(nanos);
  }

  std::string_view zone = text.substr(pos);
  if (zone == "Z") {
    t.Offset = 0;
  } else {
    int zh = 0, zm = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !digits(zone, 1, 2, zh) || zone[3] != ':' ||
        !digits(zone, 4, 2, zm)) {
      return errs::Fail(cannotParse(text, zone, "Z07:00"));
    }
    if (zh > 23 || zm > 59) return errs::Fail(outOfRange(text, "time zone offset"));
    t.Offset = (zh * 3600 + zm * 60) * (zone[0] == '-' ? -1 : 1);
  }
  if (static_cast<unsigned>(day) < 1 || static_cast<unsigned>(day) > daysIn(year, static_cast<unsigned>(month))) {
    return errs::Fail(outOfRange(text, "day"));
  }

  std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  t.Unix = days * 86400 + hour * 3600 + minute * 60 + second - t.Offset;
  return t;
}

namespace {

// The wall-clock fields of a time in its own zone.
struct Civil {
  std::int64_t year = 0;
  unsigned month = 0, day = 0;
  long long hour = 0, minute = 0, second = 0;
  unsigned weekday = 0;  // 0 = Sunday
};

Civil civilOf(const Time& t) {
  std::int64_t local = t.Unix + t.Offset;
  std::int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  std::int64_t secs = local - days * 86400;
  Civil c;
  civilFromDays(days, c.year, c.month, c.day);
  c.hour = secs / 3600;
  c.minute = secs / 60 % 60;
  c.second = secs % 60;
  // 1970-01-01 was a Thursday.
  c.weekday = static_cast<unsigned>(((days % 7) + 11) % 7);
  return c;
}

std::string formatted(const char* format, auto... values) {
  char buf[96];
  int n = std::snprintf(buf, sizeof buf, format, values...);
  return std::string(buf, static_cast<std::size_t>(n));
}

// `width` decimal digits of `value` (0 <= value < 10^width), leading zeros included.
void appendDigits(std::string& out, long long value, int width) {
  char digits[20];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

std::string fraction(std::int32_t nanos) {
  if (nanos == 0) return {};
  std::string frac;
  if (nanos > 0 && nanos < 1000000000) {
    frac = ".";
    appendDigits(frac, nanos, 9);
  } else {
    frac = formatted(".%09d", static_cast<int>(nanos));
  }
  while (frac.back() == '0') frac.pop_back();
  return frac;
}

// "+0200", or "+02:00" with the colon.
std::string numericOffset(std::int32_t offset, bool colon) {
  int off = offset < 0 ? -offset : offset;
  return formatted(colon ? "%c%02d:%02d" : "%c%02d%02d", offset < 0 ? '-' : '+', off / 3600, off / 60 % 60);
}

std::string zoneName(std::int32_t offset) { return offset == 0 ? "UTC" : numericOffset(offset, false); }

// Written digit by digit: a JSON listing writes several times per record.
std::string rfc3339(const Time& t, bool withFraction) {
  const Civil c = civilOf(t);
  std::string out;
  out.reserve(36);
  if (c.year >= 0 && c.year <= 9999) {
    appendDigits(out, c.year, 4);
  } else {
    out = formatted("%04lld", static_cast<long long>(c.year));
  }
  out += '-';
  appendDigits(out, c.month, 2);
  out += '-';
  appendDigits(out, c.day, 2);
  out += 'T';
  appendDigits(out, c.hour, 2);
  out += ':';
  appendDigits(out, c.minute, 2);
  out += ':';
  appendDigits(out, c.second, 2);
  if (withFraction) out += fraction(t.Nanos);
  out += t.Offset == 0 ? std::string("Z") : numericOffset(t.Offset, true);
  return out;
}

}  // namespace

std::string Time::String() const { return rfc3339(*this, true); }

std::string RFC3339Seconds(const Time& t) { return rfc3339(t, false); }

std::string UnixDate(const Time& t) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const Civil c = civilOf(t);
  return formatted("%s %s %2u %02lld:%02lld:%02lld %s %lld", kDays[c.weekday], kMonths[c.month - 1], c.day, c.hour,
                   c.minute, c.second, zoneName(t.Offset).c_str(), static_cast<long long>(c.year));
}

std::string LongString(const Time& t) {
  const Civil c = civilOf(t);
  return formatted("%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(c.year), c.month, c.day, c.hour,
                   c.minute, c.second) +
         fraction(t.Nanos) + " " + numericOffset(t.Offset, false) + " " + zoneName(t.Offset);
}

}  // namespace jsonrec
