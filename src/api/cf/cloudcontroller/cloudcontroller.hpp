// The cloud controller (Cloud Foundry API v2): its client, its error body and the repository views.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace cloudcontroller {

/// The cloud controller's error body.
struct APIError {
  std::int64_t Code = 0;
  std::string ErrorCode;
  std::string Description;

  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"code", &APIError::Code}, jsonrec::Field{"error_code", &APIError::ErrorCode},
                      jsonrec::Field{"description", &APIError::Description}};
  }
  /// NotAuthenticateError for "CF-NotAuthenticated", else a ServerError with "<code> <description>".
  errs::Error ToError(int statusCode) const;
};

/// The decoder: a counted APIError (non-zero code, a description), else a ServerError with the raw body.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

class AppRepository {
 public:
  virtual ~AppRepository() = default;
};
class DomainRepository {
 public:
  virtual ~DomainRepository() = default;
};
class OrgRepository {
 public:
  virtual ~OrgRepository() = default;
};
class QuotaRepository {
 public:
  virtual ~QuotaRepository() = default;
};
class SecurityGroupRepository {
 public:
  virtual ~SecurityGroupRepository() = default;
};
class ServiceInstanceRepository {
 public:
  virtual ~ServiceInstanceRepository() = default;
};
class ServicePlanRepository {
 public:
  virtual ~ServicePlanRepository() = default;
};
class ServiceRepository {
 public:
  virtual ~ServiceRepository() = default;
};
class SpaceRepository {
 public:
  virtual ~SpaceRepository() = default;
};
class UserRepository {
 public:
  virtual ~UserRepository() = default;
};

/// The client of one cloud controller; its request operations are those of the APIClient. Each getter
/// makes a repository view over the client; none sends anything.
class Client : public clients::APIClient, public std::enable_shared_from_this<Client> {
 public:
  using clients::APIClient::APIClient;

  std::shared_ptr<AppRepository> Apps();
  std::shared_ptr<cloudcontroller::DomainRepository> Domains();
  std::shared_ptr<OrgRepository> Orgs();
  std::shared_ptr<QuotaRepository> Quotas();
  std::shared_ptr<SecurityGroupRepository> SecurityGroups();
  std::shared_ptr<ServiceInstanceRepository> ServiceInstances();
  std::shared_ptr<ServicePlanRepository> ServicePlans();
  std::shared_ptr<ServiceRepository> Services();
  std::shared_ptr<SpaceRepository> Spaces();
  std::shared_ptr<UserRepository> Users();
};

/// A client whose base URL is `baseURL` (asked on every request), with the UAA token of the Cloud
/// Foundry half and the cloud controller's error decoder.
std::shared_ptr<Client> NewClient(clients::URLGetter baseURL, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<rest::Client> restClient);

}  // namespace cloudcontroller
