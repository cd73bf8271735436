// Cloud Foundry spaces through the regional control proxy.
#include "api/spaces.hpp"

#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

using api_resources::SpaceResource;

/// "/v2/organizations/<guid>/spaces", the GUID as one path segment.
errs::Result<std::string> spacesPath(const std::string& orgGUID) {
  return net::url::SegmentPath("/v2/organizations/", orgGUID, "/spaces");
}

// Both methods build the path from the organisation's GUID first, so a GUID that cannot be a path
// segment fails before any request.
class spaceRepository : public SpaceRepository {
 public:
  explicit spaceRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<models::SpaceFields> FindSpaceInOrg(const models::OrganizationID& id,
                                                   const std::string& name) override {
    auto spaces = spacesPath(id.OrgGUID);
    if (!spaces) return errs::Fail(spaces.error());
    // The server does the name filtering: for the name "dev" the filter "q" is "name:dev". The
    // result of QueryPath() is passed on unopened, so FindFirst() also receives a failure to build
    // the path.
    return clients::FindFirst<SpaceResource>(
        *client_, clients::QueryPath(*spaces, {{"region", id.Region}, {"q", "name:" + name}}),
        &SpaceResource::ToFields, i18n::T("Space"), name);
  }

  errs::Result<> ListSpacesInOrg(const std::string& orgGUID, const std::string& region,
                                 const std::function<bool(const models::SpaceFields&)>& step) override {
    auto spaces = spacesPath(orgGUID);
    if (!spaces) return errs::Fail(spaces.error());
    clients::QueryValues query;
    // An empty region leaves the query empty, unlike FindSpaceInOrg(), which adds the parameter
    // regardless.
    if (!region.empty()) query.emplace_back("region", region);
    auto path = clients::QueryPath(*spaces, query);
    // StreamResources() is given a plain string, so the path result has to be opened here.
    if (!path) return errs::Fail(path.error());
    // `step` is passed through, and its answer decides whether more spaces are fetched.
    return clients::StreamResources<SpaceResource>(*client_, *path, &SpaceResource::ToFields, step);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<SpaceRepository> NewSpaceRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<spaceRepository>(std::move(client));
}

}  // namespace api
