// The API configuration refreshers.
#include "configuration/refresh/refreshers.hpp"

#include "api/endpoints/endpoints.hpp"
#include "api/repository_locator.hpp"
#include "cloud/cloud.hpp"
#include "errors/errors.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "net/http/errors.hpp"
#include "net/url/url.hpp"
#include "terminal/color.hpp"
#include "terminal/stream.hpp"

namespace refresh {
namespace {

constexpr size_t kMaxEndpointBytes = 2048;

// An endpoint a service reported, as it is stored: kept when it is an absolute URL (a scheme and a
// host, no blanks or control characters) of at most 2048 bytes, dropped ("") otherwise.
std::string endpointValue(const std::string& reported) {
  if (reported.empty() || reported.size() > kMaxEndpointBytes) return "";
  for (unsigned char c : reported) {
    if (c <= 0x20 || c == 0x7F) return "";
  }
  auto parsed = net::url::Parse(reported);
  if (!parsed || parsed->Scheme.empty() || parsed->Host.empty()) return "";
  return reported;
}

class insecureWarning : public Warning {
 public:
  std::string Warn() const override {
    return i18n::T("Insecure http API endpoint detected: secure https API endpoints are recommended");
  }
};

// The region repositories, asked for when the endpoint is first asked.
using InfoSource = std::function<std::shared_ptr<api::ZIDOInfoRepository>()>;
using RegionSource = std::function<std::shared_ptr<api::ZIDORegionRepository>()>;

class configRefresher : public APIConfigRefresher {
 public:
  configRefresher(InfoSource zidoInfoRepo, RegionSource zidoRegionRepo)
      : zidoInfoRepo_(std::move(zidoInfoRepo)), zidoRegionRepo_(std::move(zidoRegionRepo)) {}

  RefreshResult Refresh(core_config::ReadWriter& config) override {
    const std::string endpoint = config.APIEndpoint();
    if (endpoint.empty()) return {};
    std::shared_ptr<const Warning> warning;
    if (!endpoint.starts_with("https://")) warning = std::make_shared<insecureWarning>();

    if (cloud::IsGlobalProductionAPIEndpoint(endpoint)) {
      ProductionAPIConfig().SaveToConfig(config);
      return {warning, std::nullopt};
    }
    if (cloud::IsGlobalStagingAPIEndpoint(endpoint)) {
      StagingAPIConfig().SaveToConfig(config);
      return {warning, std::nullopt};
    }

    api::ZIDORegion region;
    auto record = getFromZIDO(region);
    if (!record) return {nullptr, record.error()};
    record->SaveToConfig(config);
    config.SetRegion(sdk::models::Region{region.ID, region.Name});
    return {warning, std::nullopt};
  }

  RefreshResult RefreshWhenCorrupt(core_config::ReadWriter& config) override {
    if (config.APIEndpoint().empty()) {
      auto cfConfig = config.CFConfig();
      if (cfConfig->HasAPIEndpoint() && helpers::CompareVersion(config.SDKVersion(), "0.1.1") < 0) {
        config.SetAPIEndpoint(cfConfig->APIEndpoint());
      } else {
        config.UnsetAPI();
        config.ClearSession();
        return {};
      }
    }
    if (!corrupt(config)) return {};
    RefreshResult result = Refresh(config);
    // The endpoint answered and what it said leaves the configuration unusable, or no service can be asked
    // to complete it (no ZIDO endpoint derives from the API endpoint): drop the API settings, so the next
    // command does not meet the same failure. Without an answer (no network, a proxy or TLS failure) the
    // configuration may still be right.
    if (result.Error && !isTransportFailure(*result.Error)) config.UnsetAPI();
    return result;
  }

 private:
  errs::Result<APIConfig> getFromZIDO(api::ZIDORegion& region) {
    auto info = zidoInfoRepo_()->GetZIDOInfo();
    if (!info) return errs::Fail(info.error());
    if (!info->Region.empty()) {
      auto found = zidoRegionRepo_()->FindRegionByName(info->Region);
      if (!found) return errs::Fail(found.error());
      if (!*found) return errs::Fail(errors::NewModelNotFoundError("Region", info->Region));
      region = std::move(**found);
    }
    return APIConfig{endpointValue(info->ConsoleEndpoint), endpointValue(info->IAMEndpoint), region.Type,
                     determineCloudName(region.ID)};
  }

  InfoSource zidoInfoRepo_;
  RegionSource zidoRegionRepo_;
};

class cfConfigRefresher : public CFConfigRefresher {
 public:
  explicit cfConfigRefresher(std::shared_ptr<api::CCInfoRepository> infoRepo) : infoRepo_(std::move(infoRepo)) {}

  errs::Result<CFAPIConfig> Refresh(core_config::CFConfig& config) override {
    auto info = infoRepo_->GetCCInfo();
    if (!info) return errs::Fail(info.error());
    CFAPIConfig document = std::move(*info);
    for (auto* endpoint : {&document.AuthorizationEndpoint, &document.UAAEndpoint, &document.RoutingEndpoint,
                           &document.LoggregatorEndpoint, &document.DopplerEndpoint}) {
      *endpoint = endpointValue(*endpoint);
    }
    SaveToConfig(document, config);
    return document;
  }

 private:
  std::shared_ptr<api::CCInfoRepository> infoRepo_;
};

}  // namespace

void APIConfig::SaveToConfig(core_config::ReadWriter& config) const {
  config.SetConsoleEndpoint(ConsoleEndpoint);
  config.SetIAMEndpoint(IAMEndpoint);
  config.SetCloudType(CloudType);
  config.SetCloudName(CloudName);
}

const APIConfig& ProductionAPIConfig() {
  static const APIConfig kConfig{std::string(endpoints::Production().ConsoleEndpoint),
                                 std::string(endpoints::Production().IAMEndpoint), "public", "veltric"};
  return kConfig;
}

const APIConfig& StagingAPIConfig() {
  static const APIConfig kConfig{std::string(endpoints::Staging().ConsoleEndpoint),
                                 std::string(endpoints::Staging().IAMEndpoint), "public", "staging"};
  return kConfig;
}

std::shared_ptr<APIConfigRefresher> NewConfigRefresher(std::shared_ptr<api::ZIDOInfoRepository> zidoInfoRepo,
                                                       std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepo) {
  return std::make_shared<configRefresher>([info = std::move(zidoInfoRepo)] { return info; },
                                           [regions = std::move(zidoRegionRepo)] { return regions; });
}

bool corrupt(const core_config::ReadWriter& config) {
  if (config.APIEndpoint().empty()) return false;
  return config.ConsoleEndpoint().empty() || (!config.IAMToken().empty() && config.IAMEndpoint().empty()) ||
         config.CloudName().empty() || config.CloudType().empty();
}

std::string determineCloudName(std::string_view regionID) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (true) {
    size_t colon = regionID.find(':', at);
    parts.push_back(regionID.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
    if (colon == std::string_view::npos) break;
    at = colon + 1;
  }
  if (parts.size() != 3) return "";
  if (parts[0] != "talvane") return std::string(parts[0]);
  if (parts[1] == "yp") return "veltric";
  if (parts[1].starts_with("ys")) return "staging";
  return "";
}

bool isTransportFailure(const errs::Error& err) {
  return err.Is<net::url::URLError>() || err.Is<net::http::OpError>() || err.Is<net::http::TimeoutError>() ||
         err.Is<net::http::CertificateError>() || err.Is<errors::InvalidSSLCert>();
}

errs::Result<> RefreshBeforeCommand(APIConfigRefresher& refresher, core_config::ReadWriter& config,
                                    std::ostream& warnings, OnFailure onFailure) {
  auto refreshed = refresher.RefreshWhenCorrupt(config);
  if (!refreshed.Error) return {};
  std::string message = i18n::T("Could not refresh API configuration: ") + refreshed.Error->Text();
  if (!isTransportFailure(*refreshed.Error) && onFailure == OnFailure::StopCommand) {
    return errs::Fail(std::move(message));
  }
  warnings << terminal::WarningColor(message) << '\n';
  warnings.flush();
  return {};
}

errs::Result<> RefreshBeforeCommand(const std::function<api::RepositoryLocator&()>& locator,
                                    core_config::ReadWriter& config, OnFailure onFailure) {
  configRefresher refresher([&locator] { return locator().ZIDOInfoRepository(); },
                            [&locator] { return locator().ZIDORegionRepository(); });
  return RefreshBeforeCommand(refresher, config, terminal::Stderr(), onFailure);
}

void SaveToConfig(const CFAPIConfig& document, core_config::CFConfig& config) {
  config.SetAPIVersion(document.APIVersion);
  config.SetAuthenticationEndpoint(document.AuthorizationEndpoint);
  config.SetUAAEndpoint(document.UAAEndpoint);
  config.SetSSHOAuthClient(document.SSHOauthClient);
  config.SetMinCFCLIVersion(document.MinCLIVersion);
  config.SetMinRecommendedCFCLIVersion(document.MinRecommendedCLIVersion);
  config.SetLoggregatorEndpoint(document.LoggregatorEndpoint);
  config.SetDopplerEndpoint(document.DopplerEndpoint);
  config.SetRoutingAPIEndpoint(document.RoutingEndpoint);
}

std::shared_ptr<CFConfigRefresher> NewCFConfigRefresher(std::shared_ptr<api::CCInfoRepository> infoRepo) {
  return std::make_shared<cfConfigRefresher>(std::move(infoRepo));
}

}  // namespace refresh
