// The plug-ins of a plug-in repository.
#pragma once

#include <memory>

#include "common/rest/rest.hpp"

namespace api {

class PluginRepository {
 public:
  virtual ~PluginRepository() = default;
};

std::shared_ptr<PluginRepository> NewPluginRepository(std::shared_ptr<rest::Client> client);

}  // namespace api
