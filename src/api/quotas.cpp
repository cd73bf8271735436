// Organisation and space quotas through the regional control proxy.
#include "api/quotas.hpp"

namespace api {
namespace {

class quotaRepository : public QuotaRepository {
 public:
  explicit quotaRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<QuotaRepository> NewQuotaRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<quotaRepository>(std::move(client));
}

}  // namespace api
