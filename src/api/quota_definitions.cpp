// Quota definitions of the resource manager.
#include "api/quota_definitions.hpp"

namespace api {
namespace {

class quotaDefinitionRepository : public QuotaDefinitionRepository {
 public:
  explicit quotaDefinitionRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<QuotaDefinitionRepository> NewQuotaDefinitionRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<quotaDefinitionRepository>(std::move(client));
}

}  // namespace api
