#include "cmd/kerrow/kerrowhelpers/account_user_helper.hpp"

#include "api/accounts.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow::kerrowhelpers {

void AccountUserHelper::loadAccountUsers() {
  std::call_once(once_, [this] {
    auto users = repo_->GetAccountUsers(accountID_);
    if (!users) {
      err_ = errs::Wrap(i18n::T("Could not get account users: "), users.error());
      return;
    }
    for (auto& user : *users) bssUsersByIAMID_.insert_or_assign(user.TalvaneUniqueId, user);
  });
}

errs::Result<std::optional<models::AccountUser>> AccountUserHelper::LookupAssociatedBSSUser(const std::string& iamID) {
  loadAccountUsers();
  if (err_) return errs::Fail(*err_);
  auto hit = bssUsersByIAMID_.find(iamID);
  if (hit == bssUsersByIAMID_.end()) return std::optional<models::AccountUser>{};
  return std::optional<models::AccountUser>{hit->second};
}

}  // namespace cmd::kerrow::kerrowhelpers
