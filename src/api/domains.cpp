// Shared and private domains of the targeted Cloud Foundry API.
#include "api/domains.hpp"

namespace api {
namespace {

class domainRepository : public DomainRepository {
 public:
  domainRepository(std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

 private:
  std::shared_ptr<core_config::CFConfig> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<DomainRepository> NewDomainRepository(std::shared_ptr<core_config::CFConfig> config,
                                                      std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<domainRepository>(std::move(config), std::move(client));
}

}  // namespace api
