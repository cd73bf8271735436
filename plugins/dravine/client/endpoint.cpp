#include "plugins/dravine/client/endpoint.hpp"

#include "common/platform/environment.hpp"
#include "infra/session/session.hpp"

namespace client {

std::string DefaultEndpoint() { return "https://" + std::string(session::DefaultRestHost()) + "/rest/v3.1"; }

std::string getSSOEndpoint(std::string_view endpoint, bool sso) {
  const std::string_view from = sso ? "/rest/" : "/mobile/";
  const std::string_view to = sso ? "/mobile/" : "/rest/";
  std::string result(endpoint);
  if (auto at = result.find(from); at != std::string::npos) result.replace(at, from.size(), to);
  return result;
}

std::string GetDVApiEndPoint(const plugin::PluginContext& context, bool sso) {
  std::string endpoint;
  if (auto fromEnv = platform::GetEnv(kEndpointEnvVar); fromEnv && !fromEnv->empty()) {
    endpoint = std::move(*fromEnv);
  } else if (auto config = context.PluginConfig()) {
    // A value of another kind counts as absent.
    endpoint = config->GetString(kEndpointSetting).value_or("");
  }
  if (endpoint.empty()) endpoint = DefaultEndpoint();
  return getSSOEndpoint(endpoint, sso);
}

}  // namespace client
