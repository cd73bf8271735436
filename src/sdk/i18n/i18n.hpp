// The SDK's translation function: process-wide T over the SDK catalogues, and locale choice (Tfunc).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "common/text/value.hpp"

namespace sdk::i18n {

/// A translation function bound to one language tag. `values` is a text::Map of placeholder
/// values; a Nil value means no values (every placeholder prints "<no value>").
using TranslateFunc = std::function<std::string(std::string_view id, const text::Value& values)>;

/// A replaceable process-wide translation function; the SDK's T and the client's T each own one.
class TranslatorSlot {
 public:
  explicit TranslatorSlot(TranslateFunc initial);
  std::string Translate(std::string_view id, const text::Value& values) const;
  /// Replaces the function; an empty one restores the initial function.
  void Set(TranslateFunc f);

 private:
  mutable std::mutex mu_;
  TranslateFunc initial_;
  std::shared_ptr<const TranslateFunc> fn_;
};

/// The SDK's process-wide translation function: calls the current function (en_US at start).
std::string T(std::string_view id, const text::Value& values = text::Value());

/// Replaces the process-wide function.
void SetT(TranslateFunc f);

/// The translation function of the first source that matches an SDK catalogue, else en_US.
/// A catalogue that fails to load ends the process with its message.
TranslateFunc Tfunc(std::span<const std::string> sources);

}  // namespace sdk::i18n
