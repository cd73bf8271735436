// The message store: every loaded catalogue, keyed by language tag, and translation over it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/text/template.hpp"
#include "common/text/value.hpp"
#include "sdk/i18n/i18n.hpp"
#include "sdk/resources/embedded_resource.hpp"

namespace sdk::i18n {

/// A catalogue compiled at build time (see sdk::resources::Catalogue).
using CompiledCatalogue = sdk::resources::CompiledCatalogue;

class MessageStore {
 public:
  /// The one store of the process, shared by the client's and the SDK's catalogues.
  static MessageStore& Instance();

  /// Parses a catalogue and adds its entries to the table of the file name's tag. Every text
  /// with placeholders is parsed here; a text that does not parse fails the whole catalogue.
  errs::Result<> Load(std::string_view fileName, std::string_view bytes);

  /// Adds a compiled catalogue to the table of the file name's tag by reference: nothing is copied
  /// or parsed, and its texts and messages must outlive the store. A text with placeholders is
  /// parsed on its first translation and kept; a text that does not parse translates to the parse
  /// error's message. Adding the same catalogue again changes nothing. With `beneath` the catalogue
  /// ranks below the tag's catalogues already loaded, as if it had been loaded before them.
  errs::Result<> LoadCompiled(std::string_view fileName, const CompiledCatalogue& catalogue, bool beneath = false);

  /// Adds an embedded catalogue as LoadCompiled does; a compressed one is inflated only when a translation
  /// of its tag first needs it.
  errs::Result<> LoadEmbedded(std::string_view fileName, const sdk::resources::EmbeddedCatalogue& entry);

  bool HasTag(std::string_view tag) const;

  /// Translates `id` in the table of `tag`: the id when the tag or the id is unknown, the text
  /// itself when it has no "{{", else the text filled from `values` (a failure's message on error,
  /// the id when the result is empty). Of the catalogues of a tag that hold the id, the one loaded
  /// last with a non-empty text gives it.
  std::string Translate(std::string_view tag, std::string_view id, const text::Value& values) const;

  /// A translation function bound to `tag` in this store.
  TranslateFunc FuncFor(std::string tag) const;

 private:
  struct Entry {
    std::string text;
    std::optional<text::Template> tmpl;  // set when the text contains "{{"
  };
  using Table = std::map<std::string, std::shared_ptr<const Entry>, std::less<>>;
  // One source of a tag's messages: entries loaded from JSON, a compiled table, or an embedded catalogue
  // still compressed.
  using Layer = std::variant<Table, CompiledCatalogue, const sdk::resources::EmbeddedCatalogue*>;
  // A compiled text with placeholders, parsed on first use: its template, or why it does not parse.
  struct Parsed {
    std::optional<text::Template> tmpl;
    std::string error;
  };

  std::shared_ptr<const Parsed> parsedText(const sdk::resources::CompiledMessage& message,
                                           std::string_view text) const;

  // Replaces the tag's compressed layers by their inflated tables.
  void inflateLayers(std::string_view tag) const;

  mutable std::shared_mutex mu_;
  mutable std::map<std::string, std::vector<Layer>, std::less<>> tables_;  // layers in load order

  mutable std::shared_mutex parsedMu_;
  mutable std::map<const sdk::resources::CompiledMessage*, std::shared_ptr<const Parsed>> parsed_;
};

/// Loads the SDK resource `assetName` into the process store: its compiled table when the build
/// made one, else its JSON bytes.
/// Errors: "Could not load asset '%s': %s", "Could not load translations '%s': %s".
errs::Result<> loadAsset(std::string_view assetName);

}  // namespace sdk::i18n
