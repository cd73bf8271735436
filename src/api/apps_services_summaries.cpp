// Apps and service instances of the targeted space.
#include "api/apps_services_summaries.hpp"

namespace api {
namespace {

class appServiceSummaryRepository : public AppServiceSummaryRepository {
 public:
  appServiceSummaryRepository(std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

 private:
  std::shared_ptr<core_config::CFConfig> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<AppServiceSummaryRepository> NewAppServiceSummaryRepo(std::shared_ptr<core_config::CFConfig> config,
                                                                      std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<appServiceSummaryRepository>(std::move(config), std::move(client));
}

}  // namespace api
