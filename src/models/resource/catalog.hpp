// Global catalog records: entries and the metadata of each kind, plans, deployments, templates, regions.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/raw.hpp"
#include "crn/crn.hpp"

namespace models::resource {

struct MetadataServiceFragment {
  bool Bindable = false;
  bool IAMCompatible = false;
  bool RCProvisionable = false;
  bool PlanUpdateable = false;
  bool ServiceCheckEnabled = false;
  bool ServiceKeySupported = false;
  std::string State;
  std::int64_t TestCheckInterval = 0;
  bool UniqueAPIKey = false;
  std::string ServiceBrokerGUID;

  static constexpr auto JSONFields() {
    using F = MetadataServiceFragment;
    return jsonrec::Fields{jsonrec::Field{"bindable", &F::Bindable},
                           jsonrec::Field{"iam_compatible", &F::IAMCompatible},
                           jsonrec::Field{"rc_provisionable", &F::RCProvisionable},
                           jsonrec::Field{"plan_updateable", &F::PlanUpdateable},
                           jsonrec::Field{"service_check_enabled", &F::ServiceCheckEnabled},
                           jsonrec::Field{"service_key_supported", &F::ServiceKeySupported},
                           jsonrec::Field{"state", &F::State},
                           jsonrec::Field{"test_check_interval", &F::TestCheckInterval},
                           jsonrec::Field{"unique_api_key", &F::UniqueAPIKey},
                           jsonrec::Field{"service_broker_guid", &F::ServiceBrokerGUID}};
  }
};

/// Metadata of an entry of kind "service" or "iaas". UI is the entry's "ui" object as read, which the
/// catalog plug-in decodes into its own UI metadata record.
struct ServiceResourceMetadata {
  MetadataServiceFragment Service;
  jsonrec::RawMessage UI;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"service", &ServiceResourceMetadata::Service},
                           jsonrec::Field{"ui", &ServiceResourceMetadata::UI}};
  }
};

/// Metadata of an entry of kind "runtime".
struct RuntimeResourceMetadata {
  static constexpr auto JSONFields() { return jsonrec::Fields{}; }
};
/// Metadata of an entry of kind "template".
struct TemplateResourceMetadata {
  static constexpr auto JSONFields() { return jsonrec::Fields{}; }
};
/// Metadata of an entry of kind "platform_service".
struct PlatformServiceResourceMetadata {
  static constexpr auto JSONFields() { return jsonrec::Fields{}; }
};

/// The decoded metadata of an entry: none, or the record of its kind.
using ServiceMetadata = std::variant<std::monostate, ServiceResourceMetadata, RuntimeResourceMetadata,
                                     TemplateResourceMetadata, PlatformServiceResourceMetadata>;

/// A catalog entry.
struct Service {
  std::string ID;
  std::string Name;
  std::string CatalogCRN;
  std::string URL;
  std::string Kind;
  jsonrec::RawMessage Metadata;  // not decoded when the entry is read
  std::vector<Service> Children;
  bool Active = false;

  /// Decodes Metadata by Kind ("iaas" and "service", "runtime", "template", "platform_service");
  /// none for an empty Metadata, another kind, or metadata that does not decode.
  ServiceMetadata GetMetadata() const;

  static constexpr auto JSONFields() {
    using S = Service;
    return jsonrec::Fields{jsonrec::Field{"id", &S::ID},     jsonrec::Field{"name", &S::Name},
                           jsonrec::Field{"catalog_crn", &S::CatalogCRN}, jsonrec::Field{"url", &S::URL},
                           jsonrec::Field{"kind", &S::Kind}, jsonrec::Field{"metadata", &S::Metadata},
                           jsonrec::Field{"children", &S::Children}, jsonrec::Field{"active", &S::Active}};
  }
};

struct ServicePlan {
  std::string ID;
  std::string Name;
  std::string CatalogCRN;
  std::string URL;
  std::string Kind;

  static constexpr auto JSONFields() {
    using P = ServicePlan;
    return jsonrec::Fields{jsonrec::Field{"id", &P::ID}, jsonrec::Field{"name", &P::Name},
                           jsonrec::Field{"catalog_crn", &P::CatalogCRN}, jsonrec::Field{"url", &P::URL},
                           jsonrec::Field{"kind", &P::Kind}};
  }
};

struct MetadataDeploymentFragment {
  std::string DeploymentID;
  crn::CRN TargetCrn;
  std::string Location;
  bool SupportsRCMigration = false;

  static constexpr auto JSONFields() {
    using F = MetadataDeploymentFragment;
    return jsonrec::Fields{jsonrec::Field{"deployment_id", &F::DeploymentID, jsonrec::kOmitEmpty},
                           jsonrec::Field{"target_crn", &F::TargetCrn}, jsonrec::Field{"location", &F::Location},
                           jsonrec::Field{"supports_rc_migration", &F::SupportsRCMigration}};
  }
};

struct DeploymentMetaData {
  bool RCCompatible = false;
  MetadataDeploymentFragment Deployment;
  MetadataServiceFragment Service;

  static constexpr auto JSONFields() {
    using D = DeploymentMetaData;
    return jsonrec::Fields{jsonrec::Field{"rc_compatible", &D::RCCompatible},
                           jsonrec::Field{"deployment", &D::Deployment}, jsonrec::Field{"service", &D::Service}};
  }
};

struct ServiceDeployment {
  std::string ID;
  std::string Name;
  std::string CatalogCRN;
  DeploymentMetaData Metadata;

  static constexpr auto JSONFields() {
    using D = ServiceDeployment;
    return jsonrec::Fields{jsonrec::Field{"id", &D::ID}, jsonrec::Field{"name", &D::Name},
                           jsonrec::Field{"catalog_crn", &D::CatalogCRN}, jsonrec::Field{"metadata", &D::Metadata}};
  }
};

struct ServiceDeploymentAlias {
  DeploymentMetaData Metadata;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &ServiceDeploymentAlias::Metadata}};
  }
};

/// The provider of a catalog entry.
struct Provider {
  std::string Name;
  std::string Email;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &Provider::Name}, jsonrec::Field{"email", &Provider::Email}};
  }
};

/// The alias part of a catalog entry's metadata.
struct AliasMetadata {
  std::string PlanID;
  std::string Type;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"plan_id", &AliasMetadata::PlanID}, jsonrec::Field{"type", &AliasMetadata::Type}};
  }
};

/// A catalog entry's texts in one language, written in this order.
struct OverviewI18n {
  std::string DisplayName;
  std::string Description;
  std::string LongDescription;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"display_name", &OverviewI18n::DisplayName},
                           jsonrec::Field{"description", &OverviewI18n::Description},
                           jsonrec::Field{"long_description", &OverviewI18n::LongDescription}};
  }
};

struct Overview {
  std::string Description;
  std::string DisplayName;
  std::string LongDescription;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"description", &Overview::Description},
                           jsonrec::Field{"display_name", &Overview::DisplayName},
                           jsonrec::Field{"long_description", &Overview::LongDescription}};
  }
};

struct TemplateProvider {
  std::string Name;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"name", &TemplateProvider::Name}}; }
};

struct RuntimeTemplate {
  std::int64_t DefaultMemory = 0;
  std::vector<std::string> TemplateServices;
  std::string RuntimeTemplateID;
  std::string RuntimeCatalogID;

  static constexpr auto JSONFields() {
    using R = RuntimeTemplate;
    return jsonrec::Fields{jsonrec::Field{"default_memory", &R::DefaultMemory},
                           jsonrec::Field{"services", &R::TemplateServices},
                           jsonrec::Field{"template_id", &R::RuntimeTemplateID},
                           jsonrec::Field{"runtime_catalog_id", &R::RuntimeCatalogID}};
  }
};

struct TemplateURLs {
  std::string DocURL;
  std::string TermsURL;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"doc_url", &TemplateURLs::DocURL},
                           jsonrec::Field{"terms_url", &TemplateURLs::TermsURL}};
  }
};

struct TemplateUI {
  TemplateURLs URLs;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"urls", &TemplateUI::URLs}}; }
};

struct TemplateMetadata {
  resource::RuntimeTemplate RuntimeTemplate;
  TemplateUI UI;
  std::string Version;

  static constexpr auto JSONFields() {
    using M = TemplateMetadata;
    return jsonrec::Fields{jsonrec::Field{"template", &M::RuntimeTemplate}, jsonrec::Field{"ui", &M::UI},
                           jsonrec::Field{"version", &M::Version}};
  }
};

/// A catalog template (also the record of runtimes).
struct Template {
  std::string ID;
  std::string Name;
  std::map<std::string, Overview> OverviewUI;  // by language
  TemplateProvider Provider;
  TemplateMetadata Metadata;
  std::string Kind;

  static constexpr auto JSONFields() {
    using T = Template;
    return jsonrec::Fields{jsonrec::Field{"id", &T::ID},           jsonrec::Field{"name", &T::Name},
                           jsonrec::Field{"overview_ui", &T::OverviewUI}, jsonrec::Field{"provider", &T::Provider},
                           jsonrec::Field{"metadata", &T::Metadata}, jsonrec::Field{"kind", &T::Kind}};
  }
};

struct Region {
  std::string ID;
  std::string Name;
  std::string DisplayName;
  std::string Location;
  std::string TargetCRN;
  std::string ZIDOID;

  static constexpr auto JSONFields() {
    using R = Region;
    return jsonrec::Fields{jsonrec::Field{"ID", &R::ID},           jsonrec::Field{"Name", &R::Name},
                           jsonrec::Field{"DisplayName", &R::DisplayName}, jsonrec::Field{"Location", &R::Location},
                           jsonrec::Field{"TargetCRN", &R::TargetCRN}, jsonrec::Field{"ZIDOID", &R::ZIDOID}};
  }
};

}  // namespace models::resource
