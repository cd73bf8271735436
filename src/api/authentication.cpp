// The login repositories.
#include "api/authentication.hpp"

#include "common/rest/json.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

/// The login server's prompt kinds and their types; exact match.
const std::map<std::string, models::LoginPromptType, std::less<>>& promptTypes() {
  static const std::map<std::string, models::LoginPromptType, std::less<>> table{{"text", "TEXT"},
                                                                                 {"password", "PASSWORD"}};
  return table;
}

class loginRepository : public LoginRepository {
 public:
  loginRepository(std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<rest::Client> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<std::map<std::string, models::LoginPrompt>> GetLoginPromptsAndSaveUAAServerURL() override {
    const std::string authorizationEndpoint = config_->AuthenticationEndpoint();
    rest::Request request = rest::GetRequest(authorizationEndpoint + "/login");
    LoginResource resource;
    rest::DoResult done = rest::DoJSON(*client_, request, resource);
    if (done.Error) return errs::Fail(*done.Error);

    auto uaa = resource.Links.find("uaa");
    if (uaa != resource.Links.end() && !uaa->second.empty()) {
      config_->SetUAAEndpoint(uaa->second);
    } else {
      config_->SetUAAEndpoint(authorizationEndpoint);
    }
    return resource.parsePrompts();
  }

 private:
  std::shared_ptr<core_config::CFConfig> config_;
  std::shared_ptr<rest::Client> client_;
};

class uaaRepo : public UAARepository {
 public:
  uaaRepo(std::function<std::string()> uaaEndpoint, std::shared_ptr<rest::Client> client)
      : uaaEndpoint_(std::move(uaaEndpoint)), client_(std::move(client)) {}

  errs::Result<authentication::Token> AuthenticateAPIKey(const std::string& apiKey) const override {
    return repo()->AuthenticateAPIKey(apiKey);
  }
  errs::Result<authentication::Token> AuthenticatePassword(const std::string& username,
                                                           const std::string& password) const override {
    return repo()->AuthenticatePassword(username, password);
  }
  errs::Result<authentication::Token> AuthenticatePasswordAndConnectIAM(
      const std::string& username, const std::string& password, const std::string& iamAccessToken) const override {
    return repo()->AuthenticatePasswordAndConnectIAM(username, password, iamAccessToken);
  }
  errs::Result<authentication::Token> AuthenticateSSO(const std::string& passcode) const override {
    return repo()->AuthenticateSSO(passcode);
  }
  errs::Result<authentication::Token> AuthenticateSSOAndConnectIAM(const std::string& passcode,
                                                                   const std::string& iamAccessToken) const override {
    return repo()->AuthenticateSSOAndConnectIAM(passcode, iamAccessToken);
  }
  errs::Result<authentication::Token> AuthenticateWithIAMToken(const std::string& iamAccessToken) const override {
    return repo()->AuthenticateWithIAMToken(iamAccessToken);
  }
  errs::Result<> DisconnectIAM(const std::string& uaaToken) const override { return repo()->DisconnectIAM(uaaToken); }
  errs::Result<authentication::Token> RefreshToken(const std::string& refreshToken) const override {
    return repo()->RefreshToken(refreshToken);
  }

 private:
  // A new client per call, over the endpoint the configuration holds now.
  std::shared_ptr<authentication::UAARepository> repo() const {
    return authentication::NewUAARepository(authentication::UAAConfig{uaaEndpoint_()}, client_);
  }

  std::function<std::string()> uaaEndpoint_;
  std::shared_ptr<rest::Client> client_;
};

/// scheme://host[:port]/identity/passcode of the token endpoint; "" when it does not parse.
std::string passcodeEndpointOf(const std::string& tokenEndpoint) {
  auto parsed = net::url::Parse(tokenEndpoint);
  if (!parsed) return "";
  return parsed->Scheme + "://" + parsed->Host + "/identity/passcode";
}

class iamRepositoryFactory : public IAMRepositoryFactory {
 public:
  explicit iamRepositoryFactory(std::shared_ptr<rest::Client> client) : client_(std::move(client)) {}

  errs::Result<CreatedIAMRepository> CreateIAMRepository(const std::string& endpoint, bool noDiscovery) override {
    IAMInfo info;
    if (noDiscovery) {
      info.TokenEndpoint = endpoint + "/identity/token";
      info.PasscodeEndpoint = endpoint + "/identity/passcode";
    } else {
      rest::Request request = rest::GetRequest(endpoint + "/identity/.well-known/openid-configuration");
      rest::DoResult done = rest::DoJSON(*client_, request, info);
      if (done.Error) {
        return errs::Fail(errs::Make<errs::WrappedError>(
            i18n::T("Could not get IAM configuration: ") + done.Error->Text(), *done.Error));
      }
      if (info.PasscodeEndpoint.empty()) info.PasscodeEndpoint = passcodeEndpointOf(info.TokenEndpoint);
    }
    auto repository = authentication::NewIAMAuthRepository(authentication::IAMConfig{info.TokenEndpoint}, client_);
    return CreatedIAMRepository{std::move(info), std::move(repository)};
  }

 private:
  std::shared_ptr<rest::Client> client_;
};

}  // namespace

std::map<std::string, models::LoginPrompt> LoginResource::parsePrompts() const {
  std::map<std::string, models::LoginPrompt> prompts;
  for (const auto& [name, entry] : Prompts) {
    if (entry.size() < 2) continue;
    auto type = promptTypes().find(entry[0]);
    prompts[name] =
        models::LoginPrompt{type == promptTypes().end() ? models::LoginPromptType() : type->second, entry[1]};
  }
  return prompts;
}

std::shared_ptr<LoginRepository> NewLoginRepository(std::shared_ptr<core_config::CFConfig> config,
                                                    std::shared_ptr<rest::Client> client) {
  return std::make_shared<loginRepository>(std::move(config), std::move(client));
}

std::shared_ptr<UAARepository> NewUAARepository(std::function<std::string()> uaaEndpoint,
                                                std::shared_ptr<rest::Client> client) {
  return std::make_shared<uaaRepo>(std::move(uaaEndpoint), std::move(client));
}

std::shared_ptr<UAARepository> NewUAARepositoryFromConfig(std::shared_ptr<core_config::CFConfig> config,
                                                          std::shared_ptr<rest::Client> client) {
  return NewUAARepository([config] { return config->AuthenticationEndpoint(); }, std::move(client));
}

std::shared_ptr<IAMRepositoryFactory> NewIAMRepositoryFactory(std::shared_ptr<rest::Client> client) {
  return std::make_shared<iamRepositoryFactory>(std::move(client));
}

}  // namespace api
