// The information document of the regional Cloud Foundry control proxy (ZIDO).
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/info.hpp"

namespace api {

class ZIDOInfoRepository {
 public:
  virtual ~ZIDOInfoRepository() = default;
  /// GET "/v2/info" through the ZIDO client; the client's error on failure.
  virtual errs::Result<models::ZIDOInfo> GetZIDOInfo() = 0;
};

std::shared_ptr<ZIDOInfoRepository> NewZIDOInfoRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
