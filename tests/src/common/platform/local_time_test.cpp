// Tests of the calendar times in the local time zone, with zones given by POSIX TZ rules.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "common/platform/local_time.hpp"
#include "support/scoped_env.hpp"

namespace {

using test_support::ScopedEnv;

// TZ for one scope; the C library reads it again on entry and on exit.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) : env_(std::in_place, "TZ", zone) { ::tzset(); }
  ~ScopedZone() {
    env_.reset();
    ::tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<ScopedEnv> env_;
};

// Zones given by rule, so no zone database is needed.
TEST(LocalTime, PartsAndOffsetFollowTheZoneAndItsDaylightSaving) {
  struct Case {
    const char* zone;
    std::time_t at;
    int year, month, day, hour, minute;
    long offset;
  };
  const Case cases[] = {
      {"UTC0", 1719835200, 2024, 7, 1, 12, 0, 0},
      {"<+0530>-05:30", 0, 1970, 1, 1, 5, 30, 19800},
      {"EST5EDT,M3.2.0,M11.1.0", 1719835200, 2024, 7, 1, 8, 0, -14400},   // daylight saving
      {"EST5EDT,M3.2.0,M11.1.0", 1704110400, 2024, 1, 1, 7, 0, -18000},   // standard time
      {"<-01>1", 1704067200, 2023, 12, 31, 23, 0, -3600},                 // the day before in local time
  };
  for (const Case& c : cases) {
    ScopedZone zone(c.zone);
    const auto local = platform::LocalTime(c.at);
    ASSERT_TRUE(local.has_value()) << c.zone;
    EXPECT_EQ(local->parts.tm_year + 1900, c.year) << c.zone;
    EXPECT_EQ(local->parts.tm_mon + 1, c.month) << c.zone;
    EXPECT_EQ(local->parts.tm_mday, c.day) << c.zone;
    EXPECT_EQ(local->parts.tm_hour, c.hour) << c.zone;
    EXPECT_EQ(local->parts.tm_min, c.minute) << c.zone;
    EXPECT_EQ(local->offset, c.offset) << c.zone;
  }
}

TEST(LocalTime, UTCIgnoresTheZone) {
  ScopedZone zone("<+0530>-05:30");
  const auto utc = platform::UTCTime(1719835200);
  ASSERT_TRUE(utc.has_value());
  EXPECT_EQ(utc->tm_year + 1900, 2024);
  EXPECT_EQ(utc->tm_mon + 1, 7);
  EXPECT_EQ(utc->tm_mday, 1);
  EXPECT_EQ(utc->tm_hour, 12);
  EXPECT_EQ(utc->tm_wday, 1);
}

}  // namespace
