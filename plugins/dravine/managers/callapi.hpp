// The raw API call behind `dv call-api`: any method of any service, the reply as text.
#pragma once

#include <memory>
#include <string>

#include "common/errs/errs.hpp"
#include "infra/dv/dv.hpp"
#include "infra/session/session.hpp"

namespace managers {

class CallAPIManager {
 public:
  virtual ~CallAPIManager();
  /// Calls `method` of `service` ("Dravine_" put in front unless the name begins with "Dravine")
  /// with the options as given and the elements of the JSON array `parameters` as arguments
  /// (none when empty), numbers as floating-point numbers; the reply text. A non-empty
  /// `parameters` that is not a JSON array, or that holds a number no floating-point number holds
  /// exactly (1e999, 99999999999999999999999), is refused before any request.
  virtual errs::Result<std::string> CallAPI(const std::string& service, const std::string& method,
                                            const dv::Options& options, const std::string& parameters) = 0;
};

struct callAPIManager final : CallAPIManager {
  std::shared_ptr<session::Session> Session;

  errs::Result<std::string> CallAPI(const std::string& service, const std::string& method, const dv::Options& options,
                                    const std::string& parameters) override;
};

std::shared_ptr<CallAPIManager> NewCallAPIManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
