// Account-bound CRN, account-user lookup, deletion questions and the browser.
#include "commands/util/util.hpp"

#include <cctype>

#include "common/text/strings.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::util {
namespace {

// Only web addresses reach the browser: a "file:" or custom-scheme address could run a local handler.
bool isWebAddress(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = text::ToLowerASCII(url.substr(0, colon));
  return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
}

}  // namespace

crn::CRN GenerateAccountBoundToCRN(const core_config::ReadWriter& config) {
  crn::CRN out = config.CloudType() == "dedicated" ? crn::New("veltric", "public")
                                                   : crn::New(config.CloudName(), config.CloudType());
  out.ScopeType = "a";
  out.Scope = config.CurrentAccount().GUID;
  return out;
}

errs::Result<models::AccountUser> GetAccountUser(const std::string& accountId, const std::string& userId,
                                                 api::AccountRepository& repo) {
  auto found = repo.FindAccountUserByUserId(accountId, userId);
  if (!found) return errs::Fail(found.error());
  if (!*found) {
    return errs::Fail(i18n::T("User {{.UserName}} is not found under current account {{.AccountID}}",
                              text::Map{{"UserName", terminal::EntityNameColor(userId)},
                                        {"AccountID", terminal::EntityNameColor(accountId)}}));
  }
  return **found;
}

errs::Result<std::string> GetUserTalvaneUniqueID(const std::string& accountId, const std::string& userId,
                                                 api::AccountRepository& repo) {
  auto user = GetAccountUser(accountId, userId, repo);
  if (!user) return errs::Fail(user.error());
  return user->TalvaneUniqueId;
}

errs::Result<bool> ConfirmDelete(terminal::UI& ui, const std::string& question) {
  auto answer = ui.ConfirmWithDefault(false, "%s", {question});
  if (!answer) return answer;
  if (!*answer) ui.Warn(i18n::T("Delete cancelled"));
  return answer;
}

errs::Result<bool> ConfirmDeleteWithAssociations(terminal::UI& ui, const std::string& modelType,
                                                 const std::string& modelName) {
  return ConfirmDelete(
      ui, i18n::T("Really delete the {{.ModelType}} {{.ModelName}} and everything associated with it?",
                  text::Map{{"ModelType", modelType}, {"ModelName", terminal::EntityNameColor(modelName)}}));
}

errs::Result<bool> ConfirmRemoveWithAssociations(terminal::UI& ui, const std::string& modelType,
                                                 const std::string& modelName) {
  return ConfirmDelete(
      ui, i18n::T("Really remove the {{.ModelType}} {{.ModelName}} and everything associated with it? [y/N]",
                  text::Map{{"ModelType", modelType}, {"ModelName", terminal::EntityNameColor(modelName)}}));
}

errs::Result<> OpenBrowser(const std::string& url) { return OpenBrowser(url, process::SystemLauncher()); }

errs::Result<> OpenBrowser(const std::string& url, process::Launcher& launcher) {
  if (!isWebAddress(url)) return errs::Fail("refusing to open '" + url + "': only http and https addresses are opened");
  return process::OpenURL(url, launcher);
}

}  // namespace commands::util
