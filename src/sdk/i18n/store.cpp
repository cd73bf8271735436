// The process-wide message store.
#include "sdk/i18n/store.hpp"

#include <mutex>

#include "common/text/format.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/resources/resources.hpp"

namespace sdk::i18n {

MessageStore& MessageStore::Instance() {
  static MessageStore store;
  return store;
}

errs::Result<> MessageStore::Load(std::string_view fileName, std::string_view bytes) {
  auto tag = TagOfFile(fileName);
  if (!tag) return errs::Fail(tag.error());
  auto entries = ParseCatalogue(bytes);
  if (!entries) return errs::Fail(entries.error());

  Table parsed;
  for (auto& e : *entries) {
    auto entry = std::make_shared<Entry>();
    if (e.translation.find("{{") != std::string::npos) {
      auto tmpl = text::Template::Parse(e.translation, e.translation);
      if (!tmpl) return errs::Fail(tmpl.error());
      entry->tmpl = std::move(*tmpl);
    }
    entry->text = std::move(e.translation);
    parsed.insert_or_assign(std::move(e.id), std::move(entry));
  }

  std::unique_lock lock(mu_);
  Table& table = tables_[*tag];
  for (auto& [id, entry] : parsed) {
    // A later empty translation does not replace an existing one.
    auto it = table.find(id);
    if (it != table.end() && entry->text.empty()) continue;
    table.insert_or_assign(id, std::move(entry));
  }
  return {};
}

bool MessageStore::HasTag(std::string_view tag) const {
  std::shared_lock lock(mu_);
  return tables_.find(tag) != tables_.end();
}

std::string MessageStore::Translate(std::string_view tag, std::string_view id, const text::Value& values) const {
  std::shared_ptr<const Entry> entry;
  {
    std::shared_lock lock(mu_);
    auto table = tables_.find(tag);
    if (table == tables_.end()) return std::string(id);
    auto it = table->second.find(id);
    if (it == table->second.end()) return std::string(id);
    entry = it->second;
  }
  if (!entry->tmpl) return entry->text.empty() ? std::string(id) : entry->text;
  auto filled = entry->tmpl->Execute(values.IsNil() ? text::Value(text::Map{}) : values);
  std::string result = filled ? std::move(*filled) : filled.error().Text();
  return result.empty() ? std::string(id) : result;
}

TranslateFunc MessageStore::FuncFor(std::string tag) const {
  return [this, tag = std::move(tag)](std::string_view id, const text::Value& values) {
    return Translate(tag, id, values);
  };
}

errs::Result<> loadAsset(std::string_view assetName) {
  auto bytes = resources::Asset(assetName);
  if (!bytes) {
    return errs::Fail(text::Sprintf("Could not load asset '%s': %s", assetName, bytes.error().Text()));
  }
  if (auto loaded = MessageStore::Instance().Load(assetName, *bytes); !loaded) {
    return errs::Fail(text::Sprintf("Could not load translations '%s': %s", assetName, loaded.error().Text()));
  }
  return {};
}

}  // namespace sdk::i18n
