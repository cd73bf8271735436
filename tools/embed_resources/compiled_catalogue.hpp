// The embedder's catalogue compiler: checks a catalogue as the run-time loader would and writes its
// messages as a sorted C++ table.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"

namespace embed_resources {

/// id -> translation; for an id given more than once, the last one (as the run-time loader keeps it).
using Messages = std::map<std::string, std::string>;

/// Checks the catalogue resource `name` with the bytes `bytes`: the name must carry one language tag,
/// the bytes must be a JSON array of {"id", "translation"} strings, and every translation with "{{"
/// must parse as a template. Returns the messages, or the reason the loader would reject them.
errs::Result<Messages> CompileCatalogue(std::string_view name, std::string_view bytes);

/// A C++ string literal of `s`, escaping quotes, backslashes and every byte outside printable ASCII.
std::string Literal(std::string_view s);

/// A catalogue resource's name and its messages.
using NamedMessages = std::pair<std::string, Messages>;

/// The definitions of the compiled tables of `catalogues`: `kText` holding every distinct text once,
/// `kMessages<n>` the n-th catalogue's messages in id order, and `kCatalogues` the table by name.
/// Errors when the texts exceed what 32-bit offsets address.
errs::Result<std::string> CatalogueDefinitions(const std::vector<NamedMessages>& catalogues);

}  // namespace embed_resources
