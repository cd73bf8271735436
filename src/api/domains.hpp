// Shared and private domains of the targeted Cloud Foundry API.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"
#include "configuration/core_config/repository.hpp"

namespace api {

class DomainRepository {
 public:
  virtual ~DomainRepository() = default;
};

std::shared_ptr<DomainRepository> NewDomainRepository(std::shared_ptr<core_config::CFConfig> config,
                                                      std::shared_ptr<clients::APIClient> client);

}  // namespace api
