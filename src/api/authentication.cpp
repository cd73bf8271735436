// The login repositories.
#include "api/authentication.hpp"

namespace api {
namespace {

class loginRepository : public LoginRepository {
 public:
  loginRepository(std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<rest::Client> client)
      : config_(std::move(config)), client_(std::move(client)) {}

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
  std::shared_ptr<authentication::UAARepository> repo() const {
    return authentication::NewUAARepository(authentication::UAAConfig{uaaEndpoint_()}, client_);
  }

  std::function<std::string()> uaaEndpoint_;
  std::shared_ptr<rest::Client> client_;
};

class iamRepositoryFactory : public IAMRepositoryFactory {
 public:
  explicit iamRepositoryFactory(std::shared_ptr<rest::Client> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<rest::Client> client_;
};

}  // namespace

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
