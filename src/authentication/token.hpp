// Tokens of the identity service and UAA, and the error kinds of the token clients.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "configuration/core_config/cf_config.hpp"

namespace authentication {

/// An OAuth token pair with its type.
struct Token {
  std::string AccessToken;
  std::string RefreshToken;
  std::string TokenType;

  /// The "Authorization" header value and the stored form: type, a blank and the access token,
  /// with outer blanks removed (the access token alone when the type is empty).
  std::string Text() const;

  bool operator==(const Token&) const = default;
};

/// The access token of a stored token text: the text after its last blank (the whole text without one).
std::string trimTokenType(std::string_view token);

/// The token service's report of an invalid or expired token: "Invalid token: " and the description.
class InvalidTokenError : public errs::ErrorBase {
 public:
  explicit InvalidTokenError(std::string description) : Description(std::move(description)) {}
  std::string Error() const override;

  std::string Description;
};

/// The stored pair's refresher over a token client's refresh (`refresh`): the pair is the token's
/// stored form (Text) and its refresh token; an InvalidTokenError is the refusal.
core_config::TokenRefresher PairRefresher(std::function<errs::Result<Token>(const std::string& refreshToken)> refresh);

/// A coded refusal of the token service: status, the service's code and its message.
class ServerError : public errs::ErrorBase {
 public:
  ServerError(int statusCode, std::string errorCode, std::string description)
      : StatusCode(statusCode), ErrorCode(std::move(errorCode)), Description(std::move(description)) {}
  /// "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: {{.Message}}".
  std::string Error() const override;

  int StatusCode;
  std::string ErrorCode;
  std::string Description;
};

/// UAA's "invalid_grant" refusal: "Invalid grant type: " and the description.
class InvalidGrantTypeError : public errs::ErrorBase {
 public:
  explicit InvalidGrantTypeError(std::string description) : Description(std::move(description)) {}
  std::string Error() const override;

  std::string Description;
};

}  // namespace authentication
