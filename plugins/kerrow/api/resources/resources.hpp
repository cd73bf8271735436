// The cloud controller's version 2 resources the plug-in reads: "metadata" and "entity" of users,
// organisations, spaces, services and plans.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::resources {

using jsonrec::Field;
using jsonrec::kEmbedded;

struct Metadata {
  std::string Guid;
  std::string Url;
  std::string CreatedAt;
  std::string UpdatedAt;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"guid", &Metadata::Guid}, Field{"url", &Metadata::Url},
                           Field{"created_at", &Metadata::CreatedAt}, Field{"updated_at", &Metadata::UpdatedAt}};
  }
};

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

struct UserEntity {
  std::string Name;
  bool IsAdmin = false;
  bool IsActive = false;
  std::string Username;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &UserEntity::Name}, Field{"admin", &UserEntity::IsAdmin},
                           Field{"active", &UserEntity::IsActive}, Field{"username", &UserEntity::Username}};
  }
};

struct UserResource {
  resources::Metadata Metadata;
  UserEntity Entity;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"metadata", &UserResource::Metadata}, Field{"entity", &UserResource::Entity}};
  }
  models::UserFields ToFields() const {
    models::UserFields fields;
    fields.Guid = Metadata.Guid;
    fields.Name = Entity.Name;
    fields.Username = Entity.Username;
    fields.IsAdmin = Entity.IsAdmin;
    fields.IsActive = Entity.IsActive;
    return fields;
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

struct SpaceEntity {
  std::string Name;
  std::string OrgGUID;
  std::string SpaceQuotaGUID;
  bool AllowSSH = false;
  std::string IsolationSegmentGUID;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &SpaceEntity::Name}, Field{"organization_guid", &SpaceEntity::OrgGUID},
                           Field{"space_quota_definition_guid", &SpaceEntity::SpaceQuotaGUID},
                           Field{"allow_ssh", &SpaceEntity::AllowSSH},
                           Field{"isolation_segment_guid", &SpaceEntity::IsolationSegmentGUID}};
  }
};

struct SpaceResource {
  resources::Metadata Metadata;
  SpaceEntity Entity;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"metadata", &SpaceResource::Metadata}, Field{"entity", &SpaceResource::Entity}};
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
