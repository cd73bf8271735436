// Accounts, account users and invitations of the account-management service.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/account.hpp"

namespace api {

class AccountRepository {
 public:
  virtual ~AccountRepository() = default;
  /// The first user of the account whose login name or e-mail is `userId`; nullopt (and no error)
  /// when the account has no such user.
  virtual errs::Result<std::optional<models::AccountUser>> FindAccountUserByUserId(const std::string& accountId,
                                                                                   const std::string& userId) = 0;
};

std::shared_ptr<AccountRepository> NewAccountRepository(std::shared_ptr<clients::APIClient> v2client,
                                                        std::shared_ptr<clients::APIClient> v1client);

}  // namespace api
