// The plug-in's resource table, read through the SDK's lookup and decompression.
#include "plugins/catalog/resources/resources.hpp"

#include "plugins/catalog/resources/embedded.hpp"
#include "sdk/resources/resources.hpp"

namespace catalog::resources {

errs::Result<std::string> Asset(std::string_view name) { return sdk::resources::AssetIn(embedded::Resources(), name); }

std::optional<sdk::resources::CompiledCatalogue> Catalogue(std::string_view name) {
  return sdk::resources::CatalogueIn(embedded::Catalogues(), name);
}

}  // namespace catalog::resources
