// Inside the proxy package: the repository makers and what they share.
#pragma once

#include <memory>
#include <string>

#include "api/resources/cf_resources.hpp"
#include "api/zido/zido.hpp"

namespace zido {

std::shared_ptr<OrgRepository> newOrgRepository(std::shared_ptr<Client> client);
std::shared_ptr<SpaceRepository> newSpaceRepository(std::shared_ptr<Client> client);
std::shared_ptr<UserRepository> newUserRepository(std::shared_ptr<Client> client);
std::shared_ptr<QuotaRepository> newQuotaRepository(std::shared_ptr<Client> client);
std::shared_ptr<DomainRepository> newDomainRepository(std::shared_ptr<Client> client);

/// An organisation resource as a record of one region: the region is the one the proxy reported.
OrganizationFields getOrg(const api_resources::OrgResource& resource);

}  // namespace zido
