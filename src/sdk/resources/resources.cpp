// Lookup and gzip decompression of embedded resources.
#include "sdk/resources/resources.hpp"

#include <zlib.h>

#include <algorithm>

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

}  // namespace

errs::Result<std::string> Gunzip(std::string_view name, std::string_view compressed) {
  if (compressed.empty()) return errs::Fail(readError(name, "EOF"));
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return errs::Fail(readError(name, "out of memory"));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char buf[16384];
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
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
    const std::string cause = causeOf(zs, rc);
    inflateEnd(&zs);
    return errs::Fail(readError(name, cause));
  }
  inflateEnd(&zs);
  return out;
}

errs::Result<std::string> AssetIn(std::span<const EmbeddedResource> table, std::string_view name) {
  const std::string canonical = canonicalName(name);
  for (const auto& entry : table) {
    if (entry.name != canonical) continue;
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

std::optional<CompiledCatalogue> CatalogueIn(std::span<const EmbeddedCatalogue> table, std::string_view name) {
  const std::string canonical = canonicalName(name);
  for (const auto& entry : table) {
    if (entry.name == canonical) return entry.catalogue;
  }
  return std::nullopt;
}

std::optional<CompiledCatalogue> Catalogue(std::string_view name) {
  return CatalogueIn(embedded::Catalogues(), name);
}

std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const auto& entry : embedded::Resources()) names.emplace_back(entry.name);
  return names;
}

}  // namespace sdk::resources
