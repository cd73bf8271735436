// Boilerplate templates of the legacy console.
#include "api/v1_templates.hpp"

namespace api {
namespace {

class v1TemplateRepository : public V1TemplateRepository {
 public:
  v1TemplateRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<V1TemplateRepository> NewV1TemplateRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                              std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v1TemplateRepository>(std::move(config), std::move(client));
}

}  // namespace api
