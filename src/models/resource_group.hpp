// Resource groups, their links to Cloud Foundry organisations, and quota definitions.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "common/paging/held_items.hpp"
#include "models/cf.hpp"

namespace models {

/// The origin of a linked resource ("CF_ORG" for a Cloud Foundry organisation).
using ResourceOrigin = std::string;

inline constexpr std::string_view kResourceOriginOrg = "CF_ORG";

/// A link of a resource group; for an organisation the id is "region:guid".
struct Linkage {
  std::string ResourceID;
  models::ResourceOrigin ResourceOrigin;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"resource_id", &Linkage::ResourceID},
                           jsonrec::Field{"resource_origin", &Linkage::ResourceOrigin}};
  }
};

struct ResourceGroup {
  std::string ID;
  std::string AccountID;
  std::string Name;
  bool Default = false;
  std::string State;
  std::string QuotaID;
  std::string PaymentMethodID;
  std::vector<Linkage> Linkages;
  std::string CreatedAt;
  std::string UpdatedAt;

  /// The organisations of the "CF_ORG" linkages whose id is "region:guid", in order.
  std::vector<OrganizationID> LinkedOrgIDs() const;
  /// The first linked organisation of the region, or an empty one.
  OrganizationID LinkedOrgID(std::string_view region) const;

  static constexpr auto JSONFields() {
    using G = ResourceGroup;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"id", &G::ID, kOmitEmpty},
                           jsonrec::Field{"account_id", &G::AccountID, kOmitEmpty},
                           jsonrec::Field{"name", &G::Name, kOmitEmpty},
                           jsonrec::Field{"default", &G::Default, kOmitEmpty},
                           jsonrec::Field{"state", &G::State, kOmitEmpty},
                           jsonrec::Field{"quota_id", &G::QuotaID, kOmitEmpty},
                           jsonrec::Field{"payment_method_id", &G::PaymentMethodID, kOmitEmpty},
                           jsonrec::Field{"resource_linkages", &G::Linkages, kOmitEmpty},
                           jsonrec::Field{"created_at", &G::CreatedAt, kOmitEmpty},
                           jsonrec::Field{"updated_at", &G::UpdatedAt, kOmitEmpty}};
  }
};

struct ServiceQuota {
  std::string ID;
  std::string ServiceID;
  std::int64_t Limit = 0;

  static constexpr auto JSONFields() {
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"_id", &ServiceQuota::ID, kOmitEmpty},
                           jsonrec::Field{"service_id", &ServiceQuota::ServiceID, kOmitEmpty},
                           jsonrec::Field{"limit", &ServiceQuota::Limit, kOmitEmpty}};
  }
};

struct QuotaDefinition {
  std::string ID;
  std::string Revision;
  std::string Name;
  std::string Type;
  std::int64_t ServiceInstanceCountLimit = 0;
  std::int64_t AppCountLimit = 0;
  std::int64_t AppInstanceCountLimit = 0;
  std::string AppInstanceMemoryLimit;
  std::string TotalAppMemoryLimit;
  std::int64_t VSICountLimit = 0;
  std::vector<ServiceQuota> ServiceQuotas;
  std::string CreatedAt;
  std::string UpdatedAt;

  static constexpr auto JSONFields() {
    using Q = QuotaDefinition;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"_id", &Q::ID, kOmitEmpty},
                           jsonrec::Field{"_rev", &Q::Revision, kOmitEmpty},
                           jsonrec::Field{"name", &Q::Name, kOmitEmpty},
                           jsonrec::Field{"type", &Q::Type, kOmitEmpty},
                           jsonrec::Field{"number_of_service_instances", &Q::ServiceInstanceCountLimit, kOmitEmpty},
                           jsonrec::Field{"number_of_apps", &Q::AppCountLimit, kOmitEmpty},
                           jsonrec::Field{"instances_per_app", &Q::AppInstanceCountLimit, kOmitEmpty},
                           jsonrec::Field{"instance_memory", &Q::AppInstanceMemoryLimit, kOmitEmpty},
                           jsonrec::Field{"total_app_memory", &Q::TotalAppMemoryLimit, kOmitEmpty},
                           jsonrec::Field{"vsi_limit", &Q::VSICountLimit, kOmitEmpty},
                           jsonrec::Field{"service_quotas", &Q::ServiceQuotas, kOmitEmpty},
                           jsonrec::Field{"created_at", &Q::CreatedAt, kOmitEmpty},
                           jsonrec::Field{"updated_at", &Q::UpdatedAt, kOmitEmpty}};
  }
};

}  // namespace models

// A held resource group owns no more than its decoder charges (its lists, as they are read).
template <>
struct paging::HeapOf<models::ResourceGroup> : paging::OwnsNoMore {};
