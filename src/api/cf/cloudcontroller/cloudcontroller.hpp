// The cloud controller (Cloud Foundry API v2): its client, its error body and the repository views.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/clients/api_client.hpp"
#include "api/clients/error_decoders.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/cf.hpp"
#include "net/url/url.hpp"

namespace cloudcontroller {

/// The cloud controller's error body: the shape the proxy's decoder reads too.
using APIError = clients::CCError;

/// The decoder: a counted APIError (non-zero code, a description), else a ServerError with the raw body.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

/// Answers true to fetch on, false to stop a streaming listing.
template <class T>
using Step = std::function<bool(const T&)>;

class AppRepository {
 public:
  virtual ~AppRepository() = default;
  virtual errs::Result<std::vector<models::App>> ListAppsUnderSpace(const std::string& spaceGUID) = 0;
};

class DomainRepository {
 public:
  virtual ~DomainRepository() = default;
  /// The first private domain of that name in the organisation (every page is read); none:
  /// ModelNotFoundError of the translated "Private domain".
  virtual errs::Result<models::DomainFields> FindPrivateDomainByNameUnderOrg(const std::string& name,
                                                                             const std::string& orgGUID) = 0;
  /// As above over the shared domains; none: "Shared domain".
  virtual errs::Result<models::DomainFields> FindShardDomainByName(const std::string& name) = 0;
  virtual errs::Result<std::vector<models::DomainFields>> ListPrivateDomainsUnderOrg(const std::string& orgGUID) = 0;
  virtual errs::Result<std::vector<models::DomainFields>> ListSharedDomains() = 0;
};
class OrgRepository {
 public:
  virtual ~OrgRepository() = default;
  /// DELETE base + "/v2/organizations/<guid>" with "recursive" always sent.
  virtual errs::Result<> Delete(const std::string& guid, bool recursive) = 0;
  /// The first organisation of the filtered listing; none: ModelNotFoundError "Organization".
  virtual errs::Result<models::OrganizationFields> FindByName(const std::string& name) = 0;
  /// Streams every organisation to `step` until it answers false.
  virtual errs::Result<> List(const Step<models::OrganizationFields>& step) = 0;
  virtual errs::Result<std::vector<models::UserFields>> OrgAuditors(const std::string& orgGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> OrgBillingManagers(const std::string& orgGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> OrgManagers(const std::string& orgGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> OrgUsers(const std::string& orgGUID) = 0;
  /// DELETE base + "/v2/organizations/<guid>/users" with {"username"}; "removeFromSpaces=true" when asked.
  virtual errs::Result<> RemoveOrgUserByUsername(const std::string& orgGUID, const std::string& username,
                                                 bool removeFromSpaces) = 0;
};
class QuotaRepository {
 public:
  virtual ~QuotaRepository() = default;
  /// The first quota of the filtered listing; none: ModelNotFoundError of the translated "Quota".
  virtual errs::Result<models::QuotaFields> FindQuotaByName(const std::string& name) = 0;
  /// A 404 gives ModelNotFoundError "Quota" with the GUID.
  virtual errs::Result<models::QuotaFields> GetQuota(const std::string& guid) = 0;
  /// A 404 gives ModelNotFoundError "Space quota" with the GUID.
  virtual errs::Result<models::SpaceQuotaFields> GetSpaceQuota(const std::string& guid) = 0;
};
class SecurityGroupRepository {
 public:
  virtual ~SecurityGroupRepository() = default;
  /// Every rule carries the group's name and the lifecycle "running".
  virtual errs::Result<std::vector<models::SecurityGroup>> ListRunningSecurityGroupUnderSpace(
      const std::string& spaceGUID) = 0;
  /// Every rule carries the group's name and the lifecycle "stagging".
  virtual errs::Result<std::vector<models::SecurityGroup>> ListStagingSecurityGroupUnderSpace(
      const std::string& spaceGUID) = 0;
};

/// Filters of a service-instance listing; "" is no filter.
struct ServiceInstanceSearchQuery {
  std::string Name;
  std::string Region;

  /// Adds "q" = "name:<Name>" and then "region", each only when set, after the values already there.
  void BuildQuery(net::url::Values& values) const;
};

struct ServiceInstanceMigrationRequest {
  std::string ServiceInstanceGUID;
  std::string ResourceGroupID;
  std::vector<std::string> Tags;  // the instance's current tags
};

class ServiceInstanceRepository {
 public:
  virtual ~ServiceInstanceRepository() = default;
  /// A 404 gives ModelNotFoundError of the translated "Service instance".
  virtual errs::Result<models::ServiceInstance> Get(const std::string& guid) = 0;
  virtual errs::Result<std::vector<models::ServiceInstance>> List(const std::string& spaceGUID,
                                                                  const ServiceInstanceSearchQuery& query) = 0;
  virtual errs::Result<std::vector<models::ServiceInstance>> ListServiceInstanceUnderSpace(
      const std::string& spaceGUID) = 0;
  /// PUT of the instance with the migration body; the tags always end up holding "talvanecloud-alias".
  virtual errs::Result<> MigrateToResourceGroup(const ServiceInstanceMigrationRequest& request) = 0;
};

struct ServicePlan {
  std::string GUID;
  std::string Name;
  std::string Description;
  bool Free = false;
};

class ServicePlanRepository {
 public:
  virtual ~ServicePlanRepository() = default;
  /// A 404 gives ModelNotFoundError of the translated "Service plan".
  virtual errs::Result<ServicePlan> Get(const std::string& guid) = 0;
};

struct Service {
  std::string GUID;
  std::string Label;
  std::string UniqueID;
};

class ServiceRepository {
 public:
  virtual ~ServiceRepository() = default;
  /// Every failure, a 404 too, as the client reports it.
  virtual errs::Result<Service> Get(const std::string& guid) = 0;
};
class SpaceRepository {
 public:
  virtual ~SpaceRepository() = default;
  /// DELETE base + "/v2/spaces/<guid>" with "recursive" always sent.
  virtual errs::Result<> DeleteSpace(const std::string& guid, bool recursive) = 0;
  /// The first space of the organisation's filtered listing; none: ModelNotFoundError "Space".
  virtual errs::Result<models::SpaceFields> FindByNameInOrg(const std::string& orgGUID, const std::string& name) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListSpaceAuditors(const std::string& spaceGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListSpaceDevelopers(const std::string& spaceGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListSpaceManagers(const std::string& spaceGUID) = 0;
  /// Streams every space of the organisation to `step` until it answers false.
  virtual errs::Result<> ListSpacesInOrg(const std::string& orgGUID, const Step<models::SpaceFields>& step) = 0;
  /// PUT "/v2/spaces/<guid>" with {"name"}.
  virtual errs::Result<> RenameSpace(const std::string& guid, const std::string& newName) = 0;
};
class UserRepository {
 public:
  virtual ~UserRepository() = default;
  virtual errs::Result<std::vector<models::SpaceFields>> ListUserAuditedSpacesUnderOrg(const std::string& userGUID,
                                                                                      const std::string& orgGUID) = 0;
  virtual errs::Result<std::vector<models::SpaceFields>> ListUserDevelopedSpacesUnderOrg(
      const std::string& userGUID, const std::string& orgGUID) = 0;
  virtual errs::Result<std::vector<models::SpaceFields>> ListUserManagedSpacesUnderOrg(const std::string& userGUID,
                                                                                      const std::string& orgGUID) = 0;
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
