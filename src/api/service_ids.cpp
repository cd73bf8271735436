// Service IDs of the identity service.
#include "api/service_ids.hpp"

namespace api {
namespace {

class serviceIDRepository : public ServiceIDRepository {
 public:
  explicit serviceIDRepository(std::shared_ptr<clients::APIClient> apiClient) : apiClient_(std::move(apiClient)) {}

 private:
  std::shared_ptr<clients::APIClient> apiClient_;
};

}  // namespace

std::shared_ptr<ServiceIDRepository> NewServiceIDRepository(std::shared_ptr<clients::APIClient> apiClient) {
  return std::make_shared<serviceIDRepository>(std::move(apiClient));
}

}  // namespace api
