// Apps and service instances of the targeted space.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"
#include "configuration/core_config/repository.hpp"

namespace api {

class AppServiceSummaryRepository {
 public:
  virtual ~AppServiceSummaryRepository() = default;
};

std::shared_ptr<AppServiceSummaryRepository> NewAppServiceSummaryRepo(std::shared_ptr<core_config::CFConfig> config,
                                                                      std::shared_ptr<clients::APIClient> client);

}  // namespace api
