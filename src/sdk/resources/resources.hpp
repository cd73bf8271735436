// The SDK's embedded resources (its message catalogues), read by name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "sdk/resources/embedded_resource.hpp"

namespace sdk::resources {

/// The decompressed bytes of the named resource (a catalogue's: the JSON of its compiled table); a
/// backslash in the name counts as "/".
errs::Result<std::string> Asset(std::string_view name);

/// The names of all resources of the SDK table, in no fixed order.
std::vector<std::string> AssetNames();

/// Asset over any embedded table (the client's table uses this too).
errs::Result<std::string> AssetIn(std::span<const EmbeddedResource> table, std::string_view name);

/// The compiled table of the named SDK catalogue, or nullopt when there is none; a backslash in
/// the name counts as "/".
std::optional<CompiledCatalogue> Catalogue(std::string_view name);

/// The named SDK catalogue's entry, not yet inflated, or nullptr when there is none.
const EmbeddedCatalogue* FindCatalogue(std::string_view name);

/// Catalogue over any table of compiled catalogues (the client's table uses this too).
std::optional<CompiledCatalogue> CatalogueIn(std::span<const EmbeddedCatalogue> table, std::string_view name);

/// The named entry of a table of compiled catalogues without inflating it, or nullptr; a backslash in the
/// name counts as "/".
const EmbeddedCatalogue* FindCatalogueIn(std::span<const EmbeddedCatalogue> table, std::string_view name);

/// The table of an entry: its plain table, or its layout inflated (once per process). A layout that does
/// not inflate throws std::runtime_error ("Read %q: <cause>").
CompiledCatalogue CatalogueOf(const EmbeddedCatalogue& entry);

/// Decompresses a whole gzip stream; `name` is the resource named in the error ("Read %q: %v").
errs::Result<std::string> Gunzip(std::string_view name, std::string_view compressed);

}  // namespace sdk::resources
