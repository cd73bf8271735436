// Sessions from the plug-in's settings.
#include "plugins/dravine/client/session.hpp"

#include <mutex>

#include "http/http.hpp"
#include "plugins/dravine/client/endpoint.hpp"
#include "plugins/dravine/errors/errors.hpp"

namespace client {
namespace {

std::shared_ptr<session::Session> newSession(std::string endpoint, std::string_view trace, int64_t timeoutSeconds) {
  auto sess = std::make_shared<session::Session>();
  sess->Endpoint = std::move(endpoint);
  sess->Debug = TraceOn(trace);
  sess->Timeout = std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 0);
  sess->AppendUserAgent(kProductText);
  return sess;
}

}  // namespace

bool TraceOn(std::string_view trace) {
  for (std::string_view on : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (trace == on) return true;
  }
  return false;
}

void InstallTransport() {
  static std::once_flag once;
  std::call_once(once, [] { net::http::SetDefaultTransport(http::NewProxyTransport(false)); });
}

errs::Result<std::shared_ptr<session::Session>> NewDravineClientSessionFromConfig(const plugin::PluginContext& context) {
  // A setting that is missing or of another kind counts as empty.
  auto config = context.PluginConfig();
  auto text = [&](const char* key) { return config ? config->GetString(key).value_or("") : std::string(); };
  const int64_t userId = config ? config->GetInt("orvid_user_id").value_or(0) : 0;
  const std::string token = text("orvid_token");
  if (userId != 0 && !token.empty()) {
    auto sess = newSession(GetDVApiEndPoint(context, true), context.Trace(), context.HTTPTimeout());
    sess->UserId = userId;
    sess->AuthToken = token;
    return sess;
  }
  const std::string userName = text("DravineUsername");
  const std::string apiKey = text("DravineApiKey");
  if (userName.empty() || apiKey.empty()) return errs::Fail(dravine::errors::Error_Config_Auth(context));
  auto sess = newSession(GetDVApiEndPoint(context, false), context.Trace(), context.HTTPTimeout());
  sess->UserName = userName;
  sess->APIKey = apiKey;
  return sess;
}

errs::Result<std::shared_ptr<session::Session>> NewDravineClientSession(const std::string& endpoint,
                                                                        const std::string& userName,
                                                                        const std::string& apiKey,
                                                                        std::string_view trace, int64_t timeoutSeconds,
                                                                        const plugin::PluginContext& context) {
  if (endpoint.empty() || userName.empty() || apiKey.empty()) {
    return errs::Fail(dravine::errors::Error_Config_Auth(context));
  }
  auto sess = newSession(endpoint, trace, timeoutSeconds);
  sess->UserName = userName;
  sess->APIKey = apiKey;
  return sess;
}

}  // namespace client
