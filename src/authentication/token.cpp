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

std::string trimTokenType(std::string_view token) {
  const size_t blank = token.rfind(' ');
  return std::string(blank == std::string_view::npos ? token : token.substr(blank + 1));
}

std::string InvalidTokenError::Error() const { return sdk::i18n::T("Invalid token: ") + Description; }

std::string ServerError::Error() const {
  return sdk::i18n::T(
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: {{.Message}}",
      text::Map{{"StatusCode", StatusCode}, {"ErrorCode", ErrorCode}, {"Message", Description}});
}

std::string InvalidGrantTypeError::Error() const { return sdk::i18n::T("Invalid grant type: ") + Description; }

core_config::TokenRefresher PairRefresher(std::function<errs::Result<Token>(const std::string& refreshToken)> refresh) {
  return core_config::TokenRefresher{
      .Refresh = [refresh = std::move(refresh)](const std::string& refreshToken) -> errs::Result<core_config::TokenPair> {
        auto token = refresh(refreshToken);
        if (!token) return std::unexpected(token.error());
        return core_config::TokenPair{token->Text(), token->RefreshToken};
      },
      .Refused = [](const errs::Error& err) { return err.As<InvalidTokenError>() != nullptr; },
  };
}

}  // namespace authentication
