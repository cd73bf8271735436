// Cloud Foundry records: organisations, spaces, quotas, domains, applications, service instances,
// security groups, users and roles.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"

namespace models {

/// An organisation identified across regions: "region:guid".
struct OrganizationID {
  std::string Region;
  std::string OrgGUID;

  std::string String() const { return Region + ":" + OrgGUID; }
  bool operator==(const OrganizationID&) const = default;
};

/// "region:guid" gives the pair; anything without exactly one colon gives an empty one.
OrganizationID ParseOrganizationID(std::string_view text);

struct QuotaFields {
  std::string Guid;
  std::string Name;
  bool NonBasicServicesAllowed = false;
  std::int64_t ServicesLimit = 0;
  std::int64_t RoutesLimit = 0;
  std::int64_t MemoryLimitInMB = 0;
  std::int64_t InstanceMemoryLimitInMB = 0;
  bool TrialDBAllowed = false;
  std::int64_t AppInstanceLimit = 0;     // -1 when not given
  std::int64_t PrivateDomainsLimit = 0;  // -1 when not given
  std::int64_t AppTaskLimit = 0;         // -1 when not given

  static constexpr auto JSONFields() {
    using Q = QuotaFields;
    return jsonrec::Fields{jsonrec::Field{"Guid", &Q::Guid},
                           jsonrec::Field{"Name", &Q::Name},
                           jsonrec::Field{"NonBasicServicesAllowed", &Q::NonBasicServicesAllowed},
                           jsonrec::Field{"ServicesLimit", &Q::ServicesLimit},
                           jsonrec::Field{"RoutesLimit", &Q::RoutesLimit},
                           jsonrec::Field{"MemoryLimitInMB", &Q::MemoryLimitInMB},
                           jsonrec::Field{"InstanceMemoryLimitInMB", &Q::InstanceMemoryLimitInMB},
                           jsonrec::Field{"TrialDBAllowed", &Q::TrialDBAllowed},
                           jsonrec::Field{"AppInstanceLimit", &Q::AppInstanceLimit},
                           jsonrec::Field{"PrivateDomainsLimit", &Q::PrivateDomainsLimit},
                           jsonrec::Field{"AppTaskLimit", &Q::AppTaskLimit}};
  }
};

struct SpaceQuotaFields {
  std::string GUID;
  std::string Name;
  std::int64_t MemoryLimitInMB = 0;
  std::int64_t InstanceMemoryLimitInMB = 0;
  std::int64_t RoutesLimit = 0;
  std::int64_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  std::int64_t AppInstanceLimit = 0;  // -1 when not given
  std::string OrgGUID;

  static constexpr auto JSONFields() {
    using Q = SpaceQuotaFields;
    return jsonrec::Fields{jsonrec::Field{"GUID", &Q::GUID},
                           jsonrec::Field{"Name", &Q::Name},
                           jsonrec::Field{"MemoryLimitInMB", &Q::MemoryLimitInMB},
                           jsonrec::Field{"InstanceMemoryLimitInMB", &Q::InstanceMemoryLimitInMB},
                           jsonrec::Field{"RoutesLimit", &Q::RoutesLimit},
                           jsonrec::Field{"ServicesLimit", &Q::ServicesLimit},
                           jsonrec::Field{"NonBasicServicesAllowed", &Q::NonBasicServicesAllowed},
                           jsonrec::Field{"AppInstanceLimit", &Q::AppInstanceLimit},
                           jsonrec::Field{"OrgGUID", &Q::OrgGUID}};
  }
};

struct DomainFields {
  std::string Guid;
  std::string Name;
  std::string OwningOrganizationGuid;
  std::string RouterGroupGuid;
  std::string RouterGroupType;
  bool Shared = false;

  static constexpr auto JSONFields() {
    using D = DomainFields;
    return jsonrec::Fields{jsonrec::Field{"Guid", &D::Guid},
                           jsonrec::Field{"Name", &D::Name},
                           jsonrec::Field{"OwningOrganizationGuid", &D::OwningOrganizationGuid},
                           jsonrec::Field{"RouterGroupGuid", &D::RouterGroupGuid},
                           jsonrec::Field{"RouterGroupType", &D::RouterGroupType},
                           jsonrec::Field{"Shared", &D::Shared}};
  }
};

struct DomainSummary {
  std::string Guid;
  std::string Name;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Guid", &DomainSummary::Guid}, jsonrec::Field{"Name", &DomainSummary::Name}};
  }
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  std::string OrgGUID;
  std::string SpaceQuotaGUID;
  bool AllowSSH = false;
  std::string IsolationSegmentGUID;

  static constexpr auto JSONFields() {
    using S = SpaceFields;
    return jsonrec::Fields{jsonrec::Field{"guid", &S::GUID},
                           jsonrec::Field{"name", &S::Name},
                           jsonrec::Field{"organization_guid", &S::OrgGUID},
                           jsonrec::Field{"space_quota_definition_guid", &S::SpaceQuotaGUID},
                           jsonrec::Field{"allow_ssh", &S::AllowSSH},
                           jsonrec::Field{"isolation_segment_guid", &S::IsolationSegmentGUID, jsonrec::kOmitEmpty}};
  }
};

struct OrganizationFields {
  std::string Guid;
  std::string Name;
  bool BillingEnabled = false;
  std::string Status;
  std::string QuotaGUID;
  std::string Region;

  /// "region:name".
  std::string RegionOrgName() const { return Region + ":" + Name; }

  static constexpr auto JSONFields() {
    using O = OrganizationFields;
    return jsonrec::Fields{jsonrec::Field{"guid", &O::Guid},
                           jsonrec::Field{"name", &O::Name},
                           jsonrec::Field{"billing_enabled", &O::BillingEnabled},
                           jsonrec::Field{"status", &O::Status},
                           jsonrec::Field{"quota_definition_guid", &O::QuotaGUID},
                           jsonrec::Field{"region", &O::Region, jsonrec::kOmitEmpty}};
  }
};

struct Organization {
  models::OrganizationFields OrganizationFields;  // embedded
  QuotaFields Quota;
  std::vector<SpaceFields> Spaces;
  std::vector<SpaceQuotaFields> SpaceQuotas;
  std::vector<DomainFields> Domains;

  std::string RegionOrgName() const { return OrganizationFields.RegionOrgName(); }

  static constexpr auto JSONFields() {
    using O = Organization;
    return jsonrec::Fields{jsonrec::Field{"OrganizationFields", &O::OrganizationFields, jsonrec::kEmbedded},
                           jsonrec::Field{"Quota", &O::Quota},
                           jsonrec::Field{"Spaces", &O::Spaces},
                           jsonrec::Field{"SpaceQuotas", &O::SpaceQuotas},
                           jsonrec::Field{"Domains", &O::Domains}};
  }
};

struct App {
  std::string Name;
  std::string GUID;
  std::int64_t DiskQuota = 0;
  std::int64_t Instances = 0;
  std::int64_t Memory = 0;
  std::string PackageStage;
  std::string SpaceGUID;
  std::string StackGUID;
  std::string State;
  std::string Version;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &App::Name},
                           jsonrec::Field{"guid", &App::GUID},
                           jsonrec::Field{"disk_quota", &App::DiskQuota},
                           jsonrec::Field{"instances", &App::Instances},
                           jsonrec::Field{"memory", &App::Memory},
                           jsonrec::Field{"package_state", &App::PackageStage},
                           jsonrec::Field{"space_guid", &App::SpaceGUID},
                           jsonrec::Field{"stack_guid", &App::StackGUID},
                           jsonrec::Field{"state", &App::State},
                           jsonrec::Field{"version", &App::Version}};
  }
};

struct RouteSummary {
  std::string Guid;
  std::string Host;
  DomainSummary Domain;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Guid", &RouteSummary::Guid}, jsonrec::Field{"Host", &RouteSummary::Host},
                           jsonrec::Field{"Domain", &RouteSummary::Domain}};
  }
};

struct ApplicationSummary {
  std::string Guid;
  std::string Name;
  std::vector<RouteSummary> Routes;
  std::int64_t TotalInstances = 0;
  std::int64_t RunningInstances = 0;
  std::int64_t MemoryInMB = 0;
  std::int64_t DiskInMB = 0;
  std::vector<std::string> Services;
  std::vector<std::string> Urls;
  std::string State;

  static constexpr auto JSONFields() {
    using A = ApplicationSummary;
    return jsonrec::Fields{jsonrec::Field{"Guid", &A::Guid},
                           jsonrec::Field{"Name", &A::Name},
                           jsonrec::Field{"Routes", &A::Routes},
                           jsonrec::Field{"instances", &A::TotalInstances},
                           jsonrec::Field{"running_instances", &A::RunningInstances},
                           jsonrec::Field{"memory", &A::MemoryInMB},
                           jsonrec::Field{"disk_quota", &A::DiskInMB},
                           jsonrec::Field{"service_names", &A::Services},
                           jsonrec::Field{"Urls", &A::Urls},
                           jsonrec::Field{"State", &A::State}};
  }
};

struct ServiceInstance {
  std::string GUID;
  std::string Name;
  std::string ServiceGUID;
  std::string ServicePlanGUID;
  std::vector<std::string> Tags;

  static constexpr auto JSONFields() {
    using S = ServiceInstance;
    return jsonrec::Fields{jsonrec::Field{"GUID", &S::GUID},
                           jsonrec::Field{"name", &S::Name},
                           jsonrec::Field{"service_guid", &S::ServiceGUID},
                           jsonrec::Field{"service_plan_guid", &S::ServicePlanGUID},
                           jsonrec::Field{"tags", &S::Tags}};
  }
};

struct LastOperationSummary {
  std::string Type;
  std::string State;
  std::string Description;

  static constexpr auto JSONFields() {
    using L = LastOperationSummary;
    return jsonrec::Fields{jsonrec::Field{"Type", &L::Type}, jsonrec::Field{"State", &L::State},
                           jsonrec::Field{"Description", &L::Description}};
  }
};

struct ServiceOfferingSummary {
  std::string Label;
  std::string Provider;
  std::string Version;

  static constexpr auto JSONFields() {
    using S = ServiceOfferingSummary;
    return jsonrec::Fields{jsonrec::Field{"Label", &S::Label}, jsonrec::Field{"Provider", &S::Provider},
                           jsonrec::Field{"Version", &S::Version}};
  }
};

struct ServicePlanSummary {
  std::string Name;
  std::string Guid;
  ServiceOfferingSummary ServiceOffering;

  static constexpr auto JSONFields() {
    using S = ServicePlanSummary;
    return jsonrec::Fields{jsonrec::Field{"Name", &S::Name}, jsonrec::Field{"Guid", &S::Guid},
                           jsonrec::Field{"service", &S::ServiceOffering}};
  }
};

struct ServiceInstanceSummary {
  std::string Guid;
  std::string Name;
  LastOperationSummary LastOperation;
  ServicePlanSummary ServicePlan;
  std::vector<std::string> BoundApps;

  static constexpr auto JSONFields() {
    using S = ServiceInstanceSummary;
    return jsonrec::Fields{jsonrec::Field{"Guid", &S::Guid}, jsonrec::Field{"Name", &S::Name},
                           jsonrec::Field{"LastOperation", &S::LastOperation},
                           jsonrec::Field{"ServicePlan", &S::ServicePlan}, jsonrec::Field{"BoundApps", &S::BoundApps}};
  }
};

/// One rule of a security group; Name is the owning group's and Lifecycle the phase it applies to.
struct SecurityGroupRule {
  std::string Name;
  std::string Description;
  std::string Destination;
  std::string Lifecycle;
  std::string Ports;
  std::string Protocol;

  static constexpr auto JSONFields() {
    using R = SecurityGroupRule;
    return jsonrec::Fields{jsonrec::Field{"Name", &R::Name},           jsonrec::Field{"Description", &R::Description},
                           jsonrec::Field{"Destination", &R::Destination}, jsonrec::Field{"Lifecycle", &R::Lifecycle},
                           jsonrec::Field{"Ports", &R::Ports},         jsonrec::Field{"Protocol", &R::Protocol}};
  }
};

struct SecurityGroup {
  std::string GUID;
  std::string Name;
  std::vector<SecurityGroupRule> SecurityGroupRules;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"guid", &SecurityGroup::GUID}, jsonrec::Field{"name", &SecurityGroup::Name},
                           jsonrec::Field{"SecurityGroupRules", &SecurityGroup::SecurityGroupRules}};
  }
};

struct Space {
  models::SpaceFields SpaceFields;  // embedded
  SpaceQuotaFields SpaceQuota;
  std::vector<App> Apps;
  std::vector<models::ServiceInstance> ServiceInstances;
  std::vector<SecurityGroup> SecurityGroups;
  std::vector<SecurityGroup> StagingSecurityGroups;

  static constexpr auto JSONFields() {
    using S = Space;
    return jsonrec::Fields{jsonrec::Field{"SpaceFields", &S::SpaceFields, jsonrec::kEmbedded},
                           jsonrec::Field{"space_quota_definition", &S::SpaceQuota},
                           jsonrec::Field{"apps", &S::Apps},
                           jsonrec::Field{"service_instances", &S::ServiceInstances},
                           jsonrec::Field{"security_groups", &S::SecurityGroups},
                           jsonrec::Field{"staging_security_groups", &S::StagingSecurityGroups}};
  }
};

struct UserFields {
  std::string Guid;
  std::string Name;
  std::string Username;
  bool IsAdmin = false;
  bool IsActive = false;

  static constexpr auto JSONFields() {
    using U = UserFields;
    return jsonrec::Fields{jsonrec::Field{"Guid", &U::Guid}, jsonrec::Field{"Name", &U::Name},
                           jsonrec::Field{"Username", &U::Username}, jsonrec::Field{"IsAdmin", &U::IsAdmin},
                           jsonrec::Field{"IsActive", &U::IsActive}};
  }
};

/// "OrgManager", "BillingManager", "OrgAuditor" or "OrgUser".
using OrgRole = std::string;
/// "SpaceManager", "SpaceDeveloper" or "SpaceAuditor".
using SpaceRole = std::string;

inline constexpr std::array<std::string_view, 4> kOrgRoles = {"OrgManager", "BillingManager", "OrgAuditor",
                                                               "OrgUser"};
inline constexpr std::array<std::string_view, 3> kSpaceRoles = {"SpaceManager", "SpaceDeveloper", "SpaceAuditor"};

/// One of kOrgRoles, compared exactly; otherwise the translated "Unrecognized role ..." error.
errs::Result<OrgRole> ParseOrgRole(std::string_view role);
/// One of kSpaceRoles, compared exactly; otherwise the translated "Unrecognized role ..." error.
errs::Result<SpaceRole> ParseSpaceRole(std::string_view role);

}  // namespace models
