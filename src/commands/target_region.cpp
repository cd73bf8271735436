// Region targeting: the region service of the cloud, the set-region operator that moves a regional API
// endpoint with the region, and the region step of `target` that moves a public Cloud Foundry target too.
#include "cloud/cloud.hpp"
#include "commands/requirements.hpp"
#include "commands/target.hpp"
#include "configuration/refresh/refreshers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands {

using i18n::T;

std::shared_ptr<RegionService> Target::determinRegionService() const {
  if (config->CloudType() == "public") return std::make_shared<regionServicePublic>(rcRegionRepo, zidoRegionRepository);
  return std::make_shared<regionServiceNonPublic>(zidoRegionRepository);
}

errs::Result<std::shared_ptr<Region>> Target::getRegion(const std::string& name) {
  if (name.empty()) return std::shared_ptr<Region>();
  return determinRegionService()->FindByName(name);
}

errs::Result<std::shared_ptr<Region>> Target::setRegion(const std::string& name) {
  if (auto checked = Requirements{.HasAPIEndpoint = true}.Check(*config); !checked) return errs::Fail(checked.error());
  auto region = getRegion(name);
  if (!region) return errs::Fail(errs::Wrap(T("Could not get region:\n"), region.error()));
  if (auto set = setRegionOperator{config, apiConfigRefresher}.set(*region); !set) {
    return errs::Fail(errs::Wrap(T("Could not set region:\n"), set.error()));
  }
  if (*region) {
    ui->Say(T("Switched to region {{.Name}}\n", text::Map{{"Name", terminal::EntityNameColor((*region)->Name())}}));
  }
  return region;
}

errs::Result<> setRegionOperator::set(const std::shared_ptr<Region>& region) {
  if (!region) return unset();
  if (!cloud::IsGlobalAPIEndpoint(Config->APIEndpoint())) {
    auto record = region->GetZIDORegion();
    if (!record) return errs::Fail(record.error());
    std::string endpoint;
    if (*record) {
      endpoint = (*record)->APIEndpoint;
    } else if (Config->CloudName() == "veltric") {
      endpoint = "https://" + std::string(cloud::GlobalProductionAPIHost());
    } else if (Config->CloudName() == "staging") {
      endpoint = "https://" + std::string(cloud::GlobalStagingAPIHost());
    } else {
      return errs::Fail(T("Could not determine the API endpoint for region '{{.Name}}'.",
                          text::Map{{"Name", terminal::EntityNameColor(region->Name())}}));
    }
    const std::string previous = Config->APIEndpoint();
    Config->SetAPIEndpoint(endpoint);
    refresh::RefreshResult refreshed = APIConfigRefresher->Refresh(*Config);
    if (refreshed.Error) {
      // Without an answer the old endpoint still holds; an unusable answer leaves nothing to keep.
      if (refresh::isTransportFailure(*refreshed.Error)) {
        Config->SetAPIEndpoint(previous);
      } else {
        Config->UnsetAPI();
        Config->ClearSession();
      }
      return errs::Fail(*refreshed.Error);
    }
  }
  Config->SetRegion(sdk::models::Region{region->ZIDOID(), region->Name()});
  return {};
}

errs::Result<> setRegionOperator::unset() {
  if (!cloud::IsGlobalAPIEndpoint(Config->APIEndpoint())) {
    return errs::Fail(T("To clear the current region, target Talvane Cloud global API endpoint."));
  }
  clearRegionInConfig(*Config);
  return {};
}

errs::Result<> Target::runTargetRegion(const targetParams& params) {
  std::string orgName, spaceName;
  if (config->HasTargetedPublicCF()) {
    const auto cf = config->CFConfig();
    orgName = cf->CurrentOrganization().Name;
    spaceName = cf->CurrentSpace().Name;
  }
  auto region = setRegion(params.region.value_or(""));
  if (!region) return errs::Fail(region.error());
  targetedRegion = *region;

  if (!config->HasTargetedPublicCF() || params.cf.APIEndpoint || params.cf.Interactive) return {};
  std::string endpoint;
  if (targetedRegion) {
    auto record = targetedRegion->GetZIDORegion();
    if (!record) {
      return errs::Fail(errs::Wrap(T("Could not get Cloud Foundry API endpoint in the current region: "), record.error()));
    }
    if (*record) endpoint = (*record)->APIEndpoint;
  }
  if (auto set = setCFEndpointOperator{config, cfConfigRefresher}.set(endpoint, false); !set) {
    return errs::Fail(errs::Wrap(T("Could not set Cloud Foundry API endpoint: "), set.error()));
  }
  if (!orgName.empty() && !params.cf.Org) {
    (void)setOrg(orgName, false);
    if (config->CFConfig()->HasTargetedOrganization()) (void)setSpace(spaceName, false);
  }
  return {};
}

}  // namespace commands
