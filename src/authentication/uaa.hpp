// The UAA token client: sign-in by password, passcode, API key or IAM token, refresh, and IAM unlinking.
#pragma once

#include <memory>
#include <string>

#include "authentication/token.hpp"
#include "common/errs/errs.hpp"
#include "common/rest/rest.hpp"

namespace authentication {

struct UAAConfig {
  /// The base URL of the UAA server; paths are appended to it.
  std::string UAAEndpoint;
};

/// Token requests against UAA. Errors: InvalidTokenError, InvalidGrantTypeError, ServerError, or
/// the REST client's error unchanged.
class UAARepository {
 public:
  virtual ~UAARepository();
  virtual errs::Result<Token> AuthenticateAPIKey(const std::string& apiKey) const = 0;
  virtual errs::Result<Token> AuthenticatePassword(const std::string& username, const std::string& password) const = 0;
  /// Password sign-in that links the UAA user to the IAM identity of the access token.
  virtual errs::Result<Token> AuthenticatePasswordAndConnectIAM(const std::string& username,
                                                                const std::string& password,
                                                                const std::string& iamAccessToken) const = 0;
  virtual errs::Result<Token> AuthenticateSSO(const std::string& passcode) const = 0;
  virtual errs::Result<Token> AuthenticateSSOAndConnectIAM(const std::string& passcode,
                                                           const std::string& iamAccessToken) const = 0;
  /// A UAA token in exchange for an IAM access token (given without its type).
  virtual errs::Result<Token> AuthenticateWithIAMToken(const std::string& iamAccessToken) const = 0;
  /// Undoes the IAM link; `uaaToken` is the stored token text (type, blank, access token).
  virtual errs::Result<> DisconnectIAM(const std::string& uaaToken) const = 0;
  virtual errs::Result<Token> RefreshToken(const std::string& refreshToken) const = 0;
};

std::shared_ptr<UAARepository> NewUAARepository(UAAConfig config, std::shared_ptr<rest::Client> client);

}  // namespace authentication
