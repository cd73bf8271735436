// Organisations through the proxy.
#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "api/zido/repositories.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace zido {
namespace {

using api_resources::OrgResource;
using api_resources::UserResource;
using clients::Outcome;
using clients::QueryValues;

/// The region value when it is not empty, else nothing.
QueryValues regionIfAny(const std::string& region) {
  if (region.empty()) return {};
  return {{"region", region}};
}

// Organisations are addressed in two ways. Most calls on one organisation build a full URL with
// orgURL and add the region as a query parameter; the role calls get a path from orgRolePath that
// already carries the region, so no second one may be added. When a path cannot be built, its
// error is returned and nothing is sent.
class orgRepository : public OrgRepository {
 public:
  explicit orgRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  // The organisations reach the caller through `step`; the return value only tells whether the
  // listing succeeded.
  errs::Result<> List(const std::string& region, const Step<OrganizationFields>& step) override {
    auto path = clients::QueryPath("/v2/organizations", regionIfAny(region));
    if (!path) return errs::Fail(path.error());
    return clients::StreamResources<OrgResource>(*client_, *path, getOrg, step);
  }

  // "all" travels as an ordinary region value, giving "region=all" in the query.
  errs::Result<> ListInAllRegions(const Step<OrganizationFields>& step) override { return List("all", step); }

  errs::Result<OrganizationFields> FindByName(const std::string& region, const std::string& name) override {
    // The path goes in as a Result, unchecked here, because FindFirst accepts it in that form. The
    // label holds the region too: "dev" in "us" becomes "dev(region: us)".
    return clients::FindFirst<OrgResource>(*client_, byNamePath(region, name), getOrg, i18n::T("Organization"),
                                           name + "(region: " + region + ")");
  }

  clients::Listing<OrganizationFields> FindByNameInAllRegions(const std::string& name) override {
    auto path = byNamePath("all", name);
    // A Listing has room for items and an error side by side; a failed path gives no items and
    // that error.
    if (!path) return {{}, path.error()};
    return clients::GatherResources<OrgResource>(*client_, *path, getOrg);
  }

  errs::Result<OrganizationFields> Get(const OrgID& id) override {
    auto url = orgURL(id.GUID);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::GetRequest(*url);
    // Set without a test for empty, unlike in Create, since the region is part of the OrgID.
    request.Query("region", id.Region);
    auto org = clients::GetByGUID<OrgResource>(*client_, request, i18n::T("Organization"), id.String());
    if (!org) return errs::Fail(org.error());
    return getOrg(*org);
  }

  // Reports success or failure only. A caller that needs the new GUID has to look the organisation
  // up afterwards, for instance with FindByName.
  errs::Result<> Create(const std::string& region, const std::string& name) override {
    rest::Request request = rest::PostRequest(client_->baseURL() + "/v2/organizations");
    if (!region.empty()) request.Query("region", region);
    request.Body(rest::JSONBody(api_resources::NameBody{name}));
    return Outcome(client_->SendRequest(request));
  }

  errs::Result<> Rename(const OrgID& id, const std::string& newName) override {
    auto url = orgURL(id.GUID);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::PutRequest(*url);
    request.Query("region", id.Region);
    request.Body(rest::JSONBody(api_resources::NameBody{newName}));
    return Outcome(client_->SendRequest(request));
  }

  // Two regions are involved: the target goes into the path, the organisation's own region into
  // the query. GUID "g1" in "us" with target "eu" gives PUT
  // "/v2/organizations/g1/regions/eu?region=us". RemoveFromRegion sends DELETE to the same
  // address.
  errs::Result<> ReplicateToRegion(const OrgID& id, const std::string& targetRegion) override {
    auto url = orgURL(id.GUID, targetRegion);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::PutRequest(*url);
    request.Query("region", id.Region);
    return Outcome(client_->SendRequest(request));
  }

  errs::Result<> RemoveFromRegion(const OrgID& id, const std::string& targetRegion) override {
    auto url = orgURL(id.GUID, targetRegion);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::DeleteRequest(*url);
    request.Query("region", id.Region);
    return Outcome(client_->SendRequest(request));
  }

  errs::Result<std::vector<Region>> OrgRegions(const OrgID& id) override {
    auto url = orgURL(id.GUID);
    if (!url) return errs::Fail(url.error());
    // "/regions" is added after the GUID has become a segment, so its slash stays a separator.
    rest::Request request = rest::GetRequest(*url + "/regions");
    request.Query("region", id.Region);
    std::vector<Region> regions;
    // The reply is decoded as a plain array of regions, not as resources, and a 404 gets no
    // special treatment here, unlike in FetchRegions.
    rest::JSONTarget<std::vector<Region>> target(regions);
    auto sent = client_->SendRequest(request, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return regions;
  }

  errs::Result<> DeleteInAllRegions(const OrgID& id, bool recursive) override {
    auto path = net::url::SegmentPath("/v2/organizations/", "region=" + id.String());
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::DeleteRequest(client_->baseURL() + *path);
    // `recursive` is sent in both cases, as "true" or "false", whereas RemoveUser leaves its flag
    // out when it is false.
    request.Query("recursive", recursive ? "true" : "false").Query("region", "all");
    return Outcome(client_->SendRequest(request));
  }

  // The role names in these four listings are looked up in kOrgRoleWords by way of orgRolePath, so
  // they must match that table's entries.
  errs::Result<std::vector<models::UserFields>> ListUsers(const OrgID& id) override { return users(id, "OrgUser"); }
  errs::Result<std::vector<models::UserFields>> ListManagers(const OrgID& id) override {
    return users(id, "OrgManager");
  }
  errs::Result<std::vector<models::UserFields>> ListBillingManagers(const OrgID& id) override {
    return users(id, "BillingManager");
  }
  errs::Result<std::vector<models::UserFields>> ListAuditors(const OrgID& id) override {
    return users(id, "OrgAuditor");
  }

  errs::Result<> SetRole(const OrgID& id, const std::string& username, const models::OrgRole& role) override {
    auto path = orgRolePath(id, role);
    if (!path) return errs::Fail(path.error());
    // The user is named in the body, not in the path. Put takes the path alone, without the base
    // URL.
    return Outcome(client_->Put(*path, rest::JSONBody(api_resources::UsernameBody{username})));
  }

  errs::Result<> UnsetRole(const OrgID& id, const std::string& username, const models::OrgRole& role) override {
    auto path = orgRolePath(id, role);
    if (!path) return errs::Fail(path.error());
    // A DELETE with a body is assembled by hand, so the base URL has to be added here.
    rest::Request request = rest::DeleteRequest(client_->baseURL() + *path);
    request.Body(rest::JSONBody(api_resources::UsernameBody{username}));
    return Outcome(client_->SendRequest(request));
  }

  errs::Result<> RemoveUser(const OrgID& id, const std::string& username, bool removeFromSpaces) override {
    auto url = orgURL(id.GUID);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::DeleteRequest(*url + "/users");
    request.Query("region", id.Region);
    if (removeFromSpaces) request.Query("removeFromSpaces", "true");
    request.Body(rest::JSONBody(api_resources::UsernameBody{username}));
    return Outcome(client_->SendRequest(request));
  }

 private:
  /// The base URL and "/v2/organizations/<guid>", then "/regions/<region>" when a region is given; the
  /// GUID and the region are path segments.
  errs::Result<std::string> orgURL(const std::string& guid, std::optional<std::string_view> region = {}) const {
    auto path = net::url::SegmentPath("/v2/organizations/", guid);
    // Runs only when the GUID was accepted, since it reads `*path`; an error from either step
    // leaves through the next line.
    if (path && region) path = net::url::SegmentPath(*path + "/regions/", *region);
    if (!path) return path;
    return client_->baseURL() + *path;
  }

  static errs::Result<std::string> byNamePath(const std::string& region, const std::string& name) {
    // The filter is one query value: name "dev" gives q with "name:dev".
    QueryValues query{{"q", "name:" + name}};
    if (!region.empty()) query.emplace_back("region", region);
    return clients::QueryPath("/v2/organizations", query);
  }

  /// "/v2/organizations/<guid>/<word>?region=<region>", the region unescaped and present even when empty.
  static errs::Result<std::string> orgRolePath(const OrgID& id, std::string_view role) {
    auto path = api_resources::RolePath("/v2/organizations", id.GUID, role, api_resources::kOrgRoleWords);
    if (!path) return errs::Fail(path.error());
    return *path + "?region=" + id.Region;
  }

  errs::Result<std::vector<models::UserFields>> users(const OrgID& id, std::string_view role) const {
    auto path = orgRolePath(id, role);
    if (!path) return errs::Fail(path.error());
    return clients::CollectResources<UserResource>(*client_, *path, &UserResource::ToFields);
  }

  std::shared_ptr<Client> client_;
};

}  // namespace

// Shared with the user repository, hence outside the unnamed namespace. The region is taken from
// the resource and not from the request, so an organisation found with region "all" still gets an
// OrgID with the region the proxy reported, ready for the calls that take an OrgID.
OrganizationFields getOrg(const OrgResource& resource) {
  return OrganizationFields{.OrgID = {.GUID = resource.Metadata.GUID, .Region = resource.Entity.Region},
                            .Name = resource.Entity.Name,
                            .BillingEnabled = resource.Entity.BillingEnabled,
                            .Status = resource.Entity.Status,
                            .QuotaGUID = resource.Entity.QuotaGUID};
}

std::shared_ptr<OrgRepository> newOrgRepository(std::shared_ptr<Client> client) {
  return std::make_shared<orgRepository>(std::move(client));
}

}  // namespace zido
