// The "regions" command.
#include "commands/regions_command.hpp"

#include "cloud/cloud.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands {

using i18n::T;

command_registry::CommandMetadata Regions::GetMetadata() const {
  return command_registry::MetadataIn("", "regions", T("List all the regions"), T("${COMMAND_NAME} regions"));
}

errs::Result<> Regions::Run(command_registry::Context& context) {
  if (context.NArg() > 0) return errs::Fail(errors::ErrInvalidUsage());
  if (config_->HasAPIEndpoint()) {
    ui_->Say(T("Listing regions...\n"));
    auto regions = getRegions();
    if (!regions) return errs::Fail(errs::Wrap(T("Could not get regions: "), regions.error()));
    printRegions(*regions);
    return {};
  }
  ui_->Warn(T("No api endpoint set."));
  ui_->Say(T("Listing public regions...\n"));
  auto regions = regionRepository_->PublicRegions();
  if (!regions) return errs::Fail(errs::Wrap(T("Could not get public regions: "), regions.error()));
  std::vector<regionDisplay> shown;
  shown.reserve(regions->size());
  for (const auto& r : *regions) shown.push_back({r.Name, r.DisplayName});
  printRegions(shown);
  return {};
}

errs::Result<std::vector<regionDisplay>> Regions::getRegions() {
  std::vector<regionDisplay> shown;
  if (cloud::IsRCRegionQueryable(*config_)) {
    auto regions = regionRepository_->Regions();
    if (!regions) return errs::Fail(regions.error());
    for (const auto& r : *regions) shown.push_back({r.Name, r.DisplayName});
  } else {
    auto regions = zidoRegionRepository_->Regions();
    if (!regions) return errs::Fail(regions.error());
    for (const auto& r : *regions) shown.push_back({r.Name, r.DisplayName});
  }
  return shown;
}

void Regions::printRegions(const std::vector<regionDisplay>& regions) {
  if (regions.empty()) {
    ui_->Say(T("No regions were found.\n"));
    return;
  }
  auto table = ui_->Table({T("Name"), T("Display name")});
  for (const auto& r : regions) table->Add({r.Name, r.DisplayName});
  table->Print();
}

std::shared_ptr<Regions> NewRegions(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                    std::shared_ptr<api::ResourceCatalogRepository> regionRepository,
                                    std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository) {
  return std::make_shared<Regions>(ui, std::move(config), std::move(regionRepository),
                                   std::move(zidoRegionRepository));
}

}  // namespace commands
