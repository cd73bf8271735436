// Role lookup by display name.
#include "commands/iam/role_lookup.hpp"

#include "common/text/strings.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {
namespace {

// Turns typed role names into role records by fetching one list of roles and searching it in
// memory. An empty service name selects the system-defined roles, any other the roles of that
// service, and both repository lookups go through this choice. The not-found message is built from
// the list that was searched, so it names exactly the roles that could have matched.
errs::Result<std::vector<models::Role>> listRoles(const std::string& serviceName, api::ServiceRoleRepository& repo) {
  return serviceName.empty() ? repo.ListSystemDefinedRoles() : repo.ListServiceRoles(serviceName);
}

}  // namespace

// "Viewer, Editor" gives "Viewer" and " Editor"; the blank stays and counts in findRoleByName.
std::vector<std::string> SplitRoleNames(const std::string& value) { return text::SplitCopy(value, ','); }

std::string getSupportedRolesString(const std::vector<models::Role>& roles) {
  std::string out;
  for (size_t i = 0; i < roles.size(); ++i) {
    // The separator goes before each entry but the first, so a single role gets no comma.
    if (i > 0) out += ", ";
    out += terminal::EntityNameColor(roles[i].Name);
  }
  return out;
}

errs::Result<models::Role> findRoleByName(const std::vector<models::Role>& roles, const std::string& roleName) {
  for (const auto& role : roles) {
    if (role.Name == roleName) return role;
  }
  return errs::Fail(i18n::T("Role {{.RoleName}} was not found. Valid roles are {{.SupportedRoles}}.",
                            text::Map{{"RoleName", terminal::EntityNameColor(roleName)},
                                      {"SupportedRoles", getSupportedRolesString(roles)}}));
}

errs::Result<models::Role> GetRoleFromName(const std::string& roleName, const std::string& serviceName,
                                           api::ServiceRoleRepository& repo) {
  auto roles = listRoles(serviceName, repo);
  if (!roles) return errs::Fail(roles.error());
  return findRoleByName(*roles, roleName);
}

errs::Result<std::vector<models::Role>> GetRolesFromRoleNames(const std::vector<std::string>& roleNames,
                                                              const std::string& serviceName,
                                                              api::ServiceRoleRepository& repo) {
  // Fetched before the loop, so a listing error is returned even when there are no names.
  auto roles = listRoles(serviceName, repo);
  if (!roles) return errs::Fail(roles.error());
  std::vector<models::Role> found;
  for (const auto& name : roleNames) {
    auto role = findRoleByName(*roles, name);
    if (!role) return errs::Fail(role.error());
    // The role is a copy made by findRoleByName, so moving it leaves the list whole for later
    // names; a repeated name gives its role twice.
    found.push_back(std::move(*role));
  }
  return found;
}

}  // namespace commands::iam
