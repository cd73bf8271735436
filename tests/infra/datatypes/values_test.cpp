// Time, Float64 and the decoding of every plain value kind.
#include <gtest/gtest.h>

#include <chrono>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/result.hpp"

namespace datatypes {
namespace {

// Values are decoded by wrapping the target in an Out and passing a DecodeState that keeps the
// failure; the tables then compare the target or the error text. The times come from at, whose
// wall clock reads 09:05:03 at whatever offset is asked for. It gets there by subtracting the
// offset from the instant, so at(-6 * 3600) is 15:05:03 in UTC and renders as 09:05:03-06:00.
Time at(int offsetSeconds, int millis = 0) {
  using namespace std::chrono;
  return Time::FromSys(sys_days{2018y / March / 7} + 9h + 5min + 3s + milliseconds(millis) - seconds(offsetSeconds),
                       offsetSeconds);
}

TEST(Time, RendersToTheSecond) {
  EXPECT_EQ(at(0).String(), "2018-03-07T09:05:03Z");
  EXPECT_EQ(at(-6 * 3600).String(), "2018-03-07T09:05:03-06:00");
  // The 250 milliseconds are dropped from the text.
  EXPECT_EQ(at(0, 250).String(), "2018-03-07T09:05:03Z");
  EXPECT_EQ(at(5 * 3600 + 30 * 60).MarshalJSON(), "\"2018-03-07T09:05:03+05:30\"");
}

TEST(Time, ReadsFromJSON) {
  struct Case {
    std::string json;
    bool ok;
    std::string want;  // String() after reading, or the error text
  };
  const Case cases[] = {
      {R"("2018-03-07T09:05:03.123456Z")", true, "2018-03-07T09:05:03Z"},
      {"null", true, "2018-03-07T09:05:03-06:00"},  // leaves the value as it was
      {"5", false, "Time.UnmarshalJSON: input is not a JSON string"},
  };
  for (const auto& c : cases) {
    // The start value has another offset than the first row's text, so a null that leaves it alone
    // can be told from a time that was read.
    Time t = at(-6 * 3600);
    DecodeState st;
    // The parse result is dereferenced unchecked, so a row must hold valid JSON, even one that
    // expects an error.
    Out(t).Decode(*DecodeJSON(c.json), st);
    EXPECT_EQ(st.Result().has_value(), c.ok) << c.json;
    EXPECT_EQ(c.ok ? t.String() : st.Error()->Text(), c.want) << c.json;
  }
}

TEST(Float64, UnmarshalJSON) {
  struct Case {
    std::string raw;
    std::string error;  // empty: reads as want
    double want;
  };
  // The quotes are checked before the number: "" is a proper string and fails in the number
  // parser, while "12 without its closing quote is already malformed. Unlike for Time, null is an
  // error here.
  const Case cases[] = {
      {"12.5", "", 12.5},
      {"\"12.5\"", "", 12.5},
      {"1e3", "", 1000},
      {"\"\"", "strconv.ParseFloat: parsing \"\": invalid syntax", 0},
      {"\"abc\"", "strconv.ParseFloat: parsing \"abc\": invalid syntax", 0},
      {"null", "malformed data", 0},
      {"true", "malformed data", 0},
      {"\"12", "malformed data", 0},
      {"[1]", "malformed data", 0},
  };
  for (const auto& c : cases) {
    Float64 f = 0;
    // Takes the raw text, not a parsed Value, which is why a row may hold broken JSON.
    auto done = UnmarshalFloat64(c.raw, f);
    if (c.error.empty()) {
      ASSERT_TRUE(done) << c.raw;
      EXPECT_EQ(f, c.want) << c.raw;
    } else {
      ASSERT_FALSE(done) << c.raw;
      EXPECT_EQ(done.error().Text(), c.error) << c.raw;
    }
  }
}

TEST(Values, PlainKindsFromJSON) {
  std::int64_t i = 0;
  std::uint64_t u = 0;
  bool b = false;
  Float64 f = 0;
  std::string s;
  std::vector<std::string> texts;
  std::vector<std::int64_t> ints;
  Bytes bytes;
  struct Case {
    Out out;
    std::string json;
    std::string error;
  };
  // Rows share their targets and run in order. i reads -42, then the largest int64, and the
  // refused 1.5 must leave that in place for the check after the loop; the refused -1 does the
  // same for u.
  const Case cases[] = {
      {i, "-42", ""},
      {i, "9223372036854775807", ""},
      {i, "1.5", "json: cannot unmarshal number into value of type int64"},
      {u, "18446744073709551615", ""},
      {u, "-1", "json: cannot unmarshal number into value of type uint64"},
      {b, "true", ""},
      {f, "\"0.25\"", ""},
      {s, "\"x\"", ""},
      {texts, "[\"a\",\"b\"]", ""},
      {ints, "[1,\"2\"]", "json: cannot unmarshal string into value of type int64"},
      {bytes, "\"AAE=\"", ""},
  };
  for (const auto& c : cases) {
    // A new state per row, because a failure stays in it.
    DecodeState st;
    c.out.Decode(*DecodeJSON(c.json), st);
    EXPECT_EQ(st.Failed() ? st.Error()->Text() : "", c.error) << c.json;
  }
  EXPECT_EQ(i, INT64_MAX);
  EXPECT_EQ(u, UINT64_MAX);
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 0.25);
  EXPECT_EQ(s, "x");
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
  // The refused "2" keeps its place as a zero, so later elements would not shift.
  EXPECT_EQ(ints, (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(bytes, (Bytes{0, 1}));
}

TEST(Values, JSONTextIsSortedCompactAndEscaped) {
  // b is given before a, but the text has to come out sorted by name.
  Value v = Value::Table({{"b", Value("<&>")}, {"a", Value(Array{Value(), Value(1.5), Value(std::uint64_t{7})})}});
  EXPECT_EQ(EncodeJSON(v), R"({"a":[null,1.5,7],"b":"\u003c\u0026\u003e"})");
  // The mark belongs to the value, and masking happens only when EncodeJSON is asked for it by its
  // second argument; the default writes the value in full.
  Value secret = Value("hunter2").MarkSecret();
  EXPECT_EQ(EncodeJSON(Value(Array{secret, Value("open")}), true), R"(["********","open"])");
  EXPECT_EQ(EncodeJSON(Value(Array{secret})), R"(["hunter2"])");
}

}  // namespace
}  // namespace datatypes
