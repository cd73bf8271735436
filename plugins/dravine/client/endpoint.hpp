// The infrastructure API endpoint of the plug-in: environment, plug-in setting or built-in default,
// in its REST ("/rest/") or token ("/mobile/") form.
#pragma once

#include <string>
#include <string_view>

#include "plugin/plugin_context.hpp"

namespace client {

/// The environment variable that overrides every other source of the endpoint when non-empty.
inline constexpr const char* kEndpointEnvVar = "ENV_DV_API_ENDPOINT";
/// The plug-in setting written by `init`.
inline constexpr const char* kEndpointSetting = "DravineApiEndpoint";

/// The endpoint from ENV_DV_API_ENDPOINT, else the DravineApiEndpoint setting, else the built-in
/// default; in its "/mobile/" form when `sso`, else its "/rest/" form.
std::string GetDVApiEndPoint(const plugin::PluginContext& context, bool sso);

/// With `sso` the first "/rest/" becomes "/mobile/"; without, the first "/mobile/" becomes "/rest/".
/// An endpoint without the segment (an XML-RPC one, say) comes back unchanged.
std::string getSSOEndpoint(std::string_view endpoint, bool sso);

/// "https://<default REST host>/rest/v3.1".
std::string DefaultEndpoint();

}  // namespace client
