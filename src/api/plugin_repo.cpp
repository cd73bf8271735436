// The plug-ins of a plug-in repository.
#include "api/plugin_repo.hpp"

namespace api {
namespace {

class pluginRepository : public PluginRepository {
 public:
  explicit pluginRepository(std::shared_ptr<rest::Client> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<rest::Client> client_;
};

}  // namespace

std::shared_ptr<PluginRepository> NewPluginRepository(std::shared_ptr<rest::Client> client) {
  return std::make_shared<pluginRepository>(std::move(client));
}

}  // namespace api
