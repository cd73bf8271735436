// Entries of the embedded tables: resources (name and gzip-compressed bytes) and compiled catalogues.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sdk::resources {

struct EmbeddedCatalogue;

/// A resource: its gzip-compressed bytes, or, for a message catalogue, its compiled table (`catalogue`),
/// from which its JSON bytes are written.
struct EmbeddedResource {
  std::string_view name;
  const unsigned char* data;
  std::size_t size;
  const EmbeddedCatalogue* catalogue = nullptr;
};

/// One message of a compiled catalogue: where its id and its translation lie in the catalogue's text.
struct CompiledMessage {
  std::uint32_t idOffset;
  std::uint32_t idSize;
  std::uint32_t translationOffset;
  std::uint32_t translationSize;
};

/// A message catalogue compiled at build time: `size` messages sorted by id (byte order), each id
/// once, their texts in `text`. Offsets rather than pointers keep the tables free of load-time
/// relocations, so a program pays nothing at start for the size of its catalogues.
struct CompiledCatalogue {
  const char* text = nullptr;
  const CompiledMessage* messages = nullptr;
  std::size_t size = 0;
  /// An open-addressing table of the ids: `slotCount` (a power of two) slots, each 0 or a message's
  /// index + 1, placed by IdHash with linear probing. Absent (0 slots): look-ups search the sorted ids.
  const std::uint32_t* slots = nullptr;
  std::size_t slotCount = 0;

  constexpr std::string_view Id(std::size_t i) const {
    return {text + messages[i].idOffset, messages[i].idSize};
  }
  constexpr std::string_view Translation(std::size_t i) const {
    return {text + messages[i].translationOffset, messages[i].translationSize};
  }
};

/// The slot hash of a message id (32-bit FNV-1a), the same at build time and at run time.
constexpr std::uint32_t IdHash(std::string_view id) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : id) h = (h ^ c) * 16777619u;
  return h;
}

/// The layout of a compiled catalogue as the build stores it, gzip-compressed: a header of four 32-bit
/// little-endian words (kCompiledMagic, message count, slot count, text size), then the messages, the
/// slots and the text.
inline constexpr std::uint32_t kCompiledMagic = 0x31434354;  // "TCC1"
inline constexpr std::size_t kCompiledHeaderSize = 16;

/// A catalogue resource's compiled table, by resource name: either `plain`, the table itself, or `data`,
/// the gzip-compressed bytes of its layout, inflated when the catalogue is first asked for. The build
/// keeps the en_US tables plain (every run may read them) and compresses the others (a run reads one).
struct EmbeddedCatalogue {
  std::string_view name;
  CompiledCatalogue plain;
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

}  // namespace sdk::resources
