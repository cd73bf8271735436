// The client's embedded resources (its message catalogues), read by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "sdk/resources/embedded_resource.hpp"

namespace resources {

/// The decompressed bytes of the named resource; a backslash in the name counts as "/".
errs::Result<std::string> Asset(std::string_view name);

/// The compiled table of the named catalogue, or nullopt when there is none.
std::optional<sdk::resources::CompiledCatalogue> Catalogue(std::string_view name);

/// The named catalogue's entry, not yet inflated, or nullptr when there is none.
const sdk::resources::EmbeddedCatalogue* FindCatalogue(std::string_view name);

}  // namespace resources
