// Endpoint and cloud tests.
#include "cloud/cloud.hpp"

#include <string>

#include "net/url/url.hpp"

namespace cloud {
namespace {

std::string hostOf(std::string_view endpoint) {
  std::string text(endpoint);
  if (text.find("://") == std::string::npos) text = "https://" + text;
  auto parsed = net::url::Parse(text);
  if (!parsed) return "";
  return parsed->Host;
}

}  // namespace

std::string_view GlobalProductionAPIHost() { return TC_GLOBAL_PRODUCTION_API_HOST; }

std::string_view GlobalStagingAPIHost() { return TC_GLOBAL_STAGING_API_HOST; }

bool IsRCRegionQueryable(const core_config::Repository& config) { return config.CloudType() == "public"; }

bool IsGlobalProductionAPIEndpoint(std::string_view endpoint) {
  return hostOf(endpoint) == GlobalProductionAPIHost();
}

bool IsGlobalStagingAPIEndpoint(std::string_view endpoint) { return hostOf(endpoint) == GlobalStagingAPIHost(); }

bool IsGlobalAPIEndpoint(std::string_view endpoint) {
  std::string host = hostOf(endpoint);
  return host == GlobalProductionAPIHost() || host == GlobalStagingAPIHost();
}

bool LoginWithUAA(const core_config::Repository& config) {
  if (config.APIEndpoint().empty() || !config.IAMToken().empty()) return false;
  auto cf = config.CFConfig();
  return !cf->APIEndpoint().empty() && cf->IsLoggedIn();
}

}  // namespace cloud
