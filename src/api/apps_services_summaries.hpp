// Apps and service instances of the targeted space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/cf.hpp"

namespace api {

/// A service instance as the space summary lists it.
struct ServiceFromSummary {
  std::string Guid;
  std::string Name;
  models::LastOperationSummary LastOperation;
  models::ServicePlanSummary ServicePlan;
  std::int64_t BoundAppCount = 0;

  static constexpr auto JSONFields() {
    using S = ServiceFromSummary;
    return jsonrec::Fields{jsonrec::Field{"guid", &S::Guid}, jsonrec::Field{"name", &S::Name},
                           jsonrec::Field{"last_operation", &S::LastOperation},
                           jsonrec::Field{"service_plan", &S::ServicePlan},
                           jsonrec::Field{"bound_app_count", &S::BoundAppCount}};
  }
};

/// The apps and the service instances of a space, each in reply order.
struct AppsServicesSummary {
  std::vector<models::ApplicationSummary> Apps;
  std::vector<models::ServiceInstanceSummary> Services;
};

/// The service instances of the summary with the names of the apps bound to each: for an instance
/// whose bound count is above 0, every app name whose service names hold the instance's name exactly,
/// once per mention.
std::vector<models::ServiceInstanceSummary> BoundServices(const std::vector<models::ApplicationSummary>& apps,
                                                          const std::vector<ServiceFromSummary>& services);

class AppServiceSummaryRepository {
 public:
  virtual ~AppServiceSummaryRepository() = default;
  /// GET "/v2/spaces/<targeted space>/summary".
  virtual errs::Result<AppsServicesSummary> AppsServicesSummaries() = 0;
};

std::shared_ptr<AppServiceSummaryRepository> NewAppServiceSummaryRepo(std::shared_ptr<core_config::CFConfig> config,
                                                                      std::shared_ptr<clients::APIClient> client);

}  // namespace api
