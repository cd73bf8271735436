// The client's resource table, read through the SDK's lookup and decompression.
#include "resources/resources.hpp"

#include "resources/embedded.hpp"
#include "sdk/resources/resources.hpp"

namespace resources {

errs::Result<std::string> Asset(std::string_view name) {
  return sdk::resources::AssetIn(embedded::Resources(), name);
}

std::optional<sdk::resources::CompiledCatalogue> Catalogue(std::string_view name) {
  return sdk::resources::CatalogueIn(embedded::Catalogues(), name);
}

const sdk::resources::EmbeddedCatalogue* FindCatalogue(std::string_view name) {
  return sdk::resources::FindCatalogueIn(embedded::Catalogues(), name);
}

}  // namespace resources
