// The infrastructure session of a plug-in command, from the plug-in's settings or from explicit values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "infra/session/session.hpp"
#include "plugin/plugin_context.hpp"

namespace client {

/// What every session made here appends to its user agent.
inline constexpr const char* kProductText = "Talvane Cloud CLI dravine plugin 0.1.10";

/// The token pair (orvid_user_id, orvid_token) on the "/mobile/" form of the endpoint when both are set,
/// else the pair DravineUsername/DravineApiKey on the "/rest/" form; neither gives Error_Config_Auth.
/// The trace setting turns Debug on; the client's HTTP time-out is the time-out.
errs::Result<std::shared_ptr<session::Session>> NewDravineClientSessionFromConfig(const plugin::PluginContext& context);

/// A user-name/API-key session on `endpoint` as given; any of the three empty gives Error_Config_Auth.
errs::Result<std::shared_ptr<session::Session>> NewDravineClientSession(const std::string& endpoint,
                                                                        const std::string& userName,
                                                                        const std::string& apiKey,
                                                                        std::string_view trace, int64_t timeoutSeconds,
                                                                        const plugin::PluginContext& context);

/// A trace setting read as a boolean: "1", "t", "T", "TRUE", "true", "True" are on, anything else off.
bool TraceOn(std::string_view trace);

/// Makes the client's transport the one sessions use: proxies from the environment and NTLM proxy
/// authentication when asked for, certificate checks on. Once per process, before the first request.
void InstallTransport();

}  // namespace client
