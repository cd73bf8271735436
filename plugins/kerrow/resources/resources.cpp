// The plug-in's resource table, read through the SDK's lookup and decompression.
#include "plugins/kerrow/resources/resources.hpp"

#include "plugins/kerrow/resources/embedded.hpp"
#include "sdk/resources/resources.hpp"

namespace kerrow::resources {

errs::Result<std::string> Asset(std::string_view name) { return sdk::resources::AssetIn(embedded::Resources(), name); }

std::optional<sdk::resources::CompiledCatalogue> Catalogue(std::string_view name) {
  return sdk::resources::CatalogueIn(embedded::Catalogues(), name);
}

}  // namespace kerrow::resources
