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
#include "infra/datatypes/records/forward.hpp"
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
    return jsonrec::Fields{jsonrec::Field{"orvid_token", &OrvidToken::Token},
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
    return jsonrec::Fields{jsonrec::Field{"authenticationToken", &PhoneAuthenticationToken::Token}};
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
  // Classic sign-in: each gives the user's API key, over XML-RPC on the endpoint's "/xmlrpc/" form.
  virtual errs::Result<std::string> AuthenticateDVWith2FAPhoneFactor(const std::string& endpoint,
                                                                     const std::string& userName,
                                                                     const std::string& password,
                                                                     const std::string& authenticationToken) = 0;
  virtual errs::Result<std::string> AuthenticateDVWith2FATOTP(const std::string& endpoint, const std::string& userName,
                                                              const std::string& password,
                                                              const std::string& securityCode) = 0;
  virtual errs::Result<std::string> AuthenticateDVWith2FAVerisign(const std::string& endpoint,
                                                                  const std::string& userName,
                                                                  const std::string& password,
                                                                  const std::string& securityCode) = 0;
  /// The given API key once a call with it has succeeded; a key of other than 64 bytes is refused
  /// unsent.
  virtual errs::Result<std::string> AuthenticateDVWithAPIKey(const std::string& endpoint, const std::string& userName,
                                                             const std::string& apiKey,
                                                             const plugin::PluginContext& context) = 0;
  /// Vendor "TOTP", "VERISIGN" or "PHONE_FACTOR" (exactly); any other is refused unsent.
  virtual errs::Result<std::string> AuthenticateDVWithMFA(const std::string& endpoint, const std::string& userName,
                                                          const std::string& password, std::int64_t questionId,
                                                          const std::string& answer, const std::string& securityCode,
                                                          const std::string& authenticationToken,
                                                          const std::string& vendor) = 0;
  virtual errs::Result<std::string> AuthenticateDVWithPassword(const std::string& endpoint,
                                                               const std::string& userName,
                                                               const std::string& password) = 0;
  virtual errs::Result<std::string> AuthenticateDVWithPasswordAndSecurityQuestion(const std::string& endpoint,
                                                                                  const std::string& userName,
                                                                                  const std::string& password,
                                                                                  std::int64_t questionId,
                                                                                  const std::string& answer) = 0;
  /// The first API key of the token's user, or a new one when the user has none; a first key
  /// without key text is an error.
  virtual errs::Result<std::string> FetchAPIKey(const std::string& endpoint,
                                                const datatypes::Container_User_Customer_Portal_Token& token) = 0;
  virtual errs::Result<PhoneAuthenticationToken> InitIAMPhoneAuthentication(std::int64_t accountId) = 0;
  /// The authentication token of the phone call that was started.
  virtual errs::Result<std::string> InitDVPhoneAuthentication(const std::string& endpoint, const std::string& userName,
                                                              const std::string& password) = 0;
};

/// The repository over the plug-in context (trace, time-out, identity-service endpoint and tokens) and
/// the client's REST client.
std::shared_ptr<OrvidAuthRepository> NewOrvidAuthRepository(std::shared_ptr<plugin::PluginContext> context,
                                                            std::shared_ptr<rest::Client> restClient);

/// The classic sign-in endpoint: the first "/rest/" replaced by "/xmlrpc/".
std::string ClassicEndpoint(const std::string& endpoint);

/// The access token of a stored identity-service token ("<type> <token>"); empty unless the text
/// holds exactly one blank.
std::string AccessTokenOf(const std::string& storedToken);

}  // namespace client
