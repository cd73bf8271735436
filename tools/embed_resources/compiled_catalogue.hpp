// The embedder's catalogue compiler: checks a catalogue as the run-time loader would and writes its
// messages as a sorted table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "sdk/resources/embedded_resource.hpp"

namespace embed_resources {

/// id -> translation; for an id given more than once, the last one (as the run-time loader keeps it).
using Messages = std::map<std::string, std::string>;

/// Checks the catalogue resource `name` with the bytes `bytes`: the name must carry one language tag,
/// the bytes must be a JSON array of {"id", "translation"} strings, and every translation with "{{"
/// must parse as a template. Returns the messages, or the reason the loader would reject them.
errs::Result<Messages> CompileCatalogue(std::string_view name, std::string_view bytes);

/// A C++ string literal of `s`, escaping quotes, backslashes and every byte outside printable ASCII.
std::string Literal(std::string_view s);

/// A catalogue's compiled table: its messages in id order, every distinct text once, the id slots.
struct Layout {
  std::string text;
  std::vector<sdk::resources::CompiledMessage> messages;
  std::vector<std::uint32_t> slots;  // none for a catalogue without messages
};

/// The compiled table of `messages`. Errors when the texts exceed what 32-bit offsets address.
errs::Result<Layout> LayOut(const Messages& messages);

/// The table as stored compressed (sdk::resources::EmbeddedCatalogue): header, messages, slots, text;
/// empty for a catalogue without messages.
std::string StoredLayout(const Layout& layout);

/// The definitions of the table as constant arrays (kText<suffix>, kMessages<suffix>, kSlots<suffix>),
/// for a catalogue embedded uncompressed; nothing for a catalogue without messages.
std::string PlainDefinitions(const Layout& layout, const std::string& suffix);

/// The sdk::resources::CompiledCatalogue initialiser over those arrays.
std::string PlainCatalogue(const Layout& layout, const std::string& suffix);

}  // namespace embed_resources
