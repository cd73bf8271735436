// Cloud Foundry user roles through the regional control proxy.
#include "api/users.hpp"

namespace api {
namespace {

class userRepository : public UserRepository {
 public:
  explicit userRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<UserRepository> NewUserRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<userRepository>(std::move(client));
}

}  // namespace api
