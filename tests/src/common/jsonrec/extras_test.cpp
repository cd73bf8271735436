// Tests of embedded records, Time, RawMessage, Number and text::Value members.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/jsonrec/extra_codecs.hpp"

namespace {

// Inner is embedded in the two records below, once directly and once through an optional.
struct Inner {
  std::string ID;
  int Count = 0;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &Inner::ID}, jsonrec::Field{"count", &Inner::Count, jsonrec::kOmitEmpty}};
  }
};

struct Outer {
  std::string Name;
  Inner Fields;
  bool Last = false;
  static constexpr auto JSONFields() {
    // With kEmbedded the keys of Inner are written and read among those of Outer, at the place of
    // this entry. The name "Fields" does not become a key of its own.
    return jsonrec::Fields{jsonrec::Field{"name", &Outer::Name}, jsonrec::Field{"Fields", &Outer::Fields, jsonrec::kEmbedded},
                           jsonrec::Field{"last", &Outer::Last}};
  }
};

struct WithRef {
  std::optional<Inner> Ref;
  std::string Name;
  static constexpr auto JSONFields() {
    // For an embedded optional there is no key that says whether it is present, so that has to be
    // inferred from the keys of Inner.
    return jsonrec::Fields{jsonrec::Field{"Ref", &WithRef::Ref, jsonrec::kEmbedded}, jsonrec::Field{"name", &WithRef::Name}};
  }
};

TEST(Embedded, FieldsStandAtTheOwnersLevel) {
  Outer o{"n", {"i", 0}, true};
  // "id" stands between "name" and "last", where the embedded entry is declared, and the zero
  // count is left out by Inner's own omit-empty flag.
  EXPECT_EQ(jsonrec::Marshal(o), R"({"name":"n","id":"i","last":true})");

  Outer back;
  // "ID" reaches "id" without regard to case inside the embedded record too. The "Fields" object
  // counts as an unknown key, so its "no" does not replace "x".
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"ID":"x","count":3,"name":"m","Fields":{"id":"no"}})", back));
  EXPECT_EQ(back.Fields.ID, "x");
  EXPECT_EQ(back.Fields.Count, 3);
  EXPECT_EQ(back.Name, "m");

  auto bad = jsonrec::Unmarshal(R"({"count":"three"})", back);
  ASSERT_FALSE(bad.has_value());
  // The text names the outer record and a path without "Fields", which matches what the writer of
  // the document sees. An int member is reported as int32.
  EXPECT_EQ(bad.error().Text(), "json: cannot unmarshal string into field Outer.count of type int32");
}

TEST(Embedded, OptionalIsFilledByItsKeysAndWrittenOnlyWhenPresent) {
  WithRef w;
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"name":"n"})", w));
  EXPECT_FALSE(w.Ref.has_value());
  EXPECT_EQ(jsonrec::Marshal(w), R"({"name":"n"})");

  // The presence of a key of Inner is enough to create it, even with null as its value. The null
  // then leaves ID at its default, so "id" is written as an empty string.
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"id":null,"name":"n"})", w));
  ASSERT_TRUE(w.Ref.has_value());
  EXPECT_EQ(jsonrec::Marshal(w), R"({"id":"","name":"n"})");
}

TEST(Time, ReadsRFC3339AndWritesItWithNanoseconds) {
  struct Case {
    const char* in;
    const char* out;
    std::int64_t unix;
  };
  // The offset is taken off to get the seconds: 05:04:05+02:00 and 03:04:05Z both give 1577934245.
  // The offset itself is kept for writing, except that +00:00 becomes Z. Trailing zeros of a
  // fraction are dropped, a fraction of zeros disappears, and no more than nine digits are kept.
  const Case cases[] = {
      {"2020-01-02T03:04:05Z", "2020-01-02T03:04:05Z", 1577934245},
      {"2020-01-02T03:04:05.120Z", "2020-01-02T03:04:05.12Z", 1577934245},
      {"2020-01-02T03:04:05.000Z", "2020-01-02T03:04:05Z", 1577934245},
      {"2020-01-02T05:04:05+02:00", "2020-01-02T05:04:05+02:00", 1577934245},
      {"2020-01-01T23:04:05-04:00", "2020-01-01T23:04:05-04:00", 1577934245},
      {"2020-01-02T03:04:05+00:00", "2020-01-02T03:04:05Z", 1577934245},
      {"2020-02-29T00:00:00.1234567891Z", "2020-02-29T00:00:00.123456789Z", 1582934400},
      {"1969-12-31T23:59:59Z", "1969-12-31T23:59:59Z", -1},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z", -62135596800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto t = jsonrec::ParseTime(c.in);
    ASSERT_TRUE(t.has_value()) << t.error().Text();
    EXPECT_EQ(t->Unix, c.unix);
    EXPECT_EQ(t->String(), c.out);
  }
}

// Years outside four digits keep the width they need, a sign before a year before year 0.
TEST(Time, WritesYearsBeyondFourDigits) {
  struct Case {
    std::int64_t unix;
    std::int32_t nanos;
    const char* out;
  };
  // The first value is the second after year 9999 ends. The next lies 731 days before 0001-01-01,
  // the 366 days of year 0 and the 365 of the year before it, and its sign takes one of the four
  // places, "-001". Nanos counts forward from Unix, before 1970 as well, so 500000000 is written
  // as .5.
  const Case cases[] = {
      {253402300800, 0, "10000-01-01T00:00:00Z"},
      {-62198755200, 500000000, "-001-01-01T00:00:00.5Z"},
      {-62135596800 + 86399, 1, "0001-01-01T23:59:59.000000001Z"},
  };
  for (const auto& c : cases) {
    jsonrec::Time t;
    t.Unix = c.unix;
    t.Nanos = c.nanos;
    EXPECT_EQ(t.String(), c.out) << c.unix;
  }
}

TEST(Time, RejectsWhatIsNotStrictRFC3339) {
  // The samples fail for a missing time, a space in place of T, month 13, a February 29 outside a
  // leap year, hour 24, no zone, an offset without a colon, a point without digits, lower-case
  // letters and a two-digit year.
  for (const char* text : {"2020-01-02", "2020-01-02 03:04:05Z", "2020-13-02T03:04:05Z", "2021-02-29T03:04:05Z",
                           "2020-01-02T24:00:00Z", "2020-01-02T03:04:05", "2020-01-02T03:04:05+0200",
                           "2020-01-02T03:04:05.Z", "2020-01-02t03:04:05z", "20-01-02T03:04:05Z"}) {
    EXPECT_FALSE(jsonrec::ParseTime(text).has_value()) << text;
  }
  // There are two kinds of error text: a part outside its range is named, while text that does not
  // fit the layout is reported with the layout, the rest at which reading stopped and the piece
  // expected there.
  EXPECT_EQ(jsonrec::ParseTime("2020-13-02T03:04:05Z").error().Text(),
            R"(parsing time "2020-13-02T03:04:05Z": month out of range)");
  EXPECT_EQ(jsonrec::ParseTime("2020-01-02").error().Text(),
            R"(parsing time "2020-01-02" as "2006-01-02T15:04:05Z07:00": cannot parse "" as "T")");
}

TEST(Time, TextsInTheZoneItWasWrittenWith) {
  // The first form pads the day to two columns with a space, "Mar  6". The RFC 3339 form cuts the
  // fraction, while the long form keeps it as .25. A zero offset reads "UTC"; any other offset in
  // the long form appears twice, the second time where a zone name would stand.
  struct Case {
    const char* in;
    const char* unix;
    const char* rfc3339;
    const char* longForm;
  } cases[] = {
      {"2018-03-06T09:05:01Z", "Tue Mar  6 09:05:01 UTC 2018", "2018-03-06T09:05:01Z",
       "2018-03-06 09:05:01 +0000 UTC"},
      {"2021-12-25T23:59:58.250+02:00", "Sat Dec 25 23:59:58 +0200 2021", "2021-12-25T23:59:58+02:00",
       "2021-12-25 23:59:58.25 +0200 +0200"},
      {"1969-12-31T19:00:00-05:30", "Wed Dec 31 19:00:00 -0530 1969", "1969-12-31T19:00:00-05:30",
       "1969-12-31 19:00:00 -0530 -0530"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto t = jsonrec::ParseTime(c.in);
    ASSERT_TRUE(t) << t.error().Text();
    EXPECT_EQ(jsonrec::UnixDate(*t), c.unix);
    EXPECT_EQ(jsonrec::RFC3339Seconds(*t), c.rfc3339);
    EXPECT_EQ(jsonrec::LongString(*t), c.longForm);
  }
}

struct Stamped {
  std::optional<jsonrec::Time> At;
  jsonrec::RawMessage Raw;
  jsonrec::Number Num;
  text::Map Any;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"at", &Stamped::At}, jsonrec::Field{"raw", &Stamped::Raw},
                           jsonrec::Field{"num", &Stamped::Num, jsonrec::kOmitEmpty},
                           jsonrec::Field{"any", &Stamped::Any, jsonrec::kOmitEmpty}};
  }
};

TEST(ExtraCodecs, RoundTripsInRecords) {
  Stamped s;
  // A RawMessage that was never set is written as null, as is the disengaged time, while the empty
  // number and map are omitted.
  EXPECT_EQ(jsonrec::Marshal(s), R"({"at":null,"raw":null})");

  const std::string json =
      R"({"at":"2020-01-02T03:04:05.5Z","raw":{"b":[1,"<x>"],"a":null},"num":12,"any":{"z":1,"a":{"y":true,"b":[2.5,"s",null]}}})";
  ASSERT_TRUE(jsonrec::Unmarshal(json, s));
  // The raw bytes are not a verbatim copy of the input: < and > are escaped, but the order of the
  // keys stays.
  EXPECT_EQ(s.Raw.Bytes, R"({"b":[1,"\u003cx\u003e"],"a":null})");
  EXPECT_EQ(s.Num.Text, "12");
  // The input was the integer 1; free-form members hold numbers as floats whatever their spelling.
  EXPECT_EQ(s.Any.at("z").kind(), text::Value::Kind::Float);
  // Maps of any values are written with their keys in byte order, at every level.
  EXPECT_EQ(jsonrec::Marshal(s),
            R"({"at":"2020-01-02T03:04:05.5Z","raw":{"b":[1,"\u003cx\u003e"],"a":null},"num":12,)"
            R"("any":{"a":{"b":[2.5,"s",null],"y":true},"z":1}})");

  // A null makes the raw member hold the text "null", and the number keeps the spelling "1.0"
  // instead of being reduced to 1.
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"at":null,"raw":null,"num":1.0})", s));
  EXPECT_FALSE(s.At.has_value());
  EXPECT_EQ(s.Raw.Bytes, "null");
  EXPECT_EQ(s.Num.Text, "1.0");

  // A number may also arrive as a string holding a valid number. An empty string or a boolean is
  // refused.
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"num":"-2.5e3"})", s));
  EXPECT_EQ(s.Num.Text, "-2.5e3");
  EXPECT_FALSE(jsonrec::Unmarshal(R"({"num":""})", s).has_value());
  EXPECT_FALSE(jsonrec::Unmarshal(R"({"num":true})", s).has_value());

  auto notText = jsonrec::Unmarshal(R"({"at":5})", s);
  ASSERT_FALSE(notText.has_value());
  EXPECT_EQ(notText.error().Text(), "Time.UnmarshalJSON: input is not a JSON string");
}

// A time read from a document is the string's value, escapes included; null leaves a time as it is.
TEST(ExtraCodecs, TimesReadFromTheirTextAsFromTheirValue) {
  struct Held {
    jsonrec::Time At;
    static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"at", &Held::At}}; }
  };
  Held h;
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"at":"2020-01-02T03:04:05\u005a"})", h));
  EXPECT_EQ(h.At.Unix, 1577934245);
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"at":null})", h));
  EXPECT_EQ(h.At.Unix, 1577934245);
  auto bad = jsonrec::Unmarshal(R"({"at":"2020-13-02T03:04:05Z"})", h);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().Text(), R"(parsing time "2020-13-02T03:04:05Z": month out of range)");
  // The failed read leaves the time it held before.
  EXPECT_EQ(h.At.Unix, 1577934245);
}

TEST(ExtraCodecs, PlainStringIsTheTextOfAStringWithoutEscapes) {
  // The text is returned without its quotes only when nothing in it needs decoding. Escapes give
  // no value, and neither do non-ASCII bytes, other kinds of JSON or a lone quote.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"("abc")", "abc"}, {R"("")", ""},          {R"("a\"b")", std::nullopt}, {R"("a\nb")", std::nullopt},
      {"\"\xc3\xa9\"", std::nullopt}, {"null", std::nullopt}, {"12", std::nullopt},     {"\"", std::nullopt},
  };
  for (const auto& [text, want] : cases) {
    const auto got = jsonrec::PlainString(text);
    EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, want) << text;
  }
}

// A free-form value holds each number as the 64-bit float nearest its text, integers and -0 included,
// at every level, and writes it in its shortest form.
TEST(ExtraCodecs, FreeFormNumbersAreFloatsReadFromTheirText) {
  // Doubles near 123456789012345678 are 16 apart, so it becomes 123456789012345680. Exponents lose
  // their leading form, as 1.5E-7 is written 1.5e-7, and the sign of -0 survives.
  const struct {
    const char* sent;
    const char* written;
  } cases[] = {
      {"123456789012345678", "123456789012345680"}, {"-9223372036854775809", "-9223372036854776000"},
      {"-0", "-0"},      {"-0.0", "-0"},           {"0", "0"},
      {"0.1", "0.1"},    {"1e21", "1e+21"},        {"1.5E-7", "1.5e-7"},
      {"42", "42"},
  };
  for (const auto& c : cases) {
    const std::string n = c.sent;
    Stamped s;
    // The same number is placed as a member, inside an array and in an object within that array,
    // to reach each level of the reader.
    ASSERT_TRUE(jsonrec::Unmarshal(R"({"raw":1,"any":{"n":)" + n + R"(,"l":[)" + n + R"(,{"m":)" + n + "}]}}", s)) << n;
    EXPECT_EQ(s.Any.at("n").kind(), text::Value::Kind::Float) << n;
    const std::string w = c.written;
    // The map is written with sorted keys, so "l" comes ahead of "n", the reverse of the input.
    EXPECT_EQ(jsonrec::Marshal(s), R"({"at":null,"raw":1,"any":{"l":[)" + w + R"(,{"m":)" + w + R"(}],"n":)" + w + "}}") << n;

    auto parsed = jsonrec::ParseFreeForm(n);
    ASSERT_TRUE(parsed) << n;
    EXPECT_TRUE(parsed->is_number_float()) << n;
    EXPECT_EQ(jsonrec::Dump(*parsed), w) << n;
  }
  // The exact reading stays the one of every other member.
  EXPECT_EQ(jsonrec::Dump(*jsonrec::Parse("123456789012345678")), "123456789012345678");
}

}  // namespace
