// Cloud Foundry organisations through the regional control proxy.
#include "api/orgs.hpp"

#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

using api_resources::OrgResource;
using clients::Outcome;

// Builds paths and queries for organisations, hands them to the shared API client and turns the
// replies into model fields. Listings go through pathOfOrgs, which writes filter and region into
// the query, and then through the helpers in clients with OrgResource::ToFields as converter.
// Operations on one organisation start from its GUID: orgPath makes it a path segment,
// orgRegionPath adds a region below it, and orgURL puts the client's base URL in front. Where a
// method checks the path itself, a path error returns before a request is sent.
class orgRepository : public OrgRepository {
 public:
  explicit orgRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<> ListInAllRegions(const OrgStep& step) override { return List("all", step); }

  errs::Result<> List(const std::string& region, const OrgStep& step) override {
    auto path = pathOfOrgs({}, region);
    if (!path) return errs::Fail(path.error());
    return clients::StreamResources<OrgResource>(*client_, *path, &OrgResource::ToFields, step);
  }

  // The result of pathOfOrgs goes in unchecked, so FindFirst receives a path error as well as a
  // path. The name is used twice: for "dev" the filter is "name:dev", and "dev" itself is passed
  // along for the not-found error.
  errs::Result<models::OrganizationFields> FindByName(const std::string& name, const std::string& region) override {
    return clients::FindFirst<OrgResource>(*client_, pathOfOrgs({{"q", "name:" + name}}, region),
                                           &OrgResource::ToFields, i18n::T("Organization"), name);
  }

  clients::Listing<models::OrganizationFields> FindByNameInAllRegions(const std::string& name) override {
    auto path = pathOfOrgs({{"q", "name:" + name}}, "all");
    // A Listing carries items and error side by side, so a path failure is an empty list with the
    // error set.
    if (!path) return {{}, path.error()};
    return clients::GatherResources<OrgResource>(*client_, *path, &OrgResource::ToFields);
  }

  errs::Result<models::OrganizationFields> GetOrg(const models::OrganizationID& id) override {
    auto url = orgURL(id.OrgGUID);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::GetRequest(*url);
    // Sent even when the region is empty, unlike in Delete and Rename, which then leave the
    // parameter out.
    request.Query("region", id.Region);
    auto org = clients::GetByGUID<OrgResource>(*client_, request, "org", id.String());
    if (!org) return errs::Fail(org.error());
    return org->ToFields();
  }

  errs::Result<> Delete(const std::string& guid, bool recursive, const std::string& region) override {
    auto url = orgURL(guid);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::DeleteRequest(*url);
    // Written for both choices, so a non-recursive delete does not depend on the service's
    // default.
    request.Query("recursive", recursive ? "true" : "false");
    if (!region.empty()) request.Query("region", region);
    return Outcome(client_->SendRequest(request));
  }

  errs::Result<> ReplicateToRegion(const std::string& guid, const std::string& region) override {
    auto path = orgRegionPath(guid, region);
    if (!path) return errs::Fail(path.error());
    // The body is empty because the path already names both the organisation and the region.
    return Outcome(client_->Put(*path, rest::Body()));
  }

  errs::Result<> Create(const std::string& name) override {
    return Outcome(client_->Post("/v2/organizations", rest::JSONBody(api_resources::NameBody{name})));
  }

  errs::Result<> Rename(const std::string& guid, const std::string& newName, const std::string& region) override {
    auto url = orgURL(guid);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::PutRequest(*url);
    if (!region.empty()) request.Query("region", region);
    request.Body(rest::JSONBody(api_resources::NameBody{newName}));
    return Outcome(client_->SendRequest(request));
  }

  errs::Result<std::vector<ZIDORegion>> GetOrgRegions(const std::string& guid) override {
    auto path = orgPath(guid);
    if (!path) return errs::Fail(path.error());
    std::vector<ZIDORegion> regions;
    // The reply is decoded into regions through the target, so regions must outlive the Get call.
    rest::JSONTarget<std::vector<ZIDORegion>> target(regions);
    // "/regions" is appended after the GUID has become a segment, so its slash stays a separator.
    auto sent = client_->Get(*path + "/regions", &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return regions;
  }

  // Addresses the region entry below the organisation, whereas Delete addresses the organisation
  // itself.
  errs::Result<> RemoveFromRegion(const std::string& guid, const std::string& region) override {
    auto path = orgRegionPath(guid, region);
    if (!path) return errs::Fail(path.error());
    return Outcome(client_->Delete(*path));
  }

 private:
  /// "/v2/organizations/<guid>", the GUID as one path segment.
  static errs::Result<std::string> orgPath(const std::string& guid) {
    return net::url::SegmentPath("/v2/organizations/", guid);
  }
  /// "/v2/organizations/<guid>/regions/<region>", both as path segments.
  static errs::Result<std::string> orgRegionPath(const std::string& guid, const std::string& region) {
    auto path = orgPath(guid);
    if (!path) return path;
    return net::url::SegmentPath(*path + "/regions/", region);
  }
  // Requests built by hand need the base URL in front; the client's own Get, Put, Post and Delete
  // are given the bare path.
  errs::Result<std::string> orgURL(const std::string& guid) const {
    auto path = orgPath(guid);
    if (!path) return path;
    return client_->baseURL() + *path;
  }

  /// "/v2/organizations" with the values and then "region" when it is not empty.
  static errs::Result<std::string> pathOfOrgs(clients::QueryValues query, const std::string& region) {
    // The query is a by-value copy, so the caller's pairs stay as they were. With {"q",
    // "name:dev"} and region "all" the pairs are q, then region.
    if (!region.empty()) query.emplace_back("region", region);
    return clients::QueryPath("/v2/organizations", query);
  }

  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

// The class is in an unnamed namespace, so other files can create it only through this function.
std::shared_ptr<OrgRepository> NewOrgRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<orgRepository>(std::move(client));
}

}  // namespace api
