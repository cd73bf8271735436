// Tests of the services' error decoders: each body shape to its ServerError or NotAuthenticateError.
#include "api/clients/error_decoders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/errors.hpp"

namespace clients {
namespace {

using Decoder = errs::Error (*)(int, std::string_view);

struct Case {
  std::string name;
  Decoder decoder;
  int status;
  std::string body;
  std::string message;  // the ServerError's message; "" with notAuthenticated
  bool notAuthenticated = false;
};

TEST(ErrorDecodersTest, BodiesBecomeTheirErrors) {
  const std::string ccNotAuth = R"({"code":1000,"error_code":"CF-NotAuthenticated","description":"auth"})";
  const std::vector<Case> cases = {
      {"account description", unmarshalAccountError, 400, R"({"error_description":"bad","message":"m"})", "bad"},
      {"account code only uses message", unmarshalAccountError, 400, R"({"error_code":"E1","message":"m"})", "m"},
      {"account code only, no message", unmarshalAccountError, 400, R"({"error_code":"E1"})", ""},
      {"account other shape", unmarshalAccountError, 500, R"({"message":"m"})", R"({"message":"m"})"},
      {"account not json", unmarshalAccountError, 502, "<html>", "<html>"},
      {"console message", UnmarshalConsoleError, 403, R"({"message":"denied"})", "denied"},
      {"console empty body", UnmarshalConsoleError, 500, "", ""},
      {"iam code and message", unmarshalIAMError, 400,
       R"({"errorCode":"BXN1","errorMessage":"nope","context":{"requestId":"r"}})", "BXN1 nope"},
      {"iam message missing", unmarshalIAMError, 400, R"({"errorCode":"BXN1","errorMessage":""})",
       R"({"errorCode":"BXN1","errorMessage":""})"},
      {"zido cc error", unmarshalZIDOError, 400, R"({"code":10003,"error_code":"CF-X","description":"d"})", "10003 d"},
      {"zido cc shape is tried before a message", unmarshalZIDOError, 400,
       R"({"code":10003,"description":"d","message":"m"})", "10003 d"},
      {"zido cc shape is tried before an error text", unmarshalZIDOError, 400,
       R"({"error":"et","code":10003,"description":"d","error_description":"ed"})", "10003 d"},
      {"zido cc not authenticated", unmarshalZIDOError, 401, ccNotAuth, "", true},
      {"zido cc code 0 falls through", unmarshalZIDOError, 400, R"({"code":0,"description":"d","message":"m2"})", "m2"},
      {"zido nested with region", unmarshalZIDOError, 400, R"({"region":"r","error":)" + ccNotAuth + "}", "", true},
      {"zido nested without region", unmarshalZIDOError, 400, R"({"error":)" + ccNotAuth + "}",
       R"({"error":)" + ccNotAuth + "}"},
      {"zido message", unmarshalZIDOError, 404, R"({"message":"gone"})", "gone"},
      {"zido error_description", unmarshalZIDOError, 400, R"({"error_description":"ed"})", "ed"},
      {"zido error text", unmarshalZIDOError, 400, R"({"error":"et"})", "et"},
      {"zido raw", unmarshalZIDOError, 500, "oops", "oops"},
      {"zido html page", unmarshalZIDOError, 502, "<html><body>Bad Gateway</body></html>",
       "<html><body>Bad Gateway</body></html>"},
      {"zido empty body", unmarshalZIDOError, 503, "", ""},
      {"zido error code in other case is not the login case", unmarshalZIDOError, 401,
       R"({"code":1000,"error_code":"cf-notauthenticated","description":"auth"})", "1000 auth"},
      {"zido empty message falls through", unmarshalZIDOError, 400, R"({"message":"","error":"et"})", "et"},
      {"zido description before error text", unmarshalZIDOError, 400, R"({"error":"et","error_description":"ed"})",
       "ed"},
      {"zido nested code 0 is the raw body", unmarshalZIDOError, 400,
       R"({"region":"r","error":{"code":0,"description":"d"}})", R"({"region":"r","error":{"code":0,"description":"d"}})"},
      {"catalog", unmarshalResourceCatalogError, 404, R"({"message":"no entry"})", "404 no entry"},
      {"controller", unmarshalResourceControllerError, 404, R"({"message":"no instance"})", "404 no instance"},
      {"manager", unmarshalResourceManagerError, 409, R"({"message":"taken"})", "409 taken"},
      {"manager raw", unmarshalResourceManagerError, 500, R"({"message":""})", R"({"message":""})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const errs::Error err = c.decoder(c.status, c.body);
    if (c.notAuthenticated) {
      EXPECT_TRUE(err.Is<errors::NotAuthenticateError>()) << err.Text();
      continue;
    }
    const auto* server = err.As<errors::ServerError>();
    ASSERT_NE(server, nullptr) << err.Text();
    EXPECT_EQ(server->StatusCode, c.status);
    EXPECT_EQ(server->Message, c.message);
  }
}

TEST(ErrorDecodersTest, ServerErrorText) {
  EXPECT_EQ(unmarshalResourceControllerError(404, R"({"message":"x"})").Text(),
            "Error response from server. Status code: 404; description: 404 x.");
}

}  // namespace
}  // namespace clients
