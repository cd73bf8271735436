// Shared command decisions.
#include "plugins/kerrow/commands/util/util.hpp"

#include <thread>

#include "plugins/kerrow/errors/errors.hpp"

namespace kerrow::commands::util {

errs::Result<models::EnvInfo> GetCurrentKerrow(api::CFAdminRepository& repository, const plugin::PluginContext& context) {
  auto cf = context.CF();
  const std::string endpoint = cf ? cf->APIEndpoint() : std::string();
  // No target names no environment, also not one whose own endpoint is empty.
  if (endpoint.empty()) return errs::Fail(errors::ErrTargetedKerrowInfo());
  auto environments = repository.ListInstances();
  if (!environments) return errs::Fail(errors::ErrTargetedKerrowInfo());
  for (auto& env : *environments) {
    if (env.CFAPIEndpoint == endpoint) return std::move(env);
  }
  return errs::Fail(errors::ErrTargetedKerrowInfo());
}

Sleeper& sleeper() {
  static Sleeper s = [](std::chrono::seconds d) { std::this_thread::sleep_for(d); };
  return s;
}

}  // namespace kerrow::commands::util
