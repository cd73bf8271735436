// Resolution of the region, organisation and account options.
#include "cmd/account/options.hpp"

#include <vector>

#include "api/authentication.hpp"
#include "api/clients/service_clients.hpp"
#include "api/clients/token_providers.hpp"
#include "api/endpoints/endpoints.hpp"
#include "api/repository_locator.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace cmd::account {
namespace {

using i18n::T;

std::shared_ptr<zido::Client> newProxyClient(dependency::Dependency& dep) {
  auto config = dep.CoreConfig();
  auto client = zido::NewClient(nullptr, config, dep.RESTClient());
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::ZIDOEndpoint);
  return client;
}

// The IAM-to-UAA exchange at the region's login server, with one IAM refresh when the first try fails.
errs::Result<authentication::Token> exchangeIAMToken(dependency::Dependency& dep, const std::string& uaaEndpoint) {
  auto config = dep.CoreConfig();
  auto uaa = api::NewUAARepository([uaaEndpoint] { return uaaEndpoint; }, dep.RESTClient());
  auto exchanged = uaa->AuthenticateWithIAMToken(trimTokenType(config->IAMToken()));
  if (exchanged) return exchanged;

  auto created = dep.RepositoryLocator()->IAMRepositoryFactory()->CreateIAMRepository(
      endpoints::NewEndpointLocator(config)->IAMEndpoint(), true);
  if (!created) return exchanged;
  auto& repository = *created->Repository;
  auto refreshed = config->RefreshIAMTokens(authentication::PairRefresher(
      [&repository](const std::string& refreshToken) { return repository.RefreshToken(refreshToken); }));
  if (!refreshed) return exchanged;
  return uaa->AuthenticateWithIAMToken(trimTokenType(refreshed->Token));
}

}  // namespace

std::string setRegionTipMessage() {
  return T("Use '-r, --region Region' to specify a region or '{{.Command}}' to target a region that has public "
           "Cloud Foundry instance.",
           text::Map{{"Command", terminal::CommandColor(veltric::ClientName() + " target -r REGION_NAME")}});
}

errs::Result<zido::Region> getRegion(zido::RegionRepository& regions, const std::string& name) {
  auto region = regions.FindByName(name);
  if (region) return region;
  if (region.error().Is<errors::ModelNotFoundError>()) {
    return errs::Fail(T("Region '{{.Name}}' was either not found or does not deploy the public Cloud Foundry "
                        "instance.",
                        text::Map{{"Name", name}}) +
                      " " + setRegionTipMessage());
  }
  return errs::Fail(region.error());
}

void RegionOption::AddFlag(cmdtree::Command& command) {
  command.Flags().StringVarP(&RegionName, "region", "r", "", T("Region name. Default to current region if not specified."));
}

errs::Result<std::optional<zido::Region>> RegionOption::getRegion(zido::RegionRepository& regions,
                                                                  const core_config::Repository& config) {
  if (!RegionName.empty()) {
    if (config.CloudType() != "public") {
      return errs::Fail(T("The option '-r, --region REGION' is not supported in your target environment."));
    }
    if (RegionName == "all") return std::optional<zido::Region>();
    auto region = account::getRegion(regions, RegionName);
    if (!region) return errs::Fail(region.error());
    return std::optional<zido::Region>(std::move(*region));
  }
  const auto current = config.CurrentRegion();
  if (current.Name.empty()) return std::optional<zido::Region>();
  auto region = account::getRegion(regions, current.Name);
  if (!region) return errs::Fail(region.error());
  return std::optional<zido::Region>(std::move(*region));
}

errs::Result<std::optional<zido::Region>> RegionOption::DetermineRegion(dependency::Dependency& dep) {
  auto client = newProxyClient(dep);
  auto region = getRegion(*client->Regions(), *dep.CoreConfig());
  if (!region) return region;
  if (!*region) {
    if (RegionRequired) return errs::Fail(T("Region required. ") + setRegionTipMessage());
    RegionName = "all";
    return region;
  }
  RegionName = (*region)->Name;
  return region;
}

errs::Result<RegionClients> RegionOption::DetermineRegionAndClients(dependency::Dependency& dep) {
  auto region = DetermineRegion(dep);
  if (!region) return errs::Fail(region.error());
  auto config = dep.CoreConfig();

  RegionClients clients;
  clients.ZIDO = newProxyClient(dep);
  if (*region) clients.ZIDO->BaseURL = [endpoint = (*region)->ZIDOEndpoint] { return endpoint; };

  if (!(config->HasTargetedPublicCF() && config->CFConfig()->IsLoggedIn())) {
    auto info = clients.ZIDO->CFInfo(RegionName == "all" ? std::string() : RegionName);
    if (!info) return errs::Fail(errs::Wrap(T("Could not get Cloud Foundry info: "), info.error()));
    auto token = exchangeIAMToken(dep, info->AuthorizationEndpoint);
    if (!token) return errs::Fail(errs::Wrap(T("Could not log into Cloud Foundry: "), token.error()));
    auto cache = std::make_shared<::clients::UAATokenMemoryCache>();
    cache->SetUAAToken(token->Text());
    cache->SetUAARefreshToken(token->RefreshToken);
    clients.ZIDO->TokenProvider =
        ::clients::NewUAATokenProvider(cache, [endpoint = info->AuthorizationEndpoint] { return endpoint; });
  }

  if (!*region) return clients;
  clients.CC = cloudcontroller::NewClient([endpoint = (*region)->APIEndpoint] { return endpoint; }, config,
                                          dep.RESTClient());
  clients.CC->TokenProvider = clients.ZIDO->TokenProvider;
  return clients;
}

void OrgOption::AddFlag(cmdtree::Command& command) {
  command.Flags().StringVarP(&OrgName, "org", "o", "", T("Organization name. Default to current organization if not specified."));
}

errs::Result<zido::OrganizationFields> OrgOption::DetermineOrg(const core_config::Repository& config,
                                                               zido::OrgRepository& orgs, const std::string& region) {
  if (OrgName.empty() && config.HasTargetedPublicCF()) OrgName = config.CFConfig()->CurrentOrganization().Name;
  if (OrgName.empty()) {
    return errs::Fail(T("Org required. Either use '-o, --org' to specify an org or use '{{.Command}}' to target an org.",
                        text::Map{{"Command", terminal::CommandColor(veltric::ClientName() + " target -o ORG")}}));
  }
  return orgs.FindByName(region, OrgName);
}

errs::Result<RegionOrg> DetermineRegionAndOrg(dependency::Dependency& dep, RegionOption& region, OrgOption& org) {
  auto clients = region.DetermineRegionAndClients(dep);
  if (!clients) return errs::Fail(clients.error());
  auto found = org.DetermineOrg(*dep.CoreConfig(), *clients->ZIDO->Orgs(), region.RegionName);
  if (!found) return errs::Fail(found.error());
  return RegionOrg{std::move(*clients), std::move(*found)};
}

void AccountOption::AddFlag(cmdtree::Command& command) {
  command.Flags().StringVarP(&AccountID, "account-id", "c", "", T("Account ID. If not specified, default to current account."));
}

errs::Result<std::string> AccountOption::DetermineAccountID(const core_config::Repository& config) {
  if (AccountID.empty()) AccountID = config.CurrentAccount().GUID;
  if (!AccountID.empty() || !AccountRequired) return AccountID;
  return errs::Fail(T("No account targeted or specified. Use '-c, --account-id ACCOUNT_ID' to specify an account ID."));
}

}  // namespace cmd::account
