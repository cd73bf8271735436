// The plug-in's REST client and the admin API repository.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api/resources/resource_group_query.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/rest/request.hpp"

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/common/client.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::api {

using plugincommon::APIError;
using plugincommon::Client;
using plugincommon::ResourceNotFoundError;

/// "kerrow CLI plugin v 0.1.0 /" and the platform word.
std::string UserAgent();

/// The IAM-token client of a service: the plug-in's User-Agent, the stored IAM token, one refresh on
/// 401; a non-empty KERROW_ENDPOINT replaces a non-empty base URL. For a base URL derived from the API
/// endpoint, `endpointVariable` names the variable that overrides it: while that base is "", a request to
/// a path fails unsent with the error naming the service and the variable.
std::shared_ptr<Client> NewClient(std::string endpoint, std::shared_ptr<plugin::PluginContext> context,
                                  std::string endpointVariable = {});

using jsonrec::Field;

/// One service instance the admin service lists for an environment.
struct Service {
  std::string Crn;
  std::string ServiceName;
  std::string InstanceName;
  std::string IconURL;
  std::string PlanName;
  std::string Type;
  bool IsBindable = false;
  std::string SelfLink;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"crn", &Service::Crn},           Field{"service_name", &Service::ServiceName},
                           Field{"instance_name", &Service::InstanceName}, Field{"icon_url", &Service::IconURL},
                           Field{"plan_name", &Service::PlanName}, Field{"type", &Service::Type},
                           Field{"is_bindable", &Service::IsBindable}, Field{"self_link", &Service::SelfLink}};
  }
};

/// One page of services (later pages are not fetched).
struct ServicesResponse {
  int64_t Offset = 0;
  int64_t Limit = 0;
  int64_t TotalCount = 0;
  std::string First;
  std::string Next;
  std::vector<Service> Resources;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"offset", &ServicesResponse::Offset}, Field{"limit", &ServicesResponse::Limit},
                           Field{"total_count", &ServicesResponse::TotalCount}, Field{"first", &ServicesResponse::First},
                           Field{"next", &ServicesResponse::Next}, Field{"resources", &ServicesResponse::Resources}};
  }
};

struct AliasCreateResponse {
  std::string AliasCRN;
  std::string ServiceGUID;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"alias_crn", &AliasCreateResponse::AliasCRN},
                           Field{"service_guid", &AliasCreateResponse::ServiceGUID}};
  }
};

/// One question of GetServicePermissions: may the user do the action on the service in the group.
struct ServicePermissions {
  std::string Name;           // "service_name"
  std::string ResourceGroup;  // "rg_id"
  std::string Action;         // "action", such as "instance.create"
  std::string IAMID;          // "iam_id"
};

/// Service name → action → allowed; a missing entry reads as not allowed.
using PermissionsResponse = std::map<std::string, std::map<std::string, bool>>;

/// The questions as the "services" query text: JSON with a line break before every element, member
/// and closing bracket, no indentation, one blank after each colon; "[]" for none.
std::string permissionsQueryText(const std::vector<ServicePermissions>& permissions);

class CFAdminRepository {
 public:
  virtual ~CFAdminRepository() = default;
  /// Every environment of the account, page after page.
  virtual errs::Result<std::vector<models::EnvInfo>> ListInstances() = 0;
  virtual errs::Result<models::KerrowInstanceStats> GetKerrowInstanceStats(const std::string& envID) = 0;
  /// X-Auth-Refresh-Token = the IAM refresh token.
  virtual errs::Result<models::AppContext> GetEnvironmentContext(const std::string& envID) = 0;
  virtual errs::Result<models::Cells> GetCells(const std::string& envID) = 0;
  /// The tokens go in the body of the GET and in X-Auth-Refresh-Token.
  virtual errs::Result<models::NodesStatus> GetNodesStatus(const std::string& envID) = 0;
  /// 202 is success, 409 ErrScalingInProgress, another success status ErrUpdateCells.
  virtual errs::Result<> AddCells(const std::string& envID, const std::string& resourceGroupID, int64_t count,
                                  const std::string& location, const std::string& cellType) = 0;
  virtual errs::Result<> DeleteCells(const std::string& envID, const std::string& resourceGroupID, int64_t count,
                                     const std::string& location, const std::string& cellType) = 0;
  /// The service's catalog entry with its plans and their deployments.
  virtual errs::Result<models::Entry> GetServiceInformation() = 0;
  /// The datacenters of the standard plan whose tags hold the region, with display names in the language.
  virtual errs::Result<std::vector<models::Location>> GetLocations(const std::string& region,
                                                                   const std::string& language) = 0;
  /// The user's VLANs in the datacenter; the tokens of `auth` go in Authorization and X-Auth-Refresh-Token.
  virtual errs::Result<std::vector<models::VLAN>> GetVlans(const std::string& datacenter,
                                                           const models::AuthBody& auth) = 0;
  virtual errs::Result<> Provision(const models::ProvisionBody& body) = 0;
  /// X-BSS-Account = accountID; query rgID and services.
  virtual errs::Result<PermissionsResponse> GetServicePermissions(const std::string& accountID,
                                                                  const std::string& resourceGroupID,
                                                                  const std::vector<ServicePermissions>& permissions) = 0;
  virtual errs::Result<ServicesResponse> GetServices(const std::string& envID, const std::string& accountID) = 0;
  virtual errs::Result<AliasCreateResponse> CreateServiceAlias(const std::string& envID, const std::string& accountID,
                                                               const std::string& name, const std::string& spaceGUID,
                                                               const std::string& publicServiceCRN) = 0;
};

/// The display name of a datacenter: the first non-empty text of a matching "dc" node under the entry's
/// geographies, depth first; "" when none.
std::string getDisplayNameForDC(const std::string& language, const models::Entry& entry, const std::string& datacenter);

/// The repository over a client of the admin service's endpoint (CF_ADMIN_ENDPOINT or derived).
std::shared_ptr<CFAdminRepository> NewCFAdminRepository(std::shared_ptr<plugin::PluginContext> context);

/// A search expression of the global catalog: keywords, then " key:value" per filter.
class ResourceCatalogQuery {
 public:
  using Value = std::variant<std::string, int64_t, bool>;
  ResourceCatalogQuery& Keyword(std::string word);
  ResourceCatalogQuery& Filter(std::string key, Value value);
  /// "a b kind:service"; trimmed, "" for an empty query.
  std::string String() const;

 private:
  std::vector<std::string> keywords;
  std::map<std::string, Value> filter;
};

struct ResourceCatalogSearchOption {
  std::optional<ResourceCatalogQuery> Query;
  std::string SortBy;
  bool Desending = false;
};

class ResourceCatalogRepository {
 public:
  virtual ~ResourceCatalogRepository() = default;
  /// The matching entries, flattened to the leaves of their "children" unless raw.
  virtual errs::Result<std::vector<models::Entry>> Search(const std::optional<ResourceCatalogSearchOption>& option,
                                                          bool global, bool raw) = 0;
  virtual errs::Result<models::Entry> Get(const std::string& id, bool global) = 0;
  /// The entry with its descendants to the depth; a negative depth reads them all.
  virtual errs::Result<models::Entry> DrillDown(const std::string& id, int64_t depth, bool global) = 0;
  /// The entry's children matching the option, flattened.
  virtual errs::Result<std::vector<models::Entry>> Children(const std::optional<ResourceCatalogSearchOption>& option,
                                                            const std::string& id, bool global) = 0;
};

/// The leaves of the entries' "children" trees, depth first.
std::vector<models::Entry> flattenSearchResult(const std::vector<models::Entry>& entries);

class ResourceControllerRepository {
 public:
  virtual ~ResourceControllerRepository() = default;
  /// Posts the instance; null parameters when none are given.
  virtual errs::Result<models::ResourceInstance> ServiceInstanceCreate(const std::string& name, const std::string& target,
                                                                       const std::string& resourceGroupID,
                                                                       const std::string& resourcePlanID,
                                                                       const std::optional<jsonrec::Json>& parameters) = 0;
};

using api_resources::ResourceGroupQuery;

class ResourceGroupRepository {
 public:
  virtual ~ResourceGroupRepository() = default;
  virtual errs::Result<std::vector<models::ResourceGroup>> List(const std::optional<ResourceGroupQuery>& query) = 0;
  /// The listed groups whose name is the name exactly; none is no error.
  virtual errs::Result<std::vector<models::ResourceGroup>> FindByName(const std::optional<ResourceGroupQuery>& query,
                                                                      const std::string& name) = 0;
  virtual errs::Result<models::ResourceGroup> Get(const std::string& id) = 0;
};

class AccountRepository {
 public:
  virtual ~AccountRepository() = default;
  /// The account's user with that login; nullopt (no error) when the service lists none or answers 404.
  virtual errs::Result<std::optional<models::AccountUser>> FindAccountUserByUserId(const std::string& accountID,
                                                                                   const std::string& userID) = 0;
  /// Invites the address as a member, with the org role (and the space role) when an org is given.
  virtual errs::Result<> InviteUser(const std::string& accountID, const std::string& email,
                                    const models::OrganizationID& org, const std::string& orgRole,
                                    const std::string& spaceGUID, const std::string& spaceRole) = 0;
};

/// The invitation body; an unrecognised role is an error.
errs::Result<jsonrec::Json> inviteBody(const std::string& email, const models::OrganizationID& org,
                                       const std::string& orgRole, const std::string& spaceGUID,
                                       const std::string& spaceRole);

std::shared_ptr<AccountRepository> NewAccountRepository(std::shared_ptr<plugin::PluginContext> context);

std::shared_ptr<ResourceCatalogRepository> NewResourceCatalogRepository(std::shared_ptr<plugin::PluginContext> context);
std::shared_ptr<ResourceControllerRepository> NewResourceControllerRepository(
    std::shared_ptr<plugin::PluginContext> context);
std::shared_ptr<ResourceGroupRepository> NewResourceGroupRepository(std::shared_ptr<plugin::PluginContext> context);

}  // namespace kerrow::api
