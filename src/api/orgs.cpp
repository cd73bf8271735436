// Cloud Foundry organisations through the regional control proxy.
#include "api/orgs.hpp"

namespace api {
namespace {

class orgRepository : public OrgRepository {
 public:
  explicit orgRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<OrgRepository> NewOrgRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<orgRepository>(std::move(client));
}

}  // namespace api
