// The client-information document at the endpoint locator's CLIInfoEndpoint.
#include "api/cli_info.hpp"

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "api/endpoints/endpoints.hpp"
#include "common/rest/json.hpp"
#include "helpers/helpers.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

// The document as the client download service serves it.
struct cliInfoDocument {
  std::string DownloadPage;
  std::map<std::string, std::vector<std::string>> MinVersions;  // domain -> minimum, then recommended minimum

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"download_page", &cliInfoDocument::DownloadPage},
                           jsonrec::Field{"min_versions", &cliInfoDocument::MinVersions}};
  }
};

class cliInfoRepository : public CLIInfoRepository {
 public:
  cliInfoRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<rest::Client> client)
      : config_(std::move(config)), restClient_(std::move(client)) {}

  errs::Result<models::CLIInfo> GetCLIInfo() override {
    const std::string endpoint = endpoints::NewEndpointLocator(config_)->CLIInfoEndpoint();
    // The document names the page the self-update downloads from.
    if (auto secure = helpers::RequireSecureAddress(endpoint); !secure) return errs::Fail(secure.error());
    auto request = rest::GetRequest(endpoint);
    cliInfoDocument document;
    auto sent = rest::DoJSON(*restClient_, request, document);
    if (sent.Error) return errs::Fail(*sent.Error);

    models::CLIInfo info;
    info.DownloadPage = document.DownloadPage;
    const std::string domain = targetDomain();
    if (domain.empty()) return info;
    const auto versions = document.MinVersions.find(domain);
    if (versions == document.MinVersions.end()) return info;
    if (!versions->second.empty()) info.MinVersion = versions->second[0];
    if (versions->second.size() > 1) info.MinRecommendedVersion = versions->second[1];
    return info;
  }

 private:
  // The API endpoint's host (with its port) after its first ".", or the whole host when it has no
  // "." or ends with its first one; "" without a usable endpoint.
  std::string targetDomain() const {
    const std::string endpoint = config_->APIEndpoint();
    if (endpoint.empty()) return "";
    auto parsed = net::url::Parse(endpoint);
    if (!parsed) return "";
    const std::string& host = parsed->Host;
    const size_t dot = host.find('.');
    if (dot == std::string::npos || dot + 1 == host.size()) return host;
    return host.substr(dot + 1);
  }

  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<rest::Client> restClient_;
};

}  // namespace

std::shared_ptr<CLIInfoRepository> NewCLIInfoRespository(std::shared_ptr<core_config::ReadWriter> config,
                                                         std::shared_ptr<rest::Client> client) {
  return std::make_shared<cliInfoRepository>(std::move(config), std::move(client));
}

}  // namespace api
