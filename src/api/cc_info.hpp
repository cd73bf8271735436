// The information document of the targeted Cloud Foundry API.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/info.hpp"

namespace api {

class CCInfoRepository {
 public:
  virtual ~CCInfoRepository() = default;
  /// GET "/v2/info" through the cloud controller client. An empty doppler endpoint becomes the logging
  /// endpoint with its first "loggregator" replaced by "doppler".
  virtual errs::Result<models::CCInfo> GetCCInfo() = 0;
};

std::shared_ptr<CCInfoRepository> NewCCInfoRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
