// Records written straight to text, and page items re-written with sorted keys from their text: byte for byte
// what the dump of the value's tree writes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/jsonrec/extra_codecs.hpp"

namespace write_test::models {

struct Leaf {
  std::string Name;
  float Load = 0;
  std::optional<std::int32_t> Port;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"name", &Leaf::Name}, Field{"load", &Leaf::Load, jsonrec::kOmitEmpty},
                           Field{"port", &Leaf::Port, jsonrec::kOmitEmpty}};
  }
};

struct Meta {
  std::string ID;
  std::optional<jsonrec::Time> Created;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &Meta::ID}, jsonrec::Field{"created", &Meta::Created}};
  }
};

struct Everything {
  std::optional<Meta> Info;  // embedded
  std::string Text;
  bool Flag = false;
  std::int64_t Signed = 0;
  std::uint64_t Unsigned = 0;
  std::uint8_t Small = 0;
  double Ratio = 0;
  float Single = 0;
  std::vector<Leaf> Leaves;
  std::vector<bool> Bits;
  std::vector<std::vector<std::string>> Grid;
  std::map<std::string, Leaf> ByName;
  std::optional<Leaf> Maybe;
  std::optional<std::vector<int>> MaybeList;
  jsonrec::Json Extra;
  jsonrec::RawMessage Raw;
  jsonrec::Number Amount;
  text::Map Values;
  jsonrec::List<Leaf> Listed;
  std::string Omitted;
  Leaf Last;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{Field{"Info", &Everything::Info, jsonrec::kEmbedded},
                           Field{"text", &Everything::Text},
                           Field{"flag", &Everything::Flag},
                           Field{"signed", &Everything::Signed},
                           Field{"unsigned", &Everything::Unsigned},
                           Field{"small", &Everything::Small},
                           Field{"ratio", &Everything::Ratio},
                           Field{"single", &Everything::Single},
                           Field{"leaves", &Everything::Leaves},
                           Field{"bits", &Everything::Bits},
                           Field{"grid", &Everything::Grid},
                           Field{"by_name", &Everything::ByName},
                           Field{"maybe", &Everything::Maybe},
                           Field{"maybe_list", &Everything::MaybeList},
                           Field{"extra", &Everything::Extra},
                           Field{"raw", &Everything::Raw},
                           Field{"amount", &Everything::Amount},
                           Field{"values", &Everything::Values, kOmitEmpty},
                           Field{"listed", &Everything::Listed},
                           Field{"omitted", &Everything::Omitted, kOmitEmpty},
                           Field{"last", &Everything::Last}};
  }
};

// Every member left out when empty: an empty record is "{}".
struct AllOmitted {
  std::string A;
  std::vector<int> B;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"a", &AllOmitted::A, jsonrec::kOmitEmpty},
                           jsonrec::Field{"b", &AllOmitted::B, jsonrec::kOmitEmpty}};
  }
};

// A name declared twice: the tree keeps one member, with the later value in the first one's place.
struct Twice {
  std::string First;
  std::string Middle;
  std::string Second;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"a", &Twice::First}, Field{"b", &Twice::Middle}, Field{"a", &Twice::Second}};
  }
};

// Names that are written escaped, beside plain ones.
struct OddNames {
  std::string A, B, C, D, E;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"a<b>&c", &OddNames::A}, Field{"quo\"te\\", &OddNames::B}, Field{"\xc3\xa9\xe2\x80\xa8", &OddNames::C},
                           Field{"", &OddNames::D}, Field{"tab\there", &OddNames::E}};
  }
};

}  // namespace write_test::models

namespace {

using write_test::models::Everything;
using write_test::models::Leaf;

Everything tricky() {
  Everything e;
  e.Info = write_test::models::Meta{"m<1>", jsonrec::ParseTime("2024-05-06T07:08:09.5+02:00").value()};
  e.Text = std::string("q\"b\\s/ \b\f\n\r\t\x01\x7f <&> \xe2\x80\xa8\xe2\x80\xa9 \xc2\x85 \xc3\xa9 \xff\xc3 ") +
           std::string(1, '\0') + "end";
  e.Flag = true;
  e.Signed = std::numeric_limits<std::int64_t>::min();
  e.Unsigned = std::numeric_limits<std::uint64_t>::max();
  e.Small = 255;
  e.Ratio = 1e21;
  e.Single = 0.1f;
  e.Leaves = {Leaf{"a", 1e-7f, 0}, Leaf{}, Leaf{"c", -0.0f, std::nullopt}};
  e.Bits = {true, false};
  e.Grid = {{}, {"x", "y"}, {}};
  e.ByName = {{"z", Leaf{"zz", 0, 7}}, {"", Leaf{}}, {"A", Leaf{"\xe2\x80\xa8", 2.5f, -1}}};
  e.Maybe = Leaf{"m", 0, 0};
  e.MaybeList = std::vector<int>{};
  e.Extra = jsonrec::Parse(R"({"b":[1,{"c":null},[],{}],"a":"\u003c","n":-0.0,"f":1.5e300,"e":{"x":[[]]}})").value();
  e.Raw.Bytes = R"({"k": [1, 2.50]})";
  e.Amount.Text = "100.0";
  e.Values = {{"list", text::Value(text::List{text::Value(1.0), text::Value("s")})},
              {"map", text::Value(text::Map{{"k", text::Value(true)}})}};
  e.Listed = {Leaf{"l", 0, 1}};
  e.Last = Leaf{"last", 3, std::nullopt};
  return e;
}

struct Unit {
  std::optional<std::string> unit;  // nullopt: compact
  std::size_t depth;
};

std::string treeDump(const jsonrec::Json& tree, const Unit& u) {
  std::string out;
  if (!u.unit) {
    jsonrec::AppendDump(out, tree, -1, u.depth);
  } else if (u.depth == 0) {
    out = jsonrec::DumpIndented(tree, *u.unit);
  } else {
    jsonrec::AppendDump(out, tree, static_cast<int>(u.unit->size()), u.depth);
  }
  return out;
}

template <class T>
void expectWrittenAsTheTree(const T& value, std::optional<std::string_view> unsupported = std::nullopt) {
  const jsonrec::Json tree = jsonrec::ToJson(value);
  EXPECT_EQ(jsonrec::UnsupportedNumber(tree), unsupported);
  for (const Unit& u : {Unit{std::nullopt, 0}, Unit{std::nullopt, 3}, Unit{"", 0}, Unit{" ", 0}, Unit{"    ", 0},
                        Unit{"\t", 0}, Unit{"    ", 2}, Unit{" ", 1}}) {
    SCOPED_TRACE(testing::Message() << "unit '" << u.unit.value_or("compact") << "' depth " << u.depth);
    std::string written = "prefix";
    std::optional<std::string_view> found;
    if (u.unit && u.depth == 0) {
      found = jsonrec::AppendMarshalIndented(written, value, std::string_view(*u.unit));
    } else {
      found = jsonrec::AppendMarshal(written, value, u.unit ? static_cast<int>(u.unit->size()) : -1, u.depth);
    }
    EXPECT_EQ(written, "prefix" + treeDump(tree, u));
    EXPECT_EQ(found, unsupported);
  }
  EXPECT_EQ(jsonrec::Marshal(value, 4), jsonrec::Dump(tree, 4));
}

TEST(JsonrecWrite, RecordsAreWrittenAsTheirTreeIsDumped) {
  expectWrittenAsTheTree(tricky());
  expectWrittenAsTheTree(Everything{});
  expectWrittenAsTheTree(write_test::models::AllOmitted{});
  expectWrittenAsTheTree(write_test::models::AllOmitted{"a", {1}});
  expectWrittenAsTheTree(write_test::models::Twice{"1", "2", "3"});
  expectWrittenAsTheTree(std::vector<Everything>{tricky(), Everything{}});
  expectWrittenAsTheTree(std::vector<Leaf>{});
  expectWrittenAsTheTree(std::map<std::string, std::vector<Leaf>>{{"k", {}}, {"j", {Leaf{}}}});

  Everything listed = tricky();
  listed.Listed = jsonrec::List<Leaf>::Empty();  // read as [], written as []
  expectWrittenAsTheTree(listed);
  expectWrittenAsTheTree(write_test::models::OddNames{"1", "2", "3", "4", "5"});
  EXPECT_EQ(jsonrec::Marshal(write_test::models::OddNames{}),
            "{\"a\\u003cb\\u003e\\u0026c\":\"\",\"quo\\\"te\\\\\":\"\",\"\xc3\xa9\\u2028\":\"\",\"\":\"\",\"tab\\there\":\"\"}");
}

TEST(JsonrecWrite, NumbersJSONCannotHoldAreWrittenAsNullAndTheFirstIsGiven) {
  Everything e;
  e.Leaves = {Leaf{"a", std::numeric_limits<float>::infinity(), 0}};
  e.Ratio = std::nan("");
  expectWrittenAsTheTree(e, "NaN");  // the ratio comes before the leaves

  Everything later;
  later.Extra = jsonrec::Parse(R"({"a":[1e999]})").value();
  later.Values = {{"v", text::Value(-std::numeric_limits<double>::infinity())}};
  expectWrittenAsTheTree(later, "+Inf");
  later.Extra = nullptr;
  expectWrittenAsTheTree(later, "-Inf");
}

TEST(JsonrecWrite, ListsHandedOnInPiecesReadAsTheWhole) {
  std::vector<Leaf> many;
  for (int i = 0; i < 5000; ++i) many.push_back(Leaf{"leaf " + std::to_string(i), static_cast<float>(i) / 8, i});
  std::string out;
  std::string handed;
  int flushes = 0;
  struct Sink {
    std::string* handed;
    int* flushes;
  } sink{&handed, &flushes};
  auto flush = [](void* context, std::string& text) {
    auto* s = static_cast<Sink*>(context);
    ++*s->flushes;
    *s->handed += text;
    text.clear();
  };
  EXPECT_FALSE(jsonrec::WriteMarshal(out, many, 4, flush, &sink));
  EXPECT_GT(flushes, 1);
  EXPECT_EQ(handed + out, jsonrec::Dump(jsonrec::ToJson(many), 4));
}

TEST(JsonrecWrite, SortedItemTextsAreWrittenAsTheirParsedValue) {
  const std::vector<std::string> texts = {
      R"({"b":1,"a":{"d":[],"c":{},"e":[1,{"y":2,"x":"a\n  b"}]}})",
      // Keys that stand twice keep the last value; keys sorted by their decoded bytes.
      R"({"k":1,"j":2,"\u006b":3,"K":[{"z":0,"z":{"b":1,"a":2}}]})",
      // Escapes decoded and written again; invalid UTF-8 as U+FFFD.
      "{\"s\":\"\\u003c\\/\\\"\\\\\\b\\ud83d\\ude00\\ud800 \\u2028 \xff\xc3 <&> \xc3\xa9\",\"plain\":\"a b\"}",
      // Numbers as the parsed value holds them.
      R"({"n":[0,-0,1.0,1e2,-1.5E-7,12345678901234567890,123456789012345678901234,-9223372036854775809,1e999,-1e999,0.1]})",
      // Blanks everywhere, literals, empty containers.
      " { \"t\" : true , \"f\" : false , \"n\" : null , \"e\" : [ ] , \"o\" : { } , \"l\" : [ [ ] , { } , \"]}\" ] } ",
      "[3,\"x\",{\"b\":[],\"a\":null}]", "\"top\"", "-12", "{}",
      // Nesting deeper than the writer goes itself.
      std::string(200, '[') + "{\"b\":1,\"a\":2}" + std::string(200, ']'),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    auto parsed = jsonrec::Parse(text);
    ASSERT_TRUE(parsed);
    for (const int indent : {-1, 0, 1, 4}) {
      EXPECT_EQ(jsonrec::DumpSortedText(text, indent), jsonrec::DumpSorted(*parsed, indent)) << "indent " << indent;
    }
  }
}

}  // namespace

// The escaping scans plain runs several bytes at a time: each character that is escaped (or kept) must be
// found wherever it stands in a string, next to its neighbours and at the ends.
TEST(JsonrecWrite, EachEscapedCharacterIsFoundWhereverItStands) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"", "\\\""},        {"\\", "\\\\"},        {"<", "\\u003c"},      {">", "\\u003e"},
      {"&", "\\u0026"},      {"\n", "\\n"},         {"\x01", "\\u0001"},   {"\x1f", "\\u001f"},
      {"\x7f", "\x7f"},      {" ", " "},            {"~", "~"},            {"\xc3\xa9", "\xc3\xa9"},
      {"\xff", "\\ufffd"},   {"\xe2\x80\xa8", "\\u2028"}, {"\xc2\x85", "\\u0085"}};
  for (const auto& [raw, written] : cases) {
    for (std::size_t length = 0; length <= 19; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string before(at, 'a'), after(length - at, 'b');
        const std::string value = before + raw + after + raw;
        EXPECT_EQ(jsonrec::Marshal(value), "\"" + before + written + after + written + "\"")
            << "character " << testing::PrintToString(raw) << " at " << at << " of " << length;
      }
    }
  }
}

// Long strings are written a few KiB at a time: a character at the bound of two pieces is written whole, and
// a text escaped throughout finds room for every escape.
TEST(JsonrecWrite, LongStringsAreWrittenWholeAcrossPieces) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"", "\\\""},           {"\x01", "\\u0001"},         {"<", "\\u003c"},
      {"\xc3\xa9", "\xc3\xa9"}, {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}, {"\xe2\x80\xa8", "\\u2028"},
      {"\xc2\x85", "\\u0085"},  {"\xff", "\\ufffd"},         {"\xe2\x82", "\\ufffd\\ufffd"}};
  for (const auto& [raw, written] : cases) {
    for (std::size_t at : {4090, 4093, 4094, 4095, 4096, 4097, 8189, 8190, 8191, 8192}) {
      const std::string before(at, 'a'), after(5000, 'b');
      EXPECT_EQ(jsonrec::Marshal(before + raw + after + raw), "\"" + before + written + after + written + "\"")
          << "character " << testing::PrintToString(raw) << " at " << at;
    }
    std::string all, escaped;
    for (int i = 0; i < 3000; ++i) {
      all += raw;
      escaped += written;
    }
    EXPECT_EQ(jsonrec::Marshal(all), "\"" + escaped + "\"") << "character " << testing::PrintToString(raw);
  }
}
