// The account token exchange at the identity service and the API-key check.
#include "plugins/dravine/client/auth.hpp"

#include <utility>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "common/rest/json.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/user.hpp"
#include "infra/services/account.hpp"
#include "infra/services/user.hpp"
#include "plugins/dravine/client/session.hpp"
#include "plugins/dravine/errors/errors.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

#ifndef TC_DV_OAUTH_CLIENT_ID
#error "TC_DV_OAUTH_CLIENT_ID is a build setting"
#endif

namespace client {

OrvidAuthRepository::~OrvidAuthRepository() = default;

std::string AccessTokenOf(const std::string& storedToken) {
  const std::size_t blank = storedToken.find(' ');
  if (blank == std::string::npos || storedToken.find(' ', blank + 1) != std::string::npos) return "";
  return storedToken.substr(blank + 1);
}

std::string ClassicEndpoint(const std::string& endpoint) {
  std::string classic = endpoint;
  if (const std::size_t at = classic.find("/rest/"); at != std::string::npos) classic.replace(at, 6, "/xmlrpc/");
  return classic;
}

namespace {

using Binding = datatypes::Container_User_Customer_External_Binding;
using PortalToken = datatypes::Container_User_Customer_Portal_Token;

// The infrastructure type name of a second-factor vendor; empty for any other vendor.
std::string bindingType(const std::string& vendor) {
  if (vendor == "TOTP") return "Dravine_Container_User_Customer_External_Binding_Totp";
  if (vendor == "VERISIGN") return "Dravine_Container_User_Customer_External_Binding_Verisign";
  if (vendor == "PHONE_FACTOR") return "Dravine_Container_User_Customer_External_Binding_Phone";
  return "";
}

Binding binding(const std::string& userName, const std::string& password, const std::string& vendor) {
  Binding b;
  b.username = userName;
  b.password = password;
  b.vendor = vendor;
  b.complexType = bindingType(vendor);
  return b;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kExpiredCode = "VTNIM0402E";
constexpr const char* kDeriveGrant = "urn:talvane:params:oauth:grant-type:derive";

void setField(Fields& fields, const std::string& name, std::string value) {
  for (auto& field : fields) {
    if (field.first == name) {
      field.second = std::move(value);
      return;
    }
  }
  fields.emplace_back(name, std::move(value));
}

bool expired(const errs::Error& err) {
  const auto* orvid = err.As<dravine::errors::OrvidError>();
  return orvid != nullptr && orvid->ErrorCode == kExpiredCode;
}

class orvidAuthRepository final : public OrvidAuthRepository {
 public:
  orvidAuthRepository(std::shared_ptr<plugin::PluginContext> context, std::shared_ptr<rest::Client> restClient)
      : context_(std::move(context)), restClient_(std::move(restClient)) {}

  errs::Result<OrvidToken> AuthenticateIAMWith2FAPhoneFactor(std::int64_t accountId,
                                                             const std::string& authenticationToken) override {
    return exchange(accountId, {{"vendor", "PHONE_FACTOR"}, {"authenticationToken", authenticationToken}});
  }

  errs::Result<OrvidToken> AuthenticateIAMWith2FASecurityQuestion(std::int64_t accountId, std::int64_t questionId,
                                                                  const std::string& answer) override {
    return exchange(accountId, {{"securityQuestionId", std::to_string(questionId)}, {"securityQuestionAnswer", answer}});
  }

  errs::Result<OrvidToken> AuthenticateIAMWith2FATOTP(std::int64_t accountId, const std::string& securityCode) override {
    return exchange(accountId, {{"vendor", "TOTP"}, {"securityCode", securityCode}});
  }

  errs::Result<OrvidToken> AuthenticateIAMWith2FAVerisign(std::int64_t accountId,
                                                          const std::string& securityCode) override {
    return exchange(accountId, {{"vendor", "VERISIGN"}, {"securityCode", securityCode}});
  }

  errs::Result<OrvidToken> AuthenticateIAMWithIAMToken(std::int64_t accountId) override { return exchange(accountId, {}); }

  errs::Result<OrvidToken> AuthenticateIAMWithMFA(std::int64_t accountId, std::int64_t questionId,
                                                  const std::string& answer, const std::string& securityCode,
                                                  const std::string& authenticationToken,
                                                  const std::string& vendor) override {
    Fields extra;
    if (questionId != 0 && !answer.empty()) {
      extra.emplace_back("securityQuestionId", std::to_string(questionId));
      extra.emplace_back("securityQuestionAnswer", answer);
    }
    if (!securityCode.empty()) extra.emplace_back("securityCode", securityCode);
    if (!vendor.empty()) extra.emplace_back("vendor", vendor);
    if (!authenticationToken.empty()) extra.emplace_back("authenticationToken", authenticationToken);
    return exchange(accountId, std::move(extra));
  }

  errs::Result<std::string> AuthenticateDVWithAPIKey(const std::string& endpoint, const std::string& userName,
                                                     const std::string& apiKey,
                                                     const plugin::PluginContext& context) override {
    if (apiKey.size() != 64) return errs::Fail(dravine::i18n::T("Invalid API key"));
    // The key is tried on the endpoint as given: a REST endpoint stays REST.
    auto sess = NewDravineClientSession(endpoint, userName, apiKey, context_->Trace(),
                                        context_->HTTPTimeout(), context);
    if (!sess) return std::unexpected(sess.error());
    auto user = services::GetAccountService(**sess).GetCurrentUser();
    if (!user) return std::unexpected(user.error());
    return apiKey;
  }

  errs::Result<std::string> AuthenticateDVWith2FAPhoneFactor(const std::string& endpoint, const std::string& userName,
                                                             const std::string& password,
                                                             const std::string& authenticationToken) override {
    Binding b = binding(userName, password, "PHONE_FACTOR");
    b.authenticationToken = authenticationToken;
    auto sess = classicSession(endpoint);
    return keyOf(endpoint, services::GetUserCustomerService(*sess).CheckExternalAuthenticationStatus(b));
  }

  errs::Result<std::string> AuthenticateDVWith2FATOTP(const std::string& endpoint, const std::string& userName,
                                                      const std::string& password,
                                                      const std::string& securityCode) override {
    return external(endpoint, userName, password, securityCode, "TOTP");
  }

  errs::Result<std::string> AuthenticateDVWith2FAVerisign(const std::string& endpoint, const std::string& userName,
                                                          const std::string& password,
                                                          const std::string& securityCode) override {
    return external(endpoint, userName, password, securityCode, "VERISIGN");
  }

  errs::Result<std::string> AuthenticateDVWithMFA(const std::string& endpoint, const std::string& userName,
                                                  const std::string& password, std::int64_t questionId,
                                                  const std::string& answer, const std::string& securityCode,
                                                  const std::string& authenticationToken,
                                                  const std::string& vendor) override {
    Binding b;
    b.authenticationToken = authenticationToken;
    b.username = userName;
    b.password = password;
    b.securityCode = securityCode;
    b.securityQuestionAnswer = answer;
    b.securityQuestionId = questionId;
    b.vendor = vendor;
    b.complexType = bindingType(vendor);
    if (b.complexType->empty()) return errs::Fail(dravine::i18n::T("Unsupported authentication type"));
    auto sess = classicSession(endpoint);
    auto customer = services::GetUserCustomerService(*sess);
    if (vendor == "PHONE_FACTOR") return keyOf(endpoint, customer.CheckExternalAuthenticationStatus(b));
    return keyOf(endpoint, customer.PerformExternalAuthentication(b));
  }

  errs::Result<std::string> AuthenticateDVWithPassword(const std::string& endpoint, const std::string& userName,
                                                       const std::string& password) override {
    auto sess = classicSession(endpoint);
    return keyOf(endpoint,
                 services::GetUserCustomerService(*sess).GetPortalLoginToken(userName, password, std::nullopt, std::nullopt));
  }

  errs::Result<std::string> AuthenticateDVWithPasswordAndSecurityQuestion(const std::string& endpoint,
                                                                          const std::string& userName,
                                                                          const std::string& password,
                                                                          std::int64_t questionId,
                                                                          const std::string& answer) override {
    auto sess = classicSession(endpoint);
    return keyOf(endpoint,
                 services::GetUserCustomerService(*sess).GetPortalLoginToken(userName, password, questionId, answer));
  }

  errs::Result<std::string> FetchAPIKey(const std::string& endpoint, const PortalToken& token) override {
    if (!token.userId || !token.hash) return errs::Fail(dravine::i18n::T("Invalid Portal Login Token"));
    auto sess = classicSession(endpoint);
    sess->UserId = *token.userId;
    sess->AuthToken = *token.hash;
    auto customer = services::GetUserCustomerService(*sess).Id(*token.userId);
    auto keys = customer.GetApiAuthenticationKeys();
    if (!keys) return std::unexpected(keys.error());
    if (keys->empty()) return customer.AddApiAuthenticationKey();
    const auto& key = keys->front().authenticationKey;
    // No empty key is handed on to be stored.
    if (!key || key->empty()) return errs::Fail(dravine::i18n::T("The first API key of the user carries no key text."));
    return *key;
  }

  errs::Result<std::string> InitDVPhoneAuthentication(const std::string& endpoint, const std::string& userName,
                                                      const std::string& password) override {
    auto sess = classicSession(endpoint);
    return services::GetUserCustomerService(*sess).InitiateExternalAuthentication(
        binding(userName, password, "PHONE_FACTOR"));
  }

  errs::Result<PhoneAuthenticationToken> InitIAMPhoneAuthentication(std::int64_t accountId) override {
    auto fields = [&] {
      return Fields{{"grant_type", "refresh_token"},
                    {"vendor", "PHONE_FACTOR"},
                    {"orvid_account", std::to_string(accountId)},
                    {"refresh_token", context_->IAMRefreshToken()},
                    {"response_type", "orvid_portal"}};
    };
    auto started = send<PhoneAuthenticationToken>("/oidc/token/initiate", fields());
    if (started || !expired(started.error())) return started;
    if (auto refreshed = refresh(); !refreshed) return std::unexpected(refreshed.error());
    return send<PhoneAuthenticationToken>("/oidc/token/initiate", fields());
  }

 private:
  // A session without credentials on the XML-RPC form of the endpoint, with the default user agent.
  std::unique_ptr<session::Session> classicSession(const std::string& endpoint) const {
    auto sess = std::make_unique<session::Session>();
    sess->Endpoint = ClassicEndpoint(endpoint);
    sess->Debug = TraceOn(context_->Trace());
    const int64_t timeout = context_->HTTPTimeout();
    sess->Timeout = std::chrono::seconds(timeout > 0 ? timeout : 0);
    return sess;
  }

  errs::Result<std::string> external(const std::string& endpoint, const std::string& userName,
                                     const std::string& password, const std::string& securityCode,
                                     const std::string& vendor) {
    Binding b = binding(userName, password, vendor);
    b.securityCode = securityCode;
    auto sess = classicSession(endpoint);
    return keyOf(endpoint, services::GetUserCustomerService(*sess).PerformExternalAuthentication(b));
  }

  // The API key of a portal token that a sign-in call returned.
  errs::Result<std::string> keyOf(const std::string& endpoint, const errs::Result<PortalToken>& token) {
    if (!token) return std::unexpected(token.error());
    return FetchAPIKey(endpoint, *token);
  }

  // One token request of the account token exchange; an expired access token is refreshed once and
  // the request sent once more.
  errs::Result<OrvidToken> exchange(std::int64_t accountId, Fields extra) {
    Fields fields = {{"response_type", "orvid_portal"},
                     {"grant_type", kDeriveGrant},
                     {"orvid_account", std::to_string(accountId)},
                     {"access_token", AccessTokenOf(context_->IAMToken())}};
    for (auto& field : extra) fields.push_back(std::move(field));
    auto token = send<OrvidToken>("/oidc/token", fields);
    if (token || !expired(token.error())) return token;
    auto refreshed = refresh();
    if (!refreshed) return std::unexpected(refreshed.error());
    setField(fields, "access_token", AccessTokenOf(*refreshed));
    return send<OrvidToken>("/oidc/token", fields);
  }

  // The host's new stored token; the host keeps it and the new refresh token.
  errs::Result<std::string> refresh() {
    auto refreshed = context_->RefreshIAMToken();
    if (!refreshed) {
      return errs::Fail(dravine::i18n::T("Failed to refresh IAM token.\n") + refreshed.error().Text());
    }
    return refreshed;
  }

  // Posts the form; a reply outside 2xx is the service's OrvidError when it carries a code. Other
  // failures name the status, never what was sent.
  template <class T>
  errs::Result<T> send(const std::string& path, const Fields& fields) {
    rest::Request request = rest::PostRequest(context_->IAMEndpoint() + path);
    request.Set("Authorization", "Basic " + encoding::Base64StdEncode(std::string(TC_DV_OAUTH_CLIENT_ID) + ":" +
                                                                      std::string(TC_DV_OAUTH_CLIENT_SECRET)));
    request.Set("Content-Type", "application/x-www-form-urlencoded");
    for (const auto& [name, value] : fields) request.Field(name, value);

    T result;
    dravine::errors::OrvidError orvid;
    auto done = rest::DoJSON(*restClient_, request, result, orvid);
    const int status = done.Response ? done.Response->StatusCode : 0;
    const bool ok = status >= 200 && status <= 299;
    if (!done.Response) {
      const std::string cause = done.Error ? done.Error->Text() : std::string();
      return errs::Fail(dravine::i18n::T("The token request failed: {{.Error}}", text::Map{{"Error", cause}}));
    }
    if (!ok && !done.Error && !orvid.ErrorCode.empty()) return errs::Fail(errs::Make<dravine::errors::OrvidError>(orvid));
    if (!ok) {
      return errs::Fail(dravine::i18n::T("The token request failed with HTTP status {{.StatusCode}}.",
                                         text::Map{{"StatusCode", status}}));
    }
    if (done.Error || result.Token.empty()) return errs::Fail(dravine::i18n::T("The identity service's reply holds no token."));
    return result;
  }

  std::shared_ptr<plugin::PluginContext> context_;
  std::shared_ptr<rest::Client> restClient_;
};

}  // namespace

std::shared_ptr<OrvidAuthRepository> NewOrvidAuthRepository(std::shared_ptr<plugin::PluginContext> context,
                                                            std::shared_ptr<rest::Client> restClient) {
  return std::make_shared<orvidAuthRepository>(std::move(context), std::move(restClient));
}

}  // namespace client
