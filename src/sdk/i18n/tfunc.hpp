// Internals of Tfunc's locale choice, exposed for tests.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sdk::i18n {

/// A catalogue's key: its locale with "_" turned into "-", lower-cased (zh_Hans -> zh-hans).
std::string normalizeLocale(std::string_view locale);

/// Every SDK catalogue by key, mapped to its resource name.
std::map<std::string, std::string, std::less<>> supportedLocales();

/// The key of the first source that matches a catalogue, or nullopt for en_US.
std::optional<std::string> chooseLocale(std::span<const std::string> sources,
                                        const std::map<std::string, std::string, std::less<>>& keys);

}  // namespace sdk::i18n
