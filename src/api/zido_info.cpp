// The ZIDO information document.
#include "api/zido_info.hpp"

#include "common/rest/json.hpp"

namespace api {
namespace {

class zidoInfoRepository : public ZIDOInfoRepository {
 public:
  explicit zidoInfoRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<models::ZIDOInfo> GetZIDOInfo() override {
    models::ZIDOInfo info;
    rest::JSONTarget<models::ZIDOInfo> target(info);
    auto sent = client_->Get("/v2/info", &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return info;
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<ZIDOInfoRepository> NewZIDOInfoRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<zidoInfoRepository>(std::move(client));
}

}  // namespace api
