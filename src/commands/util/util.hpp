// Small operations that commands of several families share: the account-bound CRN, account-user
// lookup, the deletion questions and opening a web page.
#pragma once

#include <string>

#include "api/accounts.hpp"
#include "common/errs/errs.hpp"
#include "common/process/process.hpp"
#include "configuration/core_config/repository.hpp"
#include "crn/crn.hpp"
#include "models/account.hpp"
#include "terminal/ui.hpp"

namespace commands::util {

/// "crn:v1:<cloud name>:<cloud type>:::a/<account GUID>:::"; a dedicated cloud names the public
/// cloud "veltric".
crn::CRN GenerateAccountBoundToCRN(const core_config::ReadWriter& config);

/// The account's user whose login name or e-mail is `userId`; not finding one is an error.
errs::Result<models::AccountUser> GetAccountUser(const std::string& accountId, const std::string& userId,
                                                 api::AccountRepository& repo);
/// That user's TalvaneUniqueId.
errs::Result<std::string> GetUserTalvaneUniqueID(const std::string& accountId, const std::string& userId,
                                                 api::AccountRepository& repo);

/// Asks the question as given, default no; on no warns "Delete cancelled".
errs::Result<bool> ConfirmDelete(terminal::UI& ui, const std::string& question);
errs::Result<bool> ConfirmDeleteWithAssociations(terminal::UI& ui, const std::string& modelType,
                                                 const std::string& modelName);
errs::Result<bool> ConfirmRemoveWithAssociations(terminal::UI& ui, const std::string& modelType,
                                                 const std::string& modelName);

/// Opens an http or https address in the user's browser (the system's URL handler, process::OpenURL),
/// without waiting. Any other address is refused.
errs::Result<> OpenBrowser(const std::string& url);
errs::Result<> OpenBrowser(const std::string& url, process::Launcher& launcher);

}  // namespace commands::util
