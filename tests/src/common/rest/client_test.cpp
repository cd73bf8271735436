// Tests of Do: default headers, Accept/Content-Type defaults and the handling of each kind of reply.
#include "common/rest/rest.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/jsonrec/errors.hpp"
#include "common/rest/json.hpp"
#include "src/common/rest/stub_transport.hpp"

namespace rest {
namespace {

using testing::StubClient;
using Strings = std::vector<std::string>;

// Drives Client::Do against scripted replies and checks both ends: the request the stub recorded
// and the DoResult that came back. A reply has to be queued before the call that consumes it.
// Response and Error are separate results: an HTTP error status yields both, while a failed build
// or transport yields an Error alone.
TEST(DoTest, DefaultHeadersOnlyWhenMissing) {
  StubClient c;
  c.client->DefaultHeader.Add("User-Agent", "Talvane Cloud CLI 0.13.1 / windows ");
  c.client->DefaultHeader.Add("Accept-Language", "de-DE");
  c.client->DefaultHeader.Add("Accept-Language", "de");

  Request plain = GetRequest("http://h/");
  ASSERT_FALSE(c.client->Do(plain).Error);
  // The trailing blank belongs to the value and must arrive untrimmed.
  EXPECT_EQ(c.Last().Header.Values("User-Agent"), Strings{"Talvane Cloud CLI 0.13.1 / windows "});
  EXPECT_EQ(c.Last().Header.Values("Accept-Language"), (Strings{"de-DE", "de"}));
  EXPECT_EQ(c.Last().Header.Get("Accept"), "application/json");
  EXPECT_EQ(c.Last().Header.Get("Content-Type"), "application/json");

  Request own = GetRequest("http://h/").Set("User-Agent", "mine").Set("Accept", "text/plain");
  ASSERT_FALSE(c.client->Do(own).Error);
  // Values instead of Get, because Get would not show a default appended behind the request's own
  // value.
  EXPECT_EQ(c.Last().Header.Values("User-Agent"), Strings{"mine"});
  EXPECT_EQ(c.Last().Header.Values("Accept"), Strings{"text/plain"});

  // An empty value counts as missing: the defaults are added after it.
  Request empty = GetRequest("http://h/").Set("Accept-Language", "");
  ASSERT_FALSE(c.client->Do(empty).Error);
  EXPECT_EQ(c.Last().Header.Values("Accept-Language"), (Strings{"", "de-DE", "de"}));

  Request form = PostRequest("http://h/").Field("a", "1");
  ASSERT_FALSE(c.client->Do(form).Error);
  // Building the form body supplies this type, so the application/json default finds the header
  // already taken.
  EXPECT_EQ(c.Last().Header.Get("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(c.Last().Body, "a=1");
}

struct Item {
  std::string Name;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"name", &Item::Name}}; }
};

struct ErrBody {
  std::string Error;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"error", &ErrBody::Error}}; }
};

TEST(DoTest, ReplyHandling) {
  // Other stands for an error that is not an ErrorResponse, such as a 200 whose body cannot be
  // decoded into the target.
  enum class Want { NoError, EmptyBody, ErrorResponse, Other };
  struct Case {
    std::string name;
    int status;
    std::string body;
    // These two flags decide whether Do receives a target or a null pointer for that side.
    bool resultTarget;
    bool errorTarget;
    Want want;
    std::string wantText;  // error text, or the decoded name/error field
  };
  const Case cases[] = {
      {"204 with target", 204, "", true, false, Want::EmptyBody, "empty response body"},
      {"204 without target", 204, "", false, false, Want::NoError, ""},
      {"200 blanks only", 200, " \n", true, false, Want::EmptyBody, "empty response body"},
      {"200 decoded", 200, R"({"name":"n"})", true, false, Want::NoError, "n"},
      {"200 trailing data ignored", 200, R"({"name":"n"} garbage)", true, false, Want::NoError, "n"},
      // The first value ends where its brackets close outside strings: an escaped quote (after an odd run of
      // backslashes) does not end a string, an even run does not escape the quote after it.
      {"200 escaped quote in a string", 200, R"({"name":"a\"}]\\"} {"name":"x"})", true, false, Want::NoError,
       "a\"}]\\"},
      {"200 even backslashes before the quote", 200, R"({"name":"b\\\\"}]{ garbage)", true, false, Want::NoError,
       "b\\\\"},
      {"200 brackets in a string", 200, R"({"name":"{[\"]}"} {)", true, false, Want::NoError, "{[\"]}"},
      {"200 not JSON", 200, "<html>", true, false, Want::Other, "invalid character '<' looking for beginning of value"},
      {"200 wrong shape", 200, R"({"name":5})", true, false, Want::Other, ""},
      {"200 body unread without target", 200, "not json", false, false, Want::NoError, ""},
      {"404 error target", 404, R"({"error":"x"})", true, true, Want::NoError, "x"},
      {"404 without error target", 404, R"({"error":"x"})", true, false, Want::ErrorResponse,
       R"(Error response from server. Status code: 404; message: {"error":"x"})"},
      {"500 HTML", 500, "<html>oops</html>", false, true, Want::ErrorResponse,
       "Error response from server. Status code: 500; message: <html>oops</html>"},
      {"500 empty", 500, "", false, true, Want::ErrorResponse,
       "Error response from server. Status code: 500; message: "},
      {"400 JSON of the wrong shape", 400, R"({"error":1})", false, true, Want::ErrorResponse,
       R"(Error response from server. Status code: 400; message: {"error":1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StubClient stub;
    stub.Reply(c.status, c.body);
    Item item;
    // Both records are fresh for each case, so a value decoded by an earlier row cannot satisfy a
    // later one.
    ErrBody errBody;
    JSONTarget<Item> result(item);
    JSONTarget<ErrBody> errorResult(errBody);
    Request request = GetRequest("http://h/");
    DoResult r = stub.client->Do(request, c.resultTarget ? &result : nullptr, c.errorTarget ? &errorResult : nullptr);
    // The response must be present even when an error is expected, since the stub did answer.
    ASSERT_TRUE(r.Response);
    EXPECT_EQ(r.Response->StatusCode, c.status);
    switch (c.want) {
      case Want::NoError:
        EXPECT_FALSE(r.Error) << r.Error->Text();
        // An empty wantText leaves the records unchecked, as in the row for a 204 without a
        // target, where nothing is decoded.
        if (!c.wantText.empty()) {
          // The status tells which record was filled: the 200 rows read item.Name, the 404 row
          // with an error target reads errBody.Error and expects "x".
          EXPECT_EQ(c.status < 300 ? item.Name : errBody.Error, c.wantText);
        }
        break;
      case Want::EmptyBody:
        ASSERT_TRUE(r.Error);
        // Compared with the shared error value, so callers can tell an empty body from a decoding
        // failure without matching text.
        EXPECT_TRUE(*r.Error == ErrEmptyResponseBody());
        break;
      case Want::ErrorResponse: {
        ASSERT_TRUE(r.Error);
        const auto* er = r.Error->As<ErrorResponse>();
        ASSERT_NE(er, nullptr);
        EXPECT_EQ(er->StatusCode, c.status);
        // Message holds the raw body even where an error target was given but did not fit:
        // {"error":1} has a number where a string is needed, so the 400 comes back as plain text.
        EXPECT_EQ(er->Message, c.body);
        EXPECT_EQ(r.Error->Text(), c.wantText);
        break;
      }
      case Want::Other:
        ASSERT_TRUE(r.Error);
        // A decoding failure on a successful status must not look like an error reply from the
        // server.
        EXPECT_FALSE(r.Error->Is<ErrorResponse>());
        // The wrong-shape row leaves wantText empty, so its wording is free to change.
        if (!c.wantText.empty()) {
          EXPECT_EQ(r.Error->Text(), c.wantText);
        }
        break;
    }
  }
}

// An error reply's text has the secrets its request sent masked wherever it echoes them, as the trace masks them
// (header credentials, secret form, query and JSON fields, in the spellings the reply's type allows); what the
// request sent that is no secret, and the rest of the server's text, stay as they are.
TEST(DoTest, AnErrorReplyMasksTheSecretsItsRequestSent) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; calling it in the
    // loop gives each case its own request.
    Request (*request)();
    // The type selects the spellings to look for: the JSON row echoes the key as Key\/Echo7, the
    // HTML row writes the passcode's umlaut as an entity, and both still have to be masked.
    std::string contentType;
    std::string body;
    // The text expected in ErrorResponse::Message. Names such as bobby remain readable although
    // the request sent them too, because their field is not a secret one.
    std::string want;
  } cases[] = {
      {"a password form field, percent-encoded", [] { return PostRequest("http://h/token").Field("password", "Pw/Ech o"); },
       "text/plain", "Password Pw%2fEch%20o of bob is not valid", "Password [PRIVATE DATA HIDDEN] of bob is not valid"},
      {"an API key field in a JSON reply", [] { return PostRequest("http://h/token").Field("apikey", "Key/Echo7"); },
       "application/json", R"({"errorMessage":"API key Key\/Echo7 is not valid"})",
       R"({"errorMessage":"API key [PRIVATE DATA HIDDEN] is not valid"})"},
      {"a passcode field in an HTML page",
       [] { return PostRequest("http://h/token").Field("passcode", "P\u00e4sscode").Field("name", "bobby"); },
       "text/html", "<p>P&auml;sscode of bobby</p>", "<p>[PRIVATE DATA HIDDEN] of bobby</p>"},
      {"a bearer token", [] { return GetRequest("http://h/").Set("Authorization", "Bearer tok.en.sig"); }, "text/plain",
       "token tok.en.sig expired", "token [PRIVATE DATA HIDDEN] expired"},
      {"a refresh token in the query", [] { return GetRequest("http://h/?refresh_token=Refresh7"); }, "text/plain",
       "Refresh7 is not valid", "[PRIVATE DATA HIDDEN] is not valid"},
      {"a password member of a JSON body",
       [] { return PostRequest("http://h/").Body(jsonrec::Json{{"password", "Pw<Echo>"}, {"user", "bobby"}}); },
       "text/xml", "<e>Pw&lt;Echo&gt; of bobby</e>", "<e>[PRIVATE DATA HIDDEN] of bobby</e>"},
      {"nothing secret sent", [] { return PostRequest("http://h/").Field("name", "Pw/Echo"); }, "text/plain",
       "Pw/Echo is taken", "Pw/Echo is taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StubClient stub;
    net::http::Header header;
    header.Set("Content-Type", c.contentType);
    // Pushed straight into the stub's queue because StubClient::Reply takes no header, and the
    // masking depends on Content-Type.
    stub.stub->replies.push_back({400, c.body, header});
    Request request = c.request();
    DoResult r = stub.client->Do(request);
    ASSERT_TRUE(r.Error);
    const auto* er = r.Error->As<ErrorResponse>();
    ASSERT_NE(er, nullptr);
    EXPECT_EQ(er->Message, c.want);
    EXPECT_EQ(r.Response->Body, c.body) << "the response itself is left as it came";
  }
}

TEST(DoTest, SinkTargetGetsRawBody) {
  StubClient c;
  // The length is explicit because the text contains a NUL: 16 characters up to the brace, the NUL
  // and 5 more make 22. Without it the string would end at the NUL. The text is not valid JSON
  // either, so success shows that the sink bypasses decoding.
  const std::string raw("{\"not\": decoded}\0bytes", 22);
  c.Reply(200, raw);
  std::ostringstream out;
  StreamTarget sink(out);
  Request request = GetRequest("http://h/file");
  DoResult r = c.client->Do(request, &sink);
  EXPECT_FALSE(r.Error);
  EXPECT_EQ(out.str(), raw);

  c.Reply(200, "data");
  std::ostringstream broken;
  // With badbit set the stream accepts no output, which makes the target report a short write
  // although the reply itself is a good 200.
  broken.setstate(std::ios::badbit);
  StreamTarget failing(broken);
  Request again = GetRequest("http://h/file");
  r = c.client->Do(again, &failing);
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(r.Error->Text(), "short write");
}

TEST(DoTest, BuildAndTransportErrors) {
  StubClient c;
  // Merging the added parameter needs the URL parsed, and the port 8x fails there, before the
  // transport is reached.
  Request bad = GetRequest("http://h:8x/").Query("a", "1");
  DoResult r = c.client->Do(bad);
  EXPECT_FALSE(r.Response);
  ASSERT_TRUE(r.Error);
  EXPECT_TRUE(c.stub->requests.empty()) << "nothing is sent when the build fails";

  // Once set, the failure is returned in place of a reply, after the request has been recorded.
  c.stub->failure = errs::New("connection refused");
  Request request = GetRequest("http://h/");
  r = c.client->Do(request);
  EXPECT_FALSE(r.Response);
  ASSERT_TRUE(r.Error);
  // The stub's error is only "connection refused"; the method and URL in front are added above the
  // transport.
  EXPECT_EQ(r.Error->Text(), R"(Get "http://h/": connection refused)");
}

TEST(DoTest, StreamedBodyIsSent) {
  StubClient c;
  Request request = PutRequest("http://h/").Body(std::make_shared<StringReader>("chunk"));
  ASSERT_FALSE(c.client->Do(request).Error);
  // The stub reads a stream into Body before recording it, so Body alone could not tell a streamed
  // request from a buffered one; this flag does.
  EXPECT_TRUE(c.stub->streamed.back());
  EXPECT_EQ(c.Last().Body, "chunk");
}

}  // namespace
}  // namespace rest
