// Organisation and space quotas through the regional control proxy.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class QuotaRepository {
 public:
  virtual ~QuotaRepository() = default;
};

std::shared_ptr<QuotaRepository> NewQuotaRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
