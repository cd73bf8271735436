// Tests of CRN parsing, printing and its JSON form.
#include "crn/crn.hpp"

#include <gtest/gtest.h>

#include "crn/json.hpp"

namespace {

// Checks that a CRN keeps its meaning between text, its fields and JSON. The parse tests pin the
// ten colon-separated segments and the splitting of the scope at its slash, and the JSON tests
// send the same texts through this small record, so that parse errors and the handling of null,
// empty and escaped values are seen as a caller of Unmarshal sees them.
struct Holder {
  crn::CRN ID;
  std::string Name;
  // Ties each JSON key to a member. Marshal writes the keys in this order, which the exact texts
  // compared below rely on.
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &Holder::ID}, jsonrec::Field{"name", &Holder::Name}};
  }
};

TEST(CRNParse, RoundTripsAndSplitsTheScope) {
  struct Case {
    std::string text;
    // The printed form is listed separately because it is not always the input, as the last case
    // shows.
    std::string scopeType, scope, printed;
  };
  // The seventh segment is the scope: a/acc123 splits into type a and scope acc123, while global
  // and an empty segment are accepted without a slash and give an empty type.
  const Case cases[] = {
      {"crn:v1:veltric:public:iam::a/acc123:::", "a", "acc123", "crn:v1:veltric:public:iam::a/acc123:::"},
      {"crn:v1:veltric:public:cloudantnosqldb:us-south:global:inst:res-type:res", "", "global",
       "crn:v1:veltric:public:cloudantnosqldb:us-south:global:inst:res-type:res"},
      {"crn:v1:c:dedicated:svc:eu-de::si:rt:r", "", "", "crn:v1:c:dedicated:svc:eu-de::si:rt:r"},
      {"crn:::::::::", "", "", "crn:::::::::"},
      // A leading slash leaves an empty scope type, which printing drops.
      {"crn:v1:c:t:s:r:/acc:::", "", "acc", "crn:v1:c:t:s:r:acc:::"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = crn::Parse(c.text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().Text();
    EXPECT_EQ(parsed->Scheme, "crn");
    EXPECT_EQ(parsed->ScopeType, c.scopeType);
    EXPECT_EQ(parsed->Scope, c.scope);
    EXPECT_EQ(parsed->String(), c.printed);
  }

  auto full = crn::Parse("crn:v2:cn:ct:svc:reg:s/acc:inst:rtype:res");
  ASSERT_TRUE(full.has_value());
  // Ten segments fill eleven fields, because s/acc supplies both the scope type and the scope.
  // Distinct values in each place would expose two swapped fields.
  EXPECT_EQ(*full, (crn::CRN{"crn", "v2", "cn", "ct", "svc", "reg", "s", "acc", "inst", "rtype", "res"}));
}

TEST(CRNParse, RejectsMalformedTexts) {
  struct Case {
    std::string text;
    const errs::Error& want;
  };
  // The last three texts have ten segments and the right scheme, so only their scope can be what
  // fails.
  const Case cases[] = {
      {"crn:v1:c:t:s:r:a/acc::", crn::ErrMalformedCRN()},          // nine segments
      {"crn:v1:c:t:s:r:a/acc::::", crn::ErrMalformedCRN()},        // eleven segments
      {"CRN:v1:c:t:s:r:a/acc:::", crn::ErrMalformedCRN()},         // scheme in capitals
      {"urn:v1:c:t:s:r:a/acc:::", crn::ErrMalformedCRN()},
      {"crn:v1:c:t:s:r:a/b/c:::", crn::ErrMalformedScope()},       // two slashes
      {"crn:v1:c:t:s:r:acc:::", crn::ErrMalformedScope()},         // one piece, not "global"
      {"crn:v1:c:t:s:r:Global:::", crn::ErrMalformedScope()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = crn::Parse(c.text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error(), c.want);
  }
  // The loop compares errors with the same accessors and would pass whatever they say, so the
  // wording is pinned here.
  EXPECT_EQ(crn::ErrMalformedCRN().Text(), "malformed CRN");
  EXPECT_EQ(crn::ErrMalformedScope().Text(), "malformed scope in CRN");
}

// Empty text is the one exception to the rule of ten segments. The scheme tells the two
// empty-looking forms apart: a CRN with only "crn" set prints its nine colons, the zero CRN prints
// nothing.
TEST(CRNParse, EmptyTextAndZeroValue) {
  auto parsed = crn::Parse("");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, crn::CRN{});
  // The zero CRN prints as the empty text, so that it reads back.
  EXPECT_EQ(crn::CRN{}.String(), "");
  EXPECT_EQ(crn::CRN{}.ScopeSegment(), "");
}

TEST(CRNNew, FillsSchemeVersionAndCloud) {
  crn::CRN c = crn::New("veltric", "public");
  c.ScopeType = "a";
  c.Scope = "acc1";
  // Service and region were never set, yet their empty segments are printed, so the scope stays in
  // seventh place.
  EXPECT_EQ(c.String(), "crn:v1:veltric:public:::a/acc1:::");
}

TEST(CRNJSON, WritesTheTextAndReadsItBack) {
  // Parse's result is dereferenced unchecked, which is allowed only because the literal is well
  // formed.
  Holder h{*crn::Parse("crn:v1:veltric:public:iam::a/acc123:::"), "x"};
  std::string json = jsonrec::Marshal(h);
  EXPECT_EQ(json, R"({"id":"crn:v1:veltric:public:iam::a/acc123:::","name":"x"})");
  Holder back;
  ASSERT_TRUE(jsonrec::Unmarshal(json, back).has_value());
  EXPECT_EQ(back.ID, h.ID);

  Holder zero;
  json = jsonrec::Marshal(zero);
  EXPECT_EQ(json, R"({"id":"","name":""})");
  // Starts from a CRN that is not zero, so the empty text must actively reset it.
  back.ID = h.ID;
  ASSERT_TRUE(jsonrec::Unmarshal(json, back).has_value());
  EXPECT_EQ(back.ID, crn::CRN{});
}

TEST(CRNJSON, NullEmptyAndBadValues) {
  Holder h{*crn::Parse("crn:v1:c:t:s:r:a/x:::"), ""};
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"id":null})", h).has_value());
  EXPECT_EQ(h.ID, crn::CRN{});

  // A text that does not parse stores the zero CRN and is the error.
  h.ID = *crn::Parse("crn:v1:c:t:s:r:a/x:::");
  // Three segments instead of ten, so the parse fails after the JSON itself was read without
  // trouble.
  auto bad = jsonrec::Unmarshal(R"({"id":"crn:only:three"})", h);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), crn::ErrMalformedCRN());
  EXPECT_EQ(h.ID, crn::CRN{});

  // A value that is no string fails and leaves the CRN as it was.
  h.ID = *crn::Parse("crn:v1:c:t:s:r:a/x:::");
  auto number = jsonrec::Unmarshal(R"({"id":12})", h);
  ASSERT_FALSE(number.has_value());
  // The scope x from the line above is still there, in contrast to the malformed string, which
  // resets the CRN.
  EXPECT_EQ(h.ID.Scope, "x");
  EXPECT_NE(number.error().Text().find("cannot unmarshal number"), std::string::npos) << number.error().Text();
}

// A text read from a document is the string's value, escapes and letters beyond ASCII included.
TEST(CRNJSON, ReadsTheValueOfEscapedTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"id":"crn:v1:c:t:s:r:a\/x:::"})", "crn:v1:c:t:s:r:a/x:::"},
      {R"({"id":"crn:v1:c:t:s:r\u003aa/x:::"})", "crn:v1:c:t:s:r:a/x:::"},
      {"{\"id\":\"crn:v1:c:t:s:r:a/\xc3\xa9:::\"}", "crn:v1:c:t:s:r:a/\xc3\xa9:::"},
  };
  for (const auto& [json, text] : cases) {
    SCOPED_TRACE(json);
    Holder h;
    ASSERT_TRUE(jsonrec::Unmarshal(json, h).has_value());
    EXPECT_EQ(h.ID, *crn::Parse(text));
  }
  Holder h;
  // The escaped slash counts like a plain one: the scope decodes to a/b/c, which has two slashes.
  auto bad = jsonrec::Unmarshal(R"({"id":"crn:v1:c:t:s:r:a\/b/c:::"})", h);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), crn::ErrMalformedScope());
}

}  // namespace
