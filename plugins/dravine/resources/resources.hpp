// The plug-in's embedded message catalogues, read by name ("plugin/i18n/resources/de_DE.all.json").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "sdk/resources/embedded_resource.hpp"

namespace dravine::resources {

/// The decompressed bytes of the named catalogue; a backslash in the name counts as "/".
/// Errors: "Asset %s not found", "Asset %s can't read by error: %v".
errs::Result<std::string> Asset(std::string_view name);

/// The compiled table of the named catalogue, or nullopt when there is none.
std::optional<sdk::resources::CompiledCatalogue> Catalogue(std::string_view name);

}  // namespace dravine::resources
