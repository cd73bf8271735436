// Role display names typed by a user turned into role records: of one service, or the system-defined roles.
#pragma once

#include <string>
#include <vector>

#include "api/service_roles.hpp"
#include "common/errs/errs.hpp"
#include "models/iam.hpp"

namespace commands::iam {

/// The role whose display name equals `roleName` exactly among the roles of `serviceName` (the
/// system-defined roles when it is empty). None: "Role X was not found. Valid roles are A, B." with
/// every listed name; a listing error is returned unchanged.
errs::Result<models::Role> GetRoleFromName(const std::string& roleName, const std::string& serviceName,
                                           api::ServiceRoleRepository& repo);

/// The same for several names, with one listing; the roles in the order of the names. The first name
/// that matches nothing fails the whole lookup.
errs::Result<std::vector<models::Role>> GetRolesFromRoleNames(const std::vector<std::string>& roleNames,
                                                              const std::string& serviceName,
                                                              api::ServiceRoleRepository& repo);

/// A comma-separated option value cut at every ",", the pieces as they are (blanks kept; "" gives one
/// empty name).
std::vector<std::string> SplitRoleNames(const std::string& value);

/// The first role of the list whose display name is exactly `roleName` (case and blanks count).
errs::Result<models::Role> findRoleByName(const std::vector<models::Role>& roles, const std::string& roleName);

/// The display names, coloured, joined by ", ".
std::string getSupportedRolesString(const std::vector<models::Role>& roles);

}  // namespace commands::iam
