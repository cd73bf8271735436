// The regions of the ZIDO proxy.
#include "api/regions.hpp"

#include "common/text/strings.hpp"

namespace api {
namespace {

class regionRepository : public ZIDORegionRepository {
 public:
  explicit regionRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<std::vector<ZIDORegion>> Regions() override {
    return zido::FetchRegions(*client_, client_->baseURL() + "/v2/regions");
  }

  errs::Result<std::vector<ZIDORegion>> PublicRegions() override {
    return zido::FetchRegions(*client_, zido::PublicRegionsURL());
  }

  errs::Result<std::optional<ZIDORegion>> FindRegionByName(const std::string& name) override {
    return first(&ZIDORegion::Name, name);
  }

  errs::Result<std::optional<ZIDORegion>> FindRegionById(const std::string& id) override {
    return first(&ZIDORegion::ID, id);
  }

 private:
  errs::Result<std::optional<ZIDORegion>> first(std::string ZIDORegion::*field, const std::string& value) {
    auto regions = Regions();
    if (!regions) return errs::Fail(regions.error());
    for (auto& region : *regions) {
      if (text::EqualFold(region.*field, value)) return std::optional<ZIDORegion>(std::move(region));
    }
    return std::optional<ZIDORegion>();
  }

  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<ZIDORegionRepository> NewRegionRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<regionRepository>(std::move(client));
}

}  // namespace api
