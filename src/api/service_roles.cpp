// Service and platform roles of the policy service.
#include "api/service_roles.hpp"

namespace api {
namespace {

class serviceRoleRepository : public ServiceRoleRepository {
 public:
  explicit serviceRoleRepository(std::shared_ptr<clients::APIClient> apiClient) : apiClient_(std::move(apiClient)) {}

 private:
  std::shared_ptr<clients::APIClient> apiClient_;
};

}  // namespace

std::shared_ptr<ServiceRoleRepository> NewServiceRoleRepository(std::shared_ptr<clients::APIClient> apiClient) {
  return std::make_shared<serviceRoleRepository>(std::move(apiClient));
}

}  // namespace api
