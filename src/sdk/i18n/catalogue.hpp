// Catalogue documents and language tags: parsing a catalogue's bytes and reading tags from text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"

namespace sdk::i18n {

/// One message of a catalogue: the English source text and its translation.
struct CatalogueEntry {
  std::string id;
  std::string translation;
};

/// Parses a catalogue: a JSON array of {"id", "translation"} objects, both strings.
/// Empty input is an empty catalogue.
errs::Result<std::vector<CatalogueEntry>> ParseCatalogue(std::string_view bytes);

/// Lower-cases a tag and turns "_" into "-" (de_DE -> de-de).
std::string NormalizeTag(std::string_view tag);

/// Reads one tag, or a list separated by ",", ";" or ".", as normalised tags; tags of languages
/// without plural rules (xx, utf-8, all, json) are dropped, and a list is deduplicated.
std::vector<std::string> ParseLanguageTags(std::string_view source);

/// The one language tag of a catalogue file name ("zh_Hans.all.json" -> "zh-hans").
errs::Result<std::string> TagOfFile(std::string_view fileName);

}  // namespace sdk::i18n
