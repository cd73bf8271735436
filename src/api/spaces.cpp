// Cloud Foundry spaces through the regional control proxy.
#include "api/spaces.hpp"

namespace api {
namespace {

class spaceRepository : public SpaceRepository {
 public:
  explicit spaceRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<SpaceRepository> NewSpaceRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<spaceRepository>(std::move(client));
}

}  // namespace api
