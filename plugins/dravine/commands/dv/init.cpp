// `dv init`: the choice of road, the user-name road, the token roads and the saved key sets.
#include "plugins/dravine/commands/dv/init.hpp"

#include <charconv>
#include <filesystem>

#include "cliapp/exit.hpp"
#include "common/file_helpers/file_system.hpp"
#include "errors/errors.hpp"
#include "plugins/dravine/client/endpoint.hpp"
#include "plugins/dravine/errors/errors.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::dv {
namespace {

constexpr const char* kOrvid = "Orvid";
constexpr const char* kBSS = "BSS";
constexpr const char* kFactorRequired = "VTNIM0400E";

errs::Error exitError(std::string message, int code) { return ::errors::NewExitError(code, std::move(message)); }

// T(failure) followed at once by the error's text, exit code 2.
std::unexpected<errs::Error> failure(std::string_view failureText, const errs::Error& err) {
  return errs::Fail(exitError(i18n::T(failureText) + err.Text(), 2));
}

std::unexpected<errs::Error> noLinkedAccount() {
  return errs::Fail(exitError(i18n::T("No Dravine account was found associated with target account."), 2));
}

// The settings folder 0700 and the document 0600 before a secret goes into it; a link is left alone.
void tightenSettings(const std::string& folder) {
  using file_helpers::EntryAt;
  using file_helpers::EntryKind;
  using file_helpers::PermissionsAt;
  if (EntryAt(folder) == EntryKind::Folder && PermissionsAt(folder) != 0700U) file_helpers::SetMode(folder, 0700);
  const std::string document = folder + "/config.json";
  if (EntryAt(document) == EntryKind::File && PermissionsAt(document) != 0600U) file_helpers::SetMode(document, 0600);
}

// The flags of the second factors as the command line gave them.
struct Factors {
  bool question = false;  // -q given
  bool answerGiven = false;
  bool codeGiven = false;
  bool tokenGiven = false;
  bool vendorGiven = false;
  std::int64_t questionId = 0;
  std::string answer;
  std::string code;
  std::string token;
  std::string vendor;

  explicit Factors(const cliapp::Context& ctx)
      : question(ctx.IsSet("security-question-id")),
        answerGiven(ctx.IsSet("security-question-answer")),
        codeGiven(ctx.IsSet("security-code")),
        tokenGiven(ctx.IsSet("auth-token")),
        vendorGiven(ctx.IsSet("security-vendor")),
        questionId(ctx.Int("security-question-id")),
        answer(ctx.String("security-question-answer")),
        code(ctx.String("security-code")),
        token(ctx.String("auth-token")),
        vendor(ctx.String("security-vendor")) {}

  bool combined() const { return question && answerGiven && (codeGiven || tokenGiven || vendorGiven); }
  bool questionOnly() const { return question && answerGiven; }
  bool phoneStart() const { return vendor == "PHONE_FACTOR" && !tokenGiven; }
  bool phoneCheck() const { return vendor == "PHONE_FACTOR" && tokenGiven; }
};

bool loggedIn(const plugin::PluginContext& context) {
  return context.IsLoggedIn() && context.HasAPIEndpoint() && !context.IAMToken().empty();
}

}  // namespace

std::optional<std::int64_t> AccountIdOf(std::string_view guid) {
  if (guid.empty() || guid.front() < '0' || guid.front() > '9') return std::nullopt;
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(guid.data(), guid.data() + guid.size(), id);
  if (ec != std::errc() || end != guid.data() + guid.size()) return std::nullopt;
  return id;
}

errs::Result<> InitCommand::Run(cliapp::Context& ctx) const {
  if (ctx.NumFlags() > 0) {
    const bool user = ctx.IsSet("dv-user");
    const bool password = ctx.IsSet("dv-password");
    if (user && password) return userNameRoad(ctx);
    if (user || password) {
      return errs::Fail(exitError(
          i18n::T("Incorrect usage: Use Dravine user name and password or Dravine account linked with target "
                  "account to init."),
          1));
    }
    return tokenRoad(ctx);
  }
  return interactiveRoad();
}

errs::Result<> InitCommand::userNameRoad(cliapp::Context& ctx) const {
  const std::string user = ctx.String("dv-user");
  const std::string password = ctx.String("dv-password");
  std::string endpoint = ctx.String("api-endpoint");
  if (endpoint.empty()) endpoint = client::GetDVApiEndPoint(*Context, false);
  const Factors f(ctx);

  auto& repo = *OrvidAuthRepo;
  errs::Result<std::string> key;
  if (password.size() == 64) {
    key = repo.AuthenticateDVWithAPIKey(endpoint, user, password, *Context);
  } else if (f.combined()) {
    key = repo.AuthenticateDVWithMFA(endpoint, user, password, f.questionId, f.answer, f.code, f.token, f.vendor);
  } else if (f.questionOnly()) {
    key = repo.AuthenticateDVWithPasswordAndSecurityQuestion(endpoint, user, password, f.questionId, f.answer);
  } else if (f.codeGiven && f.vendor == "TOTP") {
    key = repo.AuthenticateDVWith2FATOTP(endpoint, user, password, f.code);
  } else if (f.codeGiven && f.vendor == "VERISIGN") {
    key = repo.AuthenticateDVWith2FAVerisign(endpoint, user, password, f.code);
  } else if (f.phoneStart()) {
    auto token = repo.InitDVPhoneAuthentication(endpoint, user, password);
    if (!token) return failure("Failed to initialize phone authentication.\n", token.error());
    UI->Say(*token);
    UI->Say(i18n::T("Run command '{{.CommandName}} dv init -u {{.User}} -p <password> -a {{.APIEndpoint}} -v "
                    "PHONE_FACTOR -t {{.TOKEN}}' after phone authentication is completed.",
                    text::Map{{"CommandName", Context->CLIName()},
                              {"User", user},
                              {"APIEndpoint", endpoint},
                              {"TOKEN", *token}}));
    return {};
  } else if (f.phoneCheck()) {
    key = repo.AuthenticateDVWith2FAPhoneFactor(endpoint, user, password, f.token);
  } else {
    key = repo.AuthenticateDVWithPassword(endpoint, user, password);
  }
  if (!key) return failure("Authentication failed.\n", key.error());
  if (auto saved = SaveAPIKeyConfiguration(endpoint, user, *key); !saved) {
    return errs::Fail(exitError(saved.error().Text(), 2));
  }
  UI->Ok();
  ShowConfiguration(false);
  return {};
}

errs::Result<std::int64_t> InitCommand::linkedAccountId() const {
  auto account = PromptAccount();
  if (!account) return errs::Fail(account.error());
  std::string guid;
  if (account->Origin == kOrvid) {
    guid = account->Guid;
  } else if (account->Origin == kBSS) {
    guid = account->LinkedAccount(kOrvid).Guid;
  }
  const auto id = guid.empty() ? std::nullopt : AccountIdOf(guid);
  if (!id) return noLinkedAccount();
  UI->Say(i18n::T("Setting account to: {{.AccountId}}", text::Map{{"AccountId", std::to_string(*id)}}));
  return *id;
}

errs::Result<> InitCommand::finishToken(const std::string& endpoint, std::int64_t accountId,
                                        const errs::Result<client::OrvidToken>& token) const {
  if (!token) return failure("Authentication failed.\n", token.error());
  if (auto saved = SaveTokenConfiguration(endpoint, accountId, *token); !saved) {
    return errs::Fail(exitError(saved.error().Text(), 2));
  }
  UI->Ok();
  ShowConfiguration(true);
  return {};
}

errs::Result<> InitCommand::tokenRoad(cliapp::Context& ctx) const {
  if (!loggedIn(*Context)) return errs::Fail(exitError(errors::Error_Not_Login(*Context).Text(), 1));
  std::string endpoint = ctx.String("api-endpoint");
  if (endpoint.empty()) endpoint = client::GetDVApiEndPoint(*Context, true);
  auto accountId = linkedAccountId();
  if (!accountId) return errs::Fail(accountId.error());
  const Factors f(ctx);

  auto& repo = *OrvidAuthRepo;
  errs::Result<client::OrvidToken> token;
  if (f.combined()) {
    token = repo.AuthenticateIAMWithMFA(*accountId, f.questionId, f.answer, f.code, f.token, f.vendor);
  } else if (f.questionOnly()) {
    token = repo.AuthenticateIAMWith2FASecurityQuestion(*accountId, f.questionId, f.answer);
  } else if (f.codeGiven && f.vendor == "TOTP") {
    token = repo.AuthenticateIAMWith2FATOTP(*accountId, f.code);
  } else if (f.codeGiven && f.vendor == "VERISIGN") {
    token = repo.AuthenticateIAMWith2FAVerisign(*accountId, f.code);
  } else if (f.phoneStart()) {
    auto phone = repo.InitIAMPhoneAuthentication(*accountId);
    if (!phone) return failure("Failed to initialize phone authentication.\n", phone.error());
    UI->Say(phone->Token);
    UI->Say(i18n::T("Run command '{{.CommandName}} dv init -a {{.APIEndpoint}} -v PHONE_FACTOR -t {{.TOKEN}}' "
                    "after phone authentication is completed.",
                    text::Map{{"CommandName", Context->CLIName()}, {"APIEndpoint", endpoint}, {"TOKEN", phone->Token}}));
    return {};
  } else if (f.phoneCheck()) {
    token = repo.AuthenticateIAMWith2FAPhoneFactor(*accountId, f.token);
  } else {
    token = repo.AuthenticateIAMWithIAMToken(*accountId);
  }
  return finishToken(endpoint, *accountId, token);
}

errs::Result<> InitCommand::interactiveRoad() const {
  if (!loggedIn(*Context)) return errs::Fail(exitError(errors::Error_Not_Login(*Context).Text(), 1));
  const std::string endpoint = PromptAPIEndPoint(true);
  auto accountId = linkedAccountId();
  if (!accountId) return errs::Fail(accountId.error());
  auto token = OrvidAuthRepo->AuthenticateIAMWithIAMToken(*accountId);
  if (!token) {
    const auto* orvid = token.error().As<errors::OrvidError>();
    if (orvid != nullptr && orvid->ErrorCode == kFactorRequired) {
      if (auto further = IAMMultiFactorAuthentication(orvid->Requirements.ErrorCode, *accountId)) {
        token = std::move(*further);
      }
    }
  }
  return finishToken(endpoint, *accountId, token);
}

errs::Result<> InitCommand::save(const std::vector<std::pair<std::string, text::Value>>& changes) const {
  tightenSettings(Context->PluginDirectory());
  return Context->PluginConfig()->Apply(changes);
}

errs::Result<> InitCommand::SaveAPIKeyConfiguration(const std::string& endpoint, const std::string& userName,
                                                    const std::string& apiKey) const {
  return save({{client::kEndpointSetting, text::Value(endpoint)},
               {kUsernameSetting, text::Value(userName)},
               {kAPIKeySetting, text::Value(apiKey)},
               {kAccountIDSetting, text::Value()},
               {kUserIDSetting, text::Value()},
               {kTokenSetting, text::Value()}});
}

errs::Result<> InitCommand::SaveTokenConfiguration(const std::string& endpoint, std::int64_t accountId,
                                                   const client::OrvidToken& token) const {
  return save({{client::kEndpointSetting, text::Value(endpoint)},
               {kAccountIDSetting, text::Value(std::to_string(accountId))},
               {kUserIDSetting, text::Value(std::to_string(token.UserId))},
               {kTokenSetting, text::Value(token.Token)},
               {kUsernameSetting, text::Value()},
               {kAPIKeySetting, text::Value()}});
}

void InitCommand::ShowConfiguration(bool tokenMode) const {
  auto config = Context->PluginConfig();
  auto text = [&](const char* key) { return config->GetString(key).value_or(""); };
  auto number = [&](const char* key) {
    const std::int64_t value = config->GetInt(key).value_or(0);
    return value == 0 ? std::string() : std::to_string(value);
  };
  auto masked = [&](const char* key) { return text(key).empty() ? std::string() : std::string(kSecretMask); };

  auto table = UI->Table({"", ""});
  table->Add({i18n::T("API endpoint:"), text(client::kEndpointSetting)});
  if (tokenMode) {
    table->Add({i18n::T("Account ID:"), number(kAccountIDSetting)});
    table->Add({i18n::T("User ID:"), number(kUserIDSetting)});
    table->Add({i18n::T("Orvid token:"), masked(kTokenSetting)});
  } else {
    table->Add({i18n::T("User name:"), text(kUsernameSetting)});
    table->Add({i18n::T("API key:"), masked(kAPIKeySetting)});
  }
  table->Print();
}

}  // namespace dravine::dv
