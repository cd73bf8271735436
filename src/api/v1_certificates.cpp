// Domain certificates of the legacy console.
#include "api/v1_certificates.hpp"

namespace api {
namespace {

class v1DomainCertificateRepository : public V1DomainCertificateRepository {
 public:
  v1DomainCertificateRepository(std::shared_ptr<core_config::CFConfig> config,
                                std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

 private:
  std::shared_ptr<core_config::CFConfig> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<V1DomainCertificateRepository> NewV1DomainCertificateRepository(
    std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v1DomainCertificateRepository>(std::move(config), std::move(client));
}

}  // namespace api
