// Attribute lookups of policy subjects and resources, and platform roles as policy roles.
#include "api/iampap/iampapv1/models.hpp"

#include <algorithm>

namespace iampapv1 {
namespace {

// Holds the attribute rules shared by subjects and resources, and copies platform roles into
// policy roles with the ID turned into text.
Role fromModel(const models::Role& role) { return Role{role.ID.String(), role.Name, role.Description}; }

}  // namespace

namespace detail {

std::string GetAttribute(const std::vector<Attribute>& attributes, std::string_view name) {
  for (const auto& attribute : attributes) {
    if (attribute.Name == name) return attribute.Value;
  }
  // An attribute stored with an empty value gives the same answer, so callers cannot tell the two
  // apart.
  return "";
}

void SetAttribute(std::vector<Attribute>& attributes, std::string_view name, std::string value) {
  const bool present =
      std::any_of(attributes.begin(), attributes.end(), [&](const Attribute& a) { return a.Name == name; });
  // With region "us" present, setting "eu" leaves "us".
  if (!present) attributes.push_back(Attribute{std::string(name), std::move(value)});
}

}  // namespace detail

std::vector<Role> ConvertRoleModels(const std::vector<models::Role>& roles) {
  std::vector<Role> converted;
  converted.reserve(roles.size());
  // Order and duplicates are kept: converted[i] comes from roles[i].
  for (const auto& role : roles) converted.push_back(fromModel(role));
  return converted;
}

}  // namespace iampapv1
