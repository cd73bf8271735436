// The "iam oauth-tokens" command.
#include "commands/iam/oauth_tokens.hpp"

#include "api/endpoints/endpoints.hpp"
#include "commands/requirements.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {

command_registry::CommandMetadata OAuthTokens::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn("iam", "oauth-tokens",
                                      T("Retrieve and display the OAuth tokens for the current session"),
                                      T("${COMMAND_NAME} iam oauth-tokens"));
}

errs::Result<> OAuthTokens::Run(command_registry::Context&) {
  if (auto met = Requirements{.IsLoggedIn = true}.Check(*config_); !met) return met;
  if (auto iam = refreshAndPrintIAMToken(); !iam) return iam;
  return refreshAndPrintUAAToken();
}

errs::Result<> OAuthTokens::refreshAndPrintIAMToken() {
  if (config_->IAMToken().empty()) return {};
  auto created = iamRepoFactory_->CreateIAMRepository(endpoints::NewEndpointLocator(config_)->IAMEndpoint(), true);
  if (!created) return errs::Fail(created.error());
  auto& repository = *created->Repository;
  auto pair = config_->RefreshIAMTokens(authentication::PairRefresher(
      [&repository](const std::string& refreshToken) { return repository.RefreshToken(refreshToken); }));
  if (!pair) return errs::Fail(pair.error());
  ui_->Say("%s %s", {terminal::EntityNameColor(i18n::T("IAM token: ")), config_->IAMToken()});
  return {};
}

errs::Result<> OAuthTokens::refreshAndPrintUAAToken() {
  const auto cf = config_->CFConfig();
  if (cf->UAAToken().empty()) return {};
  auto pair = cf->RefreshUAATokens(authentication::PairRefresher(
      [this](const std::string& refreshToken) { return uaaRepo_->RefreshToken(refreshToken); }));
  if (!pair) return errs::Fail(pair.error());
  ui_->Say("%s %s", {terminal::EntityNameColor(i18n::T("UAA token: ")), cf->UAAToken()});
  return {};
}

std::shared_ptr<OAuthTokens> NewOAuthTokens(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory,
                                            std::shared_ptr<api::UAARepository> uaaRepo) {
  return std::make_shared<OAuthTokens>(ui, std::move(config), std::move(iamRepoFactory), std::move(uaaRepo));
}

}  // namespace commands::iam
