// Apps and service instances of the targeted space.
#include "api/apps_services_summaries.hpp"

#include "common/rest/json.hpp"
#include "models/json.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

struct spaceSummary {
  std::vector<models::ApplicationSummary> Apps;
  std::vector<ServiceFromSummary> Services;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"apps", &spaceSummary::Apps}, jsonrec::Field{"services", &spaceSummary::Services}};
  }
};

class appServiceSummaryRepository : public AppServiceSummaryRepository {
 public:
  appServiceSummaryRepository(std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<AppsServicesSummary> AppsServicesSummaries() override {
    auto path = net::url::SegmentPath("/v2/spaces/", config_->CurrentSpace().GUID, "/summary");
    if (!path) return errs::Fail(path.error());
    spaceSummary summary;
    rest::JSONTarget<spaceSummary> target(summary);
    auto sent = client_->Get(*path, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    auto services = BoundServices(summary.Apps, summary.Services);
    return AppsServicesSummary{std::move(summary.Apps), std::move(services)};
  }

 private:
  std::shared_ptr<core_config::CFConfig> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::vector<models::ServiceInstanceSummary> BoundServices(const std::vector<models::ApplicationSummary>& apps,
                                                          const std::vector<ServiceFromSummary>& services) {
  std::vector<models::ServiceInstanceSummary> summaries;
  for (const auto& service : services) {
    models::ServiceInstanceSummary summary{.Guid = service.Guid,
                                           .Name = service.Name,
                                           .LastOperation = service.LastOperation,
                                           .ServicePlan = service.ServicePlan,
                                           .BoundApps = {}};
    if (service.BoundAppCount > 0) {
      for (const auto& app : apps) {
        for (const auto& name : app.Services) {
          if (name == service.Name) summary.BoundApps.push_back(app.Name);
        }
      }
    }
    summaries.push_back(std::move(summary));
  }
  return summaries;
}

std::shared_ptr<AppServiceSummaryRepository> NewAppServiceSummaryRepo(std::shared_ptr<core_config::CFConfig> config,
                                                                      std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<appServiceSummaryRepository>(std::move(config), std::move(client));
}

}  // namespace api
