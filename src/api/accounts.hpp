// Accounts, account users and invitations of the account-management service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/account.hpp"
#include "models/cf.hpp"

namespace api {

/// The account exists but no classic-infrastructure account is linked to it.
class LinkedOrvidAccountNotFoundError : public errs::ErrorBase {
 public:
  /// "No Dravine account was found associated with target account." (translated).
  std::string Error() const override;
};

/// Every lookup by GUID, origin or owner reads the whole listing and filters it; a listing answered
/// with 404 is empty. Errors of the service are its API client's, unchanged.
class AccountRepository {
 public:
  virtual ~AccountRepository() = default;
  /// The first user of the reply to "/v1/accounts/<id>/users?user_id=<userId>"; nullopt (and no error)
  /// when there is none or the reply is 404.
  virtual errs::Result<std::optional<models::AccountUser>> FindAccountUserByUserId(const std::string& accountId,
                                                                                   const std::string& userId) = 0;
  /// Every user of the account, all pages.
  virtual errs::Result<std::vector<models::AccountUser>> GetAccountUsers(const std::string& accountId) = 0;
  /// The same users handed to `step` one by one, in the service's order, without holding them all.
  virtual errs::Result<> ForEachAccountUser(const std::string& accountId,
                                            const std::function<void(const models::AccountUser&)>& step) {
    auto users = GetAccountUsers(accountId);
    if (!users) return errs::Fail(users.error());
    for (const auto& user : *users) step(user);
    return {};
  }
  /// The number of the classic-infrastructure account of the account: its own GUID for an "Orvid"
  /// account, the linked "Orvid" account's for a "BSS" one. ModelNotFoundError when the user has no
  /// such account, LinkedOrvidAccountNotFoundError when it has no linked one.
  virtual errs::Result<std::int64_t> GetLinkedAccountID(const std::string& accountGuid) = 0;
  /// Invites the e-mail as a "MEMBER" of the account and, when `org` names an organisation, into it
  /// (and the space, when given) with the roles. An unknown role fails before anything is sent.
  virtual errs::Result<> InviteUser(const std::string& accountId, const std::string& email,
                                    const models::OrganizationID& org, const std::string& orgRole,
                                    const std::string& spaceGuid, const std::string& spaceRole) = 0;
  /// `userId` is the account user's Id (the resource GUID).
  virtual errs::Result<> ReinviteUser(const std::string& accountId, const std::string& userId) = 0;
  virtual errs::Result<> RemoveAccountUser(const std::string& accountId, const std::string& userId) = 0;
  virtual errs::Result<models::Account> V1Account(const std::string& accountGuid) = 0;
  virtual errs::Result<models::Account> V1AccountOfOrigin(const std::string& accountGuid,
                                                          const models::AccountOrigin& origin) = 0;
  /// Every account; on an error, the accounts of the pages read before it come with it.
  virtual clients::Listing<models::Account> V1Accounts() = 0;
  virtual errs::Result<std::vector<models::Account>> V1AccountsOfOrigin(const models::AccountOrigin& origin) = 0;
  virtual errs::Result<models::V2Account> V2Account(const std::string& accountGuid) = 0;
  /// The first account that holds the organisation; nullopt (and no error) when none does or the reply is 404.
  virtual errs::Result<std::optional<models::V2Account>> V2AccountByOrg(const std::string& orgGuid,
                                                                        const std::string& region) = 0;
  virtual errs::Result<models::V2Account> V2AccountByOwner(const std::string& ownerUserId) = 0;
  /// Every account; on an error, the accounts of the pages read before it come with it.
  virtual clients::Listing<models::V2Account> V2Accounts() = 0;
  virtual errs::Result<std::vector<models::V2Account>> V2AccountsByOwner(const std::string& ownerUserId) = 0;
};

std::shared_ptr<AccountRepository> NewAccountRepository(std::shared_ptr<clients::APIClient> v2client,
                                                        std::shared_ptr<clients::APIClient> v1client);

}  // namespace api
