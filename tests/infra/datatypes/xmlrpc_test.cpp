// The XML-RPC codec: value kinds on the wire, records versus tables, responses and faults.
#include "infra/datatypes/xmlrpc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "infra/datatypes/json.hpp"
#include "support/repeat.hpp"

namespace datatypes {
namespace {

using test_support::Repeat;

// The encoder, the two response readers and the two maskers are checked here through the text they
// take and give. For encoding, param wraps a value in a one-argument call and cuts out what stands
// between the first opening and the last closing tags, so nested values stay whole: true comes
// back as <boolean>1</boolean>. A null has no such pair of tags and returns the entire call. The
// readers must agree on what they refuse, and the maskers must also work on replies that the
// readers would refuse.
std::string param(const Value& v) {
  const std::string call = EncodeMethodCall("m", {v});
  const std::string open = "<param><value>", close = "</value></param>";
  auto start = call.find(open);
  auto end = call.rfind(close);
  if (start == std::string::npos || end == std::string::npos) return call;  // <value/> of a null
  return call.substr(start + open.size(), end - start - open.size());
}

TEST(XmlRpcEncode, ValueKinds) {
  struct Case {
    Value value;
    std::string want;
  };
  // The integer rows sit at the limits: 2147483648 is one past the 32-bit signed range and becomes
  // i8, and the largest uint64 fits no signed 64-bit integer, so it is sent as a string. A signed
  // value that fits is tagged int, an unsigned one i4. The time row is 15:00 UTC with an offset of
  // one hour; the text keeps 15:00, so the offset is not applied, although JSON would show
  // 16:00:00+01:00. The double 1e21 is written out without an exponent.
  const Case cases[] = {
      {Value(true), "<boolean>1</boolean>"},
      {Value(std::int64_t{-5}), "<int>-5</int>"},
      {Value(std::int64_t{2147483648LL}), "<i8>2147483648</i8>"},
      {Value(std::int64_t{-2147483649LL}), "<i8>-2147483649</i8>"},
      {Value(std::uint64_t{7}), "<i4>7</i4>"},
      {Value(std::uint64_t{4294967296ULL}), "<i8>4294967296</i8>"},
      {Value(std::numeric_limits<std::uint64_t>::max()), "<string>18446744073709551615</string>"},
      {Value(0.1), "<double>0.1</double>"},
      {Value(1e21), "<double>1000000000000000000000</double>"},
      {Value("a<b&c"), "<string>a&lt;b&amp;c</string>"},
      {Value(Time::FromSys(std::chrono::sys_days{std::chrono::year{2018} / 3 / 7} + std::chrono::hours(15), 3600)),
       "<dateTime.iso8601>20180307T15:00:00</dateTime.iso8601>"},
      {Value(Bytes{'h', 'i'}), "<base64>aGk=</base64>"},
      {Value(Array{}), "<array><data/></array>"},
      // A table keeps every entry; a record drops nulls, empty lists and empty nested records.
      {Value::Table({{"id", Value(Array{})}}),
       "<struct><member><name>id</name><value><array><data/></array></value></member></struct>"},
      {Value::Record({{"a", Value()}, {"b", Value(Array{})}, {"c", Value::Record()}, {"d", Value::Table()}}),
       "<struct><member><name>d</name><value><struct/></value></member></struct>"},
  };
  for (const auto& c : cases) EXPECT_EQ(param(c.value), c.want);
  // A null argument is still sent, as an empty value element, so later arguments would keep their
  // positions. The whole call is searched because param can't cut this form.
  EXPECT_NE(EncodeMethodCall("m", {Value()}).find("<param><value/></param>"), std::string::npos);
}

TEST(XmlRpcDecode, ResponsesAndFaults) {
  // The four items are an integer beyond 32 bits, text without a type element, which counts as a
  // string, a nil, and an empty string, which must stay distinct from the nil.
  auto ok = DecodeMethodResponse(
      "<?xml version=\"1.0\"?><methodResponse><params><param><value><array><data>"
      "<value><i8>9000000000</i8></value><value>bare</value><value><nil/></value>"
      "<value><string></string></value></data></array></value></param></params></methodResponse>");
  ASSERT_TRUE(ok) << ok.error().Text();
  ASSERT_FALSE(ok->Fault);
  // Refers into ok, which has to outlive it.
  const Array& items = ok->Result.AsArray();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].AsInt(), 9000000000LL);
  EXPECT_EQ(items[1].AsString(), "bare");
  EXPECT_TRUE(items[2].IsNull());
  EXPECT_EQ(items[3].AsString(), "");

  // A fault is a successfully decoded response: the result holds a value and its Fault is set.
  // Callers have to check both, since a failed result means only that the reply could not be read.
  auto fault = DecodeMethodResponse(
      "<methodResponse><fault><value><struct><member><name>faultCode</name><value><int>3</int></value></member>"
      "<member><name>faultString</name><value><string>bad</string></value></member></struct></value></fault>"
      "</methodResponse>");
  ASSERT_TRUE(fault);
  ASSERT_TRUE(fault->Fault);
  EXPECT_EQ(fault->Fault->Code.AsInt(), 3);
  EXPECT_EQ(fault->Fault->String, "bad");

  EXPECT_FALSE(DecodeMethodResponse("<html>oops</html>"));
  // The shape is right but x is no integer, and one bad scalar fails the whole response.
  EXPECT_FALSE(DecodeMethodResponse(
      "<methodResponse><params><param><value><i4>x</i4></value></param></params></methodResponse>"));
}

// A response holds params with one param of one value, or a fault of one value; any other shape is no
// result, for both readers.
TEST(XmlRpcDecode, ResponsesOfAnotherShapeAreInvalid) {
  const std::string value = "<value><int>1</int></value>";
  const std::string fault =
      "<fault><value><struct><member><name>faultString</name><value>bad</value></member></struct></value></fault>";
  struct Case {
    // The error tells the two kinds of mistake apart. A missing child gives "<param> without
    // <value>"; a foreign or surplus one gives "unexpected element <param> in <params>", as for
    // the second param. A fault after params is refused too, although either alone would do, and a
    // second root is reported as coming after the first.
    std::string xml, error;
  } cases[] = {
      {"<methodResponse></methodResponse>", "<methodResponse> without <params> or <fault>"},
      {"<?xml version=\"1.0\"?><methodResponse/>", "<methodResponse> without <params> or <fault>"},
      {"<methodResponse><methodResponse><params><param>" + value + "</param></params></methodResponse></methodResponse>",
       "unexpected element <methodResponse> in <methodResponse>"},
      {"<methodResponse><params><param></param></params></methodResponse>", "<param> without <value>"},
      {"<methodResponse><params><param><string>x</string></param></params></methodResponse>",
       "unexpected element <string> in <param>"},
      {"<methodResponse><params></params></methodResponse>", "<params> without <param>"},
      {"<methodResponse><params><param>" + value + "</param><param>" + value + "</param></params></methodResponse>",
       "unexpected element <param> in <params>"},
      {"<methodResponse><params><param>" + value + value + "</param></params></methodResponse>",
       "unexpected element <value> in <param>"},
      {"<methodResponse><params><param>" + value + "</param></params>" + fault + "</methodResponse>",
       "unexpected element <fault> in <methodResponse>"},
      {"<methodResponse><fault></fault></methodResponse>", "<fault> without <value>"},
      {"<methodResponse><fault><value><struct><member><name>faultCode</name></member></struct></value></fault>"
       "</methodResponse>",
       "<member> without <value>"},
      {"<methodResponse><params><param>" + value + "</param></params></methodResponse><methodResponse/>",
       "unexpected element <methodResponse> after <methodResponse>"},
      {"<params><param>" + value + "</param></params>", "no methodResponse element"},
  };
  for (const Case& c : cases) {
    auto values = DecodeMethodResponse(c.xml);
    ASSERT_FALSE(values) << c.xml;
    EXPECT_EQ(values.error().Text(), "xmlrpc: invalid response: " + c.error) << c.xml;
    // The second reader gets the same text and must refuse it with the same words, so a caller may
    // switch readers without seeing other errors.
    auto read = ReadMethodResponse(c.xml);
    ASSERT_FALSE(read) << c.xml;
    EXPECT_EQ(read.error().Text(), values.error().Text()) << c.xml;
  }
  // Blanks and comments between the elements are no elements.
  auto ok = DecodeMethodResponse("<?xml version=\"1.0\"?>\n<methodResponse>\n <!-- c -->\n <params>\n  <param>\n   " + value +
                                 "\n  </param>\n </params>\n</methodResponse>\n");
  ASSERT_TRUE(ok) << ok.error().Text();
  EXPECT_EQ(ok->Result.AsInt(), 1);
}

// The debug log masks secret members at any depth, beyond what the readers take too.
TEST(XmlRpcMask, MasksMembersAtAnyDepthOfBothForms) {
  const std::string_view names[] = {"apiKey"};
  // The small depth shows a plain failure; at 40000 a masker that called itself for each level
  // would need as many stack frames.
  for (int depth : {3, 40000}) {
    // Openings and closings are repeated equally often, so the document is well formed and the
    // secret sits in the innermost struct.
    const std::string xml = "<methodResponse><params><param>" +
                            Repeat("<value><struct><member><name>a</name>", depth) +
                            "<value><struct><member><name>apiKey</name><value><string>s3cr3t</string></value>"
                            "</member></struct></value>" +
                            Repeat("</member></struct></value>", depth) + "</param></params></methodResponse>";
    const std::string masked = MaskXmlRpcMembers(xml, names);
    EXPECT_EQ(masked.find("s3cr3t"), std::string::npos) << depth;
    EXPECT_NE(masked.find("<name>apiKey</name><value><string>********</string></value>"), std::string::npos)
        << depth;

    const int jsonDepth = std::min(depth, 4000);  // two levels each; the JSON parser takes 10000
    // At the larger depth 4000 repeats open 8000 levels and the inner object makes 8001, still
    // below the parser's limit.
    const std::string json = Repeat("{\"a\":[", jsonDepth) + "{\"apiKey\":\"s3cr3t\"}" + Repeat("]}", jsonDepth);
    const std::string maskedJSON = MaskJSONMembers(json, names);
    EXPECT_EQ(maskedJSON.find("s3cr3t"), std::string::npos) << depth;
    EXPECT_NE(maskedJSON.find("{\"apiKey\":\"********\"}"), std::string::npos) << depth;
  }
}

// A traced reply keeps no secret member, whatever its letter case and whether or not it is one clean document: the
// secrets hold an escaped quote and backslash, so that a masking that ends at the first quote shows.
TEST(JsonMask, MasksSecretMembersInAnyCaseOfCleanAndBrokenReplies) {
  // Names are compared without regard to letter case, so privateKey also covers PRIVATEKEY; the
  // reply keeps its own spelling.
  const std::string_view names[] = {"password", "privateKey"};
  // The UTF-8 byte order mark must neither stop the masking nor get lost from the output.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string label, reply, logged;
  };
  const Case cases[] = {
      {"clean", R"({"id":1,"password":"S1\"\\","name":"n"})", R"({"id":1,"password":"********","name":"n"})"},
      {"another case", R"([{"Password":"S1\"\\"},{"PRIVATEKEY":"S2\\\"x"}])", R"([{"Password":"********"},{"PRIVATEKEY":"********"}])"},
      {"blanks around the colon", "{\n  \"password\" :\t\"S1\\\"\\\\\"\n}", "{\n  \"password\" :\t\"********\"\n}"},
      {"an escaped name", R"({"pass\u0077ord":"S1"})", R"({"pass\u0077ord":"********"})"},
      {"an object, a number, true", R"({"password":{"a":"S1\"}"},"privateKey":12345,"PASSWORD":true,"id":2})",
       R"({"password":"********","privateKey":"********","PASSWORD":"********","id":2})"},
      {"null stays", R"({"password":null})", R"({"password":null})"},
      {"null with blanks stays", R"({"password": null ,"id":1})", R"({"password": null ,"id":1})"},
      {"a bare value that begins as null", R"({"password":nullS1"\,"id":1})", R"({"password":"********","id":1})"},
      {"a name as a value", R"({"name":"password","v":"x"})", R"({"name":"password","v":"x"})"},
      {"cut off in the value", R"({"a":[{"password":"S1\"\\x)", R"({"a":[{"password":"********")"},
      {"cut off in an object", R"({"password":{"a":"S1\"\\)", R"({"password":"********")"},
      {"cut off in the name", R"({"id":1,"passw)", R"({"id":1,"passw)"},
      {"a BOM", bom + R"({"privateKey":"S2\"\\"})", bom + R"({"privateKey":"********"})"},
      {"trailing text", R"({"id":1} {"password":"S1\"\\"} trailing)", R"({"id":1} {"password":"********"} trailing)"},
      {"a stray quote before", R"({"a":1}"{"password":"S1\"\\"})", R"({"a":1}"{"password":"********"})"},
      {"a bare value", R"({"password": S1\"\\, "id":1})", R"({"password": "********", "id":1})"},
      {"not JSON", "<html>502 Bad Gateway</html>", "<html>502 Bad Gateway</html>"},
  };
  for (const auto& c : cases) {
    const std::string masked = MaskJSONMembers(c.reply, names);
    // The whole text is compared, so blanks, escapes and trailing text outside the masked values
    // must come back unchanged.
    EXPECT_EQ(masked, c.logged) << c.label;
    for (const char* secret : {"S1", "S2"}) EXPECT_EQ(masked.find(secret), std::string::npos) << c.label << ": " << masked;
  }
}

TEST(XmlRpcMask, MasksSecretMembersInAnyCaseOfCleanAndBrokenReplies) {
  const std::string_view names[] = {"password", "privateKey"};
  const std::string member = "<member><name>id</name><value><int>1</int></value></member>";
  // Wraps the members in a complete response with one struct; the rows that are cut off spell out
  // their own beginning instead.
  const auto response = [](const std::string& members) {
    return "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct>" + members +
           "</struct></value></param></params></methodResponse>";
  };
  struct Case {
    std::string label, reply, logged;  // logged: a part of the masked reply
  };
  // The name is compared as a reader would see it: blanks around it trimmed, comments left out,
  // character data and references resolved, so pass&#119;ord is password because 119 is w. The
  // output keeps the name as it was written. A value may come before its name, so it can't be
  // judged until the whole member is known. Values without a type element, and whole structs, turn
  // into one masked string. A </value> inside character data or a comment ends nothing; stopping
  // there would let the following S1 through.
  const Case cases[] = {
      {"clean", response(member + "<member><name>password</name><value><string>S1\"\\</string></value></member>"),
       "<name>password</name><value><string>********</string></value>"},
      {"another case", response("<member><name>PRIVATEKEY</name><value>S2\"\\</value></member>" + member),
       "<name>PRIVATEKEY</name><value><string>********</string></value>"},
      {"blanks around the name", response("<member><name> Password\n</name><value><string>S1</string></value></member>"),
       "<value><string>********</string></value>"},
      {"value before name", response("<member><value><string>S1</string></value><name>password</name></member>"),
       "<value><string>********</string></value><name>password</name>"},
      {"a comment in the name",
       response("<member><name>pass<!-- c -->word</name><value><string>S1</string></value></member>"),
       "<value><string>********</string></value>"},
      {"character data in the name", response("<member><name><![CDATA[privateKey]]></name><value>S1</value></member>"),
       "<value><string>********</string></value>"},
      {"a BOM", "\xEF\xBB\xBF" + response("<member><name>password</name><value><string>S1</string></value></member>"),
       "<name>password</name><value><string>********</string></value>"},
      {"cut off in the value",
       "<methodResponse><params><param><value><struct>" + member + "<member><name>Password</name><value><string>S1\"\\x",
       "<member><name>Password</name><value><string>********</string>"},
      {"cut off in a struct value",
       "<methodResponse><params><param><value><struct><member><name>privateKey</name><value><struct><member>"
       "<name>a</name><value><string>S2</string></value></member><member><name>b</name><value>S1",
       "<name>privateKey</name><value><string>********</string>"},
      {"cut off after the value",
       "<methodResponse><params><param><value><struct><member><name>pass&#119;ord</name>\n<value><string>S1"
       "</string></value></member><member><name>id</name><value><int>1</int></value>",
       "<name>pass&#119;ord</name>\n<value><string>********</string></value></member><member><name>id</name>"},
      {"cut off in the value's tag", "<methodResponse><params><param><value><struct><member><name>password</name><value",
       "<name>password</name>"},
      {"cut off, a comment in the name",
       "<methodResponse><params><param><value><struct><member><name>pass<!-- c -->word</name><value>S1",
       "<value><string>********</string>"},
      {"cut off, a closing tag in character data and a comment",
       "<methodResponse><params><param><value><struct><member><name>password</name><value><string>"
       "<![CDATA[x</value>S1]]><!-- </value> -->S1</string></value></member><member><name>id</name>",
       "<name>password</name><value><string>********</string></value></member><member><name>id</name>"},
      {"cut off in character data", "<methodResponse><params><param><value><struct><member><name>password</name>"
       "<value><string><![CDATA[x</value>S1",
       "<name>password</name><value><string>********</string>"},
      {"trailing text", response("<member><name>password</name><value>S1</value></member>") + "<x>S2",
       "<name>password</name><value><string>********</string></value>"},
  };
  for (const auto& c : cases) {
    const std::string masked = MaskXmlRpcMembers(c.reply, names);
    // Only a part is compared, so this line alone would accept a leak elsewhere in the reply; the
    // search for S1 below covers the rest of the text.
    EXPECT_NE(masked.find(c.logged), std::string::npos) << c.label << ": " << masked;
    EXPECT_EQ(masked.find("S1"), std::string::npos) << c.label << ": " << masked;
  }
  // A reply without secrets comes back as it came, clean or not.
  for (const std::string& reply : {response(member), response(member).substr(0, 60), std::string("<html>502</html>")}) {
    // The first 60 characters end with the < of <struct>, so the second reply is broken XML and
    // must still come back unchanged.
    EXPECT_EQ(MaskXmlRpcMembers(reply, names), reply);
  }
}

}  // namespace
}  // namespace datatypes
