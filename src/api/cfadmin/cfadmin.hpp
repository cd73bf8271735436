// The dedicated-environment admin API: its client, its error body and the environment repositories.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/cfadmin/stats.hpp"
#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace cfadmin {

struct CFAdminError {
  std::string Description;
  std::int64_t Code = 0;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"message", &CFAdminError::Description},
                           jsonrec::Field{"code", &CFAdminError::Code}};
  }
};

/// A ServerError with the body's "message", or with the raw body when there is none.
errs::Error unmarshalCFAdminError(int statusCode, std::string_view body);

/// Base URL CFAdminEndpoint, the identity token, the admin error decoder.
std::shared_ptr<clients::APIClient> NewCFAdminAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<rest::Client> restClient);

using State = std::string;

struct LastOperation {
  cfadmin::State State;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"state", &LastOperation::State}}; }
};

/// One dedicated environment.
struct KerrowInstance {
  std::string ID;
  std::string Name;
  std::string APIEndpoint;
  std::string APIEndpointVersion;
  std::string ClusterName;
  std::string Location;
  cfadmin::LastOperation LastOperation;

  /// Its last operation is exactly "succeeded" and it has a Cloud Foundry API endpoint.
  bool Avaliable() const { return LastOperation.State == "succeeded" && !APIEndpoint.empty(); }

  static constexpr auto JSONFields() {
    using K = KerrowInstance;
    return jsonrec::Fields{jsonrec::Field{"id", &K::ID},
                           jsonrec::Field{"cf_name", &K::Name},
                           jsonrec::Field{"cf_api_endpoint", &K::APIEndpoint},
                           jsonrec::Field{"cf_api_endpoint_version", &K::APIEndpointVersion},
                           jsonrec::Field{"cluster_name", &K::ClusterName},
                           jsonrec::Field{"location", &K::Location},
                           jsonrec::Field{"last_operation", &K::LastOperation}};
  }
};

class KerrowInstanceRepository {
 public:
  virtual ~KerrowInstanceRepository() = default;
  /// The first environment whose "cf_name" matches without regard to case; none: ModelNotFoundError
  /// of the translated "Kerrow instance".
  virtual errs::Result<KerrowInstance> FindKerrowInstanceByName(const std::string& name) = 0;
  /// A 404 gives the "Kerrow instance" not-found error with the ID.
  virtual errs::Result<KerrowInstance> GetKerrowInstance(const std::string& id) = 0;
  virtual errs::Result<KerrowInstanceStats> GetKerrowInstanceStats(const std::string& id) = 0;
  /// The "resources" of the environment list, in reply order (none without the key).
  virtual errs::Result<std::vector<KerrowInstance>> ListKerrowInstances() = 0;
};
/// A 2xx reply that may still report failures.
struct ResponseWithErrors {
  std::vector<CFAdminError> Errors;

  /// None without entries, else a MultiError of the entries' messages in order.
  std::optional<errs::Error> ToError() const;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"errors", &ResponseWithErrors::Errors}}; }
};

/// A list the caller leaves unset is sent as null.
using NamesList = std::optional<std::vector<std::string>>;

struct OrgUsers {
  NamesList Users;
  NamesList Managers;
  NamesList Auditors;
  NamesList BillingManagers;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"users", &OrgUsers::Users}, jsonrec::Field{"managers", &OrgUsers::Managers},
                           jsonrec::Field{"auditors", &OrgUsers::Auditors},
                           jsonrec::Field{"billing_managers", &OrgUsers::BillingManagers}};
  }
};

struct CreateOrgParams {
  std::string OrgName;
  std::string QuotaID;
  OrgUsers Users;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &CreateOrgParams::OrgName},
                           jsonrec::Field{"quota_definition_guid", &CreateOrgParams::QuotaID},
                           jsonrec::Field{"user_info", &CreateOrgParams::Users}};
  }
};

/// true grants a role, false revokes it, unset leaves it out.
struct OrgUserRolesFields {
  std::optional<bool> User;
  std::optional<bool> Manager;
  std::optional<bool> BillingManager;
  std::optional<bool> Auditor;

  static constexpr auto JSONFields() {
    using R = OrgUserRolesFields;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"user", &R::User, kOmitEmpty}, jsonrec::Field{"manager", &R::Manager, kOmitEmpty},
                           jsonrec::Field{"billing_manager", &R::BillingManager, kOmitEmpty},
                           jsonrec::Field{"auditor", &R::Auditor, kOmitEmpty}};
  }
};

struct OrgUser {
  std::string UserGUID;
  OrgUserRolesFields Roles;  // embedded

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"user_guid", &OrgUser::UserGUID},
                           jsonrec::Field{"OrgUserRolesFields", &OrgUser::Roles, jsonrec::kEmbedded}};
  }
};

struct OrgUserWithEmail {
  std::string UserEmail;
  OrgUserRolesFields Roles;  // embedded

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"user_email", &OrgUserWithEmail::UserEmail},
                           jsonrec::Field{"OrgUserRolesFields", &OrgUserWithEmail::Roles, jsonrec::kEmbedded}};
  }
};

struct UpdateOrgRolesParams {
  std::optional<std::vector<OrgUser>> UsersToUpdate;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"users", &UpdateOrgRolesParams::UsersToUpdate}};
  }
};

struct UpdateOrgRolesByEmailParams {
  std::optional<std::vector<OrgUserWithEmail>> UsersToUpdate;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"users", &UpdateOrgRolesByEmailParams::UsersToUpdate}};
  }
};

struct OrgStats {
  std::string OrgGUID;
  std::int64_t SpacesCount = 0;
  std::int64_t AppStartedCount = 0;
  std::int64_t AppStoppedCount = 0;
  std::int64_t AppInstanceStoppedCount = 0;
  std::int64_t AppInstanceRunningCount = 0;
  std::int64_t ServiceQuota = 0;
  std::int64_t ServiceInstanceCount = 0;
  std::int64_t RoutesQuota = 0;
  std::int64_t RoutesCount = 0;
  double MemoryQuotaInMB = 0;
  double ReservedMemoryUsedInMB = 0;
  double PhysicalMemoryUsedInMB = 0;
  std::int64_t AuditorsCount = 0;
  std::int64_t BillingManagersCount = 0;
  std::int64_t ManagersCount = 0;
  std::int64_t UsersCount = 0;

  static constexpr auto JSONFields() {
    using S = OrgStats;
    return jsonrec::Fields{jsonrec::Field{"org_id", &S::OrgGUID},
                           jsonrec::Field{"spaces", &S::SpacesCount},
                           jsonrec::Field{"applications_started", &S::AppStartedCount},
                           jsonrec::Field{"applications_stopped", &S::AppStoppedCount},
                           jsonrec::Field{"application_instance_stopped", &S::AppInstanceStoppedCount},
                           jsonrec::Field{"application_instances_running", &S::AppInstanceRunningCount},
                           jsonrec::Field{"services_quota", &S::ServiceQuota},
                           jsonrec::Field{"service_instances", &S::ServiceInstanceCount},
                           jsonrec::Field{"routes_quota", &S::RoutesQuota},
                           jsonrec::Field{"routes", &S::RoutesCount},
                           jsonrec::Field{"memory_quota", &S::MemoryQuotaInMB},
                           jsonrec::Field{"reserved_memory_used", &S::ReservedMemoryUsedInMB},
                           jsonrec::Field{"physical_memory_used", &S::PhysicalMemoryUsedInMB},
                           jsonrec::Field{"auditors", &S::AuditorsCount},
                           jsonrec::Field{"billing_managers", &S::BillingManagersCount},
                           jsonrec::Field{"managers", &S::ManagersCount},
                           jsonrec::Field{"users", &S::UsersCount}};
  }
};

struct SpaceUsers {
  NamesList Managers;
  NamesList Auditors;
  NamesList Developers;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"managers", &SpaceUsers::Managers},
                           jsonrec::Field{"auditors", &SpaceUsers::Auditors},
                           jsonrec::Field{"developers", &SpaceUsers::Developers}};
  }
};

struct CreateSpaceParams {
  std::string OrgGUID;
  std::string SpaceName;
  cfadmin::SpaceUsers SpaceUsers;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"organization_guid", &CreateSpaceParams::OrgGUID},
                           jsonrec::Field{"name", &CreateSpaceParams::SpaceName},
                           jsonrec::Field{"user_info", &CreateSpaceParams::SpaceUsers}};
  }
};

/// true grants a role, false revokes it, unset leaves it out.
struct SpaceUser {
  std::string UserGUID;
  std::optional<bool> Manager;
  std::optional<bool> Developer;
  std::optional<bool> Auditor;

  static constexpr auto JSONFields() {
    using U = SpaceUser;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"user_guid", &U::UserGUID}, jsonrec::Field{"manager", &U::Manager, kOmitEmpty},
                           jsonrec::Field{"developer", &U::Developer, kOmitEmpty},
                           jsonrec::Field{"auditor", &U::Auditor, kOmitEmpty}};
  }
};

struct UpdateSpaceRolesParams {
  std::optional<std::vector<SpaceUser>> UsersToUpdate;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"users", &UpdateSpaceRolesParams::UsersToUpdate}};
  }
};

/// Query values of a user lookup: "userID" (else "userGUID") and, independently, "account".
struct UserQueryParams {
  std::string EmailOrIAMID;
  std::string UAAGUID;
  std::string AccountID;
};

struct UserName {
  std::string FamilyName;
  std::string GivenName;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"familyName", &UserName::FamilyName},
                           jsonrec::Field{"givenName", &UserName::GivenName}};
  }
};

struct UserEmail {
  std::string Value;
  bool Primary = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"value", &UserEmail::Value}, jsonrec::Field{"primary", &UserEmail::Primary}};
  }
};

struct UserGroup {
  std::string Display;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"display", &UserGroup::Display}}; }
};

/// A user of the environment's own directory, in the shape of a SCIM user.
struct User {
  std::string GUID;
  std::string Username;
  UserName Name;
  bool Verified = false;
  std::string Origin;
  std::string ExternalID;
  bool Active = false;
  std::vector<UserEmail> Emails;
  std::vector<UserGroup> Groups;

  static constexpr auto JSONFields() {
    using U = User;
    return jsonrec::Fields{jsonrec::Field{"id", &U::GUID},          jsonrec::Field{"userName", &U::Username},
                           jsonrec::Field{"name", &U::Name},        jsonrec::Field{"verified", &U::Verified},
                           jsonrec::Field{"origin", &U::Origin},    jsonrec::Field{"externalId", &U::ExternalID},
                           jsonrec::Field{"active", &U::Active},    jsonrec::Field{"emails", &U::Emails},
                           jsonrec::Field{"groups", &U::Groups}};
  }
};

/// Organisations inside an environment.
class OrgRepository {
 public:
  virtual ~OrgRepository() = default;
  virtual errs::Result<> AddOrgUsers(const std::string& envID, const std::string& orgGUID, const OrgUsers& users) = 0;
  virtual errs::Result<> CreateOrg(const std::string& envID, const CreateOrgParams& params) = 0;
  /// A 404 is the service's error, not a not-found one.
  virtual errs::Result<OrgStats> GetOrgStats(const std::string& envID, const std::string& orgGUID) = 0;
  virtual errs::Result<> UpdateOrgRoles(const std::string& envID, const std::string& orgGUID,
                                        const UpdateOrgRolesParams& params) = 0;
  virtual errs::Result<> UpdateOrgRolesByUserEmail(const std::string& envID, const std::string& orgGUID,
                                                   const UpdateOrgRolesByEmailParams& params) = 0;
};

/// Spaces inside an environment.
class SpaceRepository {
 public:
  virtual ~SpaceRepository() = default;
  virtual errs::Result<> CreateSpace(const std::string& envID, const CreateSpaceParams& params) = 0;
  virtual errs::Result<> UpdateSpaceRoles(const std::string& envID, const std::string& spaceGUID,
                                          const UpdateSpaceRolesParams& params) = 0;
};

/// Users of an environment's directory.
class UserRepository {
 public:
  virtual ~UserRepository() = default;
  /// A 404 gives ModelNotFoundError of the translated "User" and the value sent as "userID" or "userGUID".
  virtual errs::Result<User> GetUser(const std::string& envID, const UserQueryParams& query) = 0;
};

std::shared_ptr<KerrowInstanceRepository> NewKerrowInstanceRepository(std::shared_ptr<clients::APIClient> client);
std::shared_ptr<OrgRepository> NewKerrowOrgRepository(std::shared_ptr<clients::APIClient> client);
std::shared_ptr<SpaceRepository> NewKerrowSpaceRepository(std::shared_ptr<clients::APIClient> client);
std::shared_ptr<UserRepository> NewKerrowUserRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace cfadmin
