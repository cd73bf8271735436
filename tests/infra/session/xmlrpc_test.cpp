// The XML-RPC transport against a fake API: the call's shape and headers, masks, faults, debug log.
#include "infra/datatypes/xmlrpc.hpp"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "infra/datatypes/json.hpp"
#include "infra/session/internal.hpp"
#include "infra/session/session.hpp"
#include "support/fake_server.hpp"
#include "test_records.hpp"
#include "testing.hpp"

namespace session {
namespace {

using datatypes::Value;
using namespace session::testing;
using test_support::FakeServer;
using test_support::Reply;

// Sessions call a fake HTTP server, or a stub round tripper, and the tests compare what was sent
// and what came back. Canned replies are built as XML text and routed first; DoRequest then posts
// the call, and the recorded body is parsed back into a method name and wire values that are
// compared as JSON text. The fixture's server records requests across a whole test, so checks on
// the latest one must follow their call directly. The later tests follow secrets through the debug
// log and the returned error.
constexpr const char* kPath = "/xmlrpc/v3/Dravine_Account";

// The value is pasted in as markup, so callers pass a whole typed element such as <int>4</int> and
// do any escaping themselves.
std::string response(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value +
         "</value></param></params></methodResponse>";
}
// The code is pasted in as a typed element, which lets a test send a number in place of a string,
// while the text is already wrapped in a string element. Neither is escaped here, so special
// characters must arrive as entities.
std::string fault(const std::string& code, const std::string& text) {
  return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name><value>" + code +
         "</value></member><member><name>faultString</name><value><string>" + text +
         "</string></value></member></struct></value></fault></methodResponse>";
}

/// A received methodCall: its method name and its params as wire values.
struct Call {
  std::string method;
  std::vector<Value> params;
  // The first param must be a struct with a "headers" member. With no params, as after a body that
  // did not parse, at() throws std::out_of_range.
  const Value& headers() const { return *params.at(0).Find("headers"); }
  /// The JSON text of one header member ("" when absent).
  std::string header(std::string_view name) const {
    // Since the result is JSON, a text member comes back with its quotes: the value t reads as
    // "t", quotes included. An empty result therefore means absent and cannot be confused with an
    // empty text.
    const Value* v = headers().Find(name);
    return v ? datatypes::EncodeJSON(*v) : "";
  }
};

Call parseCall(const std::string& body) {
  Call call;
  pugi::xml_document doc;
  // A body that is not well-formed XML gives an empty Call, with no method and no params.
  if (!doc.load_string(body.c_str())) return call;
  call.method = doc.child("methodCall").child("methodName").text().get();
  // The codec's response decoder is reused for requests: each param is printed back to XML and
  // wrapped as the only param of a methodResponse. Raw formatting adds no indentation or line
  // breaks that could end up in the values.
  for (pugi::xml_node p : doc.child("methodCall").child("params").children("param")) {
    std::ostringstream one;
    p.print(one, "", pugi::format_raw);
    auto decoded =
        datatypes::DecodeMethodResponse("<methodResponse><params>" + one.str() + "</params></methodResponse>");
    // A param that fails to decode leaves a marker text in its place, so the count and the
    // positions of the others still hold.
    call.params.push_back(decoded ? decoded->Result : Value("<undecodable>"));
  }
  return call;
}

class XmlRpc : public ::testing::Test {
 protected:
  // The /xmlrpc/v3 part of the endpoint is what selects the XML-RPC transport, and the service
  // name is appended to it to give kPath. Each session gets its own connections, which close with
  // it.
  Session fresh() {
    Session s;
    s.Endpoint = server.URL() + "/xmlrpc/v3/";
    OwnConnections(s);
    return s;
  }
  // Parses the newest request the server recorded, or gives an empty Call when there is none. It
  // has to be read before the next request is sent.
  Call lastCall() const {
    auto all = server.Requests();
    return all.empty() ? Call{} : parseCall(all.back().Body);
  }
  // A new fixture object is built for each test, so routes and recorded requests do not carry over
  // between tests, but they do add up across the cases inside one test.
  FakeServer server;
};

TEST_F(XmlRpc, CallShapeAndCredentials) {
  server.Route("POST", kPath, Reply{200, {}, response("<string>ok</string>")});
  struct Case {
    std::string user, key, token;
    std::int64_t id;
    std::string authenticate;
  };
  // The two kinds of credentials are independent and merge into one struct: a user name with a key
  // gives two members, and a token adds itself, the user id and a complexType. With none set the
  // authenticate header is left out altogether, not sent empty.
  const Case cases[] = {
      {"joe", "k", "", 0, R"({"apiKey":"k","username":"joe"})"},
      {"", "", "t", 9, R"({"authToken":"t","complexType":"PortalLoginToken","userId":9})"},
      {"joe", "k", "t", 9,
       R"({"apiKey":"k","authToken":"t","complexType":"PortalLoginToken","userId":9,"username":"joe"})"},
      {"", "", "", 0, ""},
  };
  for (const auto& c : cases) {
    Session sess = fresh();
    sess.UserName = c.user;
    sess.APIKey = c.key;
    sess.AuthToken = c.token;
    sess.UserId = c.id;
    std::string out;
    ASSERT_TRUE(sess.DoRequest("Dravine_Account", "getObject", {Value("a"), Value()}, {}, out));
    EXPECT_EQ(out, "ok");
    auto req = server.Requests().back();
    EXPECT_EQ(req.Path, kPath);
    EXPECT_EQ(req.Method, "POST");
    EXPECT_EQ(req.Header("Content-Type"), "text/xml");
    EXPECT_TRUE(req.Body.starts_with(
        R"(<?xml version="1.0" encoding="UTF-8"?><methodCall><methodName>getObject</methodName>)"));
    Call call = parseCall(req.Body);
    EXPECT_EQ(call.method, "getObject");
    // Three params for two arguments: the headers struct comes first and the arguments follow in
    // their order.
    ASSERT_EQ(call.params.size(), 3u);
    EXPECT_EQ(call.params[1].AsString(), "a");
    EXPECT_EQ(call.params[2].AsString(), "");  // a null argument: an empty value element
    EXPECT_EQ(call.header("User-Agent"), "\"" + getDefaultUserAgent() + "\"");
    EXPECT_EQ(call.header("authenticate"), c.authenticate);
  }
}

TEST_F(XmlRpc, OptionHeadersAndMasks) {
  server.Route("POST", kPath, Reply{200, {}, response("<boolean>1</boolean>")});
  struct Case {
    dv::Options options;
    std::string member, want;
  };
  // The mask's spelling decides its header. A plain comma list travels as text, so id,hostname
  // becomes mask[id,hostname] under Dravine_ObjectMask. A single name, a semicolon list or a
  // mask[...] form becomes nested structs under the service's own header, with paths of the same
  // root merged: a[b],a[c.d],a.e gives one a holding b, c with d below it, and e. An offset
  // without a limit sends no header.
  const Case cases[] = {
      {id(42), "Dravine_AccountInitParameters", R"({"id":42})"},
      {limit(25), "resultLimit", R"({"limit":25,"offset":0})"},
      {limit(25, 5), "resultLimit", R"({"limit":25,"offset":5})"},
      {offset(5), "resultLimit", ""},
      {mask("id,hostname"), "Dravine_ObjectMask", R"({"mask":"mask[id,hostname]"})"},
      {mask("id"), "Dravine_AccountObjectMask", R"({"mask":{"id":[]}})"},
      {mask("id;hostname"), "Dravine_AccountObjectMask", R"({"mask":{"hostname":[],"id":[]}})"},
      {mask("id;datacenter.name"), "Dravine_AccountObjectMask", R"({"mask":{"datacenter":{"name":[]},"id":[]}})"},
      {mask("a.b;a.c"), "Dravine_AccountObjectMask", R"({"mask":{"a":{"b":[],"c":[]}}})"},
      {mask("mask[id,hostname,datacenter[name]]"), "Dravine_AccountObjectMask",
       R"({"mask":{"datacenter":{"name":[]},"hostname":[],"id":[]}})"},
      {mask("mask[a[b],a[c.d],a.e]"), "Dravine_AccountObjectMask", R"({"mask":{"a":{"b":[],"c":{"d":[]},"e":[]}}})"},
      // Numbers of the filter travel as decimals.
      {filter(R"({"id":{"operation":5}})"), "Dravine_AccountObjectFilter", R"({"id":{"operation":5}})"},
  };
  for (const auto& c : cases) {
    Session sess = fresh();
    bool out = false;
    ASSERT_TRUE(sess.DoRequest("Dravine_Account", "getThing", {}, c.options, out)) << c.member;
    EXPECT_TRUE(out);
    Call call = lastCall();
    EXPECT_EQ(call.params.size(), 1u);
    EXPECT_EQ(call.header(c.member), c.want) << c.options.Mask;
    // User-Agent is always among the headers, so a call without an option header has one member
    // and a call with one has two. This also catches an option that lands under a second,
    // unexpected name.
    EXPECT_EQ(call.headers().AsStruct().size(), c.want.empty() ? 1u : 2u) << c.member;
  }
  // Reads the last request, so it depends on the filter case staying at the end of the table.
  EXPECT_NE(server.Requests().back().Body.find("<double>5</double>"), std::string::npos);
}

TEST_F(XmlRpc, RequestsThatCannotBeMade) {
  Session sess = fresh();
  bool out = false;
  // The filter is parsed before anything is sent: the n after the brace is where an object key
  // should start, so the call fails and the server sees no request.
  auto bad = sess.DoRequest("Dravine_Account", "getThing", {}, filter("{nope"), out);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(),
            "Error encoding object filter: invalid character 'n' looking for beginning of object key string");
  EXPECT_TRUE(server.Requests().empty());

  Session broken;
  // The blank after the port makes the URL invalid, so the call fails while the client is being
  // set up, and the error names the service.
  broken.Endpoint = "http://127.0.0.1:80 x/xmlrpc/v3";
  auto url = broken.DoRequest("Dravine_Account", "getThing", {}, {}, out);
  ASSERT_FALSE(url);
  EXPECT_TRUE(url.error().Text().starts_with("Could not create an xmlrpc client for Dravine_Account: "))
      << url.error().Text();
}

TEST_F(XmlRpc, FaultsAndStatuses) {
  struct Case {
    Reply reply;
    bool apiError;
    std::int64_t status;
    std::string exception, message;
  };
  // A string fault code becomes the exception name, while a numeric one leaves it empty and keeps
  // the message. The HTTP status is kept even when it is 200. A body that is not XML-RPC counts as
  // an API error only under a failing status: the same HTML gives a dv::Error with 500 and a plain
  // decoding error with 200.
  const Case cases[] = {
      {Reply{500, {}, fault("<string>Dravine_Exception_Public</string>", "nope")}, true, 500,
       "Dravine_Exception_Public", "nope"},
      {Reply{200, {}, fault("<int>3</int>", "numeric")}, true, 200, "", "numeric"},
      {Reply{500, {}, "<html>oops</html>"}, true, 500, "", ""},
      {Reply{200, {}, "<html>oops</html>"}, false, 0, "", ""},  // a decoding failure, as the codec reports it
  };
  for (const auto& c : cases) {
    // Declared before the session, so it is destroyed after it and the session's connections are
    // closed before their server goes away.
    FakeServer one;
    one.Route("POST", kPath, c.reply);
    Session sess;
    sess.Endpoint = one.URL() + "/xmlrpc/v3";
    OwnConnections(sess);
    std::string out;
    auto r = sess.DoRequest("Dravine_Account", "getThing", {}, {}, out);
    ASSERT_FALSE(r);
    const dv::Error* e = r.error().As<dv::Error>();
    ASSERT_EQ(e != nullptr, c.apiError) << r.error().Text();
    // The remaining checks read the dv::Error, which the decoding-failure case does not have.
    if (!e) continue;
    EXPECT_EQ(e->StatusCode, c.status);
    EXPECT_EQ(e->Exception, c.exception);
    EXPECT_EQ(e->Message, c.message);
    EXPECT_FALSE(e->Wrapped);
  }
  EXPECT_EQ(dv::Error(500, "E", "nope").Text(), "E: nope (HTTP 500)");

  Session refused;
  // Relies on nothing listening on port 1 of the loopback address.
  refused.Endpoint = "http://127.0.0.1:1/xmlrpc/v3";
  std::string out;
  auto r = refused.DoRequest("Dravine_Account", "getThing", {}, {}, out);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().As<dv::Error>(), nullptr);  // connection failures are not a dv::Error
}

TEST_F(XmlRpc, RateLimitFaultIsRetriedAndRecordsDecode) {
  int calls = 0;
  server.Route("POST", kPath, [&](const test_support::RecordedRequest&) {
    // The first two calls fail with the rate limit and the third succeeds, which uses up exactly
    // the three attempts that Retries allows. Were the fault not retried, the call would fail with
    // calls at 1.
    if (++calls < 3)
      return Reply{500, {}, fault("<string>Dravine_Exception_WebService_RateLimitExceeded</string>", "slow")};
    return Reply{200,
                 {},
                 response("<struct><member><name>name</name><value>n</value></member>"
                          "<member><name>id</name><value><int>4</int></value></member></struct>")};
  });
  Session sess = fresh();
  sess.Retries = 3;
  sess.RetryWait = std::chrono::milliseconds(1);
  datatypes::testing::Tag tag;
  auto r = sess.DoRequest("Dravine_Account", "getObject", {}, {}, tag);
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(tag.name, "n");
  EXPECT_EQ(tag.id, 4);
}

// A reply nested deeper than the readers take fails the call with the readers' error.
TEST_F(XmlRpc, DeeplyNestedRepliesFailTheCall) {
  // Opening and closing tags match in number, so the reply is well-formed and only its depth can
  // make it fail. At 43 characters a level, 40000 levels come to about 1.7 million characters.
  std::string arrays;
  for (int i = 0; i < 40000; ++i) arrays += "<array><data><value>";
  for (int i = 0; i < 40000; ++i) arrays += "</value></data></array>";
  server.Route("POST", kPath, Reply{200, {}, response(arrays)});
  Session sess = fresh();
  std::string out;
  auto r = sess.DoRequest("Dravine_Account", "getCurrentUser", {}, {}, out);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), "xmlrpc: invalid response: exceeded max depth");
}

// The call, which carries the credentials, is never re-sent to another host on a redirect.
TEST_F(XmlRpc, ARedirectToAnotherHostIsRefusedUnsent) {
  // Stands in for the network: it records each URL it is asked for and answers with a redirect to
  // another host. Status 307 tells a client to repeat the same method and body, so following it
  // would carry the credentials along.
  struct Redirecting : net::http::RoundTripper {
    errs::Result<net::http::Response> RoundTrip(net::http::Request& request) override {
      urls.push_back(request.URL);
      net::http::Response reply;
      reply.StatusCode = 307;
      reply.Header.Set("Location", "https://elsewhere.example/xmlrpc/v3/Dravine_Account");
      return reply;
    }
    std::vector<std::string> urls;
  };
  auto transport = std::make_shared<Redirecting>();
  Session sess;
  sess.Endpoint = "https://api.example/xmlrpc/v3/";
  sess.HTTPClient = std::make_shared<net::http::Client>(transport);
  sess.UserName = "joe";
  sess.APIKey = "the-api-key";
  std::string out;
  auto r = sess.DoRequest("Dravine_Account", "getCurrentUser", {}, {}, out);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(),
            "Post \"https://elsewhere.example/xmlrpc/v3/Dravine_Account\": redirect to another origin refused: the "
            "request's body is not sent there");
  // The error text names the redirect's target, but the only URL that reached the round tripper is
  // the original one, so the refusal came before a second request was handed over.
  EXPECT_EQ(transport->urls, std::vector<std::string>{"https://api.example/xmlrpc/v3/Dravine_Account"});
}

// The debugging round tripper serves every session whose client brings no round tripper of its own.
TEST_F(XmlRpc, DebugLogMasksCredentialsAndSecrets) {
  // Covers both ways a session can lack a round tripper: no client at all, and a client without
  // one. The client that fresh() sets has its own and would bypass the logging, so it is replaced
  // below.
  for (auto client : {std::shared_ptr<net::http::Client>(), std::make_shared<net::http::Client>()}) {
    server.Route("POST", kPath, Reply{200, {}, response("<string>ok</string>")});
    std::ostringstream log;
    // The log output is shared by all sessions and points at this local stream, so it is reset
    // before the stream goes out of scope at the end of the iteration.
    SetDebugLogOutput(&log);
    Session sess = fresh();
    sess.HTTPClient = client;
    sess.Debug = true;
    sess.UserName = "joe";
    sess.APIKey = "the-api-key";
    sess.AuthToken = "the-token";
    std::string out;
    ASSERT_TRUE(
        sess.DoRequest("Dravine_Account", "getPortalLoginToken", {Value("joe"), Value("hunter2").MarkSecret()}, {}, out));
    SetDebugLogOutput(nullptr);
    const std::string text = log.str();
    EXPECT_NE(text.find("->>>Request:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("POST /xmlrpc/v3/Dravine_Account HTTP/1.1\r\n"), std::string::npos) << text;
    // The request as it goes on the wire: its body's length (the body sent, not the masked one) among its fields.
    const std::string sentLength = server.Requests().back().Header("Content-Length");
    // Masking changes lengths: hunter2 has 7 characters and its mask 8, the-api-key has 11. The
    // logged length can therefore differ from that of the logged body and has to be checked
    // against the body the server received.
    EXPECT_EQ(sentLength, std::to_string(server.Requests().back().Body.size()));
    EXPECT_NE(text.find("Content-Type: text/xml\r\nContent-Length: " + sentLength + "\r\n\r\n<?xml"), std::string::npos)
        << text;
    // The user name stays readable; of the credentials, only the key and the token are masked.
    EXPECT_NE(text.find("<name>username</name><value><string>joe</string>"), std::string::npos) << text;
    EXPECT_NE(text.find("<name>apiKey</name><value><string>********</string>"), std::string::npos) << text;
    EXPECT_NE(text.find(" \n\n<<<-Response:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<string>ok</string>"), std::string::npos) << text;
    for (const char* secret : {"the-api-key", "the-token", "hunter2"})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_NE(server.Requests().back().Body.find("hunter2"), std::string::npos);  // sent unchanged
  }
}

// A fault that echoes a secret the call sent (an argument marked secret, the session's key or token), in the
// reply's XML spelling too, shows it masked, in the debug log and in the call's error, with the log on or off;
// a value shorter than the shortest one searched for stays.
TEST_F(XmlRpc, TheSentSecretsAreMaskedWhereAFaultEchoesThem) {
  // The second password is written with entities, so the reply holds a&lt;b&amp;c-9 while the
  // argument sent is a<b&c-9. Masking has to find both spellings, since the log shows the raw
  // reply and the error the decoded text.
  server.Route("POST", kPath,
               Reply{500, {}, fault("<string>Dravine_Exception_Public</string>",
                                    "Password hunter2 or a&lt;b&amp;c-9 of joe with the-api-key or the-token, not abc")});
  // With the log off, only the error text can show the secrets, so masking must not depend on the
  // debug setting.
  for (const bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    std::ostringstream log;
    SetDebugLogOutput(&log);
    Session sess = fresh();
    sess.HTTPClient = nullptr;  // the debug log's own transport
    sess.Debug = debug;
    sess.UserName = "joe";
    sess.APIKey = "the-api-key";
    sess.AuthToken = "the-token";
    std::string out;
    // Only marked arguments are searched for: joe is sent unmarked and stays readable in the
    // fault. The three characters of abc are marked but too short to be replaced, which also keeps
    // such a short value from blotting out unrelated text.
    const auto called = sess.DoRequest("Dravine_Account", "getPortalLoginToken",
                                       {Value("joe"), Value("hunter2").MarkSecret(), Value("a<b&c-9").MarkSecret(),
                                        Value("abc").MarkSecret()},
                                       {}, out);
    SetDebugLogOutput(nullptr);
    ASSERT_FALSE(called);
    EXPECT_EQ(called.error().Text(),
              "Dravine_Exception_Public: Password ******** or ******** of joe with ******** or ********, not abc "
              "(HTTP 500)");
    const std::string text = log.str();
    if (debug) {
      EXPECT_NE(text.find("<string>Password ******** or ******** of joe with ******** or ********, not abc</string>"),
                std::string::npos)
          << text;
    }
    // c-9 is the tail that the raw and the escaped spelling of the second password share, so one
    // search finds a leftover of either.
    for (const char* secret : {"hunter2", "c-9", "the-api-key", "the-token"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
  }
}

// A fault whose code echoes a secret the call sent shows it masked in the call's error too.
TEST_F(XmlRpc, AFaultCodeThatEchoesASentSecretIsMasked) {
  // The fault code becomes the exception name, which opens the error's text, so it needs masking
  // just as the message does.
  server.Route("POST", kPath, Reply{500, {}, fault("<string>Bad_key_the-api-key</string>", "nope")});
  Session sess = fresh();
  sess.UserName = "joe";
  sess.APIKey = "the-api-key";
  std::string out;
  const auto called = sess.DoRequest("Dravine_Account", "getObject", {}, {}, out);
  ASSERT_FALSE(called);
  EXPECT_EQ(called.error().Text().find("the-api-key"), std::string::npos) << called.error().Text();
}

// A fault whose reply the masking leaves unreadable (a secret sent that reads as the reply's own markup) tells
// the masking text, never the decoded text around the secret.
TEST_F(XmlRpc, AFaultTheMaskingLeavesUnreadableShowsOnlyTheMask) {
  // The reply contains hunter2</string> literally, and that is the secret sent below. Masking it
  // also removes the closing tag, so the masked reply is no longer well-formed XML and no message
  // can be read from it.
  server.Route("POST", kPath, Reply{500, {}, fault("<string>Dravine_Exception_Public</string>", "Password hunter2")});
  Session sess = fresh();
  std::string out;
  const auto called =
      sess.DoRequest("Dravine_Account", "getPortalLoginToken", {Value("hunter2</string>").MarkSecret()}, {}, out);
  ASSERT_FALSE(called);
  // The exception name survives, but the whole message is replaced by the mask: even the harmless
  // word Password is dropped.
  EXPECT_EQ(called.error().Text(), "Dravine_Exception_Public: ******** (HTTP 500)");
}

}  // namespace
}  // namespace session
