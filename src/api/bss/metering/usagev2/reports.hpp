// The report records of the rated-usage service (v2): accounts, organisation summaries, spaces.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/list.hpp"

namespace usagev2 {

// Account usage.

struct UnitUsage {
  // Pairs with UnitID below, which is read from "unitId" in camel case; most keys in this header
  // are lower case or use underscores, so the spelling has to be taken from JSONFields and not
  // inferred from the member.
  std::string Unit;
  std::string UnitID;
  // The initialisers on the numbers matter: without them a default-constructed record would hold
  // indeterminate doubles, while the strings start empty by themselves.
  double Quantity = 0;
  double Cost = 0;

  static constexpr auto JSONFields() {
    // Each entry ties a JSON key to a pointer to member, so a member can be renamed freely but
    // changing a quoted key changes what is read from the service. This record is reused by plans,
    // containers and container instances and is embedded in two further records, so an edit here
    // reaches all of them.
    return jsonrec::Fields{jsonrec::Field{"unit", &UnitUsage::Unit}, jsonrec::Field{"unitId", &UnitUsage::UnitID},
                           jsonrec::Field{"quantity", &UnitUsage::Quantity}, jsonrec::Field{"cost", &UnitUsage::Cost}};
  }
};

// The level between a resource and its measured units: an account's usage nests as ResourceUsage,
// then PlanUsage, then UnitUsage, and costs appear at the innermost level.
struct PlanUsage {
  std::string PlanID;
  std::string PlanName;
  // The key is "usage", not "units"; the other Units members in this header follow the same
  // naming.
  jsonrec::List<UnitUsage> Units;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &PlanUsage::PlanID}, jsonrec::Field{"name", &PlanUsage::PlanName},
                           jsonrec::Field{"usage", &PlanUsage::Units}};
  }
};

// One shape serves runtimes, containers and services alike; which of the three an entry is can be
// told only from the list that holds it.
struct ResourceUsage {
  std::string ResourceID;
  std::string ResourceName;
  jsonrec::List<PlanUsage> Plans;

  static constexpr auto JSONFields() {
    // The body of a member function sees the complete class, so the list may name members in any
    // order. The deduced return type cannot be used until this definition has been read, which
    // holds for code outside the class.
    return jsonrec::Fields{jsonrec::Field{"id", &ResourceUsage::ResourceID},
                           jsonrec::Field{"name", &ResourceUsage::ResourceName},
                           jsonrec::Field{"plans", &ResourceUsage::Plans}};
  }
};

// AccountUsage holds this twice, once for billable and once for non-billable usage, so Empty()
// answers for one half and both have to be asked before an account counts as having no usage.
struct AccountUsageFields {
  jsonrec::List<ResourceUsage> Runtimes;
  jsonrec::List<ResourceUsage> Containers;
  jsonrec::List<ResourceUsage> Services;

  /// True when there are no runtimes, containers or services.
  bool Empty() const { return Runtimes.empty() && Containers.empty() && Services.empty(); }

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"runtimes", &AccountUsageFields::Runtimes},
                           jsonrec::Field{"containers", &AccountUsageFields::Containers},
                           jsonrec::Field{"services", &AccountUsageFields::Services}};
  }
};

// Shared by the support and the subscription summary. Cost and quantity are read from separate
// keys and neither is derived from the other here.
struct OverageUsage {
  double Cost = 0;
  double Quantity = 0;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"cost", &OverageUsage::Cost}, jsonrec::Field{"quantity", &OverageUsage::Quantity}};
  }
};

struct SupportUsageSummary {
  double Cost = 0;
  std::string Type;
  // A nested object with its own cost, apart from the Cost above; no code here adds the two
  // together.
  OverageUsage Overage;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"cost", &SupportUsageSummary::Cost},
                           jsonrec::Field{"type", &SupportUsageSummary::Type},
                           jsonrec::Field{"overage", &SupportUsageSummary::Overage}};
  }
};

// Like SupportUsageSummary but without a type, so the two cannot be swapped for one another.
struct SubscriptionUsageSummary {
  double Cost = 0;
  OverageUsage Overage;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"cost", &SubscriptionUsageSummary::Cost},
                           jsonrec::Field{"overage", &SubscriptionUsageSummary::Overage}};
  }
};

// The totals by kind of usage. They are taken from the reply as they stand and are not added up
// from the ResourceUsage lists, so a caller comparing both may have to allow for rounding in the
// doubles.
struct AccountUsageSummaryFields {
  double RuntimeCost = 0;
  double ServicesCost = 0;
  double ContainersCost = 0;
  double ThirdPartyServicesCost = 0;
  SupportUsageSummary Support;
  SubscriptionUsageSummary Subscription;

  static constexpr auto JSONFields() {
    using F = AccountUsageSummaryFields;
    // The alias F is local to this function and just shortens the pointers to members; the keys
    // use underscores here, unlike "unitId" in UnitUsage.
    return jsonrec::Fields{jsonrec::Field{"runtime_cost", &F::RuntimeCost},
                           jsonrec::Field{"services_cost", &F::ServicesCost},
                           jsonrec::Field{"containers_cost", &F::ContainersCost},
                           jsonrec::Field{"third_party_services_cost", &F::ThirdPartyServicesCost},
                           jsonrec::Field{"support", &F::Support},
                           jsonrec::Field{"subscription", &F::Subscription}};
  }
};

// Repeats the billable and non-billable split of AccountUsage under the same two keys, one level
// further down and with totals in place of lists.
struct AccountUsageSummary {
  AccountUsageSummaryFields BillableUsage;
  AccountUsageSummaryFields NonBillableUsage;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"billable_usage", &AccountUsageSummary::BillableUsage},
                           jsonrec::Field{"non_billable_usage", &AccountUsageSummary::NonBillableUsage}};
  }
};

// The whole account report for one month. The currency and country codes stand once at this level;
// the costs nested below carry no currency, so a part taken out of the report has to keep
// CurrencyCode with it.
struct AccountUsage {
  std::string AccountID;
  AccountUsageFields BillableUsage;
  AccountUsageFields NonBillableUsage;
  std::string CurrencyCode;
  std::string CountryCode;
  // The repository reads the same address a second way: orgsSummaryReply in usagev2.cpp takes
  // "organizations" out of "summary", while this member takes the billable and non-billable totals
  // from it.
  AccountUsageSummary Summary;

  static constexpr auto JSONFields() {
    using A = AccountUsage;
    return jsonrec::Fields{jsonrec::Field{"id", &A::AccountID},
                           jsonrec::Field{"billable_usage", &A::BillableUsage},
                           jsonrec::Field{"non_billable_usage", &A::NonBillableUsage},
                           jsonrec::Field{"currency_code", &A::CurrencyCode},
                           jsonrec::Field{"country_code", &A::CountryCode},
                           jsonrec::Field{"summary", &A::Summary}};
  }
};

// Per-organisation summaries.

struct OrgUsageSummaryFields {
  // Counts are 64-bit integers, while hours, sizes and costs are doubles; changing a count to a
  // double would also change how callers print and compare it.
  std::int64_t AppInstanceCount = 0;
  double RuntimeGBHours = 0;
  double RuntimeCost = 0;
  std::int64_t ServiceInstanceCount = 0;
  double ServicesCost = 0;
  std::int64_t ContainerInstanceCount = 0;
  double ContainersGBHours = 0;
  double ContainersGBHoursCost = 0;
  std::int64_t ContainersIPCount = 0;
  double ContainersIPCost = 0;
  double ContainersStorageSize = 0;
  double ContainersStorageCost = 0;
  // Read from its own key "containers_cost". It is not computed from the hours, IP and storage
  // costs above, so changing one of those in memory leaves this total as it was.
  double ContainersCost = 0;

  static constexpr auto JSONFields() {
    using F = OrgUsageSummaryFields;
    // Keys must keep their mixed case, as in "containers_GB_HOURS_cost". Note that "applications"
    // and "containers" are counts here, whereas the same keys hold lists in SpaceUsage.
    return jsonrec::Fields{jsonrec::Field{"applications", &F::AppInstanceCount},
                           jsonrec::Field{"GB_HOURS", &F::RuntimeGBHours},
                           jsonrec::Field{"runtime_cost", &F::RuntimeCost},
                           jsonrec::Field{"service_instances", &F::ServiceInstanceCount},
                           jsonrec::Field{"services_cost", &F::ServicesCost},
                           jsonrec::Field{"containers", &F::ContainerInstanceCount},
                           jsonrec::Field{"containers_GB_HOURS", &F::ContainersGBHours},
                           jsonrec::Field{"containers_GB_HOURS_cost", &F::ContainersGBHoursCost},
                           jsonrec::Field{"containers_IPS", &F::ContainersIPCount},
                           jsonrec::Field{"containers_IPS_cost", &F::ContainersIPCost},
                           jsonrec::Field{"containers_STORAGE", &F::ContainersStorageSize},
                           jsonrec::Field{"containers_STORAGE_cost", &F::ContainersStorageCost},
                           jsonrec::Field{"containers_cost", &F::ContainersCost}};
  }
};

// One organisation in one region. The region is part of the record, which is what lets
// OrgsUsageSummariesInRegion pick entries out of an account-wide list.
struct OrgUsageSummary {
  std::string OrgID;
  std::string OrgName;
  // Compared character by character with the region a caller asks for, so it has to stay as the
  // service spelled it.
  std::string Region;
  OrgUsageSummaryFields BillableUsage;
  OrgUsageSummaryFields NonBillableUsage;

  static constexpr auto JSONFields() {
    using O = OrgUsageSummary;
    return jsonrec::Fields{jsonrec::Field{"id", &O::OrgID}, jsonrec::Field{"name", &O::OrgName},
                           jsonrec::Field{"region", &O::Region}, jsonrec::Field{"billable_usage", &O::BillableUsage},
                           jsonrec::Field{"non_billable_usage", &O::NonBillableUsage}};
  }
};

/// The "summary" member of an account usage reply.
struct OrgsUsageSummary {
  // Has no currency or country code: in the reply those stand beside "summary", not inside it, and
  // orgsSummaryReply picks them up there.
  jsonrec::List<OrgUsageSummary> Organizations;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"organizations", &OrgsUsageSummary::Organizations}};
  }
};

// What the repository hands to callers: the list lifted out of "summary" with the codes of the
// reply beside it. It is built by position in usagev2.cpp, so the member order is part of the
// contract; swapping the two code strings would still compile and would exchange their values.
struct OrgsUsageSummaries {
  jsonrec::List<OrgUsageSummary> Organizations;
  std::string CurrencyCode;
  std::string CountryCode;

  static constexpr auto JSONFields() {
    // A flat layout, with the list beside the codes; this is not the layout of the service's
    // reply, which has the list one level down and is read through orgsSummaryReply.
    return jsonrec::Fields{jsonrec::Field{"organizations", &OrgsUsageSummaries::Organizations},
                           jsonrec::Field{"currency_code", &OrgsUsageSummaries::CurrencyCode},
                           jsonrec::Field{"country_code", &OrgsUsageSummaries::CountryCode}};
  }
};

// One organisation's usage, space by space.

struct ApplicationRuntime {
  std::string ID;
  std::string Name;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &ApplicationRuntime::ID}, jsonrec::Field{"name", &ApplicationRuntime::Name}};
  }
};

// One measured unit together with the buildpack and runtime it was measured for, so a single
// application may have several entries with the same unit.
struct ApplicationUnitUsage {
  // The type needs its namespace because the member has the same name; inside the class a plain
  // UnitUsage would mean the member.
  usagev2::UnitUsage UnitUsage;  // embedded
  std::string Buildpack;
  ApplicationRuntime Runtime;

  static constexpr auto JSONFields() {
    using U = ApplicationUnitUsage;
    // kEmbedded marks the first entry as an embedded record, unlike "runtime", which is a nested
    // object under its own key. Dropping the flag would turn "UnitUsage" into an ordinary key.
    return jsonrec::Fields{jsonrec::Field{"UnitUsage", &U::UnitUsage, jsonrec::kEmbedded},
                           jsonrec::Field{"buildpack", &U::Buildpack}, jsonrec::Field{"runtime", &U::Runtime}};
  }
};

struct ApplicationUsage {
  std::string ApplicationID;
  std::string ApplicationName;
  // The entries carry buildpack and runtime, so totals per unit need the entries grouped by unit
  // first.
  jsonrec::List<ApplicationUnitUsage> Units;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &ApplicationUsage::ApplicationID},
                           jsonrec::Field{"name", &ApplicationUsage::ApplicationName},
                           jsonrec::Field{"usage", &ApplicationUsage::Units}};
  }
};

// PlanID sits on the instance here, whereas in the account report the plan is a level of its own
// above the units.
struct ContainerInstanceUsage {
  std::string InstanceID;
  std::string InstanceName;
  std::string PlanID;
  jsonrec::List<UnitUsage> Units;

  static constexpr auto JSONFields() {
    using C = ContainerInstanceUsage;
    return jsonrec::Fields{jsonrec::Field{"id", &C::InstanceID}, jsonrec::Field{"name", &C::InstanceName},
                           jsonrec::Field{"plan_id", &C::PlanID}, jsonrec::Field{"usage", &C::Units}};
  }
};

// Usage stands at two levels, in Units and inside each of Instances. Nothing here relates the two,
// so they should not be added together without knowing what the service counts in each.
struct ContainerUsage {
  std::string ID;
  std::string Name;
  jsonrec::List<ContainerInstanceUsage> Instances;
  jsonrec::List<UnitUsage> Units;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &ContainerUsage::ID}, jsonrec::Field{"name", &ContainerUsage::Name},
                           jsonrec::Field{"instances", &ContainerUsage::Instances},
                           jsonrec::Field{"usage", &ContainerUsage::Units}};
  }
};

// The application named here belongs to the unit entry, not to the service instance, so one
// instance may list usage for several applications.
struct ServiceInstanceUnitUsage {
  usagev2::UnitUsage UnitUsage;  // embedded
  std::string ApplicationID;
  std::string ApplicationName;

  static constexpr auto JSONFields() {
    using U = ServiceInstanceUnitUsage;
    // The application's identifier is read from "applicationId" but its name from plain "name",
    // which elsewhere in this header is the name of the record itself.
    return jsonrec::Fields{jsonrec::Field{"UnitUsage", &U::UnitUsage, jsonrec::kEmbedded},
                           jsonrec::Field{"applicationId", &U::ApplicationID}, jsonrec::Field{"name", &U::ApplicationName}};
  }
};

struct ServiceInstanceUsage {
  std::string InstanceID;
  std::string InstanceName;
  std::string PlanID;
  jsonrec::List<ServiceInstanceUnitUsage> Units;

  static constexpr auto JSONFields() {
    using S = ServiceInstanceUsage;
    return jsonrec::Fields{jsonrec::Field{"id", &S::InstanceID}, jsonrec::Field{"name", &S::InstanceName},
                           jsonrec::Field{"plan_id", &S::PlanID}, jsonrec::Field{"usage", &S::Units}};
  }
};

// Differs from ContainerUsage in having no usage list of its own: the units are reached through
// Instances.
struct ServiceUsage {
  std::string ServiceOfferingID;
  std::string ServiceOfferingName;
  jsonrec::List<ServiceInstanceUsage> Instances;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &ServiceUsage::ServiceOfferingID},
                           jsonrec::Field{"name", &ServiceUsage::ServiceOfferingName},
                           jsonrec::Field{"instances", &ServiceUsage::Instances}};
  }
};

// Holds three lists of different record types, so code walking a space needs a separate loop for
// applications, containers and services.
struct SpaceUsage {
  std::string SpaceID;
  std::string SpaceName;
  jsonrec::List<ApplicationUsage> Applications;
  jsonrec::List<ContainerUsage> Containers;
  jsonrec::List<ServiceUsage> Services;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &SpaceUsage::SpaceID}, jsonrec::Field{"name", &SpaceUsage::SpaceName},
                           jsonrec::Field{"applications", &SpaceUsage::Applications},
                           jsonrec::Field{"containers", &SpaceUsage::Containers},
                           jsonrec::Field{"services", &SpaceUsage::Services}};
  }
};

// A wrapper around one list, needed because the reply puts "spaces" inside an object under
// "billable_usage" and "non_billable_usage".
struct OrgUsageFields {
  jsonrec::List<SpaceUsage> Spaces;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"spaces", &OrgUsageFields::Spaces}}; }
};

// A default-constructed record is also a valid result: the repository returns one when the reply
// lists no organisation, and an empty OrgID is then the sign to look for. There is a currency code
// but, unlike in AccountUsage, no country code.
struct OrgUsage {
  std::string OrgID;
  std::string OrgName;
  std::string Region;
  std::string CurrencyCode;
  // A space may appear in both halves, so a total for one space has to look it up in each of them.
  OrgUsageFields BillableUsage;
  OrgUsageFields NonBillableUsage;

  static constexpr auto JSONFields() {
    using O = OrgUsage;
    return jsonrec::Fields{jsonrec::Field{"id", &O::OrgID},
                           jsonrec::Field{"name", &O::OrgName},
                           jsonrec::Field{"region", &O::Region},
                           jsonrec::Field{"currency_code", &O::CurrencyCode},
                           jsonrec::Field{"billable_usage", &O::BillableUsage},
                           jsonrec::Field{"non_billable_usage", &O::NonBillableUsage}};
  }
};

}  // namespace usagev2
