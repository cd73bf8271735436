// Accounts, account users and invitations of the account-management service.
#include "api/accounts.hpp"

namespace api {
namespace {

class accountRepository : public AccountRepository {
 public:
  accountRepository(std::shared_ptr<clients::APIClient> v2client, std::shared_ptr<clients::APIClient> v1client)
      : v2client_(std::move(v2client)), v1client_(std::move(v1client)) {}

  // Placeholder until the account-user request is written.
  errs::Result<std::optional<models::AccountUser>> FindAccountUserByUserId(const std::string&,
                                                                           const std::string&) override {
    return errs::Fail("account users are not available");
  }

 private:
  std::shared_ptr<clients::APIClient> v2client_;
  std::shared_ptr<clients::APIClient> v1client_;
};

}  // namespace

std::shared_ptr<AccountRepository> NewAccountRepository(std::shared_ptr<clients::APIClient> v2client,
                                                        std::shared_ptr<clients::APIClient> v1client) {
  return std::make_shared<accountRepository>(std::move(v2client), std::move(v1client));
}

}  // namespace api
