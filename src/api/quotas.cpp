// Organisation and space quotas through the regional control proxy.
#include "api/quotas.hpp"

#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

using api_resources::QuotaResource;
using api_resources::SpaceQuotaResource;

// Reads organisation and space quotas with GET requests over one shared client. Each lookup turns
// its arguments into a path, lets a clients helper fetch and decode the resources, and converts
// them through the resource's ToFields. A GUID that cannot become a path segment ends the call
// before any request goes out. The region is optional: "" gives an empty parameter list, "r1"
// gives region=r1.
clients::QueryValues regionIfAny(const std::string& region) {
  if (region.empty()) return {};
  return {{"region", region}};
}

class quotaRepository : public QuotaRepository {
 public:
  explicit quotaRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<models::QuotaFields> GetQuota(const std::string& guid, const std::string& region) override {
    auto quotaPath = net::url::SegmentPath("/v2/quota_definitions/", guid);
    if (!quotaPath) return errs::Fail(quotaPath.error());
    rest::Request request = rest::GetRequest(client_->baseURL() + *quotaPath);
    if (!region.empty()) request.Query("region", region);
    // The GUID goes in beside the request because the not-found error names it.
    auto quota = clients::GetByGUID<QuotaResource>(*client_, request, "Quota", guid);
    if (!quota) return errs::Fail(quota.error());
    return quota->ToFields();
  }

  errs::Result<models::QuotaFields> GetQuotaByName(const std::string& name, const std::string& region) override {
    auto query = regionIfAny(region);
    // Appended after the region: for "small" in "r1" the pairs are region=r1, then q=name:small.
    query.emplace_back("q", "name:" + name);
    return clients::FindFirst<QuotaResource>(*client_, clients::QueryPath("/v2/quota_definitions", query),
                                             &QuotaResource::ToFields, "Quota", name);
  }

  errs::Result<std::vector<models::SpaceQuotaFields>> ListOrgSpaceQuotas(const std::string& orgGUID,
                                                                         const std::string& region) override {
    // For "o1" this gives /v2/organizations/o1/space_quota_definitions; the region is added in a
    // second step because it belongs to the query, not to a segment.
    auto quotas = net::url::SegmentPath("/v2/organizations/", orgGUID, "/space_quota_definitions");
    if (!quotas) return errs::Fail(quotas.error());
    auto path = clients::QueryPath(*quotas, regionIfAny(region));
    if (!path) return errs::Fail(path.error());
    return clients::CollectResources<SpaceQuotaResource>(*client_, *path, &SpaceQuotaResource::ToFields);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<QuotaRepository> NewQuotaRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<quotaRepository>(std::move(client));
}

}  // namespace api
