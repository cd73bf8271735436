// Shared and private domains of the targeted Cloud Foundry API.
#include "api/domains.hpp"

#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

using api_resources::DomainResource;

class domainRepository : public DomainRepository {
 public:
  domainRepository(std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<std::vector<models::DomainFields>> ListSharedDomains() override {
    return listDomainsWithPath("/v2/shared_domains");
  }

  errs::Result<std::vector<models::DomainFields>> OrgPrivateDomains(const std::string& orgGUID) override {
    auto path = privateDomainsPath(orgGUID);
    if (!path) return errs::Fail(path.error());
    return listDomainsWithPath(*path);
  }

  errs::Result<std::optional<models::DomainFields>> PrivateDomainByNameOfCurrentOrg(
      const std::string& name) override {
    auto path = privateDomainsPath(config_->CurrentOrganization().GUID);
    if (!path) return errs::Fail(path.error());
    return findOneWithPath(*path + "?q=name:" + net::url::QueryEscape(name));
  }

  errs::Result<std::optional<models::DomainFields>> SharedDomainByName(const std::string& name) override {
    return findOneWithPath("/v2/shared_domains?q=name:" + net::url::QueryEscape(name));
  }

 private:
  /// "/v2/organizations/<guid>/private_domains", the GUID as one path segment.
  static errs::Result<std::string> privateDomainsPath(const std::string& orgGUID) {
    return net::url::SegmentPath("/v2/organizations/", orgGUID, "/private_domains");
  }

  errs::Result<std::vector<models::DomainFields>> listDomainsWithPath(const std::string& path) const {
    return clients::CollectResources<DomainResource>(*client_, path, &DomainResource::ToFields);
  }

  /// The first domain of the whole listing; the name in the path is escaped as a query value.
  errs::Result<std::optional<models::DomainFields>> findOneWithPath(const std::string& path) const {
    auto domains = listDomainsWithPath(path);
    if (!domains) return errs::Fail(domains.error());
    if (domains->empty()) return std::optional<models::DomainFields>();
    return std::optional<models::DomainFields>(std::move(domains->front()));
  }

  std::shared_ptr<core_config::CFConfig> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<DomainRepository> NewDomainRepository(std::shared_ptr<core_config::CFConfig> config,
                                                      std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<domainRepository>(std::move(config), std::move(client));
}

}  // namespace api
