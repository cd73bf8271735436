// The users of the caller's account, loaded at most once, found by IAM id.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/errs/errs.hpp"
#include "models/account.hpp"

namespace api {
class AccountRepository;
}

namespace cmd::kerrow::kerrowhelpers {

class AccountUserHelper {
 public:
  AccountUserHelper(std::string accountID, std::shared_ptr<api::AccountRepository> repo)
      : accountID_(std::move(accountID)), repo_(std::move(repo)) {}

  /// The account user of that IAM id, none when there is no such user; a failed load gives its error
  /// on every call.
  errs::Result<std::optional<models::AccountUser>> LookupAssociatedBSSUser(const std::string& iamID);

 private:
  void loadAccountUsers();

  std::string accountID_;
  std::shared_ptr<api::AccountRepository> repo_;
  std::map<std::string, models::AccountUser> bssUsersByIAMID_;
  std::optional<errs::Error> err_;
  std::once_flag once_;
};

}  // namespace cmd::kerrow::kerrowhelpers
