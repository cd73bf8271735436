// Resource-controller records: service instances, aliases, bindings and keys, with their last operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/time.hpp"
#include "common/text/value.hpp"
#include "crn/crn.hpp"

namespace models::resource {

/// The shared metadata of instances, bindings and keys. Embedded by reference: its keys stand at the
/// owner's level and are all left out when it is absent.
struct MetadataType {
  std::string GUID;
  std::string Id;
  std::string Url;
  std::optional<jsonrec::Time> CreatedAt;
  std::optional<jsonrec::Time> UpdatedAt;
  std::optional<jsonrec::Time> DeletedAt;

  static constexpr auto JSONFields() {
    using M = MetadataType;
    return jsonrec::Fields{jsonrec::Field{"guid", &M::GUID},          jsonrec::Field{"id", &M::Id},
                           jsonrec::Field{"url", &M::Url},            jsonrec::Field{"created_at", &M::CreatedAt},
                           jsonrec::Field{"updated_at", &M::UpdatedAt}, jsonrec::Field{"deleted_at", &M::DeletedAt}};
  }
};

struct LastOperationType {
  std::string Type;
  std::string State;
  std::optional<std::string> Description;
  std::optional<jsonrec::Time> UpdatedAt;

  static constexpr auto JSONFields() {
    using L = LastOperationType;
    return jsonrec::Fields{jsonrec::Field{"type", &L::Type}, jsonrec::Field{"state", &L::State},
                           jsonrec::Field{"description", &L::Description}, jsonrec::Field{"updated_at", &L::UpdatedAt}};
  }
};

struct ServiceInstance {
  std::optional<resource::MetadataType> MetadataType;  // embedded
  std::string Name;
  std::string RegionId;
  std::string AccountId;
  std::string ServicePlanId;
  std::string ResourceGroupId;
  crn::CRN Crn;
  std::vector<std::string> Tags;
  text::Map Parameters;
  std::int64_t CreateTime = 0;
  std::string State;
  std::string Type;
  std::string SubType;
  std::string ServiceId;
  std::optional<std::string> DashboardUrl;
  std::optional<LastOperationType> LastOperation;
  std::string AccountUrl;
  std::string ResourcePlanUrl;
  std::string ResourceBindingsUrl;
  std::string ResourceAliasesUrl;
  std::string SiblingsUrl;
  crn::CRN TargetCrn;

  static constexpr auto JSONFields() {
    using S = ServiceInstance;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"MetadataType", &S::MetadataType, jsonrec::kEmbedded},
                           jsonrec::Field{"name", &S::Name},
                           jsonrec::Field{"region_id", &S::RegionId},
                           jsonrec::Field{"account_id", &S::AccountId},
                           jsonrec::Field{"resource_plan_id", &S::ServicePlanId},
                           jsonrec::Field{"resource_group_id", &S::ResourceGroupId},
                           jsonrec::Field{"crn", &S::Crn},
                           jsonrec::Field{"tags", &S::Tags, kOmitEmpty},
                           jsonrec::Field{"parameters", &S::Parameters, kOmitEmpty},
                           jsonrec::Field{"create_time", &S::CreateTime},
                           jsonrec::Field{"state", &S::State},
                           jsonrec::Field{"type", &S::Type},
                           jsonrec::Field{"sub_type", &S::SubType, kOmitEmpty},
                           jsonrec::Field{"resource_id", &S::ServiceId},
                           jsonrec::Field{"dashboard_url", &S::DashboardUrl},
                           jsonrec::Field{"last_operation", &S::LastOperation},
                           jsonrec::Field{"account_url", &S::AccountUrl},
                           jsonrec::Field{"resource_plan_url", &S::ResourcePlanUrl},
                           jsonrec::Field{"resource_bindings_url", &S::ResourceBindingsUrl},
                           jsonrec::Field{"resource_aliases_url", &S::ResourceAliasesUrl},
                           jsonrec::Field{"siblings_url", &S::SiblingsUrl},
                           jsonrec::Field{"target_crn", &S::TargetCrn}};
  }
};

struct ServiceAlias {
  std::string ID;
  std::string GUID;
  std::string Name;
  std::string ServiceInstanceID;
  crn::CRN TargetCRN;
  crn::CRN CRN;
  std::vector<std::string> Tags;
  text::Map Parameters;
  std::string State;

  /// The guid of the Cloud Foundry space the alias is scoped to ("cf-space" target), else "".
  std::string ScopeSpaceID() const;

  static constexpr auto JSONFields() {
    using A = ServiceAlias;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"id", &A::ID},
                           jsonrec::Field{"guid", &A::GUID},
                           jsonrec::Field{"name", &A::Name},
                           jsonrec::Field{"resource_instance_id", &A::ServiceInstanceID},
                           jsonrec::Field{"target_crn", &A::TargetCRN},
                           jsonrec::Field{"crn", &A::CRN},
                           jsonrec::Field{"tags", &A::Tags, kOmitEmpty},
                           jsonrec::Field{"parameters", &A::Parameters, kOmitEmpty},
                           jsonrec::Field{"state", &A::State}};
  }
};

struct ServiceBinding {
  std::optional<resource::MetadataType> MetadataType;  // embedded
  std::string Name;
  crn::CRN SourceCRN;
  crn::CRN TargetCRN;
  crn::CRN Role;
  text::Map Parameters;
  crn::CRN CRN;
  std::string RegionBindingID;
  std::string AccountID;
  std::string State;
  text::Map Credentials;
  std::string ServiceAliasesURL;
  std::string TargetName;  // the bound application's name, filled by the alias's binding listing

  static constexpr auto JSONFields() {
    using B = ServiceBinding;
    return jsonrec::Fields{jsonrec::Field{"MetadataType", &B::MetadataType, jsonrec::kEmbedded},
                           jsonrec::Field{"name", &B::Name},
                           jsonrec::Field{"source_crn", &B::SourceCRN},
                           jsonrec::Field{"target_crn", &B::TargetCRN},
                           jsonrec::Field{"role", &B::Role},
                           jsonrec::Field{"parameters", &B::Parameters, jsonrec::kOmitEmpty},
                           jsonrec::Field{"crn", &B::CRN},
                           jsonrec::Field{"region_binding_id", &B::RegionBindingID},
                           jsonrec::Field{"account_id", &B::AccountID},
                           jsonrec::Field{"state", &B::State},
                           jsonrec::Field{"credentials", &B::Credentials},
                           jsonrec::Field{"resource_aliases_url", &B::ServiceAliasesURL},
                           jsonrec::Field{"TargetName", &B::TargetName}};
  }
};

struct ServiceKey {
  std::optional<resource::MetadataType> MetadataType;  // embedded
  std::string Name;
  std::string AccountID;
  std::string ResourceGroupID;
  crn::CRN SourceCRN;
  std::string State;
  text::Map Credentials;
  bool IAMCompatible = false;
  std::string ResourceInstanceURL;
  text::Map Parameters;
  crn::CRN CRN;

  static constexpr auto JSONFields() {
    using K = ServiceKey;
    return jsonrec::Fields{jsonrec::Field{"MetadataType", &K::MetadataType, jsonrec::kEmbedded},
                           jsonrec::Field{"name", &K::Name},
                           jsonrec::Field{"account_id", &K::AccountID},
                           jsonrec::Field{"resource_group_id", &K::ResourceGroupID},
                           jsonrec::Field{"source_crn", &K::SourceCRN},
                           jsonrec::Field{"state", &K::State},
                           jsonrec::Field{"credentials", &K::Credentials},
                           jsonrec::Field{"iam_compatible", &K::IAMCompatible},
                           jsonrec::Field{"resource_instance_url", &K::ResourceInstanceURL},
                           jsonrec::Field{"parameters", &K::Parameters, jsonrec::kOmitEmpty},
                           jsonrec::Field{"crn", &K::CRN}};
  }
};

}  // namespace models::resource
