// The regions that the regional Cloud Foundry control proxy (ZIDO) knows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "api/zido/zido.hpp"
#include "common/errs/errs.hpp"

namespace api {

/// One region as the proxy describes it: the record of the proxy's own region repository.
using ZIDORegion = zido::Region;

class ZIDORegionRepository {
 public:
  virtual ~ZIDORegionRepository() = default;
  /// The regions at the ZIDO client's base URL + "/v2/regions"; a 404 is an empty list and no error.
  virtual errs::Result<std::vector<ZIDORegion>> Regions() = 0;
  /// The regions of the production public cloud's proxy, asked with this client and its token.
  virtual errs::Result<std::vector<ZIDORegion>> PublicRegions() = 0;
  /// The first region whose name equals `name` without regard to letter case; none is no error.
  virtual errs::Result<std::optional<ZIDORegion>> FindRegionByName(const std::string& name) = 0;
  /// The first region whose ID equals `id` without regard to letter case; none is no error.
  virtual errs::Result<std::optional<ZIDORegion>> FindRegionById(const std::string& id) = 0;
};

std::shared_ptr<ZIDORegionRepository> NewRegionRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
