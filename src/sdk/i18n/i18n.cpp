// The SDK's process-wide translation function and the choice of its locale.
#include "sdk/i18n/i18n.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "sdk/i18n/catalogue.hpp"
#include "sdk/i18n/store.hpp"
#include "sdk/i18n/tfunc.hpp"
#include "sdk/resources/resources.hpp"

namespace sdk::i18n {
namespace {

// Sends each SDK message through one replaceable function and picks the catalogue that a list of
// locale sources asks for. T goes through a slot built on first use, whose initial function loads
// en_US when first called and then asks the MessageStore. Tfunc loads en_US, matches the sources
// against the asset names, loads the one catalogue chosen and returns a function bound to its tag.
// SetT puts such a function behind T.
constexpr std::string_view kDefaultLocale = "en_US";
constexpr std::string_view kDefaultTag = "en-us";
constexpr std::string_view kResourcePrefix = "i18n/resources/";
constexpr std::string_view kResourceSuffix = ".all.json";

// A catalogue that fails to load is fatal; the start-up's guard reports it and ends the process.
void mustLoad(std::string_view assetName) {
  if (auto loaded = loadAsset(assetName); !loaded) throw std::runtime_error(loaded.error().Text());
}

// Loads the SDK's en_US catalogue once, on first need.
void ensureDefaultLoaded() {
  // A load that throws leaves the flag unset, so the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    std::string name(kResourcePrefix);
    name.append(kDefaultLocale).append(kResourceSuffix);
    mustLoad(name);
  });
}

TranslateFunc defaultFunc() {
  return [](std::string_view id, const text::Value& values) {
    ensureDefaultLoaded();
    return MessageStore::Instance().Translate(kDefaultTag, id, values);
  };
}

TranslatorSlot& slot() {
  static TranslatorSlot s(defaultFunc());
  return s;
}

}  // namespace

TranslatorSlot::TranslatorSlot(TranslateFunc initial)
    : initial_(std::move(initial)), fn_(std::make_shared<const TranslateFunc>(initial_)) {}

std::string TranslatorSlot::Translate(std::string_view id, const text::Value& values) const {
  std::shared_ptr<const TranslateFunc> fn;
  {
    // Only the pointer is copied under the lock. The call runs outside it, so a function may
    // itself call Set, and one replaced meanwhile lives until its running calls end.
    std::lock_guard lock(mu_);
    fn = fn_;
  }
  return (*fn)(id, values);
}

void TranslatorSlot::Set(TranslateFunc f) {
  auto fn = std::make_shared<const TranslateFunc>(f ? std::move(f) : initial_);
  std::lock_guard lock(mu_);
  fn_ = std::move(fn);
}

std::string normalizeLocale(std::string_view locale) { return NormalizeTag(locale); }

// The name i18n/resources/zh_Hans.all.json gives the key zh-hans; of two names with the same key
// the first is kept.
std::map<std::string, std::string, std::less<>> supportedLocales() {
  std::map<std::string, std::string, std::less<>> keys;
  for (const auto& name : resources::AssetNames()) {
    std::string_view base = name;
    if (auto slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
    if (base.ends_with(kResourceSuffix)) base.remove_suffix(kResourceSuffix.size());
    keys.emplace(normalizeLocale(base), name);
  }
  return keys;
}

std::optional<std::string> chooseLocale(std::span<const std::string> sources,
                                        const std::map<std::string, std::string, std::less<>>& keys) {
  for (const auto& source : sources) {
    if (source.empty()) continue;
    if (source == kDefaultLocale) return std::nullopt;
    for (std::string tag : ParseLanguageTags(source)) {
      // Cut down to zh, zh-tw would take zh-hans, which sorts before zh-hant, so regions are
      // mapped to their script first.
      if (tag == "zh-cn" || tag == "zh-sg") tag = "zh-hans";
      if (tag == "zh-hk" || tag == "zh-tw") tag = "zh-hant";
      std::string_view prefix = tag;
      // For de_AT no key starts with de-at, so the prefix is cut to de and takes the first such
      // key in map order, say de-de.
      for (;;) {
        for (const auto& [key, asset] : keys) {
          if (key.starts_with(prefix)) return key;
        }
        const auto dash = prefix.rfind('-');
        if (dash == std::string_view::npos) break;
        prefix = prefix.substr(0, dash);
      }
    }
  }
  return std::nullopt;
}

std::string T(std::string_view id, const text::Value& values) { return slot().Translate(id, values); }

void SetT(TranslateFunc f) { slot().Set(std::move(f)); }

TranslateFunc Tfunc(std::span<const std::string> sources) {
  ensureDefaultLoaded();
  const auto keys = supportedLocales();
  const auto key = chooseLocale(sources, keys);
  if (!key) return MessageStore::Instance().FuncFor(std::string(kDefaultTag));
  // The key came out of this same map, so find cannot miss.
  mustLoad(keys.find(*key)->second);
  return MessageStore::Instance().FuncFor(*key);
}

}  // namespace sdk::i18n
