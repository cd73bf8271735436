// Token text and the translated texts of the token errors.
#include "authentication/token.hpp"

#include "common/text/value.hpp"
#include "sdk/i18n/i18n.hpp"

namespace authentication {

std::string Token::Text() const {
  std::string s = TokenType + " " + AccessToken;
  auto first = s.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return "";
  auto last = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(first, last - first + 1);
}

std::string InvalidTokenError::Error() const { return sdk::i18n::T("Invalid token: ") + Description; }

std::string ServerError::Error() const {
  return sdk::i18n::T(
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: {{.Message}}",
      text::Map{{"StatusCode", StatusCode}, {"ErrorCode", ErrorCode}, {"Message", Description}});
}

std::string InvalidGrantTypeError::Error() const { return sdk::i18n::T("Invalid grant type: ") + Description; }

}  // namespace authentication
