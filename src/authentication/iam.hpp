// The identity-service (IAM) token client: sign-in by every grant, refresh, account linking and UAA derivation.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "authentication/token.hpp"
#include "common/errs/errs.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/token_info.hpp"

namespace authentication {

/// The client's own OAuth registration with the identity service.
inline constexpr std::string_view kIAMClientID = "vt";
inline constexpr std::string_view kIAMClientSecret = "vt";

/// The error code of the identity service for an invalid or expired token.
inline constexpr std::string_view kIAMInvalidTokenCode = "VTNIM0407E";

struct IAMConfig {
  /// The full URL of the token endpoint: the identity service's base URL and "/identity/token".
  std::string TokenEndpoint;
};

/// The IAM token and the UAA token derived with it.
struct IAMAndUAATokens {
  Token IAMToken;
  Token UAAToken;
};

/// Token requests against the identity service. Errors: InvalidTokenError, ServerError, or the
/// REST client's error unchanged.
class IAMAuthRepository {
 public:
  virtual ~IAMAuthRepository();
  virtual errs::Result<Token> AuthenticateAPIKey(const std::string& apiKey) const = 0;
  virtual errs::Result<Token> AuthenticatePassword(const std::string& username, const std::string& password) const = 0;
  /// Sign-in with a one-time passcode.
  virtual errs::Result<Token> AuthenticateSSO(const std::string& passcode) const = 0;
  /// A UAA token derived from an IAM access token.
  virtual errs::Result<Token> GetUAAToken(const std::string& iamAccessToken) const = 0;
  virtual errs::Result<Token> RefreshToken(const std::string& refreshToken) const = 0;
  /// Refreshes the token and moves it to the given accounts.
  virtual errs::Result<Token> RefreshTokenToLinkAccounts(const std::string& refreshToken,
                                                         const core_config::AccountsInfo& accounts) const = 0;
  virtual errs::Result<IAMAndUAATokens> RefreshTokenToLinkAccountsAndGetUAAToken(
      const std::string& refreshToken, const core_config::AccountsInfo& accounts) const = 0;
};

std::shared_ptr<IAMAuthRepository> NewIAMAuthRepository(IAMConfig config, std::shared_ptr<rest::Client> client);

}  // namespace authentication
