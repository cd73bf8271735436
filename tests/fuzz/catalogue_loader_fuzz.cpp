// Fuzz harness: catalogue bytes through the parser and the message store, and the same bytes through the gzip
// reader (a stream that inflates is then loaded as a catalogue too). The entries read write out as a catalogue
// that reads back as the same entries; the store gives, for each id, the text of its last entry when that is
// plain text, the id when it is empty, and the id for an id it does not hold. Language tags read from the
// bytes are normalised and, as a list, unique. Any bytes gzipped here inflate to themselves, also as two
// members.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/value.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/i18n/store.hpp"
#include "sdk/resources/resources.hpp"

namespace {

// A JSON string as the catalogue writer of the harness writes it: control characters, quote and backslash
// escaped, every other byte as it is.
std::string jsonQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string catalogueOf(const std::vector<sdk::i18n::CatalogueEntry>& entries) {
  std::string out = "[";
  for (const auto& entry : entries) {
    if (out.size() > 1) out += ",\n";
    out += "{\"translation\": " + jsonQuoted(entry.translation) + ", \"id\":" + jsonQuoted(entry.id) + "}";
  }
  return out + "]";
}

bool sameEntries(const std::vector<sdk::i18n::CatalogueEntry>& a, const std::vector<sdk::i18n::CatalogueEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.id == y.id && x.translation == y.translation; });
}

void loadAndTranslate(std::string_view bytes) {
  auto entries = sdk::i18n::ParseCatalogue(bytes);
  if (entries) {
    auto again = sdk::i18n::ParseCatalogue(catalogueOf(*entries));
    if (!again || !sameEntries(*entries, *again)) std::abort();
  }
  sdk::i18n::MessageStore store;
  if (!store.Load("de_DE.all.json", bytes) || !entries) return;
  const text::Value values(text::Map{{"Name", "x"}, {"Count", 3}});
  std::map<std::string_view, std::string_view> last;
  for (const auto& entry : *entries) last.insert_or_assign(entry.id, entry.translation);
  for (const auto& [id, translation] : last) {
    const std::string plain = store.Translate("de-de", id, {});
    (void)store.Translate("de-de", id, values);
    if (translation.empty() ? plain != id : translation.find("{{") == std::string_view::npos && plain != translation) {
      std::abort();
    }
  }
  const std::string unknown = "\x01not an id";
  if (!last.contains(unknown) && store.Translate("de-de", unknown, values) != unknown) std::abort();
  if (store.Translate("fr-fr", "x", {}) != "x") std::abort();
}

void checkTags(std::string_view bytes) {
  const auto tags = sdk::i18n::ParseLanguageTags(bytes);
  for (const auto& tag : tags) {
    if (sdk::i18n::NormalizeTag(tag) != tag || tag.find_first_of(",;.") != std::string::npos) std::abort();
  }
  if (bytes.find_first_of(",;.") != std::string_view::npos) {
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (std::find(tags.begin() + static_cast<std::ptrdiff_t>(i) + 1, tags.end(), tags[i]) != tags.end()) std::abort();
    }
  } else if (tags.size() > 1) {
    std::abort();
  }
}

std::string gzip(std::string_view bytes) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  loadAndTranslate(bytes);
  checkTags(bytes);
  if (auto inflated = sdk::resources::Gunzip("fuzz.json", bytes)) loadAndTranslate(*inflated);
  const std::string packed = gzip(bytes);
  auto unpacked = sdk::resources::Gunzip("fuzz.json", packed);
  if (!unpacked || *unpacked != bytes) std::abort();
  auto twice = sdk::resources::Gunzip("fuzz.json", packed + gzip(bytes.substr(0, size / 2)));
  if (!twice || *twice != std::string(bytes) + std::string(bytes.substr(0, size / 2))) std::abort();
  return 0;
}
