// Boilerplate templates of the legacy console.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"
#include "configuration/core_config/repository.hpp"

namespace api {

class V1TemplateRepository {
 public:
  virtual ~V1TemplateRepository() = default;
};

std::shared_ptr<V1TemplateRepository> NewV1TemplateRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                              std::shared_ptr<clients::APIClient> client);

}  // namespace api
