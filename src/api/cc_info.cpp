// The Cloud Foundry information document.
#include "api/cc_info.hpp"

#include "common/rest/json.hpp"

namespace api {
namespace {

class ccInfoRepository : public CCInfoRepository {
 public:
  explicit ccInfoRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<models::CCInfo> GetCCInfo() override {
    models::CCInfo info;
    rest::JSONTarget<models::CCInfo> target(info);
    auto sent = client_->Get("/v2/info", &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    if (info.DopplerEndpoint.empty()) {
      info.DopplerEndpoint = info.LoggregatorEndpoint;
      if (auto at = info.DopplerEndpoint.find("loggregator"); at != std::string::npos) {
        info.DopplerEndpoint.replace(at, std::string_view("loggregator").size(), "doppler");
      }
    }
    return info;
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<CCInfoRepository> NewCCInfoRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<ccInfoRepository>(std::move(client));
}

}  // namespace api
