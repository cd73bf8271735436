// Tests of the error decoders of the clients the locator builds for the service packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "api/bss/metering/usagev2/usagev2.hpp"
#include "api/bss/metering/usagev4/usagev4.hpp"
#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "api/cfadmin/cfadmin.hpp"
#include "api/console/console.hpp"
#include "api/diror/diror.hpp"
#include "api/iampap/errors.hpp"
#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/iamuum/iamuumv1/iamuumv1.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "errors/errors.hpp"
#include "terminal/color.hpp"

namespace {

using Decoder = std::function<errs::Error(int, std::string_view)>;

// One row of the table. The text field picks the branch of the loop: when it is set, the error
// must be of another kind and have exactly that text; when it is empty, a ServerError is expected.
// A row with both strings empty therefore expects a ServerError with an empty message, as "access
// groups raw" does.
struct Case {
  std::string name;
  Decoder decoder;
  std::string body;
  std::string serverMessage;  // the ServerError's message, or "" when another kind is expected
  std::string text;           // the expected text of that other kind
};

TEST(ServiceDecodersTest, BodiesBecomeTheServicesErrors) {
  // The expected texts are plain strings, so colour is switched off before the first decoder runs.
  terminal::SetNoColor(true);
  // Many rows pin the fallback, where a body the decoder cannot use becomes the ServerError's
  // message unchanged. What counts as usable differs by service: usage v4 gives an empty message
  // for an empty list but the raw body when the list is absent, and the cloud controller turns
  // code 10010 into "10010 d" but leaves a body with code 0 as it is.
  const std::vector<Case> cases = {
      {"rc message only", rcv2::handleErrorResponse, R"({"message":"gone"})", "", "gone"},
      {"rc code and message", rcv2::handleErrorResponse, R"({"error_code":"RC-1","message":"gone","status_code":404})",
       "", "Error Code: RC-1\nMessage: gone"},
      {"rc raw", rcv2::handleErrorResponse, R"({"error_code":"RC-1"})", R"({"error_code":"RC-1"})", ""},
      {"policy empty list", iampapv1::handleErrorResponse, R"({"errors":[]})", R"({"errors":[]})", ""},
      {"access groups", iamuumv1::handleErrorResponse,
       R"({"trace":"t","errors":[{"code":"c","message":"a"},{"message":"b"}]})", "",
       "The following errors have occurred:\na\nb\n"},
      {"access groups raw", iamuumv1::handleErrorResponse, "", "", ""},
      {"usage v2", usagev2::handleErrorResponse, R"({"message":"m"})", "m", ""},
      {"usage v4 one", usagev4::handleErrorResponse, R"({"errors":[{"code":"c","message":"m"}]})",
       "error: {code: c, message: m}", ""},
      {"usage v4 two", usagev4::handleErrorResponse,
       R"({"errors":[{"code":"a","message":"1"},{"code":"b","message":"2"}]})",
       "multiple errors: [{code: a, message: 1}, {code: b, message: 2}]", ""},
      {"usage v4 empty list", usagev4::handleErrorResponse, R"({"errors":[]})", "", ""},
      {"usage v4 no list", usagev4::handleErrorResponse, R"({"x":1})", R"({"x":1})", ""},
      {"search", diror::handleErrorResponse, R"({"errors":[{"code":"c","message":"m","description":"d"}]})",
       "error: {code: c, message: m, details: d}", ""},
      {"cloud controller", cloudcontroller::handleErrorResponse, R"({"code":10010,"description":"d"})", "10010 d", ""},
      {"cloud controller code 0", cloudcontroller::handleErrorResponse, R"({"code":0,"description":"d"})",
       R"({"code":0,"description":"d"})", ""},
      {"console v2 one", console::unmarshalConsoleError, R"({"trace":"t","errors":[{"code":"c","message":"m"}]})", "",
       "Error: {code: 'c', message: 'm'}"},
      {"console v2 none", console::unmarshalConsoleError, R"({"trace":"t"})", "", "Unknown error"},
      {"console v2 no trace", console::unmarshalConsoleError, R"({"errors":[]})", R"({"errors":[]})", ""},
      {"admin", cfadmin::unmarshalCFAdminError, R"({"message":"m","code":3})", "m", ""},
      {"admin html", cfadmin::unmarshalCFAdminError, "<html>x</html>", "<html>x</html>", ""},
      {"admin empty message", cfadmin::unmarshalCFAdminError, R"({"message":"","code":3})",
       R"({"message":"","code":3})", ""},
      {"cloud controller html", cloudcontroller::handleErrorResponse, "<html>x</html>", "<html>x</html>", ""},
      {"cloud controller empty body", cloudcontroller::handleErrorResponse, "", "", ""},
      {"cloud controller login code in other case", cloudcontroller::handleErrorResponse,
       R"({"code":1000,"error_code":"cf-notauthenticated","description":"x"})", "1000 x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No body in the table contains 418, so the StatusCode check below shows that the decoder kept
    // the status it was handed.
    const errs::Error err = c.decoder(418, c.body);
    const auto* server = err.As<errors::ServerError>();
    // The ServerError checks are skipped for these rows, since the pointer is expected to be null.
    if (!c.text.empty()) {
      EXPECT_EQ(server, nullptr);
      EXPECT_EQ(err.Text(), c.text);
      continue;
    }
    // Ends the test when another kind came back, because the next lines read through the pointer.
    // The streamed text shows what was decoded instead.
    ASSERT_NE(server, nullptr) << err.Text();
    EXPECT_EQ(server->StatusCode, 418);
    EXPECT_EQ(server->Message, c.serverMessage);
  }
  // The policy service's entries: a heading, then a table of a header line and one line per entry.
  const std::string policy =
      iampapv1::handleErrorResponse(
          400, R"({"trace":"trace-9","errors":[{"code":"c1","message":"m1"},{"code":"c2","message":"m2"}]})")
          .Text();
  EXPECT_TRUE(policy.starts_with("Following errors returned from server:\n")) << policy;
  // One newline for the heading, one for the table's header line and one for each of the two
  // entries make 4.
  EXPECT_EQ(std::count(policy.begin(), policy.end(), '\n'), 4) << policy;
  // Looks for one cell of either entry, the code of the second and the message of the first, so
  // that the column layout stays free to change.
  EXPECT_NE(policy.find("c2"), std::string::npos);
  EXPECT_NE(policy.find("m1"), std::string::npos);
  // The trace id is in the body but must not reach the text.
  EXPECT_EQ(policy.find("trace-9"), std::string::npos);
  // This code and error_code give an error kind of their own, which callers can test for, instead
  // of a ServerError.
  EXPECT_TRUE(
      cloudcontroller::handleErrorResponse(401, R"({"code":1000,"error_code":"CF-NotAuthenticated","description":"x"})")
          .Is<errors::NotAuthenticateError>());
}

}  // namespace
