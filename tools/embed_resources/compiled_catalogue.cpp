// Catalogue checking and table writing for the embedder.
#include "compiled_catalogue.hpp"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/text/format.hpp"
#include "common/text/template.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/resources/embedded_resource.hpp"

namespace embed_resources {

errs::Result<Messages> CompileCatalogue(std::string_view name, std::string_view bytes) {
  if (auto tag = sdk::i18n::TagOfFile(name); !tag) return errs::Fail(tag.error());
  auto entries = sdk::i18n::ParseCatalogue(bytes);
  if (!entries) return errs::Fail(entries.error());
  Messages messages;
  for (auto& entry : *entries) {
    if (entry.translation.find("{{") != std::string::npos) {
      if (auto tmpl = text::Template::Parse(entry.translation, entry.translation); !tmpl) {
        return errs::Fail(text::Sprintf("translation of %q: %s", entry.id, tmpl.error().Text()));
      }
    }
    messages.insert_or_assign(std::move(entry.id), std::move(entry.translation));
  }
  return messages;
}

std::string Literal(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      // Always three octal digits, so a following digit cannot extend the escape.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

errs::Result<std::string> CatalogueDefinitions(const std::vector<NamedMessages>& catalogues) {
  // Every distinct text once, in first-use order; an empty text is any offset with size 0.
  std::vector<std::string_view> distinct;
  std::map<std::string_view, size_t> offsets;
  size_t textSize = 0;
  auto place = [&](std::string_view s) -> std::pair<size_t, size_t> {
    if (s.empty()) return {0, 0};
    auto [it, added] = offsets.try_emplace(s, textSize);
    if (added) {
      distinct.push_back(s);
      textSize += s.size();
    }
    return {it->second, s.size()};
  };

  std::string messages;
  for (size_t n = 0; n < catalogues.size(); ++n) {
    if (catalogues[n].second.empty()) continue;
    messages += "\nconstexpr sdk::resources::CompiledMessage kMessages" + std::to_string(n) + "[] = {\n";
    for (const auto& [id, translation] : catalogues[n].second) {
      const auto [idOffset, idSize] = place(id);
      const auto [trOffset, trSize] = place(translation);
      messages += "    {" + std::to_string(idOffset) + ", " + std::to_string(idSize) + ", " + std::to_string(trOffset) +
                  ", " + std::to_string(trSize) + "},\n";
    }
    messages += "};\n";
    // The id table, at most half full.
    size_t slots = 1;
    while (slots < 2 * catalogues[n].second.size()) slots *= 2;
    std::vector<uint32_t> table(slots, 0);
    uint32_t index = 0;
    for (const auto& entry : catalogues[n].second) {
      size_t at = sdk::resources::IdHash(entry.first) & (slots - 1);
      while (table[at] != 0) at = (at + 1) & (slots - 1);
      table[at] = ++index;
    }
    messages += "constexpr std::uint32_t kSlots" + std::to_string(n) + "[] = {";
    for (size_t i = 0; i < slots; ++i) messages += (i % 16 == 0 ? "\n    " : " ") + std::to_string(table[i]) + ",";
    messages += "\n};\n";
  }
  if (textSize > 0xffffffffu) return errs::Fail("the catalogues' texts exceed 4 GiB");

  std::string out = "\nconstexpr char kText[] =";
  if (distinct.empty()) out += " \"\"";
  for (auto s : distinct) out += "\n    " + Literal(s);
  out += ";\n" + messages + "\nconstexpr sdk::resources::EmbeddedCatalogue kCatalogues[] = {\n";
  for (size_t n = 0; n < catalogues.size(); ++n) {
    const auto& [name, entries] = catalogues[n];
    const std::string k = std::to_string(n);
    out += "    {" + Literal(name) + ", {kText, " + (entries.empty() ? "nullptr" : "kMessages" + k) + ", " +
           std::to_string(entries.size()) + ", " + (entries.empty() ? "nullptr, 0" : "kSlots" + k + ", std::size(kSlots" + k + ")") +
           "}},\n";
  }
  if (catalogues.empty()) out += "    {\"\", {}},\n";
  return out + "};\n";
}

}  // namespace embed_resources
