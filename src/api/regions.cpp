// The regions of the ZIDO proxy.
#include "api/regions.hpp"

#include <cctype>

#include "common/rest/json.hpp"

namespace api {
namespace {

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

class regionRepository : public ZIDORegionRepository {
 public:
  explicit regionRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<std::vector<ZIDORegion>> Regions() override {
    std::string base = client_->BaseURL ? client_->BaseURL() : std::string();
    rest::Request request = rest::GetRequest(base + "/v2/regions");
    std::vector<ZIDORegion> regions;
    rest::JSONTarget<std::vector<ZIDORegion>> target(regions);
    auto sent = client_->SendRequest(request, &target);
    if (sent.Response.StatusCode == 404) return std::vector<ZIDORegion>{};
    if (sent.Error) return errs::Fail(*sent.Error);
    return regions;
  }

  errs::Result<std::optional<ZIDORegion>> FindRegionByName(const std::string& name) override {
    auto regions = Regions();
    if (!regions) return errs::Fail(regions.error());
    for (auto& region : *regions) {
      if (equalFold(region.Name, name)) return std::optional<ZIDORegion>(std::move(region));
    }
    return std::optional<ZIDORegion>();
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<ZIDORegionRepository> NewRegionRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<regionRepository>(std::move(client));
}

}  // namespace api
