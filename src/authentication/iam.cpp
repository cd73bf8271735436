// Token requests against the identity service's token endpoint and the mapping of its errors.
#include "authentication/iam.hpp"

#include <map>
#include <tuple>

#include "common/encoding/encoding.hpp"
#include "common/rest/json.hpp"

namespace authentication {
namespace {

struct tokenResponse {
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAToken;
  std::string UAARefreshToken;
  std::string TokenType;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"access_token", &tokenResponse::AccessToken},
                           jsonrec::Field{"refresh_token", &tokenResponse::RefreshToken},
                           jsonrec::Field{"uaa_token", &tokenResponse::UAAToken},
                           jsonrec::Field{"uaa_refresh_token", &tokenResponse::UAARefreshToken},
                           jsonrec::Field{"token_type", &tokenResponse::TokenType}};
  }
  Token iamToken() const { return Token{AccessToken, RefreshToken, TokenType}; }
  Token uaaToken() const { return Token{UAAToken, UAARefreshToken, TokenType}; }
};

struct IAMError {
  std::string ErrorCode;
  std::string ErrorMessage;
  std::string ErrorDetails;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"errorCode", &IAMError::ErrorCode},
                           jsonrec::Field{"errorMessage", &IAMError::ErrorMessage},
                           jsonrec::Field{"errorDetails", &IAMError::ErrorDetails}};
  }
  const std::string& detailsOrMessage() const { return ErrorDetails.empty() ? ErrorMessage : ErrorDetails; }
};

struct tokenRequest {
  bool iamTokenRequired = false;
  bool uaaTokenRequired = false;
  std::string grantType;
  std::map<std::string, std::string> data;
};

// Turns a coded refusal of the identity service into its error; anything else passes unchanged.
errs::Error decodeIAMError(const errs::Error& err) {
  const auto* response = err.As<rest::ErrorResponse>();
  if (response == nullptr) return err;
  IAMError body;
  if (!jsonrec::Unmarshal(response->Message, body) || body.ErrorCode.empty()) return err;
  if (body.ErrorCode == kIAMInvalidTokenCode) return errs::Make<InvalidTokenError>(body.detailsOrMessage());
  return errs::Make<ServerError>(response->StatusCode, body.ErrorCode, body.detailsOrMessage());
}

class iamAuthRepository : public IAMAuthRepository {
 public:
  iamAuthRepository(IAMConfig config, std::shared_ptr<rest::Client> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<Token> AuthenticateAPIKey(const std::string& apiKey) const override {
    return iamOnly({true, false, "urn:talvane:params:oauth:grant-type:apikey", {{"apikey", apiKey}}});
  }

  errs::Result<Token> AuthenticatePassword(const std::string& username, const std::string& password) const override {
    return iamOnly({true, false, "password", {{"username", username}, {"password", password}}});
  }

  errs::Result<Token> AuthenticateSSO(const std::string& passcode) const override {
    return iamOnly({true, false, "urn:talvane:params:oauth:grant-type:passcode", {{"passcode", passcode}}});
  }

  errs::Result<Token> GetUAAToken(const std::string& iamAccessToken) const override {
    auto reply = send({false, true, "urn:talvane:params:oauth:grant-type:derive", {{"access_token", iamAccessToken}}});
    if (!reply) return errs::Fail(reply.error());
    return reply->uaaToken();
  }

  errs::Result<Token> RefreshToken(const std::string& refreshToken) const override {
    return iamOnly({true, false, "refresh_token", {{"refresh_token", refreshToken}}});
  }

  errs::Result<Token> RefreshTokenToLinkAccounts(const std::string& refreshToken,
                                                 const core_config::AccountsInfo& accounts) const override {
    return iamOnly(linkAccounts(refreshToken, accounts, false));
  }

  errs::Result<IAMAndUAATokens> RefreshTokenToLinkAccountsAndGetUAAToken(
      const std::string& refreshToken, const core_config::AccountsInfo& accounts) const override {
    auto reply = send(linkAccounts(refreshToken, accounts, true));
    if (!reply) return errs::Fail(reply.error());
    return IAMAndUAATokens{reply->iamToken(), reply->uaaToken()};
  }

 private:
  static tokenRequest linkAccounts(const std::string& refreshToken, const core_config::AccountsInfo& accounts,
                                   bool withUAA) {
    return {true,
            withUAA,
            "refresh_token",
            {{"refresh_token", refreshToken},
             {"bss_account", accounts.AccountID},
             {"orvid_account", accounts.OrvidAccountID}}};
  }

  errs::Result<Token> iamOnly(const tokenRequest& request) const {
    auto reply = send(request);
    if (!reply) return errs::Fail(reply.error());
    return reply->iamToken();
  }

  errs::Result<tokenResponse> send(const tokenRequest& tokenReq) const {
    rest::Request request = rest::PostRequest(config_.TokenEndpoint);
    request.Set("Authorization", "Basic " + encoding::Base64StdEncode(std::string(kIAMClientID) + ":" +
                                                                      std::string(kIAMClientSecret)));
    std::string responseType;
    if (tokenReq.iamTokenRequired) responseType = "cloud_iam";
    if (tokenReq.uaaTokenRequired) responseType += responseType.empty() ? "uaa" : ",uaa";
    request.Field("response_type", responseType);
    if (tokenReq.uaaTokenRequired) {
      request.Field("uaa_client_id", "cf");
      request.Field("uaa_client_secret", "");
    }
    request.Field("grant_type", tokenReq.grantType);
    for (const auto& [name, value] : tokenReq.data) request.Field(name, value);

    tokenResponse reply;
    auto done = rest::DoJSON(*client_, request, reply);
    if (done.Error) return errs::Fail(decodeIAMError(*done.Error));
    return reply;
  }

  IAMConfig config_;
  std::shared_ptr<rest::Client> client_;
};

}  // namespace

IAMAuthRepository::~IAMAuthRepository() = default;

std::shared_ptr<IAMAuthRepository> NewIAMAuthRepository(IAMConfig config, std::shared_ptr<rest::Client> client) {
  return std::make_shared<iamAuthRepository>(std::move(config), std::move(client));
}

}  // namespace authentication
