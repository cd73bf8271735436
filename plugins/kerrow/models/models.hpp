// The plug-in's records in the services' JSON form; fields are written in declared order, keys marked
// kOmitEmpty are left out when empty, nested records are always written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/cfadmin/stats.hpp"
#include "api/iampap/iampapv1/models.hpp"
#include "api/resources/account_resources.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/paging/held_items.hpp"
#include "crn/crn.hpp"
#include "models/account.hpp"
#include "models/cf.hpp"
#include "models/resource_group.hpp"
#include "models/resource/catalog.hpp"

namespace kerrow::models {

using jsonrec::Field;
using jsonrec::kOmitEmpty;

// Records the core reads in the same form.
using cfadmin::CellMetric;
using cfadmin::CellMetrics;
using cfadmin::CFAppsMetric;
using cfadmin::CFMetrics;
using cfadmin::KerrowInstanceStats;
using cfadmin::MemoryMetric;
using cfadmin::NodeMetric;
using cfadmin::NodeMetrics;
using ::models::AccountUser;
using ::models::OrganizationID;
using ::models::UserFields;
using api_resources::Identity;
using api_resources::V1AccountUserEntity;
using api_resources::V1AccountUserMetadata;
using api_resources::V1AccountUserResource;
using ::models::resource::OverviewI18n;

struct Message {
  std::string Message;
  std::string StatusCode;
  int64_t Timestamp = 0;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"message", &Message::Message},
                           Field{"status_code", &Message::StatusCode},
                           Field{"timestamp", &Message::Timestamp}};
  }
};

struct LastOperation {
  std::string State;
  std::string Description;
  std::string Component;
  std::string Type;
  std::vector<Message> Messages;
  std::string Status;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"state", &LastOperation::State, kOmitEmpty},
                           Field{"description", &LastOperation::Description, kOmitEmpty},
                           Field{"component", &LastOperation::Component, kOmitEmpty},
                           Field{"type", &LastOperation::Type},
                           Field{"messages", &LastOperation::Messages, kOmitEmpty},
                           Field{"status", &LastOperation::Status, kOmitEmpty}};
  }
};

struct ClusterMetadata {
  std::string ClusterID;
  std::string ClusterName;
  bool IsDeleted = false;
  int64_t CellCount = 0;
  int64_t CellMemoryGB = 0;
  int64_t WorkerCount = 0;
  int64_t ControlPlaneCount = 0;
  std::string KubeVersion;
  std::string Isolation;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"cluster_id", &ClusterMetadata::ClusterID},
                           Field{"cluster_name", &ClusterMetadata::ClusterName},
                           Field{"is_deleted", &ClusterMetadata::IsDeleted},
                           Field{"cell_count", &ClusterMetadata::CellCount},
                           Field{"cell_memory_gb", &ClusterMetadata::CellMemoryGB},
                           Field{"worker_count", &ClusterMetadata::WorkerCount},
                           Field{"control_plane_count", &ClusterMetadata::ControlPlaneCount},
                           Field{"kube_version", &ClusterMetadata::KubeVersion},
                           Field{"isolation", &ClusterMetadata::Isolation, kOmitEmpty}};
  }
};

struct EnvInfo {
  std::string InstanceID;
  std::string CRN;
  std::string CFAPIEndpoint;
  std::string CFDomain;
  bool CFSkipSSLValidation = false;
  std::string AgentEndpoint;
  std::string CFName;
  std::string ClusterName;
  std::string ClusterID;
  std::string AliasPlanGUID;
  std::string Location;
  models::LastOperation LastOperation;
  std::string PlanID;
  std::string CFAPIEndpointVersion;
  std::string Created;
  std::string ResourceGroupID;
  std::string KerrowVersion;
  std::optional<std::vector<std::string>> Realms;
  models::ClusterMetadata ClusterMetadata;
  std::string KubeConfig;
  bool IsDeleted = false;
  models::KerrowInstanceStats Stats;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"id", &EnvInfo::InstanceID, kOmitEmpty},
                           Field{"crn", &EnvInfo::CRN, kOmitEmpty},
                           Field{"cf_api_endpoint", &EnvInfo::CFAPIEndpoint, kOmitEmpty},
                           Field{"cf_domain", &EnvInfo::CFDomain, kOmitEmpty},
                           Field{"cf_skip_ssl_validation", &EnvInfo::CFSkipSSLValidation, kOmitEmpty},
                           Field{"agent_endpoint", &EnvInfo::AgentEndpoint, kOmitEmpty},
                           Field{"cf_name", &EnvInfo::CFName, kOmitEmpty},
                           Field{"cluster_name", &EnvInfo::ClusterName, kOmitEmpty},
                           Field{"cluster_id", &EnvInfo::ClusterID, kOmitEmpty},
                           Field{"alias_plan_guid", &EnvInfo::AliasPlanGUID, kOmitEmpty},
                           Field{"location", &EnvInfo::Location, kOmitEmpty},
                           Field{"last_operation", &EnvInfo::LastOperation},
                           Field{"plan_id", &EnvInfo::PlanID, kOmitEmpty},
                           Field{"cf_api_endpoint_version", &EnvInfo::CFAPIEndpointVersion, kOmitEmpty},
                           Field{"created", &EnvInfo::Created, kOmitEmpty},
                           Field{"resource_group_id", &EnvInfo::ResourceGroupID, kOmitEmpty},
                           Field{"kerrow_version", &EnvInfo::KerrowVersion, kOmitEmpty},
                           Field{"realms", &EnvInfo::Realms},
                           Field{"cluster_metadata", &EnvInfo::ClusterMetadata},
                           Field{"kube_config", &EnvInfo::KubeConfig, kOmitEmpty},
                           Field{"is_deleted", &EnvInfo::IsDeleted},
                           Field{"stats", &EnvInfo::Stats}};
  }
};

struct Node {
  std::string PrivateVlan;
  std::string PublicVlan;
  std::string PrivateIP;
  std::string PublicIP;
  std::string MachineType;
  std::string Location;
  std::string ID;
  std::string State;
  std::string Status;
  std::string ErrorMessage;
  std::string Isolation;
  std::string KubeVersion;
  std::string TargetVersion;
  std::string ReasonForDelete;
  std::string VersionEOS;
  std::string MasterVersionEOS;
  std::string TrustedStatus;
  std::string KerrowVersion;
  std::string KerrowTargetVersion;
  models::LastOperation LastOperation;
  std::string Type;
  std::string NodeName;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"privateVlan", &Node::PrivateVlan, kOmitEmpty},
                           Field{"publicVlan", &Node::PublicVlan, kOmitEmpty},
                           Field{"privateIP", &Node::PrivateIP, kOmitEmpty},
                           Field{"publicIP", &Node::PublicIP, kOmitEmpty},
                           Field{"machineType", &Node::MachineType, kOmitEmpty},
                           Field{"location", &Node::Location, kOmitEmpty},
                           Field{"id", &Node::ID, kOmitEmpty},
                           Field{"state", &Node::State, kOmitEmpty},
                           Field{"status", &Node::Status, kOmitEmpty},
                           Field{"errorMessage", &Node::ErrorMessage, kOmitEmpty},
                           Field{"isolation", &Node::Isolation, kOmitEmpty},
                           Field{"kubeVersion", &Node::KubeVersion, kOmitEmpty},
                           Field{"targetVersion", &Node::TargetVersion, kOmitEmpty},
                           Field{"reasonForDelete", &Node::ReasonForDelete, kOmitEmpty},
                           Field{"versionEOS", &Node::VersionEOS, kOmitEmpty},
                           Field{"masterVersionEOS", &Node::MasterVersionEOS, kOmitEmpty},
                           Field{"trustedStatus", &Node::TrustedStatus, kOmitEmpty},
                           Field{"kerrow_version", &Node::KerrowVersion, kOmitEmpty},
                           Field{"kerrow_target_version", &Node::KerrowTargetVersion, kOmitEmpty},
                           Field{"last_operation", &Node::LastOperation},
                           Field{"type", &Node::Type, kOmitEmpty},
                           Field{"node_name", &Node::NodeName, kOmitEmpty}};
  }
};

/// A node with the name of the cell it serves; its node's keys stand at the top level.
struct Cell {
  Node NodeFields;
  std::string CellName;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"NodeFields", &Cell::NodeFields, jsonrec::kEmbedded},
                           Field{"cell_name", &Cell::CellName, kOmitEmpty}};
  }
};

struct NodesStatus {
  std::string NodesState;
  std::string NodesType;
  int64_t Cells = 0;
  int64_t NewCells = 0;
  int64_t DeletingCells = 0;
  std::string KerrowTargetVersion;
  std::string KerrowVersion;
  std::vector<models::Cell> FailedCells;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"nodes_state", &NodesStatus::NodesState},
                           Field{"nodes_type", &NodesStatus::NodesType},
                           Field{"cells", &NodesStatus::Cells},
                           Field{"new_cells", &NodesStatus::NewCells, kOmitEmpty},
                           Field{"deleting_cells", &NodesStatus::DeletingCells, kOmitEmpty},
                           Field{"kerrow_target_version", &NodesStatus::KerrowTargetVersion},
                           Field{"kerrow_version", &NodesStatus::KerrowVersion},
                           Field{"failed_cells", &NodesStatus::FailedCells, kOmitEmpty}};
  }
};

struct Cells {
  int64_t Page = 0;
  int64_t Offset = 0;
  int64_t TotalCount = 0;
  int64_t TotalPages = 0;
  std::string Next;
  std::string Previous;
  std::string First;
  std::string Last;
  std::vector<models::Cell> Resources;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"page", &Cells::Page},
                           Field{"limit", &Cells::Offset},
                           Field{"total_count", &Cells::TotalCount},
                           Field{"total_pages", &Cells::TotalPages},
                           Field{"next", &Cells::Next, kOmitEmpty},
                           Field{"previous", &Cells::Previous, kOmitEmpty},
                           Field{"first", &Cells::First, kOmitEmpty},
                           Field{"last", &Cells::Last, kOmitEmpty},
                           Field{"resources", &Cells::Resources}};
  }
};

/// Display texts by language code.
using OverviewUI = std::map<std::string, OverviewI18n>;

struct deploymentMetadata {
  std::string Location;
  std::string TargetCRN;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"location", &deploymentMetadata::Location},
                           Field{"target_crn", &deploymentMetadata::TargetCRN}};
  }
};

struct metadata {
  models::deploymentMetadata Deployment;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"deployment", &metadata::Deployment}};
  }
};

struct Package {
  std::string Name;
  std::string Version;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &Package::Name, kOmitEmpty},
                           Field{"version", &Package::Version, kOmitEmpty}};
  }
};

struct Version {
  std::string ID;
  std::string Label;
  std::vector<std::string> Notes;
  std::string MinTarget;
  std::string Version;
  bool Available = false;
  std::vector<models::Package> Packages;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"id", &Version::ID, kOmitEmpty},
                           Field{"label", &Version::Label, kOmitEmpty},
                           Field{"notes", &Version::Notes, kOmitEmpty},
                           Field{"minimumTarget", &Version::MinTarget, kOmitEmpty},
                           Field{"version", &Version::Version, kOmitEmpty},
                           Field{"available", &Version::Available, kOmitEmpty},
                           Field{"packages", &Version::Packages, kOmitEmpty}};
  }
};

/// A global catalog entry; children and geographies are entries too.
struct Entry {
  std::string ID;
  std::string Name;
  std::string Kind;
  std::optional<std::vector<Entry>> Children;
  models::OverviewUI OverviewUI;
  std::string ParentID;
  std::optional<std::vector<Entry>> Geos;
  models::metadata Metadata;
  std::optional<std::vector<std::string>> Tags;
  std::optional<std::vector<std::string>> GeoTags;
  bool Active = false;
  models::Version Version;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"id", &Entry::ID},           Field{"name", &Entry::Name},
                           Field{"kind", &Entry::Kind},       Field{"children", &Entry::Children},
                           Field{"overview_ui", &Entry::OverviewUI}, Field{"parent_id", &Entry::ParentID},
                           Field{"geos", &Entry::Geos, kOmitEmpty}, Field{"metadata", &Entry::Metadata},
                           Field{"tags", &Entry::Tags},       Field{"geo_tags", &Entry::GeoTags},
                           Field{"active", &Entry::Active},   Field{"version", &Entry::Version}};
  }
};

/// A datacenter environments can be made in (no wire form).
struct Location {
  std::string ID;
  std::string DisplayName;
};

struct VLANsBody {
  std::string Private;
  std::string Public;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"private", &VLANsBody::Private},
                           Field{"public", &VLANsBody::Public}};
  }
};

struct Cluster {
  std::string Name;
  std::string Datacenter;
  bool EncryptDisk = false;
  models::VLANsBody VLANs;
  std::string MachineType;
  int64_t WorkerCount = 0;
  std::string Isolation;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &Cluster::Name},
                           Field{"datacenter", &Cluster::Datacenter},
                           Field{"encrypt_disk", &Cluster::EncryptDisk},
                           Field{"vlans", &Cluster::VLANs},
                           Field{"machine_type", &Cluster::MachineType},
                           Field{"worker_count", &Cluster::WorkerCount},
                           Field{"isolation", &Cluster::Isolation}};
  }
};

struct CF {
  int64_t CellCount = 0;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"cell_count", &CF::CellCount}};
  }
};

struct PublicCF {
  std::string Org;
  std::string OrgName;
  std::string Space;
  std::string SpaceName;
  std::string Region;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"org", &PublicCF::Org},
                           Field{"org_name", &PublicCF::OrgName},
                           Field{"space", &PublicCF::Space},
                           Field{"space_name", &PublicCF::SpaceName},
                           Field{"region", &PublicCF::Region}};
  }
};

struct Parameters {
  std::string Name;
  std::string IAMUserToken;
  std::string IAMUserRefreshToken;
  std::string Version;
  models::CF CF;
  models::Cluster Cluster;
  models::PublicCF PublicCF;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &Parameters::Name},
                           Field{"iam_user_token", &Parameters::IAMUserToken},
                           Field{"iam_user_refresh_token", &Parameters::IAMUserRefreshToken},
                           Field{"version", &Parameters::Version},
                           Field{"cf", &Parameters::CF},
                           Field{"cluster", &Parameters::Cluster},
                           Field{"public_cf", &Parameters::PublicCF}};
  }
};

struct ProvisionBody {
  std::string Name;
  std::string ResourcePlanID;
  std::string ResourceGroupID;
  std::string RegionID;
  std::string TargetCRN;
  models::Parameters Parameters;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"name", &ProvisionBody::Name},
                           Field{"resource_plan_id", &ProvisionBody::ResourcePlanID},
                           Field{"resource_group_id", &ProvisionBody::ResourceGroupID},
                           Field{"region_id", &ProvisionBody::RegionID},
                           Field{"target_crn", &ProvisionBody::TargetCRN},
                           Field{"parameters", &ProvisionBody::Parameters}};
  }
};

struct AuthBody {
  std::string AccessToken;
  std::string RefreshToken;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"access_token", &AuthBody::AccessToken},
                           Field{"refresh_token", &AuthBody::RefreshToken}};
  }
};

struct VLANProperties {
  std::string PrimaryRouter;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"primary_router", &VLANProperties::PrimaryRouter}};
  }
};

struct VLAN {
  std::string ID;
  models::VLANProperties Properties;
  std::string Type;
  bool Usable = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"id", &VLAN::ID},
                           Field{"properties", &VLAN::Properties},
                           Field{"type", &VLAN::Type},
                           Field{"usable", &VLAN::Usable}};
  }
};

struct VLANs {
  std::vector<models::VLAN> Resources;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"resources", &VLANs::Resources}};
  }
};

/// The core's resource-group record: the plug-in reads the same wire record.
using ResourceGroup = ::models::ResourceGroup;

/// The application context of an environment ("messages" is not read).
struct AppContext {
  std::string CFName;
  std::string ClusterName;
  std::string ClusterID;
  std::string Location;
  std::string State;
  std::string Type;
  std::string Component;
  bool CanCreate = false;
  bool CanDelete = false;
  std::string Description;
  std::string Created;
  static constexpr auto JSONFields() {
    using A = AppContext;
    return jsonrec::Fields{Field{"cf_name", &A::CFName, kOmitEmpty},       Field{"cluster_name", &A::ClusterName, kOmitEmpty},
                           Field{"cluster_id", &A::ClusterID, kOmitEmpty}, Field{"location", &A::Location, kOmitEmpty},
                           Field{"state", &A::State, kOmitEmpty},          Field{"type", &A::Type, kOmitEmpty},
                           Field{"component", &A::Component, kOmitEmpty},  Field{"can_create", &A::CanCreate},
                           Field{"can_delete", &A::CanDelete},             Field{"description", &A::Description, kOmitEmpty},
                           Field{"created", &A::Created, kOmitEmpty}};
  }
};

struct PlanHistoryItem {
  std::string ResourcePlanID;
  std::string StartDate;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"resource_plan_id", &PlanHistoryItem::ResourcePlanID},
                           Field{"start_date", &PlanHistoryItem::StartDate}};
  }
};

/// A resource-controller service instance (times as the service writes them; "last_operation" unread).
struct ResourceInstance {
  std::string ID;
  std::string GUID;
  std::string URL;
  std::string CreatedAt;
  std::string UpdatedAt;
  std::string DeletedAt;
  std::string Name;
  std::string RegionID;
  std::string AccountID;
  std::string ResourcePlanID;
  std::string ResourceGroupID;
  std::string ResourceGroupCrn;
  std::string TargetCrn;
  std::string Crn;
  std::string State;
  std::string Type;
  std::string ResourceID;
  std::string DashboardURL;
  std::string ResourceAliasesURL;
  std::string ResourceBindingsURL;
  std::string ResourceKeysURL;
  std::vector<PlanHistoryItem> PlanHistory;
  bool Migrated = false;
  std::string ControlledBy;
  static constexpr auto JSONFields() {
    using R = ResourceInstance;
    return jsonrec::Fields{Field{"id", &R::ID}, Field{"guid", &R::GUID}, Field{"url", &R::URL},
                           Field{"created_at", &R::CreatedAt}, Field{"updated_at", &R::UpdatedAt},
                           Field{"deleted_at", &R::DeletedAt}, Field{"name", &R::Name}, Field{"region_id", &R::RegionID},
                           Field{"account_id", &R::AccountID}, Field{"resource_plan_id", &R::ResourcePlanID},
                           Field{"resource_group_id", &R::ResourceGroupID},
                           Field{"resource_group_crn", &R::ResourceGroupCrn}, Field{"target_crn", &R::TargetCrn},
                           Field{"crn", &R::Crn}, Field{"state", &R::State}, Field{"type", &R::Type},
                           Field{"resource_id", &R::ResourceID}, Field{"dashboard_url", &R::DashboardURL},
                           Field{"resource_aliases_url", &R::ResourceAliasesURL},
                           Field{"resource_bindings_url", &R::ResourceBindingsURL},
                           Field{"resource_keys_url", &R::ResourceKeysURL}, Field{"plan_history", &R::PlanHistory},
                           Field{"migrated", &R::Migrated}, Field{"controlled_by", &R::ControlledBy}};
  }
};

/// An IAM role: its CRN ("role_id"), display name and description.
struct Role {
  crn::CRN ID;
  std::string Name;
  std::string Description;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"role_id", &Role::ID}, Field{"displayName", &Role::Name, kOmitEmpty},
                           Field{"description", &Role::Description, kOmitEmpty}};
  }
};

/// A policy attribute, the core's record.
using PolicyAttribute = iampapv1::Attribute;

struct PolicyAttributes {
  std::vector<models::PolicyAttribute> Attributes;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"attributes", &PolicyAttributes::Attributes}};
  }
};

/// Cloud Foundry organisation and space roles, as their texts.
using OrgRole = std::string;
using SpaceRole = std::string;

}  // namespace kerrow::models

// A held environment or entry owns no more than its decoder charges (its lists, as they are read).
template <>
struct paging::HeapOf<kerrow::models::EnvInfo> : paging::OwnsNoMore {};
template <>
struct paging::HeapOf<kerrow::models::Entry> : paging::OwnsNoMore {};
