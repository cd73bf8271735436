// Access policies as the policy service exchanges them: subjects and resources of name/value
// attributes, roles, and the conversion of platform roles into policy roles.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "models/iam.hpp"

namespace iampapv1 {

struct Attribute {
  std::string Name;
  std::string Value;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &Attribute::Name}, jsonrec::Field{"value", &Attribute::Value}};
  }
};

namespace detail {
/// The value of the first attribute named exactly `name`; "" when there is none.
std::string GetAttribute(const std::vector<Attribute>& attributes, std::string_view name);
/// Appends the attribute unless one of that name is already there (whose value then stays).
void SetAttribute(std::vector<Attribute>& attributes, std::string_view name, std::string value);
}  // namespace detail

/// Who a policy is for.
struct Subject {
  /// Kept in the order received or appended; lookups take the first match, setting never replaces.
  std::vector<Attribute> Attributes;

  std::string GetAttribute(std::string_view name) const { return detail::GetAttribute(Attributes, name); }
  void SetAttribute(std::string_view name, std::string value) {
    detail::SetAttribute(Attributes, name, std::move(value));
  }

  std::string AccessGroupID() const { return GetAttribute("access_group_id"); }
  std::string AccountID() const { return GetAttribute("accountId"); }
  std::string IAMID() const { return GetAttribute("iam_id"); }
  std::string ServiceName() const { return GetAttribute("serviceName"); }
  std::string ServiceInstance() const { return GetAttribute("serviceInstance"); }

  void SetAccessGroupID(std::string value) { SetAttribute("access_group_id", std::move(value)); }
  void SetAccountID(std::string value) { SetAttribute("accountId", std::move(value)); }
  void SetIAMID(std::string value) { SetAttribute("iam_id", std::move(value)); }
  void SetServiceName(std::string value) { SetAttribute("serviceName", std::move(value)); }
  void SetServiceInstance(std::string value) { SetAttribute("serviceInstance", std::move(value)); }

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"attributes", &Subject::Attributes}}; }
};

/// What a policy grants access to. The "resource" attribute is read with GetResource: a member
/// cannot share the type's name.
struct Resource {
  /// Kept in the order received or appended; lookups take the first match, setting never replaces.
  std::vector<Attribute> Attributes;

  std::string GetAttribute(std::string_view name) const { return detail::GetAttribute(Attributes, name); }
  void SetAttribute(std::string_view name, std::string value) {
    detail::SetAttribute(Attributes, name, std::move(value));
  }

  std::string AccessGroupID() const { return GetAttribute("accessGroupId"); }
  std::string AccountID() const { return GetAttribute("accountId"); }
  std::string OrganizationID() const { return GetAttribute("organizationId"); }
  std::string Region() const { return GetAttribute("region"); }
  std::string GetResource() const { return GetAttribute("resource"); }
  std::string ResourceType() const { return GetAttribute("resourceType"); }
  std::string ResourceGroupID() const { return GetAttribute("resourceGroupId"); }
  std::string ServiceName() const { return GetAttribute("serviceName"); }
  std::string ServiceInstance() const { return GetAttribute("serviceInstance"); }
  std::string SpaceID() const { return GetAttribute("spaceId"); }
  std::string ServiceType() const { return GetAttribute("serviceType"); }

  void SetAccessGroupID(std::string value) { SetAttribute("accessGroupId", std::move(value)); }
  void SetAccountID(std::string value) { SetAttribute("accountId", std::move(value)); }
  void SetOrganizationID(std::string value) { SetAttribute("organizationId", std::move(value)); }
  void SetRegion(std::string value) { SetAttribute("region", std::move(value)); }
  void SetResource(std::string value) { SetAttribute("resource", std::move(value)); }
  void SetResourceType(std::string value) { SetAttribute("resourceType", std::move(value)); }
  void SetResourceGroupID(std::string value) { SetAttribute("resourceGroupId", std::move(value)); }
  void SetServiceName(std::string value) { SetAttribute("serviceName", std::move(value)); }
  void SetServiceInstance(std::string value) { SetAttribute("serviceInstance", std::move(value)); }
  void SetSpaceID(std::string value) { SetAttribute("spaceId", std::move(value)); }
  void SetServiceType(std::string value) { SetAttribute("serviceType", std::move(value)); }

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"attributes", &Resource::Attributes}}; }
};

/// A role granted by a policy; RoleID is the role's CRN text.
struct Role {
  std::string RoleID;
  std::string Name;
  std::string Description;

  static constexpr auto JSONFields() {
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"role_id", &Role::RoleID}, jsonrec::Field{"display_name", &Role::Name, kOmitEmpty},
                           jsonrec::Field{"description", &Role::Description, kOmitEmpty}};
  }
};

struct Policy {
  std::string ID;
  std::string Type;
  std::vector<Subject> Subjects;
  std::vector<Role> Roles;
  std::vector<Resource> Resources;
  std::string Href;
  std::string CreatedAt;
  std::string CreatedByID;
  std::string LastModifiedAt;
  std::string LastModifiedByID;
  /// The entity tag of the reply that produced the record; never part of the JSON.
  std::string Version;

  static constexpr auto JSONFields() {
    using P = Policy;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"id", &P::ID, kOmitEmpty},
                           jsonrec::Field{"type", &P::Type},
                           jsonrec::Field{"subjects", &P::Subjects},
                           jsonrec::Field{"roles", &P::Roles},
                           jsonrec::Field{"resources", &P::Resources},
                           jsonrec::Field{"href", &P::Href, kOmitEmpty},
                           jsonrec::Field{"created_at", &P::CreatedAt, kOmitEmpty},
                           jsonrec::Field{"created_by_id", &P::CreatedByID, kOmitEmpty},
                           jsonrec::Field{"last_modified_at", &P::LastModifiedAt, kOmitEmpty},
                           jsonrec::Field{"last_modified_by_id", &P::LastModifiedByID, kOmitEmpty}};
  }
};

/// Platform roles as policy roles, element by element: the CRN's text, the name and the description.
std::vector<Role> ConvertRoleModels(const std::vector<models::Role>& roles);

}  // namespace iampapv1
