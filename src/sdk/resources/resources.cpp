// Lookup and gzip decompression of embedded resources and compiled catalogues.
#include "sdk/resources/resources.hpp"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "common/jsonrec/codec.hpp"
#include "common/text/format.hpp"
#include "sdk/resources/embedded.hpp"

namespace sdk::resources {
namespace {

// zlib's reasons, in the words of the gzip reader the error texts were written against.
std::string causeOf(const z_stream& zs, int rc) {
  const std::string_view msg = zs.msg != nullptr ? zs.msg : "";
  if (rc == Z_MEM_ERROR) return "out of memory";
  if (msg == "incorrect data check" || msg == "incorrect length check") return "gzip: invalid checksum";
  if (msg == "incorrect header check" || msg == "unknown compression method" || msg == "unknown header flags set" ||
      msg == "header crc mismatch") {
    return "gzip: invalid header";
  }
  return "flate: corrupt input";
}

errs::Error readError(std::string_view name, std::string_view cause) {
  return errs::New(text::Sprintf("Read %q: %v", name, cause));
}

std::string canonicalName(std::string_view name) {
  std::string canonical(name);
  std::replace(canonical.begin(), canonical.end(), '\\', '/');
  return canonical;
}

// A compiled catalogue inflated from its stored layout; kept for the rest of the process, since the
// message store refers to its texts.
struct inflatedTable {
  std::string bytes;  // the whole layout; the texts are read in place, from `textAt`
  size_t textAt = 0;
  std::vector<CompiledMessage> messages;
  std::vector<std::uint32_t> slots;
};

std::uint32_t wordAt(std::string_view bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The messages and slots of a layout and where its text begins (the caller keeps the bytes), or nullopt
// when the layout is not one the embedder writes.
std::optional<inflatedTable> tableOf(std::string_view bytes) {
  if (bytes.size() < kCompiledHeaderSize || wordAt(bytes, 0) != kCompiledMagic) return std::nullopt;
  const std::uint64_t count = wordAt(bytes, 4), slotCount = wordAt(bytes, 8), textSize = wordAt(bytes, 12);
  const std::uint64_t textAt = kCompiledHeaderSize + count * sizeof(CompiledMessage) + slotCount * 4;
  if (textAt + textSize != bytes.size() || (slotCount & (slotCount - 1)) != 0 || slotCount < count) return std::nullopt;
  inflatedTable table;
  table.messages.resize(count);
  table.slots.resize(slotCount);
  std::memcpy(table.messages.data(), bytes.data() + kCompiledHeaderSize, count * sizeof(CompiledMessage));
  std::memcpy(table.slots.data(), bytes.data() + kCompiledHeaderSize + count * sizeof(CompiledMessage),
              slotCount * 4);
  if constexpr (std::endian::native != std::endian::little) {
    for (auto& m : table.messages) {
      for (auto* word : {&m.idOffset, &m.idSize, &m.translationOffset, &m.translationSize}) *word = std::byteswap(*word);
    }
    for (auto& slot : table.slots) slot = std::byteswap(slot);
  }
  for (const auto& m : table.messages) {
    if (std::uint64_t{m.idOffset} + m.idSize > textSize || std::uint64_t{m.translationOffset} + m.translationSize > textSize) {
      return std::nullopt;
    }
  }
  for (auto slot : table.slots) {
    if (slot > count) return std::nullopt;
  }
  table.textAt = textAt;
  return table;
}

// A plain table as it is; a compressed one inflated once per process. A table that does not inflate is a broken
// build; it ends the run like a catalogue that cannot be read.
CompiledCatalogue inflatedCatalogue(const EmbeddedCatalogue& entry) {
  if (entry.data == nullptr) return entry.plain;
  static std::mutex mu;
  static std::map<const unsigned char*, inflatedTable> tables;
  std::lock_guard hold(mu);
  auto it = tables.find(entry.data);
  if (it == tables.end()) {
    auto bytes = Gunzip(entry.name, std::string_view(reinterpret_cast<const char*>(entry.data), entry.size));
    if (!bytes) throw std::runtime_error(bytes.error().Text());
    auto table = tableOf(*bytes);
    if (!table) throw std::runtime_error(readError(entry.name, "invalid compiled catalogue").Text());
    table->bytes = std::move(*bytes);
    it = tables.emplace(entry.data, std::move(*table)).first;
  }
  const inflatedTable& table = it->second;
  return {table.bytes.data() + table.textAt, table.messages.data(), table.messages.size(), table.slots.data(), table.slots.size()};
}

// A catalogue's JSON bytes: an array of its messages in id order, each {"id": ..., "translation": ...}.
std::string catalogueJSON(const CompiledCatalogue& table) {
  jsonrec::Json messages = jsonrec::Json::array();
  for (std::size_t i = 0; i < table.size; ++i) {
    messages.push_back({{"id", std::string(table.Id(i))}, {"translation", std::string(table.Translation(i))}});
  }
  return jsonrec::Dump(messages, 2);
}

}  // namespace

errs::Result<std::string> Gunzip(std::string_view name, std::string_view compressed) {
  if (compressed.empty()) return errs::Fail(readError(name, "EOF"));
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return errs::Fail(readError(name, "out of memory"));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  // The last member's trailer gives its size (modulo 4 GiB): a first guess of the whole, capped.
  // One byte more lets inflate reach the stream's end without a second round.
  size_t guess = 256;
  if (compressed.size() >= 18) {
    const auto* tail = reinterpret_cast<const unsigned char*>(compressed.data() + compressed.size() - 4);
    const size_t stated = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<size_t>(tail[3]) << 24);
    guess = std::clamp<size_t>(stated + 1, guess, std::min<size_t>(compressed.size() * 1032, size_t{64} << 20));
  }
  std::string out(guess, '\0');
  size_t produced = 0;
  for (;;) {
    if (produced == out.size()) out.resize(2 * out.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, 1u << 30));
    const uInt room = zs.avail_out;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) break;
      // Concatenated gzip members form one stream.
      inflateReset(&zs);
      continue;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      inflateEnd(&zs);
      return errs::Fail(readError(name, "unexpected EOF"));
    }
    // No room left is no error: the next round grows the buffer.
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) continue;
    const std::string cause = causeOf(zs, rc);
    inflateEnd(&zs);
    return errs::Fail(readError(name, cause));
  }
  inflateEnd(&zs);
  out.resize(produced);
  return out;
}

errs::Result<std::string> AssetIn(std::span<const EmbeddedResource> table, std::string_view name) {
  const std::string canonical = canonicalName(name);
  for (const auto& entry : table) {
    if (entry.name != canonical) continue;
    if (entry.catalogue != nullptr) return catalogueJSON(inflatedCatalogue(*entry.catalogue));
    auto bytes = Gunzip(canonical, std::string_view(reinterpret_cast<const char*>(entry.data), entry.size));
    if (!bytes) {
      return errs::Fail(errs::Make<errs::WrappedError>(
          text::Sprintf("Asset %s can't read by error: %v", name, bytes.error().Text()), bytes.error()));
    }
    return bytes;
  }
  return errs::Fail(text::Sprintf("Asset %s not found", name));
}

errs::Result<std::string> Asset(std::string_view name) { return AssetIn(embedded::Resources(), name); }

const EmbeddedCatalogue* FindCatalogueIn(std::span<const EmbeddedCatalogue> table, std::string_view name) {
  const std::string canonical = canonicalName(name);
  for (const auto& entry : table) {
    if (entry.name == canonical) return &entry;
  }
  return nullptr;
}

CompiledCatalogue CatalogueOf(const EmbeddedCatalogue& entry) { return inflatedCatalogue(entry); }

std::optional<CompiledCatalogue> CatalogueIn(std::span<const EmbeddedCatalogue> table, std::string_view name) {
  if (const auto* entry = FindCatalogueIn(table, name)) return inflatedCatalogue(*entry);
  return std::nullopt;
}

std::optional<CompiledCatalogue> Catalogue(std::string_view name) {
  return CatalogueIn(embedded::Catalogues(), name);
}

const EmbeddedCatalogue* FindCatalogue(std::string_view name) { return FindCatalogueIn(embedded::Catalogues(), name); }

std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const auto& entry : embedded::Resources()) names.emplace_back(entry.name);
  return names;
}

}  // namespace sdk::resources
