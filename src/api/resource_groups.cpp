// Resource groups of the resource manager.
#include "api/resource_groups.hpp"

namespace api {
namespace {

class resourceGroupRepository : public ResourceGroupRepository {
 public:
  explicit resourceGroupRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<ResourceGroupRepository> NewResourceGroupRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<resourceGroupRepository>(std::move(client));
}

}  // namespace api
