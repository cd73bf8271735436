// Domain certificates of the legacy console.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"
#include "configuration/core_config/repository.hpp"

namespace api {

class V1DomainCertificateRepository {
 public:
  virtual ~V1DomainCertificateRepository() = default;
};

std::shared_ptr<V1DomainCertificateRepository> NewV1DomainCertificateRepository(
    std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<clients::APIClient> client);

}  // namespace api
