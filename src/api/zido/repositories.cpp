// Spaces, users, quotas and domains through the proxy.
#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "api/zido/repositories.hpp"
#include "common/text/strings.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace zido {
namespace {

using api_resources::DomainResource;
using api_resources::OrgResource;
using api_resources::QuotaResource;
using api_resources::SpaceQuotaResource;
using api_resources::SpaceResource;
using api_resources::UserResource;
using clients::Outcome;

/// The body of a space creation; no quota key when there is no quota.
struct createSpaceBody {
  // Create fills these three strings by position. Reordering them would still compile but send
  // values under the wrong keys.
  std::string Name;
  std::string OrgGUID;
  std::string SpaceQuotaGUID;

  // A space "dev" in organisation "g1" without a quota is sent with just "name" and
  // "organization_guid".
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &createSpaceBody::Name},
                           jsonrec::Field{"organization_guid", &createSpaceBody::OrgGUID},
                           jsonrec::Field{"space_quota_definition_guid", &createSpaceBody::SpaceQuotaGUID,
                                     jsonrec::kOmitEmpty}};
  }
};

// Spaces are reached by two routes: creating, finding and listing them goes through the
// organisation and takes an OrgID, while the role calls address a space directly by region and
// GUID. The role calls share spaceRolePath, so listing, setting and unsetting a role use the same
// address and differ in the HTTP method and body.
class spaceRepository : public SpaceRepository {
 public:
  explicit spaceRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<models::SpaceFields> Create(const CreateSpaceParams& params) override {
    rest::Request request = rest::PostRequest(client_->baseURL() + "/v2/spaces");
    // The organisation's region decides where the space is created; the GUID itself travels in the
    // body.
    request.Query("region", params.OrganizationID.Region);
    request.Body(rest::JSONBody(createSpaceBody{params.Name, params.OrganizationID.GUID, params.SpaceQuotaGUID}));
    // Filled through `target` while the request runs, so it is declared first and read only after
    // the error check.
    SpaceResource created;
    rest::JSONTarget<SpaceResource> target(created);
    auto sent = client_->SendRequest(request, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return created.ToFields();
  }

  errs::Result<models::SpaceFields> FindInOrg(const OrgID& id, const std::string& name) override {
    auto spaces = spacesPath(id);
    // Must come before `*spaces` is read below. The second path, from QueryPath, is handed to
    // FindFirst unchecked, which takes it as a Result.
    if (!spaces) return errs::Fail(spaces.error());
    return clients::FindFirst<SpaceResource>(
        *client_, clients::QueryPath(*spaces, {{"q", "name:" + name}, {"region", id.Region}}),
        &SpaceResource::ToFields, i18n::T("Space"), name);
  }

  errs::Result<> ListInOrg(const OrgID& id, const Step<models::SpaceFields>& step) override {
    auto spaces = spacesPath(id);
    if (!spaces) return errs::Fail(spaces.error());
    auto path = clients::QueryPath(*spaces, {{"region", id.Region}});
    if (!path) return errs::Fail(path.error());
    // Each space goes to `step` as SpaceFields; no list is built here.
    return clients::StreamResources<SpaceResource>(*client_, *path, &SpaceResource::ToFields, step);
  }

  errs::Result<std::vector<models::UserFields>> ListManagers(const std::string& region,
                                                            const std::string& spaceGUID) override {
    // Region comes before the GUID throughout this class. Both are strings, so swapping them would
    // compile and address the wrong space.
    return users(region, spaceGUID, "SpaceManager");
  }
  errs::Result<std::vector<models::UserFields>> ListDevelopers(const std::string& region,
                                                              const std::string& spaceGUID) override {
    return users(region, spaceGUID, "SpaceDeveloper");
  }
  errs::Result<std::vector<models::UserFields>> ListAuditors(const std::string& region,
                                                            const std::string& spaceGUID) override {
    return users(region, spaceGUID, "SpaceAuditor");
  }

  // Changes one role of one user; other roles need their own call. The role picks the last part of
  // the path, and the username goes into the body.
  errs::Result<> SetRole(const std::string& region, const std::string& spaceGUID, const std::string& username,
                         const models::SpaceRole& role) override {
    auto path = spaceRolePath(region, spaceGUID, role);
    if (!path) return errs::Fail(path.error());
    return Outcome(client_->Put(*path, rest::JSONBody(api_resources::UsernameBody{username})));
  }

  errs::Result<> UnsetRole(const std::string& region, const std::string& spaceGUID, const std::string& username,
                           const models::SpaceRole& role) override {
    auto path = spaceRolePath(region, spaceGUID, role);
    if (!path) return errs::Fail(path.error());
    // Built by hand because this DELETE needs a body; SendRequest then takes a full URL, while Put
    // above takes only the path.
    rest::Request request = rest::DeleteRequest(client_->baseURL() + *path);
    request.Body(rest::JSONBody(api_resources::UsernameBody{username}));
    return Outcome(client_->SendRequest(request));
  }

 private:
  /// "/v2/organizations/<guid>/spaces", the GUID as one path segment.
  static errs::Result<std::string> spacesPath(const OrgID& id) {
    return net::url::SegmentPath("/v2/organizations/", id.GUID, "/spaces");
  }

  static errs::Result<std::string> spaceRolePath(const std::string& region, const std::string& spaceGUID,
                                                 std::string_view role) {
    auto path = api_resources::RolePath("/v2/spaces", spaceGUID, role, api_resources::kSpaceRoleWords);
    if (!path) return errs::Fail(path.error());
    // RolePath's result has no query yet, so the region is introduced with "?".
    return *path + clients::RegionQuery("?", region);
  }

  errs::Result<std::vector<models::UserFields>> users(const std::string& region, const std::string& spaceGUID,
                                                      std::string_view role) const {
    auto path = spaceRolePath(region, spaceGUID, role);
    if (!path) return errs::Fail(path.error());
    return clients::CollectResources<UserResource>(*client_, *path, &UserResource::ToFields);
  }

  std::shared_ptr<Client> client_;
};

// Answers which organisations or spaces a user holds a given role in. The public methods only
// choose a role name; orgs() and spaces() do the work. They use separate role tables, so an
// organisation role name belongs in orgs() and a space role name in spaces().
class userRepository : public UserRepository {
 public:
  explicit userRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<std::vector<OrganizationFields>> ListUserManagedOrgs(const std::string& region,
                                                                    const std::string& userGUID) override {
    return orgs(region, userGUID, "OrgManager");
  }
  errs::Result<std::vector<OrganizationFields>> ListUserBillingManagedOrgs(const std::string& region,
                                                                           const std::string& userGUID) override {
    return orgs(region, userGUID, "BillingManager");
  }
  errs::Result<std::vector<OrganizationFields>> ListUserAuditedOrgs(const std::string& region,
                                                                    const std::string& userGUID) override {
    return orgs(region, userGUID, "OrgAuditor");
  }
  // The space listings take the user first and then the organisation, whose OrgID also supplies
  // the region; the organisation listings above take the region first.
  errs::Result<std::vector<models::SpaceFields>> ListUserManagedSpacesByOrg(const std::string& userGUID,
                                                                           const OrgID& id) override {
    return spaces(userGUID, id, "SpaceManager");
  }
  errs::Result<std::vector<models::SpaceFields>> ListUserDevelopedSpacesByOrg(const std::string& userGUID,
                                                                             const OrgID& id) override {
    return spaces(userGUID, id, "SpaceDeveloper");
  }
  errs::Result<std::vector<models::SpaceFields>> ListUserAuditedSpacesByOrg(const std::string& userGUID,
                                                                           const OrgID& id) override {
    return spaces(userGUID, id, "SpaceAuditor");
  }

 private:
  errs::Result<std::vector<OrganizationFields>> orgs(const std::string& region, const std::string& userGUID,
                                                     std::string_view role) const {
    auto path = api_resources::RolePath("/v2/users", userGUID, role, api_resources::kUserOrgRoleWords);
    if (!path) return errs::Fail(path.error());
    // getOrg is the converter the organisation repository uses too, so both give the same
    // OrganizationFields, with the region read from each resource.
    return clients::CollectResources<OrgResource>(*client_, *path + clients::RegionQuery("?", region), getOrg);
  }

  /// The organisation GUID and region go in unescaped; "region" is there even when empty.
  errs::Result<std::vector<models::SpaceFields>> spaces(const std::string& userGUID, const OrgID& id,
                                                        std::string_view role) const {
    auto path = api_resources::RolePath("/v2/users", userGUID, role, api_resources::kUserSpaceRoleWords);
    if (!path) return errs::Fail(path.error());
    // The filter limits the result to one organisation: GUID "g1" in "us" adds
    // "?q=organization_guid:g1&region=us".
    return clients::CollectResources<SpaceResource>(
        *client_, *path + "?q=organization_guid:" + id.GUID + "&region=" + id.Region, &SpaceResource::ToFields);
  }

  std::shared_ptr<Client> client_;
};

// Covers two kinds of quota. Organisation quotas are looked up by GUID or name with an optional
// region; space quotas belong to an organisation and are found through its OrgID.
class quotaRepository : public QuotaRepository {
 public:
  explicit quotaRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<models::QuotaFields> Get(const std::string& region, const std::string& guid) override {
    auto path = net::url::SegmentPath("/v2/quota_definitions/", guid);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(client_->baseURL() + *path);
    // An empty region leaves the parameter out altogether; FindByName does the same.
    if (!region.empty()) request.Query("region", region);
    auto quota = clients::GetByGUID<QuotaResource>(*client_, request, i18n::T("Quota"), guid);
    if (!quota) return errs::Fail(quota.error());
    return quota->ToFields();
  }

  errs::Result<models::QuotaFields> FindByName(const std::string& region, const std::string& name) override {
    clients::QueryValues query{{"q", "name:" + name}};
    if (!region.empty()) query.emplace_back("region", region);
    return clients::FindFirst<QuotaResource>(*client_, clients::QueryPath("/v2/quota_definitions", query),
                                             &QuotaResource::ToFields, "Quota", name);
  }

  errs::Result<std::vector<models::SpaceQuotaFields>> ListSpaceQuotas(const OrgID& id) override {
    auto quotas = net::url::SegmentPath("/v2/organizations/", id.GUID, "/space_quota_definitions");
    if (!quotas) return errs::Fail(quotas.error());
    // Two steps can fail: placing the GUID in the path and adding the query. Each is checked
    // before its result is read.
    auto path = clients::QueryPath(*quotas, {{"region", id.Region}});
    if (!path) return errs::Fail(path.error());
    return clients::CollectResources<SpaceQuotaResource>(*client_, *path, &SpaceQuotaResource::ToFields);
  }

  // Fetches all space quotas of the organisation and compares here, ignoring case, so "Small"
  // finds "small". The first match in listing order wins. A failed listing is returned as it is,
  // so "not found" means the list was read and had no such name.
  errs::Result<models::SpaceQuotaFields> FindSpaceQuotaByName(const OrgID& id, const std::string& name) override {
    auto quotas = ListSpaceQuotas(id);
    if (!quotas) return errs::Fail(quotas.error());
    for (auto& quota : *quotas) {
      // `quota` is a reference into the local list; the explicit move avoids a copy.
      if (text::EqualFold(quota.Name, name)) return std::move(quota);
    }
    return errs::Fail(errors::NewModelNotFoundError(i18n::T("Space quota"), name));
  }

 private:
  std::shared_ptr<Client> client_;
};

// The three lookups share domains(), which reports an empty listing as an absent list. Each then
// shapes that for its caller: private domains pass it on, shared domains turn it into an empty
// vector, and the name lookup turns it into no domain.
class domainRepository : public DomainRepository {
 public:
  explicit domainRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  // There are three outcomes to tell apart: an error, no value when the organisation has no
  // private domains, and otherwise a list with at least one entry.
  errs::Result<std::optional<std::vector<models::DomainFields>>> PrivateDomainsByOrg(const OrgID& id) override {
    auto path = net::url::SegmentPath("/v2/organizations/", id.GUID, "/private_domains");
    if (!path) return errs::Fail(path.error());
    return domains(*path + "?region=" + id.Region);
  }

  errs::Result<std::vector<models::DomainFields>> ListSharedDomains() override {
    auto listed = domains("/v2/shared_domains");
    if (!listed) return errs::Fail(listed.error());
    // The outer `listed` is the Result, already checked; value_or acts on the optional inside it,
    // so callers get a plain vector that may be empty.
    return listed->value_or(std::vector<models::DomainFields>{});
  }

  /// The name is escaped as a query value, so "&" or "#" in it stays part of the name.
  errs::Result<std::optional<models::DomainFields>> FindSharedDomainByName(const std::string& name) override {
    // Only the name is escaped, not the "name:" prefix: "a&b" is sent as "q=name:a%26b".
    auto listed = domains("/v2/shared_domains?q=name:" + net::url::QueryEscape(name));
    if (!listed) return errs::Fail(listed.error());
    // front() below needs an element. Both ways of having none, no list and an empty list, end
    // here as "no such domain", which is not an error.
    if (!*listed || (*listed)->empty()) return std::optional<models::DomainFields>();
    // Takes the first domain the proxy returns; further ones are ignored.
    return std::optional<models::DomainFields>(std::move((*listed)->front()));
  }

 private:
  /// Every domain of every page; a listing without items is no list at all.
  errs::Result<std::optional<std::vector<models::DomainFields>>> domains(const std::string& path) const {
    auto listed = clients::CollectResources<DomainResource>(*client_, path, &DomainResource::ToFields);
    if (!listed) return errs::Fail(listed.error());
    if (listed->empty()) return std::optional<std::vector<models::DomainFields>>();
    // Moves the vector into the optional, so the collected domains are not copied.
    return std::optional<std::vector<models::DomainFields>>(std::move(*listed));
  }

  std::shared_ptr<Client> client_;
};

}  // namespace

// These four functions are the way to the classes above, which stay private to the unnamed
// namespace. The matching Client accessors call them with shared_from_this(), and the pointer is
// moved on into the repository, which then shares ownership of the client.
std::shared_ptr<SpaceRepository> newSpaceRepository(std::shared_ptr<Client> client) {
  return std::make_shared<spaceRepository>(std::move(client));
}
std::shared_ptr<UserRepository> newUserRepository(std::shared_ptr<Client> client) {
  return std::make_shared<userRepository>(std::move(client));
}
std::shared_ptr<QuotaRepository> newQuotaRepository(std::shared_ptr<Client> client) {
  return std::make_shared<quotaRepository>(std::move(client));
}
std::shared_ptr<DomainRepository> newDomainRepository(std::shared_ptr<Client> client) {
  return std::make_shared<domainRepository>(std::move(client));
}

}  // namespace zido
