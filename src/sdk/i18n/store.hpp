// The message store: every loaded catalogue, keyed by language tag, and translation over it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/template.hpp"
#include "common/text/value.hpp"
#include "sdk/i18n/i18n.hpp"

namespace sdk::i18n {

class MessageStore {
 public:
  /// The one store of the process, shared by the client's and the SDK's catalogues.
  static MessageStore& Instance();

  /// Parses a catalogue and adds its entries to the table of the file name's tag. Every text
  /// with placeholders is parsed here; a text that does not parse fails the whole catalogue.
  errs::Result<> Load(std::string_view fileName, std::string_view bytes);

  bool HasTag(std::string_view tag) const;

  /// Translates `id` in the table of `tag`: the id when the tag or the id is unknown, the text
  /// itself when it has no "{{", else the text filled from `values` (a failure's message on error,
  /// the id when the result is empty).
  std::string Translate(std::string_view tag, std::string_view id, const text::Value& values) const;

  /// A translation function bound to `tag` in this store.
  TranslateFunc FuncFor(std::string tag) const;

 private:
  struct Entry {
    std::string text;
    std::optional<text::Template> tmpl;  // set when the text contains "{{"
  };
  using Table = std::map<std::string, std::shared_ptr<const Entry>, std::less<>>;

  mutable std::shared_mutex mu_;
  std::map<std::string, Table, std::less<>> tables_;
};

/// Reads the SDK resource `assetName` and loads it into the process store.
/// Errors: "Could not load asset '%s': %s", "Could not load translations '%s': %s".
errs::Result<> loadAsset(std::string_view assetName);

}  // namespace sdk::i18n
