// Records to and from JSON: layout, omit-empty, key matching, null handling and partial decoding.
#include "common/jsonrec/codec.hpp"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

// The records of these tests; "models" is the namespace their error texts name.
namespace codec_test::models {

// Quota serves as a nested record, a vector element and an optional member in the records below.
// Its "guid" is omit-empty while the other two keys are not, so an all-zero Quota is written as
// {"name":"","memory_limit":0}.
struct Quota {
  std::string GUID;
  std::string Name;
  std::int64_t MemoryLimit = 0;
  bool operator==(const Quota&) const = default;
  // Each entry pairs a JSON key with a member pointer. The order of the entries is the order in
  // which Marshal writes the keys, so reordering them changes the byte-for-byte texts the tests
  // expect.
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"guid", &Quota::GUID, jsonrec::kOmitEmpty}, jsonrec::Field{"name", &Quota::Name},
                           jsonrec::Field{"memory_limit", &Quota::MemoryLimit}};
  }
};

// Account gathers scalars, a nested record, lists, maps, optionals and a free Json value in one
// record. Its C++ name also shows up in the expected error texts, as in "Account.Count", so
// renaming the struct breaks those tests.
struct Account {
  std::string Name;
  std::int64_t Count = 0;
  bool Active = false;
  double Ratio = 0;
  std::uint8_t Small = 0;
  Quota Limits;
  std::vector<std::string> Tags;
  // An optional vector has three states that stay distinct in JSON: disengaged is null, engaged
  // but empty is [], and the rest is a filled array. The plain vector Tags has no null state and
  // is written as [] when empty.
  std::optional<std::vector<std::int32_t>> Ports;
  std::map<std::string, std::string> Labels;
  std::optional<std::string> Nick;
  jsonrec::Json Extra;
  std::vector<Quota> History;
  std::optional<Quota> Previous;
  // Memberwise equality covers a newly added member by itself, so the round-trip test notices one
  // that is missing from JSONFields as soon as it is given a value other than its default.
  bool operator==(const Account&) const = default;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    // The last two entries are omit-empty. A record that leaves History and Previous at their
    // defaults is therefore written with eleven keys, not thirteen.
    return jsonrec::Fields{Field{"Name", &Account::Name},   Field{"Count", &Account::Count},
                           Field{"Active", &Account::Active}, Field{"Ratio", &Account::Ratio},
                           Field{"Small", &Account::Small}, Field{"Limits", &Account::Limits},
                           Field{"Tags", &Account::Tags},   Field{"Ports", &Account::Ports},
                           Field{"Labels", &Account::Labels}, Field{"Nick", &Account::Nick},
                           Field{"Extra", &Account::Extra},
                           Field{"History", &Account::History, jsonrec::kOmitEmpty},
                           Field{"Previous", &Account::Previous, jsonrec::kOmitEmpty}};
  }
};

// All fields here are omit-empty, one for each kind of member, so a default Sparse shows which
// kinds have an empty state that is left out.
struct Sparse {
  std::string Text;
  std::int64_t Number = 0;
  bool Flag = false;
  std::optional<std::string> Maybe;
  std::vector<int> List;
  std::map<std::string, int> Map;
  Quota Nested;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{Field{"text", &Sparse::Text, kOmitEmpty},   Field{"number", &Sparse::Number, kOmitEmpty},
                           Field{"flag", &Sparse::Flag, kOmitEmpty},   Field{"maybe", &Sparse::Maybe, kOmitEmpty},
                           Field{"list", &Sparse::List, kOmitEmpty},   Field{"map", &Sparse::Map, kOmitEmpty},
                           Field{"nested", &Sparse::Nested, kOmitEmpty}};
  }
};

// Two fields whose names differ only in case: an exact match must win over the fold.
struct Twins {
  std::string Upper;
  std::string Lower;
  static constexpr auto JSONFields() {
    // The order of the two entries matters: a key that matches neither name exactly, such as
    // "NAME", goes to the first entry that matches without regard to case, which is Upper.
    return jsonrec::Fields{jsonrec::Field{"Name", &Twins::Upper}, jsonrec::Field{"name", &Twins::Lower}};
  }
};

// A name declared twice: a key is read into the first field of that name.
struct Repeated {
  std::string First;
  std::string Middle;
  std::string Second;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    // "b" stands between the two "a" entries, so a decoder that expects keys in declared order is
    // also tried with a key that comes early or is skipped.
    return jsonrec::Fields{Field{"a", &Repeated::First}, Field{"b", &Repeated::Middle}, Field{"a", &Repeated::Second}};
  }
};

// A leaf type with its own form: whole seconds as an integer.
struct Seconds {
  std::int64_t value = 0;
};

// The custom-coded At sits between two plain strings. Before and After then show what was decoded
// ahead of an error from that codec and what was left alone behind it.
struct Timed {
  std::string Before;
  Seconds At;
  std::string After;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"before", &Timed::Before}, Field{"at", &Timed::At, jsonrec::kOmitEmpty},
                           Field{"after", &Timed::After}};
  }
};

// A list that keeps null (never set) and [] apart.
struct Listing {
  jsonrec::List<Quota> Items;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"items", &Listing::Items}}; }
};

}  // namespace codec_test::models

// An explicit specialization has to be declared before anything instantiates the codec for that
// type, so it stands ahead of the tests that marshal a Timed.
template <>
struct jsonrec::Codec<codec_test::models::Seconds> {
  static void Encode(const codec_test::models::Seconds& s, Json& out) { out = s.value; }
  // The kind is checked before the value is read, and s is assigned only after the check. Input
  // such as "soon" thus returns the error with s unchanged.
  static errs::Result<> Decode(const Json& in, codec_test::models::Seconds& s) {
    if (!in.is_number_integer()) return errs::Fail("seconds must be an integer");
    s.value = in.get<std::int64_t>();
    return {};
  }
  // This gives kOmitEmpty its meaning for the type: with value 0 the "at" key of Timed is left
  // out, and with 1700000000 it is written.
  static bool IsEmpty(const codec_test::models::Seconds& s) { return s.value == 0; }
};

namespace {

using jsonrec::Json;

// Several tests share this record, so a changed value here changes their expected texts. Tags,
// Ports, Nick, History and Previous are left at their defaults on purpose of the expected output:
// [] for Tags, null for Ports and Nick, and no key for the last two.
codec_test::models::Account sample() {
  codec_test::models::Account a;
  a.Name = "dev <&> ops";
  // This is -(2^53 + 1), which a double cannot hold. A codec that passed integers through floating
  // point would give back -9007199254740992.
  a.Count = -9007199254740993;
  a.Active = true;
  a.Ratio = 0.25;
  // 200 fits an unsigned byte but not a signed one, and the member must be written as a number,
  // not as a character.
  a.Small = 200;
  a.Limits = {"", "small", 1024};
  // std::map orders its keys by byte value, so "Team" is written ahead of "zone" although it is
  // listed second here.
  a.Labels = {{"zone", "eu"}, {"Team", "a"}};
  // The object has "b" before "a", and the expected texts keep that order: a Json member is
  // written as it stands, without sorting.
  a.Extra = Json::parse(R"({"b":[1,{"c":null}],"a":"x"})");
  return a;
}

TEST(JsonrecEncode, IndentedRecordByteForByte) {
  const char* want = R"({
  "Name": "dev \u003c\u0026\u003e ops",
  "Count": -9007199254740993,
  "Active": true,
  "Ratio": 0.25,
  "Small": 200,
  "Limits": {
    "name": "small",
    "memory_limit": 1024
  },
  "Tags": [],
  "Ports": null,
  "Labels": {
    "Team": "a",
    "zone": "eu"
  },
  "Nick": null,
  "Extra": {
    "b": [
      1,
      {
        "c": null
      }
    ],
    "a": "x"
  }
})";
  // The second argument is the number of spaces per level. Without it the same record comes out on
  // one line with no spaces between tokens.
  EXPECT_EQ(jsonrec::Marshal(sample(), 2), want);
  EXPECT_EQ(jsonrec::Marshal(sample()),
            R"({"Name":"dev \u003c\u0026\u003e ops","Count":-9007199254740993,"Active":true,"Ratio":0.25,)"
            R"("Small":200,"Limits":{"name":"small","memory_limit":1024},"Tags":[],"Ports":null,)"
            R"("Labels":{"Team":"a","zone":"eu"},"Nick":null,"Extra":{"b":[1,{"c":null}],"a":"x"}})");
}

TEST(JsonrecEncode, OmitEmptyLeavesOutZeroValuesButNotRecords) {
  codec_test::models::Sparse s;
  // A nested record is written even when all its members are zero and its own field is omit-empty.
  // Inside it, Quota's own flags apply, so "guid" is missing.
  EXPECT_EQ(jsonrec::Marshal(s), R"({"nested":{"name":"","memory_limit":0}})");
  s.Text = "t";
  s.Number = -1;
  s.Flag = true;
  s.Maybe = "";  // present, even though empty
  // Emptiness is judged by the number of elements, not by their values: a list holding one 0 and a
  // map holding one zero value are both written.
  s.List = {0};
  s.Map = {{"k", 0}};
  s.Nested.GUID = "g";
  EXPECT_EQ(jsonrec::Marshal(s), R"({"text":"t","number":-1,"flag":true,"maybe":"","list":[0],"map":{"k":0},)"
                                 R"("nested":{"guid":"g","name":"","memory_limit":0}})");
}

TEST(JsonrecRoundTrip, DecodeOfEncodeGivesTheRecordBack) {
  // The fixed seed repeats the same sequence of random numbers on each run, so a failing round can
  // be reproduced and studied from the printed bytes.
  std::mt19937_64 rng(20240613);
  // Joins zero to seven pieces that need care in JSON: quotes, backslashes, control characters,
  // HTML characters, U+2028 and multi-byte letters. Each piece is valid UTF-8, which the test
  // depends on, since malformed bytes are written as U+FFFD and would not come back equal.
  auto text = [&] {
    static const std::vector<std::string> pieces = {"a", "Z", " ", "\"", "\\", "\n", "\t", std::string(1, '\x01'),
                                                    "<", "&", "é", "\xE2\x80\xA8", "😀", "/", "\x7F"};
    std::string s;
    for (int n = static_cast<int>(rng() % 8); n > 0; --n) s += pieces[rng() % pieces.size()];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    codec_test::models::Account a;
    a.Name = text();
    a.Count = static_cast<std::int64_t>(rng());
    a.Active = rng() % 2 == 0;
    // Scales an integer from -50000 to 49999 by a power of two from 2^-100 to 2^99. The result is
    // finite and exact, so the equality check below can demand the identical double; NaN would
    // never equal itself.
    a.Ratio = std::ldexp(static_cast<double>(rng() % 100000) - 50000, static_cast<int>(rng() % 200) - 100);
    a.Small = static_cast<std::uint8_t>(rng());
    // The shift clears the top bit, so the 64-bit random number fits a non-negative int64.
    a.Limits = {text(), text(), static_cast<std::int64_t>(rng() >> 1)};
    for (int n = static_cast<int>(rng() % 3); n > 0; --n) a.Tags.push_back(text());
    // An engaged vector may get zero elements here, so null, [] and filled arrays all have a
    // chance to occur over the rounds.
    if (rng() % 2) a.Ports = std::vector<std::int32_t>(rng() % 3, static_cast<std::int32_t>(rng()));
    for (int n = static_cast<int>(rng() % 3); n > 0; --n) a.Labels[text()] = text();
    if (rng() % 2) a.Nick = text();
    if (rng() % 2) a.Extra = Json::array({text(), static_cast<std::uint64_t>(rng())});
    for (int n = static_cast<int>(rng() % 3); n > 0; --n) a.History.push_back({text(), text(), -1});
    // The optional record is present with an empty name, so it must be written in spite of
    // omit-empty and must come back engaged.
    if (rng() % 2) a.Previous = codec_test::models::Quota{text(), "", 7};
    for (int indent : {-1, 2}) {
      std::string bytes = jsonrec::Marshal(a, indent);
      // A fresh record is needed for each layout: decoding leaves members without a key as they
      // are, so a reused one could hide a key that was never written.
      codec_test::models::Account back;
      ASSERT_TRUE(jsonrec::Unmarshal(bytes, back).has_value()) << bytes;
      ASSERT_EQ(back, a) << bytes;
    }
  }
}

TEST(JsonrecDecode, ExactNameWinsOverCaseFoldAndLaterKeysWin) {
  struct Case {
    const char* json;
    const char* upper;
    const char* lower;
  };
  // Keys are applied in the order they appear, each overwriting the last. In
  // {"NAME":"f","Name":"u"} the fold first puts "f" into Upper, then the exact name puts "u"
  // there. In the last case "name" fills Lower exactly and "NaMe" folds to Upper, so both are set.
  const Case cases[] = {
      {R"({"name":"l"})", "", "l"},
      {R"({"Name":"u"})", "u", ""},
      {R"({"NAME":"f"})", "f", ""},  // fold matches the first declared field
      {R"({"NAME":"f","Name":"u"})", "u", ""},
      {R"({"Name":"u","nAmE":"f"})", "f", ""},
      {R"({"other":"x","name":"l","NaMe":"f"})", "f", "l"},
  };
  for (const Case& c : cases) {
    codec_test::models::Twins t;
    ASSERT_TRUE(jsonrec::Unmarshal(c.json, t).has_value()) << c.json;
    EXPECT_EQ(t.Upper, c.upper) << c.json;
    EXPECT_EQ(t.Lower, c.lower) << c.json;
  }
}

// Members in any order, with unknown keys among them, reach their fields from the text and from the parsed value.
TEST(JsonrecDecode, KeysInAnyOrderFindTheirFields) {
  const codec_test::models::Account want = sample();
  // The omit-empty members History and Previous are absent from this object. The comparison with
  // want still holds because the decoded records start with the same defaults.
  const Json declared = jsonrec::ToJson(want);
  std::vector<std::pair<std::string, Json>> members;
  for (auto it = declared.begin(); it != declared.end(); ++it) members.emplace_back(it.key(), it.value());
  // Rebuilds an object whose members stand in the order of the list, so that the order under test
  // survives into both the text and the value.
  auto document = [](const std::vector<std::pair<std::string, Json>>& list) {
    Json out = Json::object();
    for (const auto& [key, value] : list) jsonrec::SetMember(out, key, value);
    return out;
  };
  std::vector<std::vector<std::pair<std::string, Json>>> orders{members};
  orders.emplace_back(members.rbegin(), members.rend());
  auto shuffled = members;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  orders.push_back(shuffled);
  std::vector<std::pair<std::string, Json>> withUnknown;
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The unknown value holds an object with a "Name" key of the wrong type. A decoder that did
    // not skip the value as a whole would report a mismatch or disturb Account's own Name.
    if (i % 2 == 0) withUnknown.emplace_back("unknown" + std::to_string(i), Json::parse(R"({"Name":[1]})"));
    withUnknown.push_back(members[i]);
  }
  orders.push_back(withUnknown);
  for (const auto& order : orders) {
    // Each order is decoded twice, once from its text and once from the parsed value, because both
    // entry points must fill the record alike.
    const Json doc = document(order);
    const std::string text = jsonrec::Dump(doc);
    codec_test::models::Account fromText, fromValue;
    ASSERT_TRUE(jsonrec::Unmarshal(text, fromText)) << text;
    ASSERT_TRUE(jsonrec::FromJson(doc, fromValue)) << text;
    EXPECT_EQ(fromText, want) << text;
    EXPECT_EQ(fromValue, want) << text;
  }

  struct Case {
    const char* json;
    const char* first;
    const char* second;
  };
  // In the third case the text path meets "a" twice and overwrites First with "2", while Parse has
  // already reduced the object to one "a" with the value "2". Both end with First "2", and Second
  // stays empty.
  for (const Case& c : {Case{R"({"a":"1"})", "1", ""}, Case{R"({"b":"m","a":"1"})", "1", ""},
                        Case{R"({"a":"1","b":"m","a":"2"})", "2", ""}, Case{R"({"b":"m","A":"f"})", "f", ""}}) {
    codec_test::models::Repeated fromText, fromValue;
    ASSERT_TRUE(jsonrec::Unmarshal(c.json, fromText)) << c.json;
    ASSERT_TRUE(jsonrec::FromJson(jsonrec::Parse(c.json).value(), fromValue)) << c.json;
    for (const auto* r : {&fromText, &fromValue}) {
      EXPECT_EQ(r->First, c.first) << c.json;
      EXPECT_EQ(r->Second, c.second) << c.json;
    }
  }
}

TEST(JsonrecDecode, TypeMismatchKeepsTheFieldAndReportsTheFirstOnly) {
  codec_test::models::Account a = sample();
  // Two keys have the wrong kind here. Decoding goes on past them, but the result carries the
  // mismatch of "Name", which comes first, and says nothing of "Count".
  auto res = jsonrec::Unmarshal(R"({"Name":5,"Count":"x","Active":false,"Limits":{"name":"big"}})", a);
  ASSERT_FALSE(res.has_value());
  EXPECT_EQ(res.error().Text(), "json: cannot unmarshal number into field Account.Name of type string");
  auto* mismatch = res.error().As<jsonrec::UnmarshalTypeError>();
  ASSERT_NE(mismatch, nullptr);
  // Field() gives the path within the record, without the type name that the full text puts in
  // front of it.
  EXPECT_EQ(mismatch->Field(), "Name");
  EXPECT_EQ(a.Name, "dev <&> ops");
  EXPECT_EQ(a.Count, -9007199254740993);
  // The sample has Active set to true, so false shows that a key behind two mismatches was still
  // decoded.
  EXPECT_FALSE(a.Active);
  // A nested record is decoded into the existing member: absent fields keep their values.
  EXPECT_EQ(a.Limits, (codec_test::models::Quota{"", "big", 1024}));
}

TEST(JsonrecDecode, MismatchTexts) {
  struct Case {
    const char* json;
    const char* error;
  };
  // A number that a numeric field cannot hold is quoted in the text, as 1.5 for an int64 or 256
  // for a uint8, while other mismatches name just the JSON kind. For a nested field the text names
  // the inner record but the path from the outside, "Quota.Limits.memory_limit". A bad array
  // element is reported under the array's field with the element type and no index. The range
  // cases sit one step outside: 2^63 for int64, 256 and -1 for uint8.
  const Case cases[] = {
      {R"({"Count":"7"})", "json: cannot unmarshal string into field Account.Count of type int64"},
      {R"({"Count":1.5})", "json: cannot unmarshal number 1.5 into field Account.Count of type int64"},
      {R"({"Count":9223372036854775808})",
       "json: cannot unmarshal number 9223372036854775808 into field Account.Count of type int64"},
      {R"({"Small":256})", "json: cannot unmarshal number 256 into field Account.Small of type uint8"},
      {R"({"Small":-1})", "json: cannot unmarshal number -1 into field Account.Small of type uint8"},
      {R"({"Active":"true"})", "json: cannot unmarshal string into field Account.Active of type bool"},
      {R"({"Ratio":true})", "json: cannot unmarshal bool into field Account.Ratio of type float64"},
      {R"({"Ratio":1e400})", "json: cannot unmarshal number +Inf into field Account.Ratio of type float64"},
      {R"({"Ratio":90.1E9223372036854775807})",
       "json: cannot unmarshal number +Inf into field Account.Ratio of type float64"},
      {R"({"Limits":[]})", "json: cannot unmarshal array into field Account.Limits of type models.Quota"},
      {R"({"Limits":{"memory_limit":"1"}})",
       "json: cannot unmarshal string into field Quota.Limits.memory_limit of type int64"},
      {R"({"Tags":{}})", "json: cannot unmarshal object into field Account.Tags of type []string"},
      {R"({"Tags":["a",2]})", "json: cannot unmarshal number into field Account.Tags of type string"},
      {R"({"Ports":[1,"2"]})", "json: cannot unmarshal string into field Account.Ports of type int32"},
      {R"({"Labels":"x"})",
       "json: cannot unmarshal string into field Account.Labels of type map[string]string"},
      {R"({"Nick":1})", "json: cannot unmarshal number into field Account.Nick of type string"},
      {R"([1])", "json: cannot unmarshal array into value of type models.Account"},
  };
  for (const Case& c : cases) {
    codec_test::models::Account a;
    auto res = jsonrec::Unmarshal(c.json, a);
    ASSERT_FALSE(res.has_value()) << c.json;
    EXPECT_EQ(res.error().Text(), c.error) << c.json;
  }
  std::int64_t n = 0;
  // A value decoded without a surrounding record has no field path, so the text says "into value
  // of type".
  auto res = jsonrec::Unmarshal("\"x\"", n);
  ASSERT_FALSE(res.has_value());
  EXPECT_EQ(res.error().Text(), "json: cannot unmarshal string into value of type int64");
}

TEST(JsonrecDecode, NullAndEmptyArraysAreKeptApart) {
  codec_test::models::Account a = sample();
  // These members are filled first so that the null document below has something to clear.
  a.Tags = {"t"};
  a.Ports = std::vector<std::int32_t>{1};
  a.Nick = "n";
  ASSERT_TRUE(jsonrec::Unmarshal(
                  R"({"Name":null,"Count":null,"Limits":null,"Tags":null,"Ports":null,"Labels":null,"Nick":null,"Extra":null})", a)
                  .has_value());
  EXPECT_EQ(a.Name, "dev <&> ops");  // null leaves plain members alone
  EXPECT_EQ(a.Count, -9007199254740993);
  EXPECT_EQ(a.Limits.Name, "small");
  // Vectors and maps are emptied by null and optionals are reset, unlike the plain members checked
  // above.
  EXPECT_TRUE(a.Tags.empty());
  EXPECT_FALSE(a.Ports.has_value());
  EXPECT_TRUE(a.Labels.empty());
  EXPECT_FALSE(a.Nick.has_value());
  EXPECT_TRUE(a.Extra.is_null());
  EXPECT_EQ(jsonrec::Marshal(a.Ports), "null");

  // This decodes into the same record, which now holds nulls, and shows the step from null to
  // present but empty. Labels was emptied above, so it holds just a=1 afterwards, which the next
  // decode builds on.
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"Ports":[],"Nick":"","Labels":{"a":"1"}})", a).has_value());
  ASSERT_TRUE(a.Ports.has_value());
  EXPECT_TRUE(a.Ports->empty());
  EXPECT_EQ(a.Nick, "");
  EXPECT_EQ(jsonrec::Marshal(a.Ports), "[]");
  // A map keeps its entries and adds the decoded ones.
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"Labels":{"b":"2","a":"3"}})", a).has_value());
  // The key "a" goes from "1" to "3" and "b" is added.
  EXPECT_EQ(a.Labels, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));
}

TEST(JsonrecCodec, CustomCodecEncodesAndItsErrorStopsDecoding) {
  codec_test::models::Timed t{"b", {0}, "a"};
  EXPECT_EQ(jsonrec::Marshal(t), R"({"before":"b","after":"a"})");
  t.At.value = 1700000000;
  EXPECT_EQ(jsonrec::Marshal(t), R"({"before":"b","at":1700000000,"after":"a"})");

  codec_test::models::Timed back;
  // This successful decode leaves After at "y", the value that the failing decode below must not
  // replace with "z".
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"before":"x","at":5,"after":"y"})", back).has_value());
  EXPECT_EQ(back.At.value, 5);
  // A codec's own error stops the decoding: it is the result and later keys are not read.
  auto res = jsonrec::Unmarshal(R"({"before":1,"at":"soon","after":"z"})", back);
  ASSERT_FALSE(res.has_value());
  // "before":1 is a type mismatch and comes first, yet the codec's error is the one returned: a
  // mismatch is held back while decoding goes on, and an error from a codec ends it at once.
  EXPECT_EQ(res.error().Text(), "seconds must be an integer");
  EXPECT_EQ(back.After, "y");
}

TEST(JsonrecList, NullUntilSetAndAnArrayReplacesTheItems) {
  using codec_test::models::Listing;
  using codec_test::models::Quota;
  using Items = jsonrec::List<Quota>;
  const Items held{Quota{"g", "a", 5}};
  struct Case {
    // Each case starts from a list state, applies a document and compares the record as written
    // afterwards. The written form is checked for failing cases too, which shows that the list
    // kept its state.
    Items before;
    std::string_view document;
    std::string_view written;
    bool fails = false;
  };
  // The second and third cases move the list from null to [] and back, and "{}" leaves either
  // state as it is. In the replacing case the new item has no guid and a memory_limit of 0, where
  // decoding over the held item would have kept "g" and 5.
  const Case cases[] = {
      {Items{}, "{}", R"({"items":null})"},
      {Items{}, R"({"items":[]})", R"({"items":[]})"},
      {Items::Empty(), R"({"items":null})", R"({"items":null})"},
      {Items::Empty(), "{}", R"({"items":[]})"},
      // The decoded items are new ones, not decoded over the held ones.
      {held, R"({"items":[{"name":"b"}]})", R"({"items":[{"name":"b","memory_limit":0}]})"},
      // Anything but an array or null leaves the list as it was.
      {held, R"({"items":"x"})", R"({"items":[{"guid":"g","name":"a","memory_limit":5}]})", true},
      {Items{}, R"({"items":{}})", R"({"items":null})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // Two separate copies are needed, since both decoders write into the record they are given.
    Listing fromText{c.before};
    Listing fromTree{c.before};
    auto text = jsonrec::Unmarshal(c.document, fromText);
    auto tree = jsonrec::FromJson(jsonrec::Parse(c.document).value(), fromTree);
    EXPECT_EQ(text.has_value(), !c.fails);
    EXPECT_EQ(tree.has_value(), !c.fails);
    EXPECT_EQ(jsonrec::Marshal(fromText), c.written);
    EXPECT_EQ(jsonrec::Marshal(fromTree), c.written);
    // Writing by way of a Json value must give the same text as Marshal, including the difference
    // between null and [].
    EXPECT_EQ(jsonrec::Dump(jsonrec::ToJson(fromText)), c.written);
  }

  EXPECT_TRUE(Items{}.IsNull());
  EXPECT_FALSE(Items::Empty().IsNull());
  // Both lists have no items, so equality has to take the null state into account.
  EXPECT_NE(Items{}, Items::Empty());
  EXPECT_EQ(Items({Quota{"g", "a", 5}}), Items(std::vector<Quota>{Quota{"g", "a", 5}}));
  Items gained;
  gained.push_back(Quota{});
  EXPECT_FALSE(gained.IsNull());  // a null list that gains items is written as an array
  // SetNull drops the list back to null even though it holds an item.
  gained.SetNull();
  EXPECT_TRUE(gained.IsNull());
}

}  // namespace
