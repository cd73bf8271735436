// The process-wide message store.
#include "sdk/i18n/store.hpp"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "common/text/format.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/resources/resources.hpp"

namespace sdk::i18n {
namespace {

// Keeps a stack of catalogue layers for each language tag and answers translations from the newest
// layer with a non-empty text. The load methods add layers under the exclusive lock of mu_;
// Translate searches them under the shared lock, first having compressed layers of its tag
// inflated, and fills placeholders after releasing it. Templates of JSON entries are parsed at
// load, those of compiled texts on first use into a cache with its own lock. loadAsset feeds the
// process-wide store from the embedded resources.
std::string fill(const text::Template& tmpl, std::string_view id, const text::Value& values) {
  auto filled = tmpl.Execute(values.IsNil() ? text::Value(text::Map{}) : values);
  std::string result = filled ? std::move(*filled) : filled.error().Text();
  return result.empty() ? std::string(id) : result;
}

bool hasPlaceholders(std::string_view text) { return text.find("{{") != std::string_view::npos; }

// The index of `id` in a compiled catalogue, or its size when it is not there; `hash` is IdHash(id).
size_t indexOf(const CompiledCatalogue& catalogue, std::string_view id, std::uint32_t hash) {
  // With 8 slots the mask is 7: hash 13 starts at slot 5 and probes 6, 7, then 0. A slot holds
  // index + 1, so 0 marks an empty one; a missing id is recognised only on reaching such a slot.
  if (catalogue.slotCount != 0) {
    const size_t mask = catalogue.slotCount - 1;
    for (size_t at = hash & mask; catalogue.slots[at] != 0; at = (at + 1) & mask) {
      const size_t i = catalogue.slots[at] - 1;
      if (catalogue.Id(i) == id) return i;
    }
    return catalogue.size;
  }
  // Finds the first id not below the wanted one. For e among a, c, e, g: mid 2 sets high to 2, mid
  // 1 sets low to 2, and index 2 is compared once more for equality.
  size_t low = 0, high = catalogue.size;
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (catalogue.Id(mid) < id) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low < catalogue.size && catalogue.Id(low) == id ? low : catalogue.size;
}

// Equal neighbours fail too, so this also checks that ids are unique. Its only caller is an
// assert, which vanishes under NDEBUG.
[[maybe_unused]] bool sortedById(const CompiledCatalogue& catalogue) {
  for (size_t i = 1; i < catalogue.size; ++i) {
    if (catalogue.Id(i - 1) >= catalogue.Id(i)) return false;
  }
  return true;
}

}  // namespace

MessageStore& MessageStore::Instance() {
  static MessageStore store;
  return store;
}

errs::Result<> MessageStore::Load(std::string_view fileName, std::string_view bytes) {
  auto tag = TagOfFile(fileName);
  if (!tag) return errs::Fail(tag.error());
  auto entries = ParseCatalogue(bytes);
  if (!entries) return errs::Fail(entries.error());

  // Everything is parsed into a local table before the lock is taken, so a bad text leaves the
  // store unchanged and readers do not wait for parsing. Within one document the last entry of a
  // repeated id wins.
  Table parsed;
  for (auto& e : *entries) {
    auto entry = std::make_shared<Entry>();
    if (hasPlaceholders(e.translation)) {
      auto tmpl = text::Template::Parse(e.translation, e.translation);
      if (!tmpl) return errs::Fail(tmpl.error());
      entry->tmpl = std::move(*tmpl);
    }
    entry->text = std::move(e.translation);
    parsed.insert_or_assign(std::move(e.id), std::move(entry));
  }

  std::unique_lock lock(mu_);
  auto& layers = tables_[*tag];
  // Entries join the newest layer only if that is a JSON table. Above a compiled or compressed
  // layer a new table is started, so that they outrank it.
  if (layers.empty() || !std::holds_alternative<Table>(layers.back())) layers.emplace_back(Table{});
  Table& table = std::get<Table>(layers.back());
  for (auto& [id, entry] : parsed) {
    // A later empty translation does not replace an existing one.
    auto it = table.find(id);
    if (it != table.end() && entry->text.empty()) continue;
    table.insert_or_assign(id, std::move(entry));
  }
  return {};
}

errs::Result<> MessageStore::LoadCompiled(std::string_view fileName, const CompiledCatalogue& catalogue,
                                          bool beneath) {
  auto tag = TagOfFile(fileName);
  if (!tag) return errs::Fail(tag.error());
  assert(sortedById(catalogue));

  std::unique_lock lock(mu_);
  auto& layers = tables_[*tag];
  // The tag is already registered here, so HasTag reports it even for an empty catalogue.
  if (catalogue.size == 0) return {};
  for (const auto& layer : layers) {
    auto* compiled = std::get_if<CompiledCatalogue>(&layer);
    // The address of the message array identifies a catalogue; contents are not compared.
    if (compiled != nullptr && compiled->messages == catalogue.messages) return {};
  }
  if (beneath) {
    layers.emplace(layers.begin(), catalogue);
  } else {
    layers.emplace_back(catalogue);
  }
  return {};
}

// A compressed entry is stored as a pointer, so it must outlive the store.
errs::Result<> MessageStore::LoadEmbedded(std::string_view fileName, const sdk::resources::EmbeddedCatalogue& entry) {
  if (entry.data == nullptr) return LoadCompiled(fileName, entry.plain);
  auto tag = TagOfFile(fileName);
  if (!tag) return errs::Fail(tag.error());
  std::unique_lock lock(mu_);
  auto& layers = tables_[*tag];
  for (const auto& layer : layers) {
    const auto* deferred = std::get_if<const sdk::resources::EmbeddedCatalogue*>(&layer);
    if (deferred != nullptr && *deferred == &entry) return {};
  }
  layers.emplace_back(&entry);
  return {};
}

void MessageStore::inflateLayers(std::string_view tag) const {
  std::unique_lock lock(mu_);
  auto layers = tables_.find(tag);
  if (layers == tables_.end()) return;
  // Each layer is tested again under the exclusive lock, as another thread may have inflated it
  // already. Replacing it in place keeps its rank, and if CatalogueOf throws, the layer stays
  // compressed.
  for (auto& layer : layers->second) {
    if (const auto* deferred = std::get_if<const sdk::resources::EmbeddedCatalogue*>(&layer)) {
      layer = sdk::resources::CatalogueOf(**deferred);
    }
  }
}

bool MessageStore::HasTag(std::string_view tag) const {
  std::shared_lock lock(mu_);
  return tables_.find(tag) != tables_.end();
}

std::string MessageStore::Translate(std::string_view tag, std::string_view id, const text::Value& values) const {
  // These outlive the lock: the shared pointer keeps an entry alive even if a later Load replaces
  // it, and compiled texts must outlive the store anyway.
  std::shared_ptr<const Entry> loaded;
  const sdk::resources::CompiledMessage* compiled = nullptr;
  std::string_view compiledText;
  {
    std::shared_lock lock(mu_);
    auto layers = tables_.find(tag);
    if (layers == tables_.end()) return std::string(id);
    const auto compressed = [](const Layer& layer) {
      return std::holds_alternative<const sdk::resources::EmbeddedCatalogue*>(layer);
    };
    if (std::any_of(layers->second.begin(), layers->second.end(), compressed)) {
      // A shared lock cannot be upgraded, and inflateLayers takes the exclusive one, so holding on
      // here would deadlock. The tag is still there afterwards, since nothing erases from tables_.
      lock.unlock();
      inflateLayers(tag);
      lock.lock();
      layers = tables_.find(tag);
    }
    const std::uint32_t hash = sdk::resources::IdHash(id);
    // Newest first; an empty text gives way to an older catalogue's.
    for (auto layer = layers->second.rbegin(); layer != layers->second.rend() && !loaded && !compiled; ++layer) {
      if (const auto* table = std::get_if<Table>(&*layer)) {
        auto it = table->find(id);
        if (it != table->end() && !it->second->text.empty()) loaded = it->second;
      } else if (const auto* compiledLayer = std::get_if<CompiledCatalogue>(&*layer)) {
        const auto& catalogue = *compiledLayer;
        if (size_t i = indexOf(catalogue, id, hash); i < catalogue.size && !catalogue.Translation(i).empty()) {
          compiled = &catalogue.messages[i];
          compiledText = catalogue.Translation(i);
        }
      }
    }
  }
  if (loaded) return loaded->tmpl ? fill(*loaded->tmpl, id, values) : loaded->text;
  if (compiled == nullptr) return std::string(id);
  if (!hasPlaceholders(compiledText)) return std::string(compiledText);
  auto parsed = parsedText(*compiled, compiledText);
  return parsed->tmpl ? fill(*parsed->tmpl, id, values) : parsed->error;
}

// The message's address is the cache key, which stays valid because compiled messages outlive the
// store. Parsing runs with no lock held, and a failure is cached like a template, so a bad text is
// not parsed at each call.
std::shared_ptr<const MessageStore::Parsed> MessageStore::parsedText(const sdk::resources::CompiledMessage& message,
                                                                     std::string_view text) const {
  {
    std::shared_lock lock(parsedMu_);
    if (auto it = parsed_.find(&message); it != parsed_.end()) return it->second;
  }
  auto parsed = std::make_shared<Parsed>();
  if (auto tmpl = text::Template::Parse(text, text)) {
    parsed->tmpl = std::move(*tmpl);
  } else {
    parsed->error = tmpl.error().Text();
  }
  std::unique_lock lock(parsedMu_);
  // Another thread may have parsed it meanwhile; the first one kept serves everyone.
  return parsed_.try_emplace(&message, std::move(parsed)).first->second;
}

TranslateFunc MessageStore::FuncFor(std::string tag) const {
  // The tag is looked up at each call, so catalogues loaded later are seen too. The function holds
  // a plain pointer to the store.
  return [this, tag = std::move(tag)](std::string_view id, const text::Value& values) {
    return Translate(tag, id, values);
  };
}

errs::Result<> loadAsset(std::string_view assetName) {
  auto loadError = [&](const errs::Error& err) {
    return errs::Fail(text::Sprintf("Could not load translations '%s': %s", assetName, err.Text()));
  };
  // This path does not inflate a compressed catalogue, so a broken one shows up only as an
  // exception from the first translation of its tag.
  if (const auto* compiled = resources::FindCatalogue(assetName)) {
    if (auto loaded = MessageStore::Instance().LoadEmbedded(assetName, *compiled); !loaded) {
      return loadError(loaded.error());
    }
    return {};
  }
  auto bytes = resources::Asset(assetName);
  if (!bytes) {
    return errs::Fail(text::Sprintf("Could not load asset '%s': %s", assetName, bytes.error().Text()));
  }
  if (auto loaded = MessageStore::Instance().Load(assetName, *bytes); !loaded) return loadError(loaded.error());
  return {};
}

}  // namespace sdk::i18n
