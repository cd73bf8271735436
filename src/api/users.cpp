// Cloud Foundry user roles through the regional control proxy.
#include "api/users.hpp"

#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

using api_resources::OrgResource;
using api_resources::RoleWord;
using api_resources::SpaceResource;
using api_resources::UserResource;
using clients::Outcome;

/// The role's path under the collection, and the region query.
errs::Result<std::string> rolePath(std::string_view collection, const std::string& guid, std::string_view role,
                                   std::span<const RoleWord> table, const std::string& region) {
  // The table maps the role to its word in the path and so also limits which roles are accepted; a
  // role outside it gives an error instead of a path.
  auto path = api_resources::RolePath(collection, guid, role, table);
  if (!path) return errs::Fail(path.error());
  // "?" fits because the path has no query yet. A caller that adds its own filter must not start
  // from this result.
  return *path + clients::RegionQuery("?", region);
}

// Organisation and space roles have separate tables, so a space role such as "SpaceAuditor" is not
// looked up among the organisation roles.
errs::Result<std::string> orgRolePath(const std::string& guid, const std::string& region, std::string_view role) {
  return rolePath("/v2/organizations", guid, role, api_resources::kOrgRoleWords, region);
}

errs::Result<std::string> spaceRolePath(const std::string& guid, const std::string& region, std::string_view role) {
  return rolePath("/v2/spaces", guid, role, api_resources::kSpaceRoleWords, region);
}

// Most methods only choose a collection, a GUID and a role, then leave the request to a private
// helper. The helpers take the path as a Result and check it themselves, which is why the one-line
// methods pass it on unchecked.
class userRepository : public UserRepository {
 public:
  explicit userRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  Users GetOrgUsers(const std::string& orgGUID, const std::string& region) override {
    // The role is a literal that must match an entry of kOrgRoleWords exactly; a changed spelling
    // on either side makes the call fail without a request.
    return getUsers(orgRolePath(orgGUID, region, "OrgUser"));
  }
  Users GetOrgManagers(const std::string& orgGUID, const std::string& region) override {
    return getUsers(orgRolePath(orgGUID, region, "OrgManager"));
  }
  Users GetOrgBillingManagers(const std::string& orgGUID, const std::string& region) override {
    return getUsers(orgRolePath(orgGUID, region, "BillingManager"));
  }
  Users GetOrgAuditors(const std::string& orgGUID, const std::string& region) override {
    return getUsers(orgRolePath(orgGUID, region, "OrgAuditor"));
  }
  Users GetSpaceManagers(const std::string& spaceGUID, const std::string& region) override {
    // The space getters follow the same route with the space's GUID and the space table.
    return getUsers(spaceRolePath(spaceGUID, region, "SpaceManager"));
  }
  Users GetSpaceDevelopers(const std::string& spaceGUID, const std::string& region) override {
    return getUsers(spaceRolePath(spaceGUID, region, "SpaceDeveloper"));
  }
  Users GetSpaceAuditors(const std::string& spaceGUID, const std::string& region) override {
    return getUsers(spaceRolePath(spaceGUID, region, "SpaceAuditor"));
  }

  errs::Result<> SetOrgRoleByUsername(const std::string& username, const std::string& orgGUID,
                                      const models::OrgRole& role, const std::string& region) override {
    // Here the role comes from the caller, so the table lookup is what rejects an unknown one;
    // setUserRole() returns that error.
    return setUserRole(orgRolePath(orgGUID, region, role), username);
  }
  errs::Result<> UnsetOrgRoleByUsername(const std::string& username, const std::string& orgGUID,
                                        const models::OrgRole& role, const std::string& region) override {
    // Uses the same path as SetOrgRoleByUsername(); only the HTTP method differs.
    return unsetUserRole(orgRolePath(orgGUID, region, role), username);
  }
  errs::Result<> SetSpaceRoleByUsername(const std::string& username, const std::string& spaceGUID,
                                        const models::SpaceRole& role, const std::string& region) override {
    return setUserRole(spaceRolePath(spaceGUID, region, role), username);
  }
  errs::Result<> UnsetSpaceRoleByUsername(const std::string& username, const std::string& spaceGUID,
                                          const models::SpaceRole& role, const std::string& region) override {
    return unsetUserRole(spaceRolePath(spaceGUID, region, role), username);
  }

  errs::Result<> RemoveFromOrgByUsername(const std::string& username, const std::string& orgGUID,
                                         bool removeFromSpaces, const std::string& region) override {
    auto path = net::url::SegmentPath("/v2/organizations/", orgGUID, "/users");
    if (!path) return errs::Fail(path.error());
    // The request is built by hand because this DELETE carries a body and query parameters.
    // SendRequest() gets a complete URL, so the base goes in front.
    rest::Request request = rest::DeleteRequest(client_->baseURL() + *path);
    // Both parameters are independent: with neither condition met the URL ends in "/users".
    if (removeFromSpaces) request.Query("removeFromSpaces", "true");
    if (!region.empty()) request.Query("region", region);
    // The user is named in the body, not in the path.
    request.Body(rest::JSONBody(api_resources::UsernameBody{username}));
    return Outcome(client_->SendRequest(request));
  }

  Orgs GetAuditedOrgs(const std::string& userGUID, const std::string& region) override {
    // These three start from the user: the GUID in the path is the user's, and the answer is the
    // organisations where that user holds the role.
    return getUserOrgs(userGUID, region, "OrgAuditor");
  }
  Orgs GetManagedOrgs(const std::string& userGUID, const std::string& region) override {
    return getUserOrgs(userGUID, region, "OrgManager");
  }
  Orgs GetBillingManagedOrgs(const std::string& userGUID, const std::string& region) override {
    return getUserOrgs(userGUID, region, "BillingManager");
  }

  errs::Result<std::optional<models::OrganizationFields>> GetOrgByName(const std::string& userGUID,
                                                                       const std::string& name,
                                                                       const std::string& region) override {
    auto path = net::url::SegmentPath("/v2/users/", userGUID, "/organizations");
    if (!path) return errs::Fail(path.error());
    // For the name "dev" the query starts "?q=name:dev". Only the name is escaped, so the colon
    // after "name" stays as the filter's separator, and the region follows with "&" because "?" is
    // already used.
    auto orgs = getOrgs(*path + "?q=name:" + net::url::QueryEscape(name) + clients::RegionQuery("&", region));
    if (!orgs) return errs::Fail(orgs.error());
    // No match is a success with an empty optional, so callers must test both the Result and the
    // optional. The check also guards front() below.
    if (orgs->empty()) return std::optional<models::OrganizationFields>();
    // Further matches are dropped without an error.
    return std::optional<models::OrganizationFields>(std::move(orgs->front()));
  }

  Spaces GetAuditedSpacesUnderOrg(const std::string& userGUID, const std::string& orgGUID,
                                  const std::string& region) override {
    return getUserSpaces(userGUID, orgGUID, region, "SpaceAuditor");
  }
  Spaces GetManagedSpacesUnderOrg(const std::string& userGUID, const std::string& orgGUID,
                                  const std::string& region) override {
    return getUserSpaces(userGUID, orgGUID, region, "SpaceManager");
  }
  Spaces GetDevelopedSpacesUnderOrg(const std::string& userGUID, const std::string& orgGUID,
                                    const std::string& region) override {
    return getUserSpaces(userGUID, orgGUID, region, "SpaceDeveloper");
  }

 private:
  // Checks the path for all role getters in one place and returns its error unchanged, before the
  // client is used.
  Users getUsers(const errs::Result<std::string>& path) const {
    if (!path) return errs::Fail(path.error());
    return clients::CollectResources<UserResource>(*client_, *path, &UserResource::ToFields);
  }

  // Takes an opened path, so both callers check theirs first; they may also have added a query to
  // it.
  Orgs getOrgs(const std::string& path) const {
    return clients::CollectResources<OrgResource>(*client_, path, &OrgResource::ToFields);
  }

  Orgs getUserOrgs(const std::string& userGUID, const std::string& region, std::string_view role) const {
    // Needs the user's own organisation table, since the path runs from the user to organisations
    // and not from an organisation to its users.
    auto path = rolePath("/v2/users", userGUID, role, api_resources::kUserOrgRoleWords, region);
    if (!path) return errs::Fail(path.error());
    return getOrgs(*path);
  }

  /// The organisation GUID goes into the filter unescaped.
  Spaces getUserSpaces(const std::string& userGUID, const std::string& orgGUID, const std::string& region,
                       std::string_view role) const {
    // Calls RolePath() directly instead of the local rolePath(), which would already append "?"
    // and the region; the filter below has to open the query, and the region then joins with "&".
    auto path = api_resources::RolePath("/v2/users", userGUID, role, api_resources::kUserSpaceRoleWords);
    if (!path) return errs::Fail(path.error());
    return clients::CollectResources<SpaceResource>(
        *client_, *path + "?q=organization_guid:" + orgGUID + clients::RegionQuery("&", region), &SpaceResource::ToFields);
  }

  // The role is in the path and the user in the body. A bare path is enough for Put(), unlike the
  // DELETE in unsetUserRole().
  errs::Result<> setUserRole(const errs::Result<std::string>& path, const std::string& username) const {
    if (!path) return errs::Fail(path.error());
    return Outcome(client_->Put(*path, rest::JSONBody(api_resources::UsernameBody{username})));
  }

  errs::Result<> unsetUserRole(const errs::Result<std::string>& path, const std::string& username) const {
    if (!path) return errs::Fail(path.error());
    // A DELETE with a body goes through SendRequest(), so the base URL is added here by hand.
    rest::Request request = rest::DeleteRequest(client_->baseURL() + *path);
    request.Body(rest::JSONBody(api_resources::UsernameBody{username}));
    return Outcome(client_->SendRequest(request));
  }

  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<UserRepository> NewUserRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<userRepository>(std::move(client));
}

}  // namespace api
