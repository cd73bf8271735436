// Prerequisite checks.
#include "plugins/catalog/commands/shared/shared.hpp"

#include "plugins/catalog/i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace catalog::shared {

using i18n::T;

// Decides whether a command may go on: an empty result means yes, a failure carries the translated
// text for the user. The login check and the catalog service check both begin with the endpoint
// check, so a missing endpoint is reported ahead of anything else.
errs::Result<> checkAPIEndpoint(const plugin::PluginContext& context) {
  if (context.HasAPIEndpoint()) return {};
  return errs::Fail(T("No API endpoint set. Use '{{.Command}}' to set an endpoint.",
                      text::Map{{"Command", terminal::CommandColor(context.CLIName() + " api")}}));
}

errs::Result<> CheckLogin(const plugin::PluginContext& context) {
  if (auto ok = checkAPIEndpoint(context); !ok) return ok;
  if (!context.IsLoggedIn()) {
    return errs::Fail(T("Not logged in. Use '{{.Command}}' to log in.",
                        text::Map{{"Command", terminal::CommandColor(context.CLIName() + " login")}}));
  }
  // Tested after the login, so a user who is merely logged out gets the login hint instead of this
  // text.
  if (context.IAMToken().empty()) {
    return errs::Fail(T("The remote API does not support the operation. IAM token service is not available."));
  }
  return {};
}

errs::Result<> CheckResourceCatalogService(const plugin::PluginContext& context) {
  if (auto ok = checkAPIEndpoint(context); !ok) return ok;
  const std::string cloud = context.CloudName();
  // The match is exact and case-sensitive: "Staging" would be refused.
  if (cloud == "veltric" || cloud == "staging") return {};
  return errs::Fail(T("The operation is not supported in your targeted environment."));
}

}  // namespace catalog::shared
