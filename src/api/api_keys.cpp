// User and service API keys of the identity service.
#include "api/api_keys.hpp"

namespace api {
namespace {

class aPIKeyRepository : public APIKeyRepository {
 public:
  explicit aPIKeyRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<APIKeyRepository> NewAPIKeyRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<aPIKeyRepository>(std::move(client));
}

}  // namespace api
