// The endpoint locator of the plug-in.
#include "plugins/kerrow/api/endpoints/endpoints.hpp"

#include "api/endpoints/endpoints.hpp"
#include "common/platform/environment.hpp"
#include "net/url/url.hpp"

namespace kerrow::endpoints {
namespace {

constexpr std::string_view kFormerProduction = TC_KERROW_FORMER_PRODUCTION_DOMAIN;
constexpr std::string_view kFormerStaging = TC_KERROW_FORMER_STAGING_DOMAIN;
constexpr std::string_view kCurrentProduction = TC_KERROW_CURRENT_PRODUCTION_DOMAIN;
constexpr std::string_view kCurrentStaging = TC_KERROW_CURRENT_STAGING_DOMAIN;

std::string env(const char* name) {
  return platform::GetEnv(name).value_or(std::string());
}

class endpointLocator : public EndpointLocator {
 public:
  explicit endpointLocator(std::shared_ptr<plugin::PluginContext> context) : context_(std::move(context)) {}

  std::string IAMEndpoint() const override { return pick("IAM_ENDPOINT", [&] { return context_->IAMEndpoint(); }); }
  std::string AccountManagementEndpoint() const override {
    return pick("ACCOUNT_MANAGEMENT_ENDPOINT", [&] { return global("accountmanagement", false); });
  }
  std::string CFEndpoint() const override {
    return pick("CF_ENDPOINT", [&] {
      auto cf = context_->CF();
      return cf ? cf->APIEndpoint() : std::string();
    });
  }
  std::string CFAdminEndpoint() const override {
    return pick("CF_ADMIN_ENDPOINT", [&] {
      if (context_->ConsoleEndpoint().find("cloud") != std::string::npos) return global("admin.kerrowsvc", true);
      return global("cf-admin", false);
    });
  }
  std::string ResourceControllerEndpoint() const override {
    return pick("RESOURCE_CONTROLLER_ENDPOINT", [&] { return global("resource-controller", false); });
  }
  std::string ResourceManagerEndpoint() const override {
    return pick("RESOURCE_MANAGER_ENDPOINT", [&] { return global("resource-manager", false); });
  }
  std::string ResourceCatalogEndpoint() const override {
    return pick("RESOURCE_CATALOG_ENDPOINT", [&] { return global("resource-catalog", false); });
  }

 private:
  template <typename F>
  static std::string pick(const char* variable, F derive) {
    std::string value = env(variable);
    return value.empty() ? derive() : value;
  }

  // The fixed global host of the production and staging clouds, else the API endpoint's sibling.
  std::string global(std::string_view subdomain, bool current) const {
    const std::string cloud = context_->CloudName();
    if (cloud == "veltric") {
      return "https://" + std::string(subdomain) + "." + std::string(current ? kCurrentProduction : kFormerProduction);
    }
    if (cloud == "staging") {
      return "https://" + std::string(subdomain) + "." + std::string(current ? kCurrentStaging : kFormerStaging);
    }
    const std::string api = context_->APIEndpoint();
    if (api.empty()) return {};
    return replaceSubDomainAndForceSSL(api, subdomain);
  }

  std::shared_ptr<plugin::PluginContext> context_;
};

}  // namespace

std::string replaceSubDomainAndForceSSL(std::string_view url, std::string_view subdomain) {
  // An IP address has no first label to replace: its first number replaced would name no host.
  if (::endpoints::HostIsIPAddress(std::string(url))) return {};
  std::string replaced(url);
  size_t start = 0;
  if (url.starts_with("https://")) {
    start = 8;
  } else if (url.starts_with("http://")) {
    start = 7;
  }
  // The first label runs to the first dot; a dot must follow it with something after.
  const size_t dot = url.find('.', start);
  if (dot != std::string_view::npos && dot > start && dot + 1 < url.size()) {
    replaced = std::string(url.substr(0, start)) + std::string(subdomain) + std::string(url.substr(dot));
  }
  if (replaced.find("://") == std::string::npos) replaced = "https://" + replaced;
  auto parsed = net::url::Parse(replaced);
  if (!parsed) return {};
  parsed->Scheme = "https";
  return parsed->String();
}

std::unique_ptr<EndpointLocator> NewEndpointLocator(std::shared_ptr<plugin::PluginContext> context) {
  return std::make_unique<endpointLocator>(std::move(context));
}

}  // namespace kerrow::endpoints
