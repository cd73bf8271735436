// The client-information document at the endpoint locator's CLIInfoEndpoint.
#pragma once

#include <memory>

#include "common/errs/errs.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/info.hpp"

namespace api {

class CLIInfoRepository {
 public:
  virtual ~CLIInfoRepository() = default;
  /// GET of the client-information document, without authentication: its download page and, for the
  /// domain of the configured API endpoint, the minimum and the minimum recommended client versions.
  /// A failed request or reply gives the REST client's error unchanged.
  virtual errs::Result<models::CLIInfo> GetCLIInfo() = 0;
};

std::shared_ptr<CLIInfoRepository> NewCLIInfoRespository(std::shared_ptr<core_config::ReadWriter> config,
                                                         std::shared_ptr<rest::Client> client);

}  // namespace api
