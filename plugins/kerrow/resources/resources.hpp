// The plug-in's embedded message catalogues, by asset name ("plugin/i18n/resources/de_DE.all.json").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "sdk/resources/embedded_resource.hpp"

namespace kerrow::resources {

/// The decompressed bytes of the named catalogue; a backslash in the name counts as "/".
/// Errors: "Asset %s not found", "Asset %s can't read by error: %v".
errs::Result<std::string> Asset(std::string_view name);

/// The compiled table of the named catalogue, or nullopt.
std::optional<sdk::resources::CompiledCatalogue> Catalogue(std::string_view name);

}  // namespace kerrow::resources
