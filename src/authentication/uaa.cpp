// Token requests against the UAA login server, IAM unlinking, and the mapping of UAA's errors.
#include "authentication/uaa.hpp"

#include <tuple>
#include <utility>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "common/rest/json.hpp"

namespace authentication {
namespace {

// The body of a successful token answer. JSONFields ties each JSON key to the member it fills, so
// a member without an entry there stays empty after decoding. Only tokenRequest reads it, and
// copies it into the public Token.
struct uaaTokenResponse {
  std::string AccessToken;
  std::string TokenType;
  std::string RefreshToken;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"access_token", &uaaTokenResponse::AccessToken},
                           jsonrec::Field{"token_type", &uaaTokenResponse::TokenType},
                           jsonrec::Field{"refresh_token", &uaaTokenResponse::RefreshToken}};
  }
};

// The body UAA sends with a refusal, in the usual OAuth form. Decoding alone does not prove that a
// body is one: decodeUAAError also requires a non-empty ErrorCode.
struct UAAError {
  std::string ErrorCode;
  std::string Description;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"error", &UAAError::ErrorCode},
                           jsonrec::Field{"error_description", &UAAError::Description}};
  }
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// Turns a coded refusal of UAA into its error; anything else passes unchanged.
errs::Error decodeUAAError(const errs::Error& err) {
  // Only an error that carries an HTTP response has a body to decode. Another failure, such as one
  // without an answer from the server, goes back as it came.
  const auto* response = err.As<rest::ErrorResponse>();
  if (response == nullptr) return err;
  UAAError body;
  // A body that is not such JSON, or that names no error code, keeps the REST error, so the status
  // and raw message are not lost.
  if (!jsonrec::Unmarshal(response->Message, body) || body.ErrorCode.empty()) return err;
  // Callers can tell these two codes apart by error type. For example,
  // {"error":"invalid_token","error_description":"expired"} becomes an InvalidTokenError with the
  // text "expired".
  if (body.ErrorCode == "invalid_token") return errs::Make<InvalidTokenError>(body.Description);
  if (body.ErrorCode == "invalid_grant") return errs::Make<InvalidGrantTypeError>(body.Description);
  // Every other code keeps its HTTP status beside the code and description, because the type alone
  // no longer says what was refused.
  return errs::Make<ServerError>(response->StatusCode, body.ErrorCode, body.Description);
}

// Every sign-in method only chooses the form fields of its grant and leaves the sending, decoding
// and error mapping to tokenRequest. DisconnectIAM builds its own request. Methods are const and
// change neither member.
class uaaRepository : public UAARepository {
 public:
  uaaRepository(UAAConfig config, std::shared_ptr<rest::Client> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  // An API key travels as the password of the fixed user name "apikey", so UAA sees an ordinary
  // password grant.
  errs::Result<Token> AuthenticateAPIKey(const std::string& apiKey) const override {
    return tokenRequest({{"grant_type", "password"}, {"username", "apikey"}, {"password", apiKey}});
  }

  errs::Result<Token> AuthenticatePassword(const std::string& username, const std::string& password) const override {
    return tokenRequest({{"grant_type", "password"}, {"username", username}, {"password", password}});
  }

  errs::Result<Token> AuthenticatePasswordAndConnectIAM(const std::string& username, const std::string& password,
                                                        const std::string& iamAccessToken) const override {
    return tokenRequest({{"grant_type", "password"},
                         {"username", username},
                         {"password", password},
                         {"connect_to_iam_token", iamAccessToken}});
  }

  // This is still the password grant, but the one-time passcode stands in place of both user name
  // and password.
  errs::Result<Token> AuthenticateSSO(const std::string& passcode) const override {
    return tokenRequest({{"grant_type", "password"}, {"passcode", passcode}});
  }

  errs::Result<Token> AuthenticateSSOAndConnectIAM(const std::string& passcode,
                                                   const std::string& iamAccessToken) const override {
    return tokenRequest(
        {{"grant_type", "password"}, {"passcode", passcode}, {"connect_to_iam_token", iamAccessToken}});
  }

  // Unlike the ConnectIAM variants, which add the IAM token to a password grant, here the IAM
  // token is itself the credential and has its own grant type.
  errs::Result<Token> AuthenticateWithIAMToken(const std::string& iamAccessToken) const override {
    return tokenRequest({{"grant_type", "iam_token"}, {"iam_token", iamAccessToken}});
  }

  errs::Result<> DisconnectIAM(const std::string& uaaToken) const override {
    rest::Request request = rest::PostRequest(config_.UAAEndpoint + "/oauth/token/disconnect");
    // The text goes into the header unchanged, so it must already begin with the token type.
    // tokenRequest's Basic header would not identify the user whose link is to be removed.
    request.Set("Authorization", uaaToken);
    auto done = client_->Do(request);
    if (done.Error) return errs::Fail(decodeUAAError(*done.Error));
    return {};
  }

  errs::Result<Token> RefreshToken(const std::string& refreshToken) const override {
    return tokenRequest({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}});
  }

 private:
  // The one path for all grants: posts the fields as a form, decodes the answer and maps a
  // refusal. A new grant needs only its own field list.
  errs::Result<Token> tokenRequest(const Fields& fields) const {
    rest::Request request = rest::PostRequest(config_.UAAEndpoint + "/oauth/token");
    // Basic credentials are a name and a password joined by a colon, then Base64-encoded. They
    // identify the client program; the user's credentials travel in the form fields.
    request.Set("Authorization", "Basic " + encoding::Base64StdEncode("cf:"));
    request.Field("scope", "");
    for (const auto& [name, value] : fields) request.Field(name, value);

    uaaTokenResponse reply;
    auto done = rest::DoJSON(*client_, request, reply);
    if (done.Error) return errs::Fail(decodeUAAError(*done.Error));
    // The order here is access, refresh, type, whereas uaaTokenResponse lists the type second. All
    // three are strings, so a swap could go unnoticed by the compiler.
    return Token{reply.AccessToken, reply.RefreshToken, reply.TokenType};
  }

  UAAConfig config_;
  // Shared ownership keeps the REST client alive for as long as the repository exists.
  std::shared_ptr<rest::Client> client_;
};

}  // namespace

UAARepository::~UAARepository() = default;

std::shared_ptr<UAARepository> NewUAARepository(UAAConfig config, std::shared_ptr<rest::Client> client) {
  return std::make_shared<uaaRepository>(std::move(config), std::move(client));
}

}  // namespace authentication
