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

// The checks run in order and the first that fails gives the error, so no partly filled set of
// messages is returned. The language tag and the parsed templates are only tested and then
// dropped.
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
    // Assigning makes a later entry replace an earlier one of the same id, where a plain insert
    // would keep the first.
    messages.insert_or_assign(std::move(entry.id), std::move(entry.translation));
  }
  return messages;
}

std::string Literal(std::string_view s) {
  std::string out = "\"";
  // Read as unsigned, a byte from 0x80 up stays above the printable range instead of turning
  // negative, so 0xC3 is written as \303.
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

namespace {

// The lowest byte goes first whatever the byte order of the build machine: 0x01020304 is written
// as 04 03 02 01.
void appendWord(std::string& out, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((word >> shift) & 0xffu);
}

}  // namespace

errs::Result<Layout> LayOut(const Messages& messages) {
  Layout layout;
  // Every distinct text of the catalogue once, in first-use order; an empty text is any offset with size 0.
  std::map<std::string_view, std::uint32_t> offsets;
  // The offset is the pool's size before the text is added. An id "Yes" translated as "Yes" is
  // stored once, and both refer to offset 0 with size 3. The map's keys are views into the
  // messages, which must stay unchanged meanwhile.
  auto place = [&](std::string_view s) {
    if (s.empty()) return std::uint32_t{0};
    auto [it, added] = offsets.try_emplace(s, static_cast<std::uint32_t>(layout.text.size()));
    if (added) layout.text += s;
    return it->second;
  };
  for (const auto& [id, translation] : messages) {
    const std::uint32_t idOffset = place(id);
    const std::uint32_t translationOffset = place(translation);
    // An offset may already have wrapped in the casts above, but the check fails in the same
    // round, before a message with that offset is added.
    if (layout.text.size() > 0xffffffffu) return errs::Fail("a catalogue's texts exceed 4 GiB");
    layout.messages.push_back({idOffset, static_cast<std::uint32_t>(id.size()), translationOffset,
                               static_cast<std::uint32_t>(translation.size())});
  }
  if (messages.empty()) return layout;
  // The id table, at most half full.
  size_t slots = 1;
  while (slots < 2 * messages.size()) slots *= 2;
  layout.slots.assign(slots, 0);
  std::uint32_t index = 0;
  for (const auto& entry : messages) {
    size_t at = sdk::resources::IdHash(entry.first) & (slots - 1);
    while (layout.slots[at] != 0) at = (at + 1) & (slots - 1);
    // Slots hold the message's position plus one, since 0 marks an empty slot. The map is walked
    // in the same order as above, so the value 1 means messages[0].
    layout.slots[at] = ++index;
  }
  return layout;
}

// The counts in the header let a reader find each part. One message has two slots, so its text
// starts at byte 40: 16 of header, 16 of message and 8 of slots.
std::string StoredLayout(const Layout& layout) {
  if (layout.messages.empty()) return std::string();
  std::string out;
  appendWord(out, sdk::resources::kCompiledMagic);
  appendWord(out, static_cast<std::uint32_t>(layout.messages.size()));
  appendWord(out, static_cast<std::uint32_t>(layout.slots.size()));
  appendWord(out, static_cast<std::uint32_t>(layout.text.size()));
  for (const auto& m : layout.messages) {
    for (auto word : {m.idOffset, m.idSize, m.translationOffset, m.translationSize}) appendWord(out, word);
  }
  for (auto slot : layout.slots) appendWord(out, slot);
  return out + layout.text;
}

std::string PlainDefinitions(const Layout& layout, const std::string& suffix) {
  if (layout.messages.empty()) return std::string();
  std::string out = "\nconstexpr char kText" + suffix + "[] =";
  // The literal in pieces of at most 64 bytes, so that no line of the source grows long.
  for (size_t at = 0; at < layout.text.size(); at += 64) out += "\n    " + Literal(std::string_view(layout.text).substr(at, 64));
  out += ";\nconstexpr sdk::resources::CompiledMessage kMessages" + suffix + "[] = {\n";
  for (const auto& m : layout.messages) {
    out += "    {" + std::to_string(m.idOffset) + ", " + std::to_string(m.idSize) + ", " +
           std::to_string(m.translationOffset) + ", " + std::to_string(m.translationSize) + "},\n";
  }
  out += "};\nconstexpr std::uint32_t kSlots" + suffix + "[] = {";
  for (size_t i = 0; i < layout.slots.size(); ++i) {
    out += (i % 16 == 0 ? "\n    " : " ") + std::to_string(layout.slots[i]) + ",";
  }
  return out + "\n};\n";
}

// The suffix must be the one given to PlainDefinitions. Without messages that function defines no
// arrays, so the initialiser names none.
std::string PlainCatalogue(const Layout& layout, const std::string& suffix) {
  if (layout.messages.empty()) return "{}";
  return "{kText" + suffix + ", kMessages" + suffix + ", " + std::to_string(layout.messages.size()) + ", kSlots" +
         suffix + ", " + std::to_string(layout.slots.size()) + "}";
}

}  // namespace embed_resources
