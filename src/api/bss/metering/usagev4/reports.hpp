// The report records of the usage service (v4): account summaries, usage by resource and plan, instances.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/list.hpp"
#include "common/jsonrec/time.hpp"

namespace usagev4 {

/// The time of a date the reply left out: 0001-01-01T00:00:00Z, the service's own zero time.
inline constexpr jsonrec::Time kZeroTime{-62135596800, 0, 0};

// Account summary.

struct ResourcesSummary {
  // Both costs default to zero, so a zero may mean no cost or a key absent from the reply.
  double BillableCost = 0;
  double NonBillableCost = 0;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"billable_cost", &ResourcesSummary::BillableCost},
                           jsonrec::Field{"non_billable_cost", &ResourcesSummary::NonBillableCost}};
  }
};

// The three figures come from three keys. Balance is not computed from StartingBalance and Used,
// so editing one in memory does not update the others.
struct OfferCredits {
  double StartingBalance = 0;
  double Used = 0;
  double Balance = 0;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"starting_balance", &OfferCredits::StartingBalance},
                           jsonrec::Field{"used", &OfferCredits::Used}, jsonrec::Field{"balance", &OfferCredits::Balance}};
  }
};

struct Offer {
  std::string ID;
  // Read from "credits_total", which stands beside "credits" and not inside it; in TermCredits the
  // total is inside.
  double Total = 0;
  std::string OfferTemplate;
  // Starts at kZeroTime, so a missing date is recognised by comparing with that constant. Its
  // seconds are 719162 days of 86400 seconds before the Unix epoch, which gives -62135596800.
  jsonrec::Time StartDate = kZeroTime;
  jsonrec::Time ExpirationDate = kZeroTime;
  OfferCredits Credits;

  static constexpr auto JSONFields() {
    // The keys differ from the members more than elsewhere: StartDate is "valid_from" and
    // ExpirationDate is "expires_on", while subscriptions and terms use "start" and "end".
    return jsonrec::Fields{jsonrec::Field{"offer_id", &Offer::ID},
                           jsonrec::Field{"credits_total", &Offer::Total},
                           jsonrec::Field{"offer_template", &Offer::OfferTemplate},
                           jsonrec::Field{"valid_from", &Offer::StartDate},
                           jsonrec::Field{"expires_on", &Offer::ExpirationDate},
                           jsonrec::Field{"credits", &Offer::Credits}};
  }
};

// Has the same three figures as OfferCredits plus a total, but is a separate type, so a change to
// one does not carry over to the other.
struct TermCredits {
  double StartingBalance = 0;
  double Used = 0;
  double Balance = 0;
  double Total = 0;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"starting_balance", &TermCredits::StartingBalance},
                           jsonrec::Field{"used", &TermCredits::Used}, jsonrec::Field{"balance", &TermCredits::Balance},
                           jsonrec::Field{"total", &TermCredits::Total}};
  }
};

// One period of a subscription with its own dates and credits. Nothing here checks that the start
// precedes the end or that terms do not overlap.
struct Term {
  jsonrec::Time StartDate = kZeroTime;
  jsonrec::Time EndDate = kZeroTime;
  TermCredits Credits;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"start", &Term::StartDate}, jsonrec::Field{"end", &Term::EndDate},
                           jsonrec::Field{"credits", &Term::Credits}};
  }
};

// The subscription has dates and a credit total of its own besides those in its terms; they are
// read separately and no code here makes them agree.
struct Subscription {
  std::string ID;
  std::string Type;
  // "subscription_amount" and "credits_total" are different keys, so Amount must not be taken for
  // Total.
  double Amount = 0;
  // Keeps kZeroTime when the reply gives no start; a date printed from it without a check would
  // show the year 1.
  jsonrec::Time StartDate = kZeroTime;
  jsonrec::Time EndDate = kZeroTime;
  double Total = 0;
  std::string ChargeAgreementNumber;
  jsonrec::List<Term> Terms;

  static constexpr auto JSONFields() {
    using S = Subscription;
    return jsonrec::Fields{jsonrec::Field{"subscription_id", &S::ID},
                           jsonrec::Field{"type", &S::Type},
                           jsonrec::Field{"subscription_amount", &S::Amount},
                           jsonrec::Field{"start", &S::StartDate},
                           jsonrec::Field{"end", &S::EndDate},
                           jsonrec::Field{"credits_total", &S::Total},
                           jsonrec::Field{"charge_agreement_number", &S::ChargeAgreementNumber},
                           jsonrec::Field{"terms", &S::Terms}};
  }
};

// Overage stands once for all subscriptions together; the Subscription record itself has no
// overage.
struct SubscriptionSummary {
  double Overage = 0;
  jsonrec::List<usagev4::Subscription> Subscriptions;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"overage", &SubscriptionSummary::Overage},
                           jsonrec::Field{"subscriptions", &SubscriptionSummary::Subscriptions}};
  }
};

// Overage is a plain number here, whereas the v2 report has an object with cost and quantity, so
// code cannot be shared between the versions without a conversion.
struct Support {
  double Cost = 0;
  std::string Type;
  double Overage = 0;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"cost", &Support::Cost}, jsonrec::Field{"type", &Support::Type},
                           jsonrec::Field{"overage", &Support::Overage}};
  }
};

// The month's totals without the usage by resource; AccountUsage is the detailed counterpart,
// fetched from a different address.
struct AccountUsageSummary {
  std::string AccountID;
  std::string BillingMonth;
  std::string CurrencyCode;
  std::string CountryCode;
  ResourcesSummary Resources;
  jsonrec::List<Offer> Offers;
  // Inside this class the name Subscription means this member and not the type, so the type would
  // have to be written as usagev4::Subscription here.
  SubscriptionSummary Subscription;
  // A list, where v2 has a single support record; the qualified type is required because the
  // member is also called Support.
  jsonrec::List<usagev4::Support> Support;

  static constexpr auto JSONFields() {
    using A = AccountUsageSummary;
    // The codes are under "billing_currency_code" and "billing_country_code" here, but under
    // "currency_code" and "pricing_country" in the detailed reports.
    return jsonrec::Fields{jsonrec::Field{"account_id", &A::AccountID},
                           jsonrec::Field{"month", &A::BillingMonth},
                           jsonrec::Field{"billing_currency_code", &A::CurrencyCode},
                           jsonrec::Field{"billing_country_code", &A::CountryCode},
                           jsonrec::Field{"resources", &A::Resources},
                           jsonrec::Field{"offers", &A::Offers},
                           jsonrec::Field{"subscription", &A::Subscription},
                           jsonrec::Field{"support", &A::Support}};
  }
};

// Usage by resource and plan.

struct Metric {
  // A member may share its class's name only while the class declares no constructor, so adding
  // one to Metric would stop this from compiling.
  std::string Metric;
  std::string Unit;
  double Quantity = 0;
  double Cost = 0;
  // Kept apart from Quantity: both are read from the reply, and neither they nor Cost are derived
  // from one another here.
  double RateableQuantity = 0;

  static constexpr auto JSONFields() {
    using M = usagev4::Metric;
    // The alias M has to use the qualified name, since plain Metric inside the class means the
    // string member.
    return jsonrec::Fields{jsonrec::Field{"metric", &M::Metric}, jsonrec::Field{"unit", &M::Unit},
                           jsonrec::Field{"quantity", &M::Quantity}, jsonrec::Field{"cost", &M::Cost},
                           jsonrec::Field{"rateable_quantity", &M::RateableQuantity}};
  }
};

// Where v2 separates billable from non-billable usage into two objects, a plan here carries a
// flag, so both sorts stand in one list and a caller has to test Billable before summing costs.
struct Plan {
  std::string PlanID;
  std::string PlanName;
  std::string PricingRegion;
  // Defaults to false, so a plan whose reply lacks the key counts as non-billable.
  bool Billable = false;
  double Cost = 0;
  jsonrec::List<usagev4::Metric> Usage;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"plan_id", &Plan::PlanID},
                           jsonrec::Field{"plan_name", &Plan::PlanName},
                           jsonrec::Field{"pricing_region", &Plan::PricingRegion},
                           jsonrec::Field{"billable", &Plan::Billable},
                           jsonrec::Field{"cost", &Plan::Cost},
                           jsonrec::Field{"usage", &Plan::Usage}};
  }
};

// Gives both costs side by side because its plans may be of either sort. They come from the reply
// and are not recomputed from Plans.
struct Resource {
  std::string ResourceID;
  std::string ResourceName;
  double BillableCost = 0;
  double NonBillableCost = 0;
  // Account, organisation and resource group reports all use this record, so a change to it or to
  // Plan affects the three of them.
  jsonrec::List<Plan> Plans;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{
        jsonrec::Field{"resource_id", &Resource::ResourceID}, jsonrec::Field{"resource_name", &Resource::ResourceName},
        jsonrec::Field{"billable_cost", &Resource::BillableCost},
        jsonrec::Field{"non_billable_cost", &Resource::NonBillableCost}, jsonrec::Field{"plans", &Resource::Plans}};
  }
};

// Differs from the organisation and resource group reports in the identifying members; the
// resources below are of the same type in each.
struct AccountUsage {
  std::string AccountID;
  std::string PricingCountry;
  std::string CurrencyCode;
  std::string BillingMonth;
  jsonrec::List<Resource> Resources;

  static constexpr auto JSONFields() {
    using A = AccountUsage;
    return jsonrec::Fields{jsonrec::Field{"account_id", &A::AccountID},
                           jsonrec::Field{"pricing_country", &A::PricingCountry},
                           jsonrec::Field{"currency_code", &A::CurrencyCode}, jsonrec::Field{"month", &A::BillingMonth},
                           jsonrec::Field{"resources", &A::Resources}};
  }
};

// AccountID is included, so a record still tells which account it belongs to once it is separated
// from the request.
struct OrgUsage {
  std::string AccountID;
  // Read from "organization_id", in contrast to v2, where an organisation's identifier is plain
  // "id".
  std::string OrgID;
  std::string OrgName;
  std::string PricingCountry;
  std::string CurrencyCode;
  std::string BillingMonth;
  jsonrec::List<Resource> Resources;

  static constexpr auto JSONFields() {
    using O = OrgUsage;
    return jsonrec::Fields{
        jsonrec::Field{"account_id", &O::AccountID},       jsonrec::Field{"organization_id", &O::OrgID},
        jsonrec::Field{"organization_name", &O::OrgName},  jsonrec::Field{"pricing_country", &O::PricingCountry},
        jsonrec::Field{"currency_code", &O::CurrencyCode}, jsonrec::Field{"month", &O::BillingMonth},
        jsonrec::Field{"resources", &O::Resources}};
  }
};

// Parallel to OrgUsage with a group in place of the organisation. The two are separate types
// without a common base, so code that handles both needs an overload or a template.
struct ResourceGroupUsage {
  std::string AccountID;
  std::string GroupID;
  std::string GroupName;
  std::string PricingCountry;
  std::string CurrencyCode;
  std::string BillingMonth;
  jsonrec::List<Resource> Resources;

  static constexpr auto JSONFields() {
    using G = ResourceGroupUsage;
    return jsonrec::Fields{jsonrec::Field{"account_id", &G::AccountID},
                           jsonrec::Field{"resource_group_id", &G::GroupID},
                           jsonrec::Field{"resource_group_name", &G::GroupName},
                           jsonrec::Field{"pricing_country", &G::PricingCountry},
                           jsonrec::Field{"currency_code", &G::CurrencyCode},
                           jsonrec::Field{"month", &G::BillingMonth},
                           jsonrec::Field{"resources", &G::Resources}};
  }
};

// Usage of resource instances.

struct InstanceUsage {
  // The record is flat and repeats account, resource and plan in every entry, so an instance can
  // be handled alone as the pages arrive, without looking anything up in an enclosing report.
  std::string AccountID;
  std::string InstanceID;
  std::string InstanceName;
  std::string ResourceID;
  std::string ResourceName;
  std::string PlanID;
  std::string PlanName;
  std::string Region;
  // Group, organisation and space are plain strings that stay empty when the reply does not give
  // them; test for an empty string before using one as a key.
  std::string GroupID;
  std::string GroupName;
  std::string OrgID;
  std::string OrgName;
  std::string SpaceID;
  std::string SpaceName;
  std::string ConsumerID;
  std::string PricingRegion;
  std::string PricingCountry;
  std::string CurrencyCode;
  // Applies to the whole instance, as the flag in Plan applies to the whole plan.
  bool Billable = false;
  // The instance has no cost of its own; it has to be gathered from the Cost of these metrics.
  jsonrec::List<Metric> Usage;
  std::string BillingMonth;

  static constexpr auto JSONFields() {
    using I = InstanceUsage;
    return jsonrec::Fields{jsonrec::Field{"account_id", &I::AccountID},
                           jsonrec::Field{"resource_instance_id", &I::InstanceID},
                           jsonrec::Field{"resource_instance_name", &I::InstanceName},
                           jsonrec::Field{"resource_id", &I::ResourceID},
                           jsonrec::Field{"resource_name", &I::ResourceName},
                           jsonrec::Field{"plan_id", &I::PlanID},
                           jsonrec::Field{"plan_name", &I::PlanName},
                           jsonrec::Field{"region", &I::Region},
                           jsonrec::Field{"resource_group_id", &I::GroupID},
                           jsonrec::Field{"resource_group_name", &I::GroupName},
                           jsonrec::Field{"organization_id", &I::OrgID},
                           jsonrec::Field{"organization_name", &I::OrgName},
                           jsonrec::Field{"space_id", &I::SpaceID},
                           jsonrec::Field{"space_name", &I::SpaceName},
                           jsonrec::Field{"consumer_id", &I::ConsumerID},
                           jsonrec::Field{"pricing_json", &I::PricingRegion},
                           jsonrec::Field{"pricing_country", &I::PricingCountry},
                           jsonrec::Field{"currency_code", &I::CurrencyCode},
                           jsonrec::Field{"billable", &I::Billable},
                           jsonrec::Field{"usage", &I::Usage},
                           jsonrec::Field{"month", &I::BillingMonth}};
  }
};

}  // namespace usagev4
