// Tests of the shared helpers: filter clauses from typed values, cells, identifiers, lists, columns.
#include "plugins/dravine/utils/utils.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace utils {
namespace {

// A typed value is split into an operator and the rest: a leading operator is tried first, then a
// '*' at either end, and a value with neither is an equality, shown as an empty operator.
TEST(DravineQueryFilter, OperatorPrefixesAndWildcards) {
  struct Case {
    std::string value;
    std::string op;
    std::string val;
  };
  // In ">==5" the operator is ">=", and stripping its characters takes the second '=' as well,
  // leaving "5". In "^=ab*" the operator has already decided, so the star stays part of the value.
  // A lone "*" gives "contains" with an empty text.
  const Case cases[] = {
      {"<=10", "<=", "10"},   {"<10", "<", "10"},     {">=10", ">=", "10"},   {">10", ">", "10"},
      {"*web*", "*=", "web"}, {"web*", "^=", "web"},  {"*web", "$=", "web"},  {"web", "", "web"},
      {"*", "*=", ""},        {"**", "*=", ""},       {"^=", "^=", ""},       {"", "", ""},
      {"~ web", "~", " web"}, {"!~x", "!~", "x"},     {"!*=x", "!*=", "x"},   {"$=.com", "$=", ".com"},
      // The prefix is a set of characters stripped while they follow one another.
      {"^=^=abc", "^=", "abc"}, {">==5", ">=", "5"},
      // Operators come before wildcards; "!=" is no operator of this helper.
      {"^=ab*", "^=", "ab*"}, {"!=x", "", "!=x"}, {"*=a*", "*=", "a*"},
  };
  for (const auto& c : cases) {
    const filter::Filter clause = QueryFilter(c.value, "virtualGuests.hostname");
    EXPECT_EQ(clause.Path, "virtualGuests.hostname") << c.value;
    EXPECT_EQ(clause.Op, c.op) << c.value;
    // Numbers typed by the user stay text too, as in "<=10". The kind is asserted before the text
    // is read from the value.
    ASSERT_EQ(clause.Val.kind(), text::Value::Kind::String) << c.value;
    EXPECT_EQ(clause.Val.AsString(), c.val) << c.value;
    EXPECT_FALSE(clause.Opts.has_value()) << c.value;
  }
}

TEST(DravineQueryFilter, RendersAsTheFilterDocument) {
  // The dotted path becomes nested objects, and operator and value are joined by one space. With
  // an empty operator, as in the next case, the value stands alone without a leading space.
  EXPECT_EQ(filter::Build({QueryFilter("web*", "virtualGuests.hostname")}),
            R"({"virtualGuests":{"hostname":{"operation":"^= web"}}})");
  // An equality travels as a JSON string, numbers included.
  EXPECT_EQ(filter::Build({QueryFilter("42", "users.username")}), R"({"users":{"username":{"operation":"42"}}})");
}

TEST(DravineIdentifiers, WholeTextMustBeASignedDecimal) {
  struct Case {
    std::string text;
    std::optional<std::int64_t> want;
  };
  // "007" is read as decimal, not octal. The limits are exact: one above INT64_MAX fails and
  // neither wraps nor clamps, and INT64_MIN is accepted although its magnitude does not fit a
  // positive int64_t.
  const Case cases[] = {
      {"123", 123},
      {"0", 0},
      {"007", 7},
      {"-5", -5},
      {"+5", 5},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    // The four resolvers share one signature, which this list needs in order to deduce its type,
    // and must agree on every text.
    for (auto resolve : {ResolveVirtualGuestId, ResolveVlanId, ResolveSubnetId, ResolveGloablIPId}) {
      auto got = resolve(c.text);
      if (c.want) {
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, *c.want) << c.text;
      } else {
        EXPECT_FALSE(got.has_value()) << c.text;
      }
    }
  }
}

TEST(DravineCells, AbsentAndPresentValues) {
  EXPECT_EQ(FormatBoolPointer(std::nullopt), "-");
  EXPECT_EQ(FormatBoolPointer(true), "true");
  EXPECT_EQ(FormatBoolPointer(false), "false");
  EXPECT_EQ(FormatStringPointer(std::nullopt), "-");
  // A present but empty text prints as empty and not as the dash of an absent one; the variants
  // ending in Name print absent values as empty too.
  EXPECT_EQ(FormatStringPointer(""), "");
  EXPECT_EQ(FormatStringPointerName(std::nullopt), "");
  EXPECT_EQ(FormatStringPointerName("x"), "x");
  EXPECT_EQ(FormatIntPointer(std::nullopt), "-");
  EXPECT_EQ(FormatIntPointer(-12), "-12");
  EXPECT_EQ(FormatIntPointerName(std::nullopt), "");
  EXPECT_EQ(FormatIntPointerName(7), "7");
  EXPECT_EQ(FormatUIntPointer(std::nullopt), "-");
  EXPECT_EQ(FormatUIntPointer(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(FormatDVFloatPointerToInt(std::nullopt), "-");
  EXPECT_EQ(FormatDVFloatPointerToInt(2.9), "2");
  EXPECT_EQ(FormatDVFloatPointerToInt(-2.9), "-2");
  // The fraction is cut towards zero, not rounded, and the sign goes with it: "0", not "-0".
  EXPECT_EQ(FormatDVFloatPointerToInt(-0.5), "0");
  EXPECT_EQ(FormatDVFloatPointerToFloat(std::nullopt), "-");
  EXPECT_EQ(FormatDVFloatPointerToFloat(10.5), "10.50");
  // 0.125 is exact in binary and lies halfway between two results; the even digit wins, so it is
  // 0.12 and not 0.13.
  EXPECT_EQ(FormatDVFloatPointerToFloat(0.125), "0.12");
  EXPECT_EQ(FormatDVFloatPointerToFloat(2.0 / 3.0), "0.67");
  EXPECT_EQ(FormatDVTimePointer(std::nullopt), "-");
}

TEST(DravineCells, TimesPrintInUTC) {
  auto at = datatypes::Time::Parse("2018-03-07T01:30:00.75+02:00");
  ASSERT_TRUE(at.has_value());
  // 01:30 at +02:00 is 23:30 of the day before in UTC, so the date changes as well. The .75
  // seconds are dropped, not rounded up.
  EXPECT_EQ(FormatDVTimePointer(*at), "2018-03-06T23:30:00Z");
  auto utc = datatypes::Time::Parse("2018-03-07T09:05:03Z");
  ASSERT_TRUE(utc.has_value());
  EXPECT_EQ(FormatDVTimePointer(*utc), "2018-03-07T09:05:03Z");
}

TEST(DravineCells, BytesInGigabytes) {
  // 2^30 bytes in a 64-bit type, because 500 * gib below is about 5.4e11 and would overflow 32
  // bits.
  const std::int64_t gib = std::int64_t{1} << 30;
  EXPECT_EQ(B2GB(gib), "1.00G");
  EXPECT_EQ(B2GB(gib + gib / 2), "1.50G");
  EXPECT_EQ(B2GB(0), "0.00G");
  EXPECT_EQ(B2GB(500 * gib), "500.00G");
}

TEST(DravineLists, JoinSearchAndMerge) {
  EXPECT_EQ(StringSliceToString({}), "");
  // A space inside an element becomes a comma as well, so two elements read like three in the
  // result.
  EXPECT_EQ(StringSliceToString({"a b", "c"}), "a,b,c");
  EXPECT_EQ(StringSliceToString({"[x]"}), "x");
  // Brackets are taken off the ends of the joined text, however many there are, not off each
  // element as a pair.
  EXPECT_EQ(StringSliceToString({"[[a", "b]]"}), "a,b");
  EXPECT_EQ(IntSliceToString({}), "");
  EXPECT_EQ(IntSliceToString({1, -2, 30}), "1,-2,30");

  // The three stages of a tag reference: a tag with a name, a tag without one, and no tag. The
  // last two must leave no empty entry or extra comma in the list.
  datatypes::Tag_Reference named, unnamed, noTag;
  named.tag.emplace().name = "prod";
  unnamed.tag.emplace();
  datatypes::Tag_Reference second;
  second.tag.emplace().name = "web tier";
  EXPECT_EQ(TagRefsToString({named, unnamed, noTag, second}), "prod,web,tier");
  EXPECT_EQ(TagRefsToString({unnamed, noTag}), "");

  // The answer is the index of the first match, or -1 for none; case matters.
  EXPECT_EQ(StringInSlice("b", {"a", "b", "b"}), 1);
  EXPECT_EQ(StringInSlice("B", {"a", "b"}), -1);
  EXPECT_EQ(IntInSlice(3, {1, 3}), 1);
  EXPECT_EQ(IntInSlice(4, {1, 3}), -1);
  // The pair says whether all elements were found and, if not, the index of the first missing one.
  // An empty list is contained in any other, and order plays no part.
  EXPECT_EQ(SliceInSlice({}, {"a"}), std::make_pair(true, std::ptrdiff_t{-1}));
  EXPECT_EQ(SliceInSlice({"a", "b"}, {"b", "a"}), std::make_pair(true, std::ptrdiff_t{-1}));
  // "x" at index 1 ends the search, so the missing "y" is not reported.
  EXPECT_EQ(SliceInSlice({"a", "x", "y"}, {"a"}), std::make_pair(false, std::ptrdiff_t{1}));

  const std::vector<std::string> base = {"a", "b", "a"};
  EXPECT_EQ(MergeSlice({"a", "b"}, {"b", "c", "c"}), (std::vector<std::string>{"a", "b", "c"}));
  // Repeats already in the first list are kept; from the second, only values not yet present are
  // added, each once.
  EXPECT_EQ(MergeSlice(base, {"c", "a"}), (std::vector<std::string>{"a", "b", "a", "c"}));
  // The first list must come through the merge unchanged, as the result is a new list.
  EXPECT_EQ(base, (std::vector<std::string>{"a", "b", "a"}));
  // Text order again, with upper case first; "a" appears in both lists but once in the result.
  EXPECT_EQ(MergeAndSortSlice({"b", "a"}, {"C", "a"}), (std::vector<std::string>{"C", "a", "b"}));
}

TEST(DravineColumns, ValidateAndHeader) {
  const std::vector<std::string> defaults = {"id", "hostname"};
  const std::vector<std::string> optional = {"domain", "cpu"};
  const std::vector<std::string> sortable = {"id", "hostname", "cpu"};

  // No sort key and no columns is valid and selects the defaults.
  auto shown = ValidateColumns("", {}, defaults, optional, sortable);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, defaults);

  shown = ValidateColumns("cpu", {"cpu", "hostname", "domain", "cpu"}, defaults, optional, sortable);
  ASSERT_TRUE(shown.has_value());
  // Default columns come first in their own order, and "id" is there though not asked for. The
  // others follow in the order asked, not that of the optional list, and the second "cpu" is
  // dropped.
  EXPECT_EQ(*shown, (std::vector<std::string>{"id", "hostname", "cpu", "domain"}));

  shown = ValidateColumns("", {"hostname", "id"}, defaults, optional, sortable);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, defaults);

  // The --sortby value is checked first; of the columns only the first unsupported one is named.
  shown = ValidateColumns("Hostname", {"bogus"}, defaults, optional, sortable);
  ASSERT_FALSE(shown.has_value());
  EXPECT_EQ(shown.error().Text(), "Incorrect Usage: --sortby Hostname is not supported.");
  // "domain" is a valid column and still no sort key: the sortable list alone decides.
  shown = ValidateColumns("domain", {}, defaults, optional, sortable);
  ASSERT_FALSE(shown.has_value());
  EXPECT_EQ(shown.error().Text(), "Incorrect Usage: --sortby domain is not supported.");
  shown = ValidateColumns("id", {"cpu", "bogus", "worse"}, defaults, optional, sortable);
  ASSERT_FALSE(shown.has_value());
  EXPECT_EQ(shown.error().Text(), "Incorrect Usage: --columns bogus is not supported.");

  // The header follows the same rule as the columns, so titles and cells line up: defaults first,
  // then the rest as asked.
  EXPECT_EQ(GetColumnHeader({"hostname", "cpu"}, defaults), (std::vector<std::string>{"id", "hostname", "cpu"}));
}

}  // namespace
}  // namespace utils
