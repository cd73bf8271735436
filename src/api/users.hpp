// Cloud Foundry user roles through the regional control proxy, keyed by region name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/cf.hpp"

namespace api {

/// A region "" sends no "region" parameter. Roles are compared exactly; another one fails before sending.
class UserRepository {
 public:
  // Virtual, so that an implementation is destroyed correctly through a pointer to this interface.
  virtual ~UserRepository() = default;
  using Users = errs::Result<std::vector<models::UserFields>>;
  using Orgs = errs::Result<std::vector<models::OrganizationFields>>;
  using Spaces = errs::Result<std::vector<models::SpaceFields>>;

  // The four organisation getters each return the holders of one role, not a merged list; a user
  // with two roles turns up in two of them. A failed request is an error, distinct from an empty
  // list.
  virtual Users GetOrgUsers(const std::string& orgGUID, const std::string& region) = 0;
  virtual Users GetOrgManagers(const std::string& orgGUID, const std::string& region) = 0;
  virtual Users GetOrgBillingManagers(const std::string& orgGUID, const std::string& region) = 0;
  virtual Users GetOrgAuditors(const std::string& orgGUID, const std::string& region) = 0;
  // The space getters expect the GUID of the space, not of its organisation.
  virtual Users GetSpaceManagers(const std::string& spaceGUID, const std::string& region) = 0;
  virtual Users GetSpaceDevelopers(const std::string& spaceGUID, const std::string& region) = 0;
  virtual Users GetSpaceAuditors(const std::string& spaceGUID, const std::string& region) = 0;

  // Takes the username, while the listing methods further down take the user's GUID; the two are
  // not interchangeable. The role must be one of the organisation role words.
  virtual errs::Result<> SetOrgRoleByUsername(const std::string& username, const std::string& orgGUID,
                                              const models::OrgRole& role, const std::string& region) = 0;
  // Withdraws this one role; RemoveFromOrgByUsername() addresses the user's place in the
  // organisation itself.
  virtual errs::Result<> UnsetOrgRoleByUsername(const std::string& username, const std::string& orgGUID,
                                                const models::OrgRole& role, const std::string& region) = 0;
  // The role is checked against the space role words, so an organisation role is not valid here.
  virtual errs::Result<> SetSpaceRoleByUsername(const std::string& username, const std::string& spaceGUID,
                                                const models::SpaceRole& role, const std::string& region) = 0;
  // Expects the same username, space GUID and role that were used to set the role.
  virtual errs::Result<> UnsetSpaceRoleByUsername(const std::string& username, const std::string& spaceGUID,
                                                  const models::SpaceRole& role, const std::string& region) = 0;
  /// "removeFromSpaces=true" only when asked.
  virtual errs::Result<> RemoveFromOrgByUsername(const std::string& username, const std::string& orgGUID,
                                                 bool removeFromSpaces, const std::string& region) = 0;

  // From here on the question is reversed: given a user's GUID, which organisations or spaces does
  // the user hold a role in?
  virtual Orgs GetAuditedOrgs(const std::string& userGUID, const std::string& region) = 0;
  virtual Orgs GetManagedOrgs(const std::string& userGUID, const std::string& region) = 0;
  virtual Orgs GetBillingManagedOrgs(const std::string& userGUID, const std::string& region) = 0;
  /// The first organisation of the user's listing for the name, or none and no error.
  virtual errs::Result<std::optional<models::OrganizationFields>> GetOrgByName(const std::string& userGUID,
                                                                               const std::string& name,
                                                                               const std::string& region) = 0;
  // The space listings are narrowed to one organisation, so a user's spaces across several
  // organisations take one call for each.
  virtual Spaces GetAuditedSpacesUnderOrg(const std::string& userGUID, const std::string& orgGUID,
                                          const std::string& region) = 0;
  virtual Spaces GetManagedSpacesUnderOrg(const std::string& userGUID, const std::string& orgGUID,
                                          const std::string& region) = 0;
  // "Developed" means the user holds the "SpaceDeveloper" role there.
  virtual Spaces GetDevelopedSpacesUnderOrg(const std::string& userGUID, const std::string& orgGUID,
                                            const std::string& region) = 0;
};

// The repository shares ownership of the client, so the caller may let go of its own pointer.
std::shared_ptr<UserRepository> NewUserRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
