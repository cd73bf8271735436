// The "regions" command: the regions of the targeted cloud, or of the public cloud without an endpoint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands {

struct regionDisplay {
  std::string Name;
  std::string DisplayName;
};

class Regions final : public command_registry::Command {
 public:
  /// The UI must outlive the command.
  Regions(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
          std::shared_ptr<api::ResourceCatalogRepository> regionRepository,
          std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository)
      : ui_(&ui),
        config_(std::move(config)),
        regionRepository_(std::move(regionRepository)),
        zidoRegionRepository_(std::move(zidoRegionRepository)) {}

  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  /// The catalog's regions on a public cloud, the ZIDO proxy's otherwise.
  errs::Result<std::vector<regionDisplay>> getRegions();
  void printRegions(const std::vector<regionDisplay>& regions);

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::ResourceCatalogRepository> regionRepository_;
  std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository_;
};

std::shared_ptr<Regions> NewRegions(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                    std::shared_ptr<api::ResourceCatalogRepository> regionRepository,
                                    std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository);

}  // namespace commands
