// The client-information document at the endpoint locator's CLIInfoEndpoint.
#include "api/cli_info.hpp"

namespace api {
namespace {

class cLIInfoRepository : public CLIInfoRepository {
 public:
  cLIInfoRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<rest::Client> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  // Placeholder until the client-information request is written.
  errs::Result<models::CLIInfo> GetCLIInfo() override { return errs::Fail("client information is not available"); }

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<rest::Client> client_;
};

}  // namespace

std::shared_ptr<CLIInfoRepository> NewCLIInfoRespository(std::shared_ptr<core_config::ReadWriter> config,
                                                         std::shared_ptr<rest::Client> client) {
  return std::make_shared<cLIInfoRepository>(std::move(config), std::move(client));
}

}  // namespace api
