// The sign-in repository of `init`: classic sign-in at the infrastructure API, which gives an API key,
// and the account token exchange at the identity service, which gives an infrastructure user id and
// token for the platform login.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/rest/rest.hpp"
#include "plugin/plugin_context.hpp"

namespace client {

/// The identity service's answer to the account token exchange.
struct OrvidToken {
  std::string Token{};
  std::int64_t UserId = 0;
  std::string TokenType{};
  std::int64_t ExpiresIn = 0;
  std::int64_t Expiration = 0;

  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"orvid_token", &OrvidToken::Token},
                      jsonrec::Field{"orvid_user_id", &OrvidToken::UserId},
                      jsonrec::Field{"token_type", &OrvidToken::TokenType},
                      jsonrec::Field{"expires_in", &OrvidToken::ExpiresIn},
                      jsonrec::Field{"expiration", &OrvidToken::Expiration}};
  }
};

/// The identity service's answer to the start of a phone-factor sign-in.
struct PhoneAuthenticationToken {
  std::string Token{};

  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"authenticationToken", &PhoneAuthenticationToken::Token}};
  }
};

/// Endpoints are infrastructure API endpoints in their "/rest/" form; account ids are the Orvid ids
/// of linked infrastructure accounts. A second-factor demand of the token exchange is an
/// errors::OrvidError with the code "VTNIM0400E"; a classic operation passes the API's error on.
class OrvidAuthRepository {
 public:
  virtual ~OrvidAuthRepository();

  virtual errs::Result<OrvidToken> AuthenticateIAMWith2FAPhoneFactor(std::int64_t accountId,
                                                                     const std::string& authenticationToken) = 0;
  virtual errs::Result<OrvidToken> AuthenticateIAMWith2FASecurityQuestion(std::int64_t accountId,
                                                                          std::int64_t questionId,
                                                                          const std::string& answer) = 0;
  virtual errs::Result<OrvidToken> AuthenticateIAMWith2FATOTP(std::int64_t accountId,
                                                              const std::string& securityCode) = 0;
  virtual errs::Result<OrvidToken> AuthenticateIAMWith2FAVerisign(std::int64_t accountId,
                                                                  const std::string& securityCode) = 0;
  virtual errs::Result<OrvidToken> AuthenticateIAMWithIAMToken(std::int64_t accountId) = 0;
  virtual errs::Result<OrvidToken> AuthenticateIAMWithMFA(std::int64_t accountId, std::int64_t questionId,
                                                          const std::string& answer, const std::string& securityCode,
                                                          const std::string& authenticationToken,
                                                          const std::string& vendor) = 0;
  /// The given API key once a call with it has succeeded; a key of other than 64 bytes is refused
  /// unsent.
  virtual errs::Result<std::string> AuthenticateDVWithAPIKey(const std::string& endpoint, const std::string& userName,
                                                             const std::string& apiKey,
                                                             const plugin::PluginContext& context) = 0;
  virtual errs::Result<PhoneAuthenticationToken> InitIAMPhoneAuthentication(std::int64_t accountId) = 0;
};

/// The repository over the plug-in context (trace, time-out, identity-service endpoint and tokens) and
/// the client's REST client.
std::shared_ptr<OrvidAuthRepository> NewOrvidAuthRepository(std::shared_ptr<plugin::PluginContext> context,
                                                            std::shared_ptr<rest::Client> restClient);

/// The access token of a stored identity-service token ("<type> <token>"); empty unless the text
/// holds exactly one blank.
std::string AccessTokenOf(const std::string& storedToken);

}  // namespace client
