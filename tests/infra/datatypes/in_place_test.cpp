// Documents read in place (ReadJSON, ReadMethodResponse) against the Values that DecodeJSON and
// DecodeMethodResponse make: the same values, the same errors, the same records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/datatypes/xmlrpc.hpp"
#include "support/repeat.hpp"
#include "test_records.hpp"

namespace datatypes {
namespace {

using test_support::Repeat;
using testing::Order_Guest_Upgrade;

// The innermost array is empty, so the depth is the number of opening brackets: nested(2) is
// "[[]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(InPlace, JsonReadsAsDecodeJSON) {
  const std::string texts[] = {
      R"({"b":1,"a":[true,false,null,-0,-12,18446744073709551615,18446744073709551616,-9223372036854775809]})",
      R"([1.5e3,0.25,1E-2,-0.0,1e400,-1e400,1e-400])",
      R"(["\"\\\/\b\f\n\r\t","\u00e9\u0026","\ud83d\ude00","\ud800x","\udc00","\ud83d\u0041"])",
      R"(["\u00C9\uABcd\uD83D\uDE00","\ud800\udc00","\udbff\udfff","\uDBFF\uDFFF","\udbff\ue000"])",
      "[\"caf\xC3\xA9\",\"bad \xFF\xC3( bytes\",\"\xED\xA0\x80\",\"\\n\xFF\"]",
      R"({"a":1,"a":{"x":2},"b":[],"a":"last","":0})",
      " \n\t{ \"a\" : [ ] , \"b\" : { } } \r\n",
      R"("")",
      "null",
      nested(1000),
      // Errors: the same text either way.
      nested(1001),
      "",
      "  ",
      "{",
      "[1,]",
      R"({"a" 1})",
      R"({"a":1,})",
      "tru",
      "nulL",
      "01",
      "1.",
      "-",
      "1e+",
      R"("\x")",
      "\"a\nb\"",
      R"("\u12")",
      R"("abc)",
      "[1] x",
      R"({1:2})",
  };
  // DecodeJSON's outcome is the expected one, so a new text needs no expected value beside it,
  // whether it is valid or not.
  for (const std::string& text : texts) {
    auto viaValues = DecodeJSON(text);
    auto inPlace = ReadJSON(text);
    // Has to stop the test on a difference, because the branches below take the value or the error
    // of both results by the outcome of one.
    ASSERT_EQ(inPlace.has_value(), viaValues.has_value()) << text;
    if (viaValues) {
      EXPECT_TRUE(inPlace->Root().ToValue() == *viaValues)
          << text << " reads as " << EncodeJSON(inPlace->Root().ToValue());
    } else {
      EXPECT_EQ(inPlace.error().Text(), viaValues.error().Text()) << text;
    }
  }
}

// A string's escapes read as the characters they name, in place and as Values alike: hex digits of either case,
// the pairs at the ends of the surrogate ranges (U+10000, U+10FFFF), a high half without its low one as U+FFFD.
TEST(InPlace, EscapesReadAsTheCharactersTheyName) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("\u00C9\u00e9\uABcd")", "\xC3\x89\xC3\xA9\xEA\xAF\x8D"},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
      {R"("\ud800\udc00")", "\xF0\x90\x80\x80"},
      {R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
      {R"("\udbff\ue000")", "\xEF\xBF\xBD\xEE\x80\x80"},
  };
  for (const auto& [json, text] : cases) {
    auto inPlace = ReadJSON(json);
    ASSERT_TRUE(inPlace) << json << ": " << inPlace.error().Text();
    EXPECT_TRUE(inPlace->Root().ToValue() == Value(text)) << json << " reads as " << EncodeJSON(inPlace->Root().ToValue());
    auto viaValues = DecodeJSON(json);
    ASSERT_TRUE(viaValues) << json << ": " << viaValues.error().Text();
    EXPECT_TRUE(*viaValues == Value(text)) << json << " reads as " << EncodeJSON(*viaValues);
  }
}

// An array read item by item holds the items DecodeJSON reads, in order, and fails with its error; a form the
// in-place reading does not take (1e400) hands the items after it over from the whole document.
TEST(InPlace, ArrayItemsReadAsDecodeJSON) {
  // The enclosing array counts as a level: nested(999) inside it makes 1000 levels and is read,
  // nested(1000) makes 1001 and is refused. Brackets, braces and quotes inside strings and names
  // are there to show that they do not end an item.
  const std::string texts[] = {
      "[]",
      " \n[ ] \t",
      R"([{"a":1},{"b":[1,2,{"c":null}]},[],{},"x",-3,2.5,true,null])",
      R"(["a]\"b{", "}", "\\", "[" , {"k]":"v}"}])",
      R"([ 1 , [ 2 ] ,{ "a" : 3 } ])",
      R"([{"a":1,"a":2}, 18446744073709551616])",
      R"([1,1e400,{"a":"\u00e9"},2])",
      "[" + nested(999) + "," + nested(999) + "]",
      // Errors: the same text either way.
      "[" + nested(1000) + "]",
      "[",
      "[1,]",
      "[,1]",
      "[1 2]",
      "[1] x",
      "[1]]",
      R"([{"a":1},{"b":)",
      R"([{"a":1},{"b" 2}])",
      R"([{"a":1},{"b":1e400,}])",
      R"(["abc)",
      "[\"a\nb\"]",
      "[}",
      "[{]}",
      // What follows an item stays apart from the item before it.
      R"([{"a":1}.])",
      R"([{"a":1}e5])",
      R"(["x"0])",
  };
  for (const std::string& text : texts) {
    auto whole = DecodeJSON(text);
    Array items;
    // Items ahead of an error may already have been handed over when the read fails, as with
    // {"a":1} before a broken second item. `items` is therefore compared when the whole text is
    // valid, and the error text otherwise.
    auto read = ReadJSONItems(text, [&](const Source& item) { items.push_back(item.ToValue()); });
    ASSERT_EQ(read.has_value(), whole.has_value()) << text;
    if (whole) {
      EXPECT_TRUE(Value(items) == *whole) << text << " reads as " << EncodeJSON(Value(items));
    } else {
      EXPECT_EQ(read.error().Text(), whole.error().Text()) << text;
    }
    // The same text in pieces of every size up to a few bytes, and in two at every point (of a long text, at
    // points a prime apart).
    std::vector<std::vector<std::size_t>> cuts;
    // Each entry of `cuts` lists the offsets where a new piece starts. For a text of 10 bytes,
    // size 4 gives {4, 8}, so pieces of 4, 4 and 2 bytes. A text no longer than `size` gets an
    // empty list and is fed in one piece.
    for (std::size_t size = 1; size <= 4; ++size) {
      cuts.emplace_back();
      for (std::size_t at = size; at < text.size(); at += size) cuts.back().push_back(at);
    }
    // Each cut parses the text again, so long ones are sampled: the array of two nested(999) has
    // 3999 bytes and gets 42 cuts, at 0, 97 and so on up to 3977, instead of 4000.
    const std::size_t step = text.size() > 200 ? 97 : 1;
    // Offset 0 makes the first piece empty, and an offset equal to the size makes the last one
    // empty, so feeding nothing has to be harmless at either end.
    for (std::size_t at = 0; at <= text.size(); at += step) cuts.push_back({at});
    for (const auto& at : cuts) {
      Array streamed;
      // A new stream for each way of cutting, as it carries the unfinished item from one piece to
      // the next.
      JsonItemStream stream([&](const Source& item) { streamed.push_back(item.ToValue()); });
      std::size_t from = 0;
      for (std::size_t cut : at) {
        stream.Feed(std::string(text, from, cut - from));  // a copy, so that no item outlives its piece
        from = cut;
      }
      // The rest after the last cut, or the whole text when there is none.
      stream.Feed(std::string(text, from));
      // Whether the text was complete can be told no sooner than here: "[" is a fine beginning for
      // a stream and an error once nothing follows. The error must read the same wherever the cuts
      // fell.
      auto done = stream.Finish();
      const std::string where =
          text + " cut at " + (at.empty() ? "none" : std::to_string(at.front()) + (at.size() > 1 ? "..." : ""));
      ASSERT_EQ(done.has_value(), whole.has_value()) << where;
      if (whole) {
        EXPECT_TRUE(Value(streamed) == *whole) << where << " reads as " << EncodeJSON(Value(streamed));
      } else {
        EXPECT_EQ(done.error().Text(), whole.error().Text()) << where;
      }
    }
  }
}

// Items are handed over as soon as their text is complete, the pieces before them let go.
TEST(InPlace, ArrayItemsInPiecesAreHandedOverAsTheyComplete) {
  std::vector<std::string> handed;
  JsonItemStream stream([&](const Source& item) { handed.push_back(EncodeJSON(item.ToValue())); });
  // Each step gives a piece and the whole list handed over so far, not just what that piece adds.
  // The third piece leaves its string open: the comma, the bracket and the escaped quote in it are
  // content, so the list stays as it was. After ",12" the number is held back, and "3]" turns it
  // into 123.
  const std::pair<std::string, std::vector<std::string>> steps[] = {
      {" [ {\"a\":", {}},
      {"1} ,", {R"({"a":1})"}},
      {"\"x,]\\\"", {R"({"a":1})"}},
      {"\"", {R"({"a":1})", R"("x,]\"")"}},  // a string item ends at its closing quote
      {",12", {R"({"a":1})", R"("x,]\"")"}},  // a number may go on
      {"3]", {R"({"a":1})", R"("x,]\"")", "123"}},
  };
  for (const auto& [piece, want] : steps) {
    stream.Feed(piece);
    EXPECT_EQ(handed, want) << piece;
  }
  // The last item went out with the closing bracket, so finishing must hand over nothing more.
  ASSERT_TRUE(stream.Finish());
  EXPECT_EQ(handed.size(), 3u);
}

// A record whose list member is handed over item by item.
struct Sinking : Entity {
  ItemSink<Order_Guest_Upgrade> orders;
  std::optional<std::int64_t> quantity;

  static constexpr std::string_view kTypeName = "Sinking";
  std::string_view TypeName() const override { return kTypeName; }
  // Names are matched exactly, and one that is neither of the two gives false. The sink goes
  // through the same Take call as the plain member, so the type of the member decides whether
  // items are kept or handed over.
  bool DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) override {
    if (key_ == "orders") return Take(in_, orders, st_);
    if (key_ == "quantity") return Take(in_, quantity, st_);
    return false;
  }
};

TEST(InPlace, ItemSinksTakeEachItemAsAListHoldsIt) {
  struct Case {
    std::string text;
    std::vector<std::string> taken;
    std::string error;
  };
  // A mismatch inside an item does not hold the item back: the second order of the first case
  // loses its quantity "x" but is handed over with its tag, and the error is recorded. With
  // "orders" given twice, the items of the first list must not reach the sink, since a handed-over
  // item cannot be taken back. A null hands over nothing and is no error, while an object in place
  // of the list is one.
  const Case cases[] = {
      {R"({"orders":[{"quantity":1},{"quantity":"x","tag":{"id":2}}],"quantity":3})",
       {R"({"quantity":1})", R"({"tag":{"id":2}})"},
       "json: cannot unmarshal string into field Container_Product_Order_Virtual_Guest_Upgrade.quantity of type int64"},
      {R"({"orders":[{"quantity":1}],"orders":[{"quantity":2}]})", {R"({"quantity":2})"}, ""},
      {R"({"orders":null})", {}, ""},
      {R"({"orders":{"quantity":1}})", {}, "json: cannot unmarshal object into field Sinking.orders of type list"},
  };
  for (const Case& c : cases) {
    Sinking record;
    std::vector<std::string> taken;
    // Has to be set before Decode, which calls it for each item.
    record.orders.Take = [&](Order_Guest_Upgrade& order) { taken.push_back(EncodeJSON(EncodeRecord(order))); };
    DecodeState st("json");
    Out(record).Decode(ReadJSON(c.text)->Root(), st);
    EXPECT_EQ(taken, c.taken) << c.text;
    EXPECT_EQ(st.Failed() ? st.Error()->Text() : "", c.error) << c.text;
  }
  // A list result: each item of the reply's array in order, whole or item by item.
  std::vector<std::string> taken;
  ItemSink<Order_Guest_Upgrade> sink{[&](Order_Guest_Upgrade& order) { taken.push_back(EncodeJSON(EncodeRecord(order))); }};
  // One sink and one state serve both reads below, so `taken` ends with the two items twice, and a
  // failure in either read would show in the check at the end.
  DecodeState st("json");
  const std::string list = R"([{"quantity":1},{"quantity":2}])";
  Out(sink).Decode(ReadJSON(list)->Root(), st);
  ASSERT_TRUE(ReadJSONItems(list, [&](const Source& item) { Out(sink).DecodeItem(item, st); }));
  EXPECT_EQ(taken, (std::vector<std::string>{R"({"quantity":1})", R"({"quantity":2})", R"({"quantity":1})",
                                             R"({"quantity":2})"}));
  EXPECT_FALSE(st.Failed());
}

// A record read from either form: its JSON and the first mismatch, if any.
struct Read {
  std::string record;
  std::string error;
};

// Takes a Source, and is given both a decoded Value and the root of a document read in place, so
// the record decoding is the same for the two. `codec` is the prefix of the error text, as in
// "json: cannot unmarshal". The record is encoded even after a mismatch, so what was filled in
// despite it is compared as well.
Read readRecord(const Source& in, std::string_view codec) {
  Order_Guest_Upgrade order;
  DecodeState st(codec);
  Out(order).Decode(in, st);
  return {EncodeJSON(EncodeRecord(order)), st.Failed() ? st.Error()->Text() : ""};
}

TEST(InPlace, RecordsReadAsFromValues) {
  const std::string texts[] = {
      // Every member kind, nested records and lists, members the record does not have.
      R"({"quantity":2,"bootable":true,"price":"12.50","ids":[1,-2],"unknown":{"x":[1,{"y":2}]},
          "tag":{"id":7,"name":"a"},"tags":[{"id":1},{"name":"b"}],"tagCount":2,"notes":[],"resource":{"w":1},
          "createDate":"2018-03-07T09:05:03.250-06:00","blob":"aGk=","orderContainers":[{"quantity":1}]})",
      // A repeated name counts with its last entry only.
      R"({"tag":{"name":"a"},"quantity":"x","tag":{"id":2},"quantity":3,"notes":["n"],"notes":null})",
      // Members are read in name order: the first mismatch is that of the lowest name.
      R"({"tag":{"id":"x"},"quantity":"y","bootable":1})",
      R"([{"quantity":1}])",
      R"("not a record")",
  };
  for (const std::string& text : texts) {
    auto viaValues = DecodeJSON(text);
    auto inPlace = ReadJSON(text);
    ASSERT_TRUE(viaValues && inPlace) << text;
    const Read want = readRecord(*viaValues, "json");
    const Read got = readRecord(inPlace->Root(), "json");
    EXPECT_EQ(got.record, want.record) << text;
    EXPECT_EQ(got.error, want.error) << text;
  }
  // The loop compares the two forms with each other; this pins the text itself. In texts[2] all
  // three members mismatch and "tag" comes first in the document, but "bootable" is lowest by name
  // and must be the one reported. The index depends on the order of the list above.
  const Read bad = readRecord(ReadJSON(texts[2])->Root(), "json");
  EXPECT_EQ(bad.error,
            "json: cannot unmarshal number into field Container_Product_Order_Virtual_Guest_Upgrade.bootable of type "
            "bool");
}

std::string response(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param>" + value + "</param></params></methodResponse>";
}

// `value` brings its own <value> tags. An empty one makes a member without a value, which the
// error cases below use.
std::string member(const std::string& name, const std::string& value) {
  return "<member><name>" + name + "</name>" + value + "</member>";
}

TEST(InPlace, XmlRpcStructsReadAsValues) {
  // Covers the forms a value may take: blanks around an integer (" 5 " is 5), a line break inside
  // base64, text without a type element read as a string, and <struct/> and <nil/> as list items,
  // which both end as empty records.
  const std::string reply = response(
      "<value><struct>" + member("quantity", "<value><i4>1</i4></value>") +
      member("tag", "<value><struct>" + member("name", "<value>bare</value>") +
                        member("id", "<value><int> 5 </int></value>") + "</struct></value>") +
      member("quantity", "<value><int>4</int></value>") +  // the last one counts
      member("tags", "<value><array><data>\n<value><struct/></value>\n<value><nil/></value></data></array></value>") +
      member("createDate", "<value><dateTime.iso8601>2018-03-07T09:05:03-06:00</dateTime.iso8601></value>") +
      member("blob", "<value><base64> aG\nk= </base64></value>") +
      member("price", "<value><double>-1.5</double></value>") +
      member("bootable", "<value><boolean>true</boolean></value>") + "</struct></value>");
  auto read = ReadMethodResponse(reply);
  ASSERT_TRUE(read) << read.error().Text();
  const Read got = readRecord(read->Result(), "xmlrpc");
  EXPECT_EQ(got.error, "");
  // Members come out in name order, not in that of the reply, and "quantity" holds the second
  // entry, 4.
  EXPECT_EQ(got.record,
            R"({"blob":"aGk=","bootable":true,"createDate":"2018-03-07T09:05:03-06:00",)"
            R"("price":-1.5,"quantity":4,"tag":{"id":5,"name":"bare"},"tags":[{},{}]})");

  // The Value form of the same reply must agree on the nested struct, the repeated member and the
  // time, whose offset is kept as written.
  auto values = DecodeMethodResponse(reply);
  ASSERT_TRUE(values);
  const Value* tag = values->Result.Find("tag");
  // Stops the test before the pointer is used in the next check.
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(EncodeJSON(*tag), R"({"id":5,"name":"bare"})");
  EXPECT_EQ(values->Result.Find("quantity")->AsInt(), 4);
  EXPECT_EQ(values->Result.Find("createDate")->AsTime().String(), "2018-03-07T09:05:03-06:00");
}

TEST(InPlace, XmlRpcBadValueAnywhereFailsTheRead) {
  struct Case {
    std::string value;
    std::string error;
  };
  // The bad value sits where a record would not look, as in the member "unknown", or in a reply
  // that is no struct at all. The error still has to come from reading the reply, before any
  // record is decoded.
  const Case cases[] = {
      {"<value><struct>" + member("unknown", "<value><array><data><value><i8>1x</i8></value></data></array></value>") +
           "</struct></value>",
       "xmlrpc: invalid integer value \"1x\""},
      {"<value><array><data><value><boolean>yes</boolean></value></data></array></value>",
       "xmlrpc: invalid boolean value \"yes\""},
      {"<value><struct>" + member("createDate", "<value><dateTime.iso8601>soon</dateTime.iso8601></value>") +
           "</struct></value>",
       "xmlrpc: invalid dateTime.iso8601 value \"soon\""},
      {"<value><double>1.5.1</double></value>", "xmlrpc: invalid double value \"1.5.1\""},
      {"<value><struct>" + member("x", "<value><float>1</float></value>") + "</struct></value>",
       "xmlrpc: unsupported value type float"},
      {"<value><struct>" + member("complexType", "") + "</struct></value>",
       "xmlrpc: invalid response: <member> without <value>"},
  };
  for (const Case& c : cases) {
    auto read = ReadMethodResponse(response(c.value));
    ASSERT_FALSE(read) << c.value;
    EXPECT_EQ(read.error().Text(), c.error);
    auto values = DecodeMethodResponse(response(c.value));
    ASSERT_FALSE(values);
    EXPECT_EQ(values.error().Text(), c.error);
  }
}

// Documents nested `depth` levels deep, in every form that nests.
std::string jsonObjects(int depth) {
  // The 1 in the middle is not a level: depth 2 gives {"a":{"a":1}}, and depth 1000 is still
  // within the limit.
  std::string out;
  for (int i = 0; i < depth; ++i) out += "{\"a\":";
  out += "1";
  return out + std::string(static_cast<std::size_t>(depth), '}');
}
// One level is one <array>; the <value> and <data> elements around it and the integer inside do
// not count, as 1000 arrays are still read.
std::string xmlArrays(int depth) {
  return Repeat("<value><array><data>", depth) + "<value><int>1</int></value>" + Repeat("</data></array></value>", depth);
}
std::string xmlStructs(int depth) {
  return Repeat("<value><struct><member><name>a</name>", depth) + "<value><int>1</int></value>" +
         Repeat("</member></struct></value>", depth);
}
// The fault's own struct is the first level, so the arrays below it get one less: xmlFault(1000)
// is a struct holding 999 arrays.
std::string xmlFault(int depth) {
  return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name>" +
         xmlArrays(depth - 1) + "</member></struct></value></fault></methodResponse>";
}

// Replies nested deeper than 1000 levels are refused by both readers, whatever walks them later;
// 1000 levels are read.
TEST(InPlace, NestingDeeperThanTheLimitIsRefusedByBothForms) {
  struct Case {
    std::string label;
    std::string text;
    std::string error;  // "" when read
  };
  // The JSON error names the character that opened the level too many, so the objects below expect
  // '{' in its place. The XML error is the same for arrays, structs and faults.
  const std::string tooDeepJSON = "invalid character '[' exceeded max depth";
  const std::string tooDeepXml = "xmlrpc: invalid response: exceeded max depth";
  const Case json[] = {
      {"arrays 1000", nested(1000), ""},
      {"arrays 1001", nested(1001), tooDeepJSON},
      {"arrays 40000", nested(40000), tooDeepJSON},
      {"objects 1000", jsonObjects(1000), ""},
      {"objects 1001", jsonObjects(1001), "invalid character '{' exceeded max depth"},
  };
  // 1000 and 1001 fix the limit to the exact level. 40000 is far past it, where a reader that
  // recursed without a limit would use far more stack.
  for (const Case& c : json) {
    auto viaValues = DecodeJSON(c.text);
    auto inPlace = ReadJSON(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(viaValues && inPlace) << c.label;
      // Building and comparing the Values goes through all 1000 levels, so an accepted document
      // must also be usable at full depth.
      EXPECT_TRUE(inPlace->Root().ToValue() == *viaValues) << c.label;
      continue;
    }
    ASSERT_FALSE(viaValues) << c.label;
    ASSERT_FALSE(inPlace) << c.label;
    EXPECT_EQ(viaValues.error().Text(), c.error) << c.label;
    EXPECT_EQ(inPlace.error().Text(), c.error) << c.label;
  }
  const Case xml[] = {
      {"arrays 1000", response(xmlArrays(1000)), ""},
      {"arrays 1001", response(xmlArrays(1001)), tooDeepXml},
      {"arrays 40000", response(xmlArrays(40000)), tooDeepXml},
      {"structs 1000", response(xmlStructs(1000)), ""},
      {"structs 1001", response(xmlStructs(1001)), tooDeepXml},
      {"structs 40000", response(xmlStructs(40000)), tooDeepXml},
      {"fault 1000", xmlFault(1000), ""},
      {"fault 40000", xmlFault(40000), tooDeepXml},
  };
  for (const Case& c : xml) {
    auto read = ReadMethodResponse(c.text);
    auto values = DecodeMethodResponse(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(read && values) << c.label;
      // The label is part of the check: a case whose label starts with "fault" must give a Fault,
      // and the others must not. A fault's code may be an array here and the reply is still read.
      EXPECT_EQ(read->Fault.has_value(), c.label.starts_with("fault")) << c.label;
      // A reply with a fault has no result to compare, so the two forms are compared for the
      // others.
      if (!read->Fault) {
        EXPECT_TRUE(read->Result().ToValue() == values->Result) << c.label;
      }
      continue;
    }
    ASSERT_FALSE(read) << c.label;
    ASSERT_FALSE(values) << c.label;
    EXPECT_EQ(read.error().Text(), c.error) << c.label;
    EXPECT_EQ(values.error().Text(), c.error) << c.label;
  }
}

}  // namespace
}  // namespace datatypes
