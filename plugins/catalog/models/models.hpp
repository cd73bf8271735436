// The records of global catalog entries and their visibility, in the service's JSON form. Lists and maps
// that were never filled are absent (written as null); fields are written in declared order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "common/paging/held_items.hpp"
#include "models/resource/catalog.hpp"

namespace catalog::models {

using jsonrec::Field;
using jsonrec::kOmitEmpty;

// Records the core reads in the same form.
using ::models::resource::AliasMetadata;
using ::models::resource::OverviewI18n;
using ::models::resource::Provider;

// JSONFields is this record's whole JSON mapping: it pairs each key with a member pointer, and the
// key's spelling counts, not the member's name. A new member without its own Field has no key in
// the JSON form. The list's order should stay that of the members, since it sets the written
// order.
struct ServiceMetadata {
  bool IAMCompatible = false;
  bool Bindable = false;
  bool RCProvisionable = false;
  bool ServiceCheckDisabled = false;
  std::string State;
  // Fields deduces its type from the arguments, because a Field's type depends on the type of the
  // member it points to. The return type is therefore auto, and adding a Field needs no second
  // declaration.
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"iam_compatible", &ServiceMetadata::IAMCompatible},
                           Field{"bindable", &ServiceMetadata::Bindable},
                           Field{"rc_provisionable", &ServiceMetadata::RCProvisionable},
                           Field{"service_check_disabled", &ServiceMetadata::ServiceCheckDisabled},
                           Field{"state", &ServiceMetadata::State}};
  }
};

// "bindable" and "service_check_disabled" are also keys of ServiceMetadata. The two records sit
// under different keys of Metadata ("plan" and "service"), so setting a flag in one leaves the
// other as it was.
struct PlanMetadata {
  bool Active = false;
  bool Bindable = false;
  bool ServiceCheckDisabled = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"active", &PlanMetadata::Active}, Field{"bindable", &PlanMetadata::Bindable},
                           Field{"service_check_disabled", &PlanMetadata::ServiceCheckDisabled}};
  }
};

struct DeploymentMetadata {
  std::string Location;
  std::string TargetCRN;
  std::string OriginalLocation;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"location", &DeploymentMetadata::Location},
                           Field{"target_crn", &DeploymentMetadata::TargetCRN},
                           Field{"original_location", &DeploymentMetadata::OriginalLocation}};
  }
};

// One language's set of messages; UIMetaDataStrings maps a string key to such a set. Five keys
// follow their member's name, but Instructions is stored under the singular "instruction", so a
// search for the member's name will not find the key.
struct I18n {
  std::string NotCreatableMsg;
  std::string NotCreatableRobotMsg;
  std::string DeprecationWarning;
  std::string PopupWarningMessage;
  std::string CompareVersionMessage;
  std::string Instructions;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"not_creatable_msg", &I18n::NotCreatableMsg},
                           Field{"not_creatable_robot_msg", &I18n::NotCreatableRobotMsg},
                           Field{"deprecation_warning", &I18n::DeprecationWarning},
                           Field{"popup_warning_message", &I18n::PopupWarningMessage},
                           Field{"compare_version_message", &I18n::CompareVersionMessage},
                           Field{"instruction", &I18n::Instructions}};
  }
};

using UIMetaDataStrings = std::optional<std::map<std::string, I18n>>;

// All members are plain strings, so there is no state for "not given": a reader can only test for
// "". None of the fields is marked kOmitEmpty, so unset URLS are written as empty strings.
struct URLS {
  std::string DocURL;
  std::string InstructionsURL;
  std::string TermsURL;
  std::string APIURL;
  std::string CreateURL;
  std::string SDKDownloadURL;
  std::string DeprecationDocURL;
  std::string CustomCreatePageURL;
  std::string CatalogDetailsURL;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"doc_url", &URLS::DocURL},
                           Field{"instructions_url", &URLS::InstructionsURL},
                           Field{"terms_url", &URLS::TermsURL},
                           Field{"api_url", &URLS::APIURL},
                           Field{"create_url", &URLS::CreateURL},
                           Field{"sdk_download_url", &URLS::SDKDownloadURL},
                           Field{"deprecation_doc_url", &URLS::DeprecationDocURL},
                           Field{"custom_create_page_url", &URLS::CustomCreatePageURL},
                           Field{"catalog_details_url", &URLS::CatalogDetailsURL}};
  }
};

// Strings and NavigationOrder are optional and so have three states: absent, present but empty,
// and filled. Test the optional before dereferencing it. The other members are plain values whose
// defaults (false, 0, "") cannot be told from the same value set on purpose.
struct UIMetaData {
  UIMetaDataStrings Strings;
  URLS Urls;
  std::string EmbeddableDashboard;
  bool EmbeddableDashboardFullWidth = false;
  std::optional<std::vector<std::string>> NavigationOrder;
  bool NotCreatable = false;
  int64_t SideBySideIndex = 0;
  std::string PrimaryOfferingID;
  bool AccessibleDuringProvision = false;
  bool Hidden = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"strings", &UIMetaData::Strings},
                           Field{"urls", &UIMetaData::Urls},
                           Field{"embeddable_dashboard", &UIMetaData::EmbeddableDashboard},
                           Field{"embeddable_dashboard_full_width", &UIMetaData::EmbeddableDashboardFullWidth},
                           Field{"navigation_order", &UIMetaData::NavigationOrder},
                           Field{"not_creatable", &UIMetaData::NotCreatable},
                           Field{"side_by_side_index", &UIMetaData::SideBySideIndex},
                           Field{"primary_offering_id", &UIMetaData::PrimaryOfferingID},
                           Field{"accessible_during_provision", &UIMetaData::AccessibleDuringProvision},
                           Field{"hidden", &UIMetaData::Hidden}};
  }
};

// The nested records are held by value, not as optionals, and no field is marked kOmitEmpty. A
// default Metadata therefore still writes "service", "plan", "deployment", "alias" and "ui" with
// the defaults of their members.
struct Metadata {
  std::string OriginalName;
  bool RCCompatible = false;
  ServiceMetadata Service;
  PlanMetadata Plan;
  DeploymentMetadata Deployment;
  AliasMetadata Alias;
  UIMetaData UI;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"original_name", &Metadata::OriginalName}, Field{"rc_compatible", &Metadata::RCCompatible},
                           Field{"service", &Metadata::Service},             Field{"plan", &Metadata::Plan},
                           Field{"deployment", &Metadata::Deployment},       Field{"alias", &Metadata::Alias},
                           Field{"ui", &Metadata::UI}};
  }
};

using OverviewUI = std::optional<std::map<std::string, OverviewI18n>>;

// A data member may share its struct's name only while the struct declares no constructor. Adding
// one to Image makes the member ill-formed, so keep this an aggregate or rename the member.
struct Image {
  std::string Image;
  static constexpr auto JSONFields() { return jsonrec::Fields{Field{"image", &Image::Image}}; }
};

/// Account ID → "set by" text; absent when the service sent none.
using VisibilityScopeDetail = std::optional<std::map<std::string, std::string>>;

// The map sits in an object of its own, so an account "a1" set by "x" reads
// {"accounts":{"a1":"x"}}. The map is ordered and holds an ID once, so accounts are iterated by ID
// and not in the order they were added.
struct VisibilityDetail {
  VisibilityScopeDetail Accounts;
  static constexpr auto JSONFields() { return jsonrec::Fields{Field{"accounts", &VisibilityDetail::Accounts}}; }
};

// Restrictions, Extendable and Approved carry kOmitEmpty and are left out at their empty value;
// the other three are written regardless. A default Visibility gives "owner", "include" and
// "exclude" only, so a receiver cannot tell an Approved of false from one that was not set.
struct Visibility {
  std::string Restrictions;
  std::string Owner;
  bool Extendable = false;
  VisibilityDetail Include;
  VisibilityDetail Exclude;
  bool Approved = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"restrictions", &Visibility::Restrictions, kOmitEmpty}, Field{"owner", &Visibility::Owner},
                           Field{"extendable", &Visibility::Extendable, kOmitEmpty},     Field{"include", &Visibility::Include},
                           Field{"exclude", &Visibility::Exclude},
                           Field{"approved", &Visibility::Approved, kOmitEmpty}};
  }
};

// An entry owns its whole subtree by value through Children, so copying an Entry copies all its
// descendants too. Pass entries by reference or move them where the copy is not needed.
struct Entry {
  std::string ID;
  std::string Name;
  std::string Kind;
  // The type is qualified because the member has the same name: inside the struct, plain Provider
  // means the member once it is declared. Metadata, OverviewUI, Images and Visibility are written
  // the same way.
  models::Provider Provider;
  bool Group = false;
  std::optional<std::vector<std::string>> Tags;
  bool Active = false;
  models::Metadata Metadata;
  // The vector is what lets the record contain its own type, as it may be named while Entry is
  // still incomplete. An std::optional<Entry> member would not compile.
  std::optional<std::vector<Entry>> Children;
  models::OverviewUI OverviewUI;
  std::string ParentID;
  models::Image Images;
  models::Visibility Visibility;
  std::string Created;
  std::string Updated;

  /// The children, or none.
  const std::vector<Entry>& ChildList() const {
    // A static empty list gives the reference something to refer to when Children is absent; a
    // local one would be gone on return. Absent and empty look the same to the caller, who must
    // test Children itself to tell them apart. A reference to real children lasts only as long as
    // this entry's list is left in place.
    static const std::vector<Entry> none;
    return Children ? *Children : none;
  }
  const std::vector<std::string>& TagList() const {
    static const std::vector<std::string> none;
    return Tags ? *Tags : none;
  }

  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"id", &Entry::ID},
                           Field{"name", &Entry::Name},
                           Field{"kind", &Entry::Kind},
                           Field{"provider", &Entry::Provider},
                           Field{"group", &Entry::Group},
                           Field{"tags", &Entry::Tags},
                           Field{"active", &Entry::Active},
                           Field{"metadata", &Entry::Metadata},
                           Field{"children", &Entry::Children},
                           Field{"overview_ui", &Entry::OverviewUI},
                           Field{"parent_id", &Entry::ParentID},
                           Field{"images", &Entry::Images},
                           Field{"visibility", &Entry::Visibility},
                           Field{"created", &Entry::Created},
                           Field{"updated", &Entry::Updated}};
  }
};

}  // namespace catalog::models

// A held entry owns no more than its decoder charges (its lists, as they are read).
template <>
struct paging::HeapOf<catalog::models::Entry> : paging::OwnsNoMore {};
