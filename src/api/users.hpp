// Cloud Foundry user roles through the regional control proxy.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class UserRepository {
 public:
  virtual ~UserRepository() = default;
};

std::shared_ptr<UserRepository> NewUserRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
