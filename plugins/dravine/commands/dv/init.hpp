// `dv init`: signs in once, by infrastructure user name or by the platform login, and stores the key
// set that every other infrastructure command opens its session with.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/accounts.hpp"
#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "models/account.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/client/auth.hpp"
#include "terminal/ui.hpp"

namespace dravine::dv {

/// The stored settings of the two key sets.
inline constexpr const char* kUsernameSetting = "DravineUsername";
inline constexpr const char* kAPIKeySetting = "DravineApiKey";
inline constexpr const char* kAccountIDSetting = "orvid_account_id";
inline constexpr const char* kUserIDSetting = "orvid_user_id";
inline constexpr const char* kTokenSetting = "orvid_token";

/// What the configuration table shows in place of a stored API key or token.
inline constexpr const char* kSecretMask = "********";

/// The id of the infrastructure account whose GUID this is: decimal digits whose number fits in 64
/// bits; anything else has none.
std::optional<std::int64_t> AccountIdOf(std::string_view guid);

struct InitCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<plugin::PluginContext> Context;
  std::shared_ptr<client::OrvidAuthRepository> OrvidAuthRepo;
  std::shared_ptr<api::AccountRepository> AccountRepo;

  errs::Result<> Run(cliapp::Context& ctx) const;

  /// Stores the endpoint and the API-key key set and erases the token key set, in one write.
  errs::Result<> SaveAPIKeyConfiguration(const std::string& endpoint, const std::string& userName,
                                         const std::string& apiKey) const;
  /// Stores the endpoint and the token key set and erases the API-key key set, in one write.
  errs::Result<> SaveTokenConfiguration(const std::string& endpoint, std::int64_t accountId,
                                        const client::OrvidToken& token) const;
  /// The stored configuration as a two-column table, secrets masked.
  void ShowConfiguration(bool tokenMode) const;

  /// The endpoint typed, or the default (token form with `sso`) on an empty line.
  std::string PromptAPIEndPoint(bool sso) const;
  /// The targeted account when it is an infrastructure account or a platform account linked to one.
  errs::Result<models::Account> PromptAccount() const;
  /// The chosen question's id (0 when none was chosen) and the answer.
  std::pair<std::int64_t, std::string> PromptSecurityQuestion() const;
  std::string PromptSecurityCode(const std::string& kind) const;
  std::string PromptPhoneAuthentication() const;
  /// Satisfies the factor that `code` names and repeats the exchange; nullopt (neither token nor
  /// error) when the code names none of the factors handled.
  std::optional<errs::Result<client::OrvidToken>> IAMMultiFactorAuthentication(const std::string& code,
                                                                              std::int64_t accountId) const;

 private:
  errs::Result<> userNameRoad(cliapp::Context& ctx) const;
  errs::Result<> tokenRoad(cliapp::Context& ctx) const;
  errs::Result<> interactiveRoad() const;
  errs::Result<std::int64_t> linkedAccountId() const;
  errs::Result<> finishToken(const std::string& endpoint, std::int64_t accountId,
                             const errs::Result<client::OrvidToken>& token) const;
  errs::Result<> save(const std::vector<std::pair<std::string, text::Value>>& changes) const;
};

}  // namespace dravine::dv
