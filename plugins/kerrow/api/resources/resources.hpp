// The cloud controller's version 2 resources the plug-in reads: "metadata" and "entity" of users,
// organisations, spaces, services and plans (those of users and spaces are the core's).
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "api/resources/cf_resources.hpp"
#include "common/jsonrec/fields.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::resources {

using jsonrec::Field;
using jsonrec::kEmbedded;

// Records the core reads in the same form.
using api_resources::Metadata;
using api_resources::SpaceResource;
using api_resources::UserEntity;
using api_resources::UserResource;

struct I18NMetadata {
  std::string DisplayName;
  static constexpr auto JSONFields() { return jsonrec::Fields{Field{"displayName", &I18NMetadata::DisplayName}}; }
};

struct I18N {
  std::string Description;
  I18NMetadata Metadata;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"description", &I18N::Description}, Field{"metadata", &I18N::Metadata}};
  }
};

/// The extra document of a service or plan.
struct Extra {
  std::string Name;
  std::string DisplayName;
  std::string DisplayNameUnderscore;
  std::string Description;
  std::string LongDescription;
  std::string LocationDisplayName;
  std::vector<std::string> Tags;
  std::string Version;
  std::string ProviderDisplayName;
  std::string ProviderName;
  std::string ImageURL;
  std::string SmallImageURL;
  std::string MediumImageURL;
  std::string FeaturedImageURL;
  std::string FeatureImageURL;
  std::string LargeImageURL;
  std::string Type;
  bool RCCompatible = false;
  bool IAMCompatible = false;
  std::map<std::string, I18N> I18n;
  bool PaidOnly = false;
  bool Lite = false;
  bool Subscription = false;
  bool SubscriptionOnly = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &Extra::Name},
                           Field{"displayName", &Extra::DisplayName},
                           Field{"display_name", &Extra::DisplayNameUnderscore},
                           Field{"description", &Extra::Description},
                           Field{"longDescription", &Extra::LongDescription},
                           Field{"locationDisplayName", &Extra::LocationDisplayName},
                           Field{"tags", &Extra::Tags},
                           Field{"version", &Extra::Version},
                           Field{"providerDisplayName", &Extra::ProviderDisplayName},
                           Field{"providerName", &Extra::ProviderName},
                           Field{"imageUrl", &Extra::ImageURL},
                           Field{"smallImageUrl", &Extra::SmallImageURL},
                           Field{"mediumImageUrl", &Extra::MediumImageURL},
                           Field{"featuredImageUrl", &Extra::FeaturedImageURL},
                           Field{"featureImageUrl", &Extra::FeatureImageURL},
                           Field{"largeImageUrl", &Extra::LargeImageURL},
                           Field{"type", &Extra::Type},
                           Field{"rc_compatible", &Extra::RCCompatible},
                           Field{"iam_compatible", &Extra::IAMCompatible},
                           Field{"i18n", &Extra::I18n},
                           Field{"paidOnly", &Extra::PaidOnly},
                           Field{"lite", &Extra::Lite},
                           Field{"subscription", &Extra::Subscription},
                           Field{"subscriptionOnly", &Extra::SubscriptionOnly}};
  }
};

struct OrgEntity {
  std::string Name;
  std::string Region;
  bool BillingEnabled = false;
  std::string QuotaGUID;
  std::string Status;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &OrgEntity::Name}, Field{"region", &OrgEntity::Region},
                           Field{"billing_enabled", &OrgEntity::BillingEnabled},
                           Field{"quota_definition_guid", &OrgEntity::QuotaGUID}, Field{"status", &OrgEntity::Status}};
  }
};

struct OrgResource {
  resources::Metadata Metadata;
  OrgEntity Entity;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"metadata", &OrgResource::Metadata}, Field{"entity", &OrgResource::Entity}};
  }
};

struct PlanEntity {
  std::string Name;
  bool Free = false;
  std::string Description;
  std::string ExtraUnparsed;
  resources::Extra Extra;  // decoded from ExtraUnparsed while listing
  std::string UniqueID;
  bool Public = false;
  bool Bindable = false;
  bool Active = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &PlanEntity::Name},         Field{"free", &PlanEntity::Free},
                           Field{"description", &PlanEntity::Description}, Field{"extra", &PlanEntity::ExtraUnparsed},
                           Field{"unique_id", &PlanEntity::UniqueID}, Field{"public", &PlanEntity::Public},
                           Field{"bindable", &PlanEntity::Bindable}, Field{"active", &PlanEntity::Active}};
  }
};

struct PlanResource {
  resources::Metadata Metadata;
  PlanEntity Entity;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"metadata", &PlanResource::Metadata}, Field{"entity", &PlanResource::Entity}};
  }
};

struct ServiceEntity {
  std::string Label;
  std::string Description;
  bool Active = false;
  std::string UniqueID;
  std::string ExtraUnparsed;
  resources::Extra Extra;  // decoded from ExtraUnparsed by ListServices
  std::vector<std::string> Tags;
  std::string ServiceBrokerGUID;
  std::vector<PlanResource> Plans;  // filled by ListServices
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"label", &ServiceEntity::Label},         Field{"description", &ServiceEntity::Description},
                           Field{"active", &ServiceEntity::Active},       Field{"unique_id", &ServiceEntity::UniqueID},
                           Field{"extra", &ServiceEntity::ExtraUnparsed}, Field{"tags", &ServiceEntity::Tags},
                           Field{"service_broker_guid", &ServiceEntity::ServiceBrokerGUID}};
  }
};

struct ServiceResource {
  resources::Metadata Metadata;
  ServiceEntity Entity;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"metadata", &ServiceResource::Metadata}, Field{"entity", &ServiceResource::Entity}};
  }
};

}  // namespace kerrow::resources
