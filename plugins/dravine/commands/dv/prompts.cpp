// The dialogue of `dv init`'s token roads: the endpoint, the linked account and the further factors.
#include <vector>

#include "net/url/url.hpp"
#include "plugins/dravine/client/endpoint.hpp"
#include "plugins/dravine/client/questions.hpp"
#include "plugins/dravine/commands/dv/init.hpp"
#include "plugins/dravine/errors/errors.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::dv {
namespace {

constexpr const char* kQuestionCode = "Dravine_Exception_User_Customer_InvalidSecurityQuestionAnswer";
constexpr const char* kTOTPCode = "Dravine_Exception_User_Customer_External_Binding_TotpAuthenticationRequired";
constexpr const char* kPhoneCode = "Dravine_Exception_User_Customer_External_Binding_PhoneAuthenticationRequired";
constexpr const char* kVerisignCode = "Dravine_Exception_User_Customer_External_Binding_SecurityCodeRequired";

// One line, read once; what cannot be read is an empty answer.
std::string askOnce(terminal::UI& ui, std::string message) {
  terminal::PromptOptions options;
  options.Required = true;
  options.NoLoop = true;
  std::string answer;
  (void)ui.Prompt(std::move(message), options).Resolve(&answer);
  return answer;
}

}  // namespace

std::string InitCommand::PromptAPIEndPoint(bool sso) const {
  const std::string fallback = client::GetDVApiEndPoint(*Context, sso);
  terminal::PromptOptions options;
  options.HideDefault = true;
  options.ValidateFunc = [](std::string_view input) -> errs::Result<> {
    if (net::url::Parse(input)) return {};
    return errs::Fail(
        i18n::T("{{.Input}} is not a valid URL. Please input again.", text::Map{{"Input", std::string(input)}}));
  };
  std::string answer;
  auto resolved = UI->Prompt(i18n::T("API endpoint URL: [{{.APIEndpoint}}]", text::Map{{"APIEndpoint", fallback}}),
                             options)
                      .Resolve(&answer);
  if (!resolved || answer.empty()) return fallback;
  return answer;
}

errs::Result<models::Account> InitCommand::PromptAccount() const {
  auto listing = AccountRepo->V1Accounts();
  if (listing.Error) return errs::Fail(*listing.Error);
  const std::string target = Context->CurrentAccount().GUID;
  const models::Account* found = nullptr;
  for (const auto& account : listing.Items) {
    if (account.Guid != target) continue;
    if (account.Origin == "Orvid" || (account.Origin == "BSS" && !account.LinkedAccount("Orvid").Guid.empty())) {
      found = &account;
    }
  }
  if (target.empty() || found == nullptr) {
    return errs::Fail(i18n::T("No Dravine account was found associated with target account."));
  }
  return *found;
}

std::pair<std::int64_t, std::string> InitCommand::PromptSecurityQuestion() const {
  const auto& ids = client::SecurityQuestionIds();
  std::vector<std::string> questions;
  questions.reserve(ids.size());
  for (const auto& [question, id] : ids) questions.push_back(question);  // the map keeps byte order
  std::string chosen;
  (void)UI->ChoicesPrompt(
              i18n::T("You have additional security features enabled on your account. Select a security question:"),
              questions)
      .Resolve(&chosen);
  const auto it = ids.find(chosen);
  const std::int64_t questionId = it == ids.end() ? 0 : it->second;
  std::string answer;
  (void)UI->Prompt(i18n::T("Input security question answer:")).Resolve(&answer);
  return {questionId, answer};
}

std::string InitCommand::PromptSecurityCode(const std::string& kind) const {
  return askOnce(*UI, i18n::T("You have additional security features enabled on your account. {{.AuthType}} "
                              "authentication is required to log in with this user.\nInput security code provided "
                              "by security vendor: ",
                              text::Map{{"AuthType", kind}}));
}

std::string InitCommand::PromptPhoneAuthentication() const {
  return askOnce(*UI, i18n::T("You have additional security features enabled on your account. Phone-based "
                              "authentication is required to log in with this user.\nPress Enter after phone "
                              "authentication is completed"));
}

std::optional<errs::Result<client::OrvidToken>> InitCommand::IAMMultiFactorAuthentication(
    const std::string& code, std::int64_t accountId) const {
  auto& repo = *OrvidAuthRepo;
  std::string current = code;
  bool answered = false;
  std::int64_t questionId = 0;
  std::string answer;
  std::optional<errs::Result<client::OrvidToken>> result;

  if (current == kQuestionCode) {
    std::tie(questionId, answer) = PromptSecurityQuestion();
    result = repo.AuthenticateIAMWith2FASecurityQuestion(accountId, questionId, answer);
    const auto* orvid = *result ? nullptr : result->error().As<errors::OrvidError>();
    if (orvid == nullptr) return result;
    current = orvid->Requirements.ErrorCode;
    answered = true;
  }

  if (current == kTOTPCode) {
    const std::string securityCode = PromptSecurityCode(i18n::T("Time-based One Time Password"));
    result = answered ? repo.AuthenticateIAMWithMFA(accountId, questionId, answer, securityCode, "", "TOTP")
                      : repo.AuthenticateIAMWith2FATOTP(accountId, securityCode);
  } else if (current == kPhoneCode) {
    auto phone = repo.InitIAMPhoneAuthentication(accountId);
    if (!phone) return errs::Result<client::OrvidToken>(errs::Fail(phone.error()));
    PromptPhoneAuthentication();
    result = answered ? repo.AuthenticateIAMWithMFA(accountId, questionId, answer, "", phone->Token, "PHONE_FACTOR")
                      : repo.AuthenticateIAMWith2FAPhoneFactor(accountId, phone->Token);
  } else if (current == kVerisignCode) {
    const std::string securityCode = PromptSecurityCode(i18n::T("VERISIGN"));
    result = answered ? repo.AuthenticateIAMWithMFA(accountId, questionId, answer, securityCode, "", "VERISIGN")
                      : repo.AuthenticateIAMWith2FAVerisign(accountId, securityCode);
  }
  return result;
}

}  // namespace dravine::dv
