// Shared and private domains of the targeted Cloud Foundry API.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/cf.hpp"

namespace api {

class DomainRepository {
 public:
  virtual ~DomainRepository() = default;
  virtual errs::Result<std::vector<models::DomainFields>> ListSharedDomains() = 0;
  virtual errs::Result<std::vector<models::DomainFields>> OrgPrivateDomains(const std::string& orgGUID) = 0;
  /// The first private domain of that name in the targeted organisation, or none.
  virtual errs::Result<std::optional<models::DomainFields>> PrivateDomainByNameOfCurrentOrg(
      const std::string& name) = 0;
  /// The first shared domain of that name, or none.
  virtual errs::Result<std::optional<models::DomainFields>> SharedDomainByName(const std::string& name) = 0;
};

std::shared_ptr<DomainRepository> NewDomainRepository(std::shared_ptr<core_config::CFConfig> config,
                                                      std::shared_ptr<clients::APIClient> client);

}  // namespace api
