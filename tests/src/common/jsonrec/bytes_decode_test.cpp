// Decoding straight from JSON text: the same records, texts and errors as decoding the parsed value.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/jsonrec/extra_codecs.hpp"
#include "support/growth.hpp"

namespace bytes_test::models {

// Decodes the same JSON text in two ways, straight from the bytes and through a parsed value, and
// requires the same record and the same error text. Instance, which nests Tag and Origin, is the
// main target; fromParsed and fromBytes each fill their own copy of it and reduce the result to an
// Outcome that can be compared and printed. The remaining tests look at the readers that report
// repeated keys: Scan on small texts, then Scan and ReadChecked on objects of growing size, for
// both their answer and their cost.
struct Tag {
  std::string Name;
  std::int32_t Weight = 0;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &Tag::Name}, jsonrec::Field{"weight", &Tag::Weight, jsonrec::kOmitEmpty}};
  }
};

struct Origin {
  std::string Region;
  std::optional<std::string> Zone;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"region", &Origin::Region}, jsonrec::Field{"zone", &Origin::Zone}};
  }
};

struct Instance {
  std::string ID;
  std::uint16_t Port = 0;
  std::int64_t Size = 0;
  float Load = 0;
  double Ratio = 0;
  bool Locked = false;
  std::vector<Tag> Tags;
  // std::vector<bool> packs its items as bits and hands out proxies instead of bool references, so
  // a decoder cannot fill an item in place as it can in Tags.
  std::vector<bool> Flags;
  std::optional<std::vector<std::string>> Aliases;
  std::map<std::string, std::int64_t> Counts;
  std::optional<Tag> Primary;
  // The documents give region and zone at the top level, beside id, and not inside an object of
  // their own.
  std::optional<Origin> Where;
  jsonrec::Json Extra;
  jsonrec::RawMessage Raw;
  jsonrec::Number Amount;
  std::optional<jsonrec::Time> Created;
  jsonrec::List<Tag> Listed;
  // Some documents spell this key in another letter case, such as "name":"folded" ahead of
  // "Name":"exact", and both ways of decoding have to settle on the same value.
  std::string Name;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"id", &Instance::ID},          Field{"port", &Instance::Port},
                           Field{"size", &Instance::Size},      Field{"load", &Instance::Load},
                           Field{"ratio", &Instance::Ratio},    Field{"locked", &Instance::Locked},
                           Field{"tags", &Instance::Tags},      Field{"flags", &Instance::Flags},
                           Field{"aliases", &Instance::Aliases}, Field{"counts", &Instance::Counts},
                           Field{"primary", &Instance::Primary}, Field{"Where", &Instance::Where, jsonrec::kEmbedded},
                           Field{"extra", &Instance::Extra},    Field{"raw", &Instance::Raw},
                           Field{"amount", &Instance::Amount},  Field{"created", &Instance::Created},
                           Field{"listed", &Instance::Listed},  Field{"Name", &Instance::Name}};
  }
};

}  // namespace bytes_test::models

namespace {

using bytes_test::models::Instance;

// The outcome of one decoding: the record written back and the error text.
struct Outcome {
  // Holding the marshalled text lets two results be compared without an equality operator on the
  // models, and a failed check shows the whole record.
  std::string record;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

template <class T>
Outcome fromParsed(std::string_view bytes, T out) {
  auto parsed = jsonrec::Parse(bytes);
  // A syntax error returns the target as it was passed in. Decoding from bytes therefore has to
  // leave it unchanged as well: for {"id":"a" without its closing brace, "a" must not show up in
  // the record.
  if (!parsed) return {jsonrec::Marshal(out), parsed.error().Text()};
  auto decoded = jsonrec::FromJson(*parsed, out);
  // The record is written out on failure too, since a mismatch such as port 70000 still lets the
  // other members decode, and that partial result has to agree as well.
  return {jsonrec::Marshal(out), decoded ? "" : decoded.error().Text()};
}

// Takes the target by value, as fromParsed does, so the caller can hand both the same starting
// state.
template <class T>
Outcome fromBytes(std::string_view bytes, T out) {
  auto decoded = jsonrec::Unmarshal(bytes, out);
  return {jsonrec::Marshal(out), decoded ? "" : decoded.error().Text()};
}

// GoogleTest finds this operator through the type's namespace and prints both sides of a failed
// comparison with it.
std::ostream& operator<<(std::ostream& os, const Outcome& o) { return os << o.record << " / " << o.error; }

// Starting values that show what a document keeps, overwrites or drops. With
// {"tags":[{"weight":7}]} the first tag keeps its name "a" and gets weight 7, while "b" and "c"
// go; in counts, "kept" stays beside a new key.
Instance filled() {
  Instance in;
  in.ID = "old";
  in.Tags = {{"a", 1}, {"b", 2}, {"c", 3}};
  in.Flags = {true, false, true};
  in.Counts = {{"kept", 1}};
  in.Primary = bytes_test::models::Tag{"p", 9};
  in.Name = "before";
  return in;
}

TEST(JsonrecBytes, DecodesAsTheParsedValueDoes) {
  // Several numbers sit just outside a type's range or precision: 9007199254740993 is 2^53 + 1,
  // which a double cannot hold; 70000 is above the 65535 of a uint16_t; 9223372036854775808 is one
  // past the largest int64_t; 1e39 is beyond a float.
  const std::vector<std::string> documents = {
      R"({"id":"i-1","port":443,"size":-9007199254740993,"load":0.1,"ratio":1e-7,"locked":true,
          "tags":[{"name":"x","weight":2},{"NAME":"y"}],"flags":[false,true],"aliases":["a","b"],
          "counts":{"z":1,"a":-2},"primary":{"name":"p"},"region":"eu","zone":null,
          "extra":{"b":[1,2.50,{"c":null}],"a":"\u003c\ud83d\ude00"},"raw":{"k": [1, 2]},"amount":100.0,
          "created":"2024-05-06T07:08:09.5+02:00","listed":[{"name":"l"}],"name":"folded","Name":"exact"})",
      // Escapes, invalid UTF-8 and blanks everywhere.
      " { \"id\" : \"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\\u00e9\\ud800x\xff\xc3\" , \"tags\" : [ ] , \"unknown\" : "
      "{ \"deep\" : [ [ { } ] , \"]}\" ] } } ",
      // Nulls: plain members keep their values, lists, maps and optionals empty.
      R"({"id":null,"port":null,"tags":null,"flags":null,"aliases":null,"counts":null,"primary":null,"extra":null,
          "raw":null,"amount":null,"created":null,"listed":null,"zone":null})",
      // Lists decode over the items held; shorter lists drop the rest, maps add.
      R"({"tags":[{"weight":7}],"flags":[false],"counts":{"new":2},"primary":{"weight":1}})",
      R"({"aliases":[],"listed":[],"tags":[{},{},{},{}]})",
      // Mismatches: the first is reported, the others still decode.
      R"({"id":5,"port":70000,"Name":"n","size":1.5})",
      R"({"port":-1})",
      R"({"size":9223372036854775808})",
      R"({"load":1e39})",
      R"({"ratio":"x","locked":"true","tags":{},"flags":[1],"counts":[],"primary":[],"region":7})",
      R"({"tags":[{"name":1},{"weight":"2"}],"id":"after"})",
      R"({"aliases":"a","counts":{"a":"b"}})",
      // Codec errors stop the decoding.
      R"({"created":"yesterday","id":"not read"})",
      R"({"listed":[{"name":3}],"id":"not read"})",
      R"({"tags":[{"name":"a"},{"weight":true},{"name":"c"}],"counts":{"x":[]}})",
      // Not an object, and syntax errors.
      "[1]", "\"text\"", "null", "{\"id\":\"a\"", "{\"id\" 1}", "[{\"a\":1,}]", "{} x", "\"\\x\"",
      // Repeated keys: the last value in the first one's place.
      R"({"tags":[{"name":"a","weight":1}],"id":"1","tags":[{"name":"b"}],"Name":"n","id":2})",
      R"({"primary":{"name":"a","name":"b"},"NAME":"f","Name":"e"})",
  };
  for (const std::string& doc : documents) {
    SCOPED_TRACE(doc);
    EXPECT_EQ(fromBytes(doc, Instance{}), fromParsed(doc, Instance{}));
    // The filled target shows differences an empty one hides, such as old list items or map keys
    // being left behind.
    EXPECT_EQ(fromBytes(doc, filled()), fromParsed(doc, filled()));
  }
  std::vector<Instance> list;
  const std::string page = R"([{"id":"a"},{"id":"b","tags":[{"name":"t"}]}])";
  EXPECT_EQ(fromBytes(page, list), fromParsed(page, list));
  // Targets that are not records have to agree too, here with a string and an object among the
  // integers.
  EXPECT_EQ(fromBytes("[1, \"x\", {}]", std::vector<std::int64_t>{}), fromParsed("[1, \"x\", {}]", std::vector<std::int64_t>{}));
  EXPECT_EQ(fromBytes(" {\"a\": [1, {\"b\": 2}]} ", jsonrec::Json{}), fromParsed(" {\"a\": [1, {\"b\": 2}]} ", jsonrec::Json{}));
}

TEST(JsonrecBytes, ScanGivesTheTopLevelMembersAndRepeatedKeys) {
  auto scanned = jsonrec::Scan(R"( {"a" : [1, {"a": 2}], "b\u0063":"x" ,"d":{}} )");
  ASSERT_TRUE(scanned.has_value());
  EXPECT_TRUE(scanned->Object);
  EXPECT_FALSE(scanned->DuplicateKeys);  // the same key in two objects is no repeat
  ASSERT_EQ(scanned->Members.size(), 3u);
  EXPECT_EQ(scanned->Members[0].Key, "a");
  EXPECT_EQ(scanned->Members[0].Value, R"([1, {"a": 2}])");
  EXPECT_EQ(scanned->Members[1].Key, "bc");
  EXPECT_EQ(scanned->Members[1].Value, R"("x")");
  EXPECT_EQ(scanned->Members[2].Value, "{}");

  for (const char* repeated : {R"({"a":1,"a":2})", R"([{"x":{"k":1,"j":2,"\u006b":3}}])"}) {
    scanned = jsonrec::Scan(repeated);
    ASSERT_TRUE(scanned.has_value()) << repeated;
    EXPECT_TRUE(scanned->DuplicateKeys) << repeated;
  }
  scanned = jsonrec::Scan("[1,2]");
  ASSERT_TRUE(scanned.has_value());
  // An array at the top is valid input, not an error; it just has no members to list.
  EXPECT_FALSE(scanned->Object);
  EXPECT_TRUE(scanned->Members.empty());

  auto failed = jsonrec::Scan(R"({"a":[1,2})");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().Text(), "invalid character '}' after array element");
  // Both readers have to place the error at the same byte, not just word it alike.
  EXPECT_EQ(failed.error().As<jsonrec::SyntaxError>()->Offset(), jsonrec::Parse(R"({"a":[1,2})").error().As<jsonrec::SyntaxError>()->Offset());
  EXPECT_FALSE(jsonrec::Scan(std::string(jsonrec::kMaxParseDepth + 1, '[')).has_value());
}

// An object of many keys: a repeat far apart is found by both readers, and their cost stays near linear in
// the keys (a hostile reply of one object of 80,000 keys took seconds when each key was compared with all).
TEST(JsonrecBytes, RepeatedKeysOfLargeObjectsAreFoundInTimeLinearInTheKeys) {
  // The repeat joins the first and last key: object(3, true) gives
  // [{"k0":0,"k1":0,"k2":0,"k0":1}].
  const auto object = [](int keys, bool repeat) {
    std::string text = "[{";
    for (int i = 0; i < keys; ++i) text += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    if (repeat) text += ",\"k0\":1";
    return text + "}]";
  };
  // The callback only moves the cursor past the value and stores nothing, so a repeat inside a
  // skipped value still has to be noticed.
  const auto checkedRead = [](const std::string& text) {
    return jsonrec::ReadChecked(text, [](std::string_view, jsonrec::detail::Cursor& c) {
      jsonrec::detail::SkipValue(c);
      return true;
    });
  };
  for (const int keys : {3, 16, 17, 500}) {
    for (const bool repeat : {false, true}) {
      const std::string text = object(keys, repeat);
      auto scanned = jsonrec::Scan(text);
      ASSERT_TRUE(scanned.has_value());
      EXPECT_EQ(scanned->DuplicateKeys, repeat) << keys;
      auto read = checkedRead("{\"list\":" + text + "}");
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->DuplicateKeys, repeat) << keys;
    }
  }
  // No key repeats here, so neither reader can settle the answer before the last key. Building the
  // text is part of the measured work and is itself linear in the keys.
  const double growth = test_support::EightfoldGrowth([&](int keys) {
    const std::string text = object(keys, false);
    EXPECT_TRUE(jsonrec::Scan(text).has_value());
    EXPECT_TRUE(checkedRead("{\"list\":" + text + "}").has_value());
  }, 5000);
  // The limit is three times the linear figure, which leaves room for timing noise and still fails
  // quadratic growth.
  EXPECT_LT(growth, 24) << "linear is about 8, quadratic about 64";
}

}  // namespace
