// The proxy's client and its region repository.
#include "api/endpoints/endpoints.hpp"
#include "api/zido/repositories.hpp"
#include "api/zido/zido.hpp"
#include "common/rest/json.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace zido {
namespace {

// Talks to the proxy about regions and general info, and hands out the repositories for everything
// else. NewClient wires up a client; its accessors each build a fresh repository that shares
// ownership of the client, so a repository stays usable after the caller drops its own pointer.
// Because they rely on shared_from_this, the client has to be owned by a shared_ptr, as NewClient
// arranges. Region lookups fetch a full list through FetchRegions and then match locally without
// regard to case.
class regionRepository : public RegionRepository {
 public:
  explicit regionRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<std::vector<Region>> List() override {
    return FetchRegions(*client_, client_->baseURL() + "/v2/regions");
  }

  errs::Result<std::optional<Region>> Get(const std::string& id) override {
    auto regions = List();
    if (!regions) return errs::Fail(regions.error());
    for (auto& region : *regions) {
      if (text::EqualFold(region.ID, id)) return std::optional<Region>(std::move(region));
    }
    return std::optional<Region>();
  }

  errs::Result<Region> FindByName(const std::string& name) override { return findByName(List(), name); }

  // Uses the same client but the production address, whatever base URL this client has.
  errs::Result<std::vector<Region>> ListInPublic() override { return FetchRegions(*client_, PublicRegionsURL()); }

  errs::Result<Region> FindByNameInPublic(const std::string& name) override {
    return findByName(ListInPublic(), name);
  }

 private:
  // Takes the listing as a Result so both sources can be passed in directly; a failed listing
  // keeps its own error and is not reported as "not found".
  static errs::Result<Region> findByName(errs::Result<std::vector<Region>> regions, const std::string& name) {
    if (!regions) return errs::Fail(regions.error());
    for (auto& region : *regions) {
      if (text::EqualFold(region.Name, name)) return std::move(region);
    }
    return errs::Fail(errors::NewModelNotFoundError(i18n::T("Region"), name));
  }

  std::shared_ptr<Client> client_;
};

}  // namespace

errs::Result<std::vector<Region>> FetchRegions(const clients::APIClient& client, const std::string& url) {
  rest::Request request = rest::GetRequest(url);
  std::vector<Region> regions;
  rest::JSONTarget<std::vector<Region>> target(regions);
  auto sent = client.SendRequest(request, &target);
  // A 404 counts as "no regions" and must be tested before the error. Get then gives none, and the
  // name lookups give ModelNotFoundError.
  if (sent.Response.StatusCode == 404) return std::vector<Region>{};
  if (sent.Error) return errs::Fail(*sent.Error);
  return regions;
}

std::string PublicRegionsURL() { return std::string(endpoints::Production().ZIDOEndpoint) + "/v2/regions"; }

std::shared_ptr<RegionRepository> Client::Regions() {
  return std::make_shared<regionRepository>(shared_from_this());
}
std::shared_ptr<OrgRepository> Client::Orgs() { return newOrgRepository(shared_from_this()); }
std::shared_ptr<SpaceRepository> Client::Spaces() { return newSpaceRepository(shared_from_this()); }
std::shared_ptr<QuotaRepository> Client::Quotas() { return newQuotaRepository(shared_from_this()); }
std::shared_ptr<DomainRepository> Client::Domains() { return newDomainRepository(shared_from_this()); }
std::shared_ptr<UserRepository> Client::Users() { return newUserRepository(shared_from_this()); }

errs::Result<models::CCInfo> Client::CFInfo(const std::string& region) const {
  std::string path = "/v2/info";
  // Region "us" gives "/v2/info?region=us"; an empty region leaves the parameter out.
  if (!region.empty()) path += "?region=" + region;
  models::CCInfo info;
  rest::JSONTarget<models::CCInfo> target(info);
  auto sent = Get(path, &target);
  if (sent.Error) return errs::Fail(*sent.Error);
  return info;
}

std::shared_ptr<Client> NewClient(clients::URLGetter baseURL, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<rest::Client> restClient) {
  // `config` is copied here, not moved, because the token provider below still reads it.
  auto client = std::make_shared<Client>(std::move(restClient), config);
  client->BaseURL = std::move(baseURL);
  client->TokenProvider = clients::NewUAATokenProviderFromConfig(config->CFConfig());
  client->OnError = clients::unmarshalZIDOError;
  return client;
}

}  // namespace zido
