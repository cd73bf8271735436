// The admin API repository.
#include "common/rest/json.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/endpoints/endpoints.hpp"

namespace kerrow::api {
namespace {

class cfAdminRepository : public CFAdminRepository {
 public:
  explicit cfAdminRepository(std::shared_ptr<Client> client) : apiClient(std::move(client)) {}

  errs::Result<std::vector<models::EnvInfo>> ListInstances() override {
    std::vector<models::EnvInfo> out;
    auto walked = apiClient->GetPaginated(apiClient->URL("/api/v1-beta/environments"),
                                          [&](const jsonrec::Json& item) -> errs::Result<bool> {
                                            models::EnvInfo env;
                                            if (auto decoded = jsonrec::FromJson(item, env); !decoded) {
                                              return errs::Fail(decoded.error());
                                            }
                                            out.push_back(std::move(env));
                                            return true;
                                          });
    if (!walked) return errs::Fail(walked.error());
    return out;
  }

  errs::Result<models::KerrowInstanceStats> GetKerrowInstanceStats(const std::string& envID) override {
    auto segment = pathSegment(envID);
    if (!segment) return errs::Fail(segment.error());
    models::KerrowInstanceStats stats;
    rest::JSONTarget<models::KerrowInstanceStats> target(stats);
    auto reply = apiClient->Get("/api/v1-beta/environments/" + *segment + "/stats", &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return stats;
  }

 private:
  std::shared_ptr<Client> apiClient;
};

}  // namespace

std::shared_ptr<CFAdminRepository> NewCFAdminRepository(std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  return std::make_shared<cfAdminRepository>(NewClient(locator->CFAdminEndpoint(), std::move(context)));
}

}  // namespace kerrow::api
