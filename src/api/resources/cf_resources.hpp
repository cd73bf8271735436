// Cloud Foundry entities as the services send them ("metadata" and "entity"), and their conversion
// into the shared models.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/raw.hpp"
#include "models/cf.hpp"

namespace api_resources {

/// The whole decimal number of a JSON number's text within int64, else `fallback` (also for an
/// empty text, a fraction, an exponent or an overflow).
std::int64_t NumberToInt(std::string_view number, std::int64_t fallback);

struct Metadata {
  std::string GUID;
  std::string URL;
  std::string CreatedAt;
  std::string UpdatedAt;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"guid", &Metadata::GUID}, jsonrec::Field{"url", &Metadata::URL},
                           jsonrec::Field{"created_at", &Metadata::CreatedAt},
                           jsonrec::Field{"updated_at", &Metadata::UpdatedAt}};
  }
};

/// The common part of the Cloud Foundry resources.
struct Resource {
  api_resources::Metadata Metadata;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"metadata", &Resource::Metadata}}; }
};

// An entity whose fields are those of a shared model (an application, a space, a service instance) is
// decoded into the model itself; the model's GUID is then the metadata's.

struct AppResource {
  api_resources::Metadata Metadata;
  models::App Entity;

  models::App ToFields() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &AppResource::Metadata},
                           jsonrec::Field{"entity", &AppResource::Entity}};
  }
};

struct DomainEntity {
  std::string Name;
  std::string OwningOrganizationGUID;
  std::string SharedOrganizationsURL;
  std::string RouterGroupGUID;
  std::string RouterGroupType;

  static constexpr auto JSONFields() {
    using E = DomainEntity;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"name", &E::Name},
                           jsonrec::Field{"owning_organization_guid", &E::OwningOrganizationGUID, kOmitEmpty},
                           jsonrec::Field{"shared_organizations_url", &E::SharedOrganizationsURL, kOmitEmpty},
                           jsonrec::Field{"router_group_guid", &E::RouterGroupGUID, kOmitEmpty},
                           jsonrec::Field{"router_group_type", &E::RouterGroupType, kOmitEmpty}};
  }
};

struct DomainResource {
  api_resources::Metadata Metadata;
  DomainEntity Entity;

  /// Shared when it has neither an owning organisation nor a shared-organisations URL.
  models::DomainFields ToFields() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &DomainResource::Metadata},
                           jsonrec::Field{"entity", &DomainResource::Entity}};
  }
};

struct QuotaEntity {
  std::string Name;
  bool NonBasicServicesAllowed = false;
  std::int64_t ServicesLimit = 0;
  std::int64_t RoutesLimit = 0;
  std::int64_t MemoryLimit = 0;
  std::int64_t InstanceMemoryLimit = 0;
  bool TrialDBAllowed = false;
  jsonrec::Number AppInstanceLimit;
  jsonrec::Number PrivateDomainsLimit;
  jsonrec::Number AppTaskLimit;

  static constexpr auto JSONFields() {
    using E = QuotaEntity;
    return jsonrec::Fields{jsonrec::Field{"name", &E::Name},
                           jsonrec::Field{"non_basic_services_allowed", &E::NonBasicServicesAllowed},
                           jsonrec::Field{"total_services", &E::ServicesLimit},
                           jsonrec::Field{"total_routes", &E::RoutesLimit},
                           jsonrec::Field{"memory_limit", &E::MemoryLimit},
                           jsonrec::Field{"instance_memory_limit", &E::InstanceMemoryLimit},
                           jsonrec::Field{"trial_db_allowed", &E::TrialDBAllowed},
                           jsonrec::Field{"app_instance_limit", &E::AppInstanceLimit},
                           jsonrec::Field{"total_private_domains", &E::PrivateDomainsLimit},
                           jsonrec::Field{"app_task_limit", &E::AppTaskLimit}};
  }
};

struct QuotaResource {
  api_resources::Metadata Metadata;
  QuotaEntity Entity;

  /// The three limits held as number text become -1 unless they are whole numbers.
  models::QuotaFields ToFields() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &QuotaResource::Metadata},
                           jsonrec::Field{"entity", &QuotaResource::Entity}};
  }
};

struct SpaceResource {
  api_resources::Metadata Metadata;
  models::SpaceFields Entity;

  models::SpaceFields ToFields() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &SpaceResource::Metadata},
                           jsonrec::Field{"entity", &SpaceResource::Entity}};
  }
};

struct SpaceQuotaEntity {
  std::string Name;
  std::int64_t MemoryLimit = 0;
  std::int64_t InstanceMemoryLimit = 0;
  std::int64_t RoutesLimit = 0;
  std::int64_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  jsonrec::Number AppInstanceLimit;
  std::string OrgGUID;

  static constexpr auto JSONFields() {
    using E = SpaceQuotaEntity;
    return jsonrec::Fields{jsonrec::Field{"name", &E::Name},
                           jsonrec::Field{"memory_limit", &E::MemoryLimit},
                           jsonrec::Field{"instance_memory_limit", &E::InstanceMemoryLimit},
                           jsonrec::Field{"total_routes", &E::RoutesLimit},
                           jsonrec::Field{"total_services", &E::ServicesLimit},
                           jsonrec::Field{"non_basic_services_allowed", &E::NonBasicServicesAllowed},
                           jsonrec::Field{"app_instance_limit", &E::AppInstanceLimit},
                           jsonrec::Field{"organization_guid", &E::OrgGUID}};
  }
};

struct SpaceQuotaResource {
  api_resources::Metadata Metadata;
  SpaceQuotaEntity Entity;

  /// The application-instance limit becomes -1 unless it is a whole number.
  models::SpaceQuotaFields ToFields() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &SpaceQuotaResource::Metadata},
                           jsonrec::Field{"entity", &SpaceQuotaResource::Entity}};
  }
};

struct OrgEntity {
  std::string Name;
  std::string Region;
  bool BillingEnabled = false;
  std::string QuotaGUID;
  QuotaResource QuotaDefinition;  // a record: written even when empty
  std::vector<SpaceResource> Spaces;
  std::vector<DomainResource> Domains;
  std::vector<SpaceQuotaResource> SpaceQuotas;
  std::string Status;

  static constexpr auto JSONFields() {
    using E = OrgEntity;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"name", &E::Name},
                           jsonrec::Field{"region", &E::Region},
                           jsonrec::Field{"billing_enabled", &E::BillingEnabled},
                           jsonrec::Field{"quota_definition_guid", &E::QuotaGUID},
                           jsonrec::Field{"quota_definition", &E::QuotaDefinition, kOmitEmpty},
                           jsonrec::Field{"spaces", &E::Spaces, kOmitEmpty},
                           jsonrec::Field{"domains", &E::Domains, kOmitEmpty},
                           jsonrec::Field{"space_quota_definitions", &E::SpaceQuotas, kOmitEmpty},
                           jsonrec::Field{"status", &E::Status}};
  }
};

struct OrgResource {
  api_resources::Metadata Metadata;
  OrgEntity Entity;

  /// The organisation's own fields; the nested quota, spaces, domains and space quotas are not converted.
  models::OrganizationFields ToFields() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &OrgResource::Metadata},
                           jsonrec::Field{"entity", &OrgResource::Entity}};
  }
};

struct SecurityGroupEntity {
  std::string Name;
  std::vector<models::SecurityGroupRule> Rules;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &SecurityGroupEntity::Name},
                           jsonrec::Field{"rules", &SecurityGroupEntity::Rules}};
  }
};

struct SecurityGroupResource {
  api_resources::Metadata Metadata;
  SecurityGroupEntity Entity;

  /// Every rule carries the group's name and the given lifecycle.
  models::SecurityGroup ToModel(std::string_view lifecycle) const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &SecurityGroupResource::Metadata},
                           jsonrec::Field{"entity", &SecurityGroupResource::Entity}};
  }
};

struct ServiceInstanceResource {
  api_resources::Metadata Metadata;
  models::ServiceInstance Entity;

  models::ServiceInstance ToModel() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &ServiceInstanceResource::Metadata},
                           jsonrec::Field{"entity", &ServiceInstanceResource::Entity}};
  }
};

struct UserEntity {
  std::string Name;
  bool Admin = false;
  bool Active = false;
  std::string Username;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &UserEntity::Name}, jsonrec::Field{"admin", &UserEntity::Admin},
                           jsonrec::Field{"active", &UserEntity::Active},
                           jsonrec::Field{"username", &UserEntity::Username}};
  }
};

struct UserResource {
  api_resources::Metadata Metadata;
  UserEntity Entity;

  models::UserFields ToFields() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &UserResource::Metadata},
                           jsonrec::Field{"entity", &UserResource::Entity}};
  }
};

/// A role name and the path word that names its user list (or a user's list of that role).
struct RoleWord {
  std::string_view Role;
  std::string_view Word;
};

/// Under "/v2/organizations/<guid>".
inline constexpr std::array<RoleWord, 4> kOrgRoleWords = {{{"OrgUser", "users"},
                                                           {"OrgManager", "managers"},
                                                           {"BillingManager", "billing_managers"},
                                                           {"OrgAuditor", "auditors"}}};
/// Under "/v2/spaces/<guid>".
inline constexpr std::array<RoleWord, 3> kSpaceRoleWords = {
    {{"SpaceManager", "managers"}, {"SpaceDeveloper", "developers"}, {"SpaceAuditor", "auditors"}}};
/// A user's organisations, under "/v2/users/<guid>".
inline constexpr std::array<RoleWord, 3> kUserOrgRoleWords = {{{"OrgManager", "managed_organizations"},
                                                               {"BillingManager", "billing_managed_organizations"},
                                                               {"OrgAuditor", "audited_organizations"}}};
/// A user's spaces, under "/v2/users/<guid>".
inline constexpr std::array<RoleWord, 3> kUserSpaceRoleWords = {
    {{"SpaceManager", "managed_spaces"}, {"SpaceDeveloper", "spaces"}, {"SpaceAuditor", "audited_spaces"}}};

/// "<collection>/<guid>/<word>" with the word of `role` (compared exactly) in `table`, else the translated
/// error "Unrecognized role: \"<role>\".". The GUID is one path segment (net::url::PathSegment).
errs::Result<std::string> RolePath(std::string_view collection, std::string_view guid, std::string_view role,
                                   std::span<const RoleWord> table);

/// The body {"name": ...} of the creation and renaming requests.
struct NameBody {
  std::string Name;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"name", &NameBody::Name}}; }
};

/// The body {"username": ...} of the role and user-removal requests.
struct UsernameBody {
  std::string Username;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"username", &UsernameBody::Username}}; }
};

}  // namespace api_resources
