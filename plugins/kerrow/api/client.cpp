// The plug-in's IAM-token client.
#include "common/platform/platform.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::api {

std::string UserAgent() { return "kerrow CLI plugin v 0.1.0 /" + std::string(platform::OSName()); }

std::shared_ptr<Client> NewClient(std::string endpoint, std::shared_ptr<plugin::PluginContext> context,
                                  std::string endpointVariable) {
  plugincommon::ClientOptions options{
      .UserAgent = UserAgent(),
      .EndpointOverrideEnv = "KERROW_ENDPOINT",
      .T = [](std::string_view id, const text::Value& values) { return i18n::T(id, values); }};
  if (!endpointVariable.empty()) {
    options.NoEndpoint = plugincommon::UnderivedEndpoint(context, std::move(endpointVariable), options.T);
  }
  return std::make_shared<Client>(std::move(endpoint), std::move(context), std::move(options));
}

}  // namespace kerrow::api
