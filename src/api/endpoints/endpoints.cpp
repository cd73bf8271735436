// The endpoint locator.
#include "api/endpoints/endpoints.hpp"

#include <re2/re2.h>

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "cloud/cloud.hpp"
#include "common/platform/environment.hpp"
#include "common/text/strconv.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace endpoints {
namespace {

constexpr std::string_view kPublic = "public";
constexpr std::string_view kDedicated = "dedicated";
constexpr std::string_view kProductionName = "veltric";
constexpr std::string_view kStagingName = "staging";

/// The value of an environment variable, "" when unset or empty.
std::string env(const char* name) {
  return platform::GetEnv(name).value_or("");
}

/// The optional scheme (group 1), the first label, and everything from the first dot on (group 2).
const RE2& firstLabel() {
  static const RE2 kExpr(R"((^https?://)?[^\.]+(\..+)+)");
  return kExpr;
}

/// The URL with its first label replaced by `label`, printed with the scheme "https"; "" when the
/// result does not parse, and for a host that is an IP address: it has no label to replace, and its
/// first number replaced would name a host that does not exist.
std::string replaceSubDomainAndForceSSL(const std::string& url, std::string_view label) {
  if (HostIsIPAddress(url)) return "";
  std::string text = url;
  RE2::GlobalReplace(&text, firstLabel(), "\\1" + std::string(label) + "\\2");
  auto parsed = net::url::Parse(text);
  if (!parsed) return "";
  parsed->Scheme = "https";
  return parsed->String();
}

class endpointLocator : public EndpointLocator {
 public:
  explicit endpointLocator(std::shared_ptr<core_config::ReadWriter> config) : config_(std::move(config)) {}

  std::string APIEndpoint() const override { return config_->APIEndpoint(); }

  std::string IAMEndpoint() const override { return overridden("IAM_ENDPOINT", [&] { return iam(); }); }

  std::string IAMPAPEndpoint() const override { return overridden("IAM_PAP_ENDPOINT", [&] { return iam(); }); }

  std::string ConsoleEndpoint() const override {
    return overridden("CONSOLE_API_ENDPOINT", [&] {
      if (const GlobalCloud* global = publicCloud()) return std::string(global->ConsoleEndpoint);
      return config_->ConsoleEndpoint();
    });
  }

  std::string AccountManagementEndpoint() const override {
    return overridden("ACCOUNT_MANAGEMENT_ENDPOINT", [&] { return globalEndpointOfSubdomain("accountmanagement"); });
  }

  std::string UsageV4Endpoint() const override {
    return overridden("USAGE_V4_ENDPOINT", [&] { return globalEndpointOfSubdomain("metering-reporting"); });
  }

  std::string ResourceManagerEndpoint() const override {
    return overridden("RESOURCE_MANAGER_ENDPOINT", [&] {
      if (config_->CloudType() == kDedicated) {
        std::string iamEndpoint = config_->IAMEndpoint();
        if (!iamEndpoint.empty()) return replaceSubDomainAndForceSSL(iamEndpoint, "resource-manager");
      }
      return globalEndpointOfSubdomain("resource-manager");
    });
  }

  std::string ResourceControllerEndpoint() const override {
    return overridden("RESOURCE_CONTROLLER_ENDPOINT", [&] { return globalEndpointOfSubdomain("resource-controller"); });
  }

  std::string ResourceCatalogEndpoint() const override {
    return overridden("RESOURCE_CATALOG_ENDPOINT", [&] { return globalEndpointOfSubdomain("resource-catalog"); });
  }

  std::string DIROREndpoint() const override {
    return overridden("GST_API_ENDPOINT", [&] {
      std::string name = config_->CloudName();
      if (name == kProductionName) return std::string(Production().DIROREndpoint);
      if (name == kStagingName) return std::string(Staging().DIROREndpoint);
      return globalEndpointOfSubdomain("api.global-search-tagging");
    });
  }

  std::string CFAdminEndpoint() const override {
    return overridden("CF_ADMIN_ENDPOINT", [&] { return globalEndpointOfSubdomain("cf-admin"); });
  }

  std::string V2UsageEndpoint() const override { return endpointOfSubdomain("rated-usage"); }

  std::string CFAPIEndpoint() const override { return config_->CFConfig()->APIEndpoint(); }

  std::string UAAEndpoint() const override {
    if (!config_->HasTargetedCF()) return "";
    return config_->CFConfig()->UAAEndpoint();
  }

  std::string ZIDOEndpoint() const override {
    return overridden("ZIDO_ENDPOINT", [&] {
      if (cloud::IsGlobalAPIEndpoint(config_->APIEndpoint())) {
        std::string name = config_->CloudName();
        if (name == kProductionName) return std::string(Production().ZIDOEndpoint);
        if (name == kStagingName) return std::string(Staging().ZIDOEndpoint);
      }
      return endpointOfSubdomain("zido");
    });
  }

  std::string CLIInfoEndpoint() const override {
    std::string configured = config_->CLIInfoEndpoint();
    if (!configured.empty()) return configured;
    return std::string(DefaultCLIInfoEndpoint());
  }

 private:
  template <class Rule>
  static std::string overridden(const char* variable, Rule rule) {
    std::string value = env(variable);
    if (!value.empty()) return value;
    return rule();
  }

  /// The built-in URLs when the configuration names one of the two global public clouds.
  const GlobalCloud* publicCloud() const {
    if (config_->CloudType() != kPublic) return nullptr;
    std::string name = config_->CloudName();
    if (name == kProductionName) return &Production();
    if (name == kStagingName) return &Staging();
    return nullptr;
  }

  std::string iam() const {
    if (const GlobalCloud* global = publicCloud()) return std::string(global->IAMEndpoint);
    return config_->IAMEndpoint();
  }

  std::string globalEndpointOfSubdomain(std::string_view label) const {
    if (const GlobalCloud* global = publicCloud()) {
      return "https://" + std::string(label) + "." + std::string(global->ServiceDomain);
    }
    return endpointOfSubdomain(label);
  }

  std::string endpointOfSubdomain(std::string_view label) const {
    std::string api = config_->APIEndpoint();
    if (api.empty()) return "";
    return replaceSubDomainAndForceSSL(api, label);
  }

  std::shared_ptr<core_config::ReadWriter> config_;
};

}  // namespace

std::shared_ptr<EndpointLocator> NewEndpointLocator(std::shared_ptr<core_config::ReadWriter> config) {
  return std::make_shared<endpointLocator>(std::move(config));
}

namespace {

struct Derived {
  Getter getter;
  std::string_view service;
  std::string_view variable;  // "" for a URL without an override
};
constexpr Derived kDerived[] = {
    {&EndpointLocator::AccountManagementEndpoint, "account management", "ACCOUNT_MANAGEMENT_ENDPOINT"},
    {&EndpointLocator::CFAdminEndpoint, "Cloud Foundry admin", "CF_ADMIN_ENDPOINT"},
    {&EndpointLocator::DIROREndpoint, "global search and tagging", "GST_API_ENDPOINT"},
    {&EndpointLocator::ZIDOEndpoint, "ZIDO", "ZIDO_ENDPOINT"},
    {&EndpointLocator::ResourceCatalogEndpoint, "resource catalog", "RESOURCE_CATALOG_ENDPOINT"},
    {&EndpointLocator::ResourceControllerEndpoint, "resource controller", "RESOURCE_CONTROLLER_ENDPOINT"},
    {&EndpointLocator::ResourceManagerEndpoint, "resource manager", "RESOURCE_MANAGER_ENDPOINT"},
    {&EndpointLocator::UsageV4Endpoint, "usage reports", "USAGE_V4_ENDPOINT"},
    {&EndpointLocator::V2UsageEndpoint, "rated usage", ""},
};

errs::Error underived(const Derived& derived, const std::string& api, const Translate& T) {
  text::Map values{{"Service", std::string(derived.service)}, {"APIEndpoint", api},
                   {"Variable", std::string(derived.variable)}};
  if (derived.variable.empty()) {
    return errs::Make<UnderivedEndpoint>(
        T("No {{.Service}} endpoint can be derived from the API endpoint {{.APIEndpoint}}.", values));
  }
  return errs::Make<UnderivedEndpoint>(
      T("No {{.Service}} endpoint can be derived from the API endpoint {{.APIEndpoint}}. Set {{.Variable}} "
        "to the service's URL.",
        values));
}

// An IPv4 address in any spelling the system's resolver reads as one (inet_aton): one to four parts
// separated by ".", each decimal, "0x" hexadecimal or "0" octal; every part but the last is one byte, and
// the last fills the bytes left (a single part is the whole 32-bit address).
bool isIPv4Spelling(std::string_view text) {
  std::uint64_t parts[4];
  std::size_t count = 0;
  for (std::size_t at = 0;; ++at) {
    if (count == 4) return false;
    const std::string_view part = text.substr(at, text.find('.', at) - at);
    at += part.size();
    const ::text::ParsedUint parsed = ::text::ParseCUint(part);
    if (parsed.ec != std::errc() || parsed.value > 0xFFFFFFFFu) return false;
    parts[count] = parsed.value;
    ++count;
    if (at == text.size()) break;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (parts[i] > 0xFF) return false;
  }
  const unsigned lastBits = 8 * static_cast<unsigned>(5 - count);
  return lastBits >= 32 || parts[count - 1] < (std::uint64_t{1} << lastBits);
}

}  // namespace

bool HostIsIPAddress(const std::string& url) {
  auto parsed = net::url::Parse(url.find("://") == std::string::npos ? "https://" + url : url);
  if (!parsed) return false;
  const std::string host = parsed->Hostname();
  return isIPv4Spelling(host) || net::url::IsIPAddress(host);
}

std::optional<errs::Error> UnderivedEndpointError(const core_config::ReadWriter& config, Getter getter) {
  const std::string api = config.APIEndpoint();
  if (api.empty()) return std::nullopt;
  for (const Derived& derived : kDerived) {
    if (derived.getter == getter) return underived(derived, api, i18n::T);
  }
  return std::nullopt;
}

std::optional<errs::Error> UnderivedEndpointError(std::string_view variable, const std::string& apiEndpoint,
                                                  const Translate& T) {
  if (apiEndpoint.empty() || variable.empty()) return std::nullopt;
  for (const Derived& derived : kDerived) {
    if (derived.variable == variable) return underived(derived, apiEndpoint, T);
  }
  return std::nullopt;
}

const GlobalCloud& Production() {
  static constexpr GlobalCloud kCloud{TC_PRODUCTION_IAM_ENDPOINT, TC_PRODUCTION_CONSOLE_ENDPOINT,
                                      TC_PRODUCTION_GST_ENDPOINT, TC_PRODUCTION_ZIDO_ENDPOINT,
                                      TC_PRODUCTION_SERVICE_DOMAIN};
  return kCloud;
}

const GlobalCloud& Staging() {
  static constexpr GlobalCloud kCloud{TC_STAGING_IAM_ENDPOINT, TC_STAGING_CONSOLE_ENDPOINT, TC_STAGING_GST_ENDPOINT,
                                      TC_STAGING_ZIDO_ENDPOINT, TC_STAGING_SERVICE_DOMAIN};
  return kCloud;
}

std::string_view DefaultCLIInfoEndpoint() { return TC_DEFAULT_CLI_INFO_ENDPOINT; }

}  // namespace endpoints
