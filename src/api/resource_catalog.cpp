// Entries of the global catalog.
#include "api/resource_catalog.hpp"

namespace api {
namespace {

class resourceCatalogRepository : public ResourceCatalogRepository {
 public:
  explicit resourceCatalogRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<ResourceCatalogRepository> NewResourceCatalogRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<resourceCatalogRepository>(std::move(client));
}

}  // namespace api
