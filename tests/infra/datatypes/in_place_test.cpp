// Documents read in place (ReadJSON, ReadMethodResponse) against the Values that DecodeJSON and
// DecodeMethodResponse make: the same values, the same errors, the same records.
#include <gtest/gtest.h>

#include <string>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/datatypes/xmlrpc.hpp"
#include "test_records.hpp"

namespace datatypes {
namespace {

using testing::Order_Guest_Upgrade;

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(InPlace, JsonReadsAsDecodeJSON) {
  const std::string texts[] = {
      R"({"b":1,"a":[true,false,null,-0,-12,18446744073709551615,18446744073709551616,-9223372036854775809]})",
      R"([1.5e3,0.25,1E-2,-0.0,1e400,-1e400,1e-400])",
      R"(["\"\\\/\b\f\n\r\t","\u00e9\u0026","\ud83d\ude00","\ud800x","\udc00","\ud83d\u0041"])",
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
  for (const std::string& text : texts) {
    auto viaValues = DecodeJSON(text);
    auto inPlace = ReadJSON(text);
    ASSERT_EQ(inPlace.has_value(), viaValues.has_value()) << text;
    if (viaValues) {
      EXPECT_TRUE(inPlace->Root().ToValue() == *viaValues)
          << text << " reads as " << EncodeJSON(inPlace->Root().ToValue());
    } else {
      EXPECT_EQ(inPlace.error().Text(), viaValues.error().Text()) << text;
    }
  }
}

// A record read from either form: its JSON and the first mismatch, if any.
struct Read {
  std::string record;
  std::string error;
};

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
  const Read bad = readRecord(ReadJSON(texts[2])->Root(), "json");
  EXPECT_EQ(bad.error,
            "json: cannot unmarshal number into field Container_Product_Order_Virtual_Guest_Upgrade.bootable of type "
            "bool");
}

std::string response(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param>" + value + "</param></params></methodResponse>";
}

std::string member(const std::string& name, const std::string& value) {
  return "<member><name>" + name + "</name>" + value + "</member>";
}

TEST(InPlace, XmlRpcStructsReadAsValues) {
  const std::string reply = response(
      "<value><struct>" + member("quantity", "<value><i4>1</i4></value>") +
      member("tag", "<value><struct>" + member("name", "<value>bare</value>") +
                        member("id", "<value><int> 5 </int></value>") + "</struct></value>") +
      member("quantity", "<value><int>4</int></value>") +  // the last one counts
      member("complexType", "") +                           // no value: an empty string
      member("tags", "<value><array><data>\n<value><struct/></value>\n<value><nil/></value></data></array></value>") +
      member("createDate", "<value><dateTime.iso8601>2018-03-07T09:05:03-06:00</dateTime.iso8601></value>") +
      member("blob", "<value><base64> aG\nk= </base64></value>") +
      member("price", "<value><double>-1.5</double></value>") +
      member("bootable", "<value><boolean>true</boolean></value>") + "</struct></value>");
  auto read = ReadMethodResponse(reply);
  ASSERT_TRUE(read) << read.error().Text();
  const Read got = readRecord(read->Result(), "xmlrpc");
  EXPECT_EQ(got.error, "");
  EXPECT_EQ(got.record,
            R"({"blob":"aGk=","bootable":true,"complexType":"","createDate":"2018-03-07T09:05:03-06:00",)"
            R"("price":-1.5,"quantity":4,"tag":{"id":5,"name":"bare"},"tags":[{},{}]})");

  auto values = DecodeMethodResponse(reply);
  ASSERT_TRUE(values);
  const Value* tag = values->Result.Find("tag");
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

}  // namespace
}  // namespace datatypes
