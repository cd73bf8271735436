// Catalogue parsing and language-tag reading.
#include "sdk/i18n/catalogue.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "common/text/format.hpp"
#include "common/text/strings.hpp"

namespace sdk::i18n {
namespace {

// Languages that have plural rules (CLDR), sorted; a tag is kept when it or a prefix of it is here.
constexpr std::array<std::string_view, 200> kPluralLanguages = {
    "af", "ak", "am", "ar", "ars", "as", "asa", "ast", "az", "be", "bem", "bez", "bg", "bh",
    "bm", "bn", "bo", "br", "brx", "bs", "ca", "ce", "cgg", "chr", "ckb", "cs", "cy", "da",
    "de", "dsb", "dv", "dz", "ee", "el", "en", "eo", "es", "et", "eu", "fa", "ff", "fi",
    "fil", "fo", "fr", "fur", "fy", "ga", "gd", "gl", "gsw", "gu", "guw", "gv", "ha", "haw",
    "he", "hi", "hr", "hsb", "hu", "hy", "id", "ig", "ii", "in", "is", "it", "iu", "iw",
    "ja", "jbo", "jgo", "ji", "jmc", "jv", "jw", "ka", "kab", "kaj", "kcg", "kde", "kea", "kk",
    "kkj", "kl", "km", "kn", "ko", "ks", "ksb", "ksh", "ku", "kw", "ky", "lag", "lb", "lg",
    "lkt", "ln", "lo", "lt", "lv", "mas", "mg", "mgo", "mk", "ml", "mn", "mo", "mr", "ms",
    "mt", "my", "nah", "naq", "nb", "nd", "ne", "nl", "nn", "nnh", "no", "nqo", "nr", "nso",
    "ny", "nyn", "om", "or", "os", "pa", "pap", "pl", "prg", "ps", "pt", "rm", "ro", "rof",
    "root", "ru", "rwk", "sah", "saq", "sdh", "se", "seh", "ses", "sg", "sh", "shi", "si", "sk",
    "sl", "sma", "smi", "smj", "smn", "sms", "sn", "so", "sq", "sr", "ss", "ssy", "st", "sv",
    "sw", "syr", "ta", "te", "teo", "th", "ti", "tig", "tk", "tl", "tn", "to", "tr", "ts",
    "tzm", "ug", "uk", "ur", "uz", "ve", "vi", "vo", "vun", "wa", "wae", "wo", "xh", "xog",
    "yi", "yo", "zh", "zu",
};

bool hasPluralRules(std::string_view tag) {
  auto known = [](std::string_view t) {
    return std::binary_search(kPluralLanguages.begin(), kPluralLanguages.end(), t);
  };
  for (;;) {
    if (known(tag)) return true;
    const auto dash = tag.rfind('-');
    if (dash == std::string_view::npos) return false;
    tag = tag.substr(0, dash);
  }
}

}  // namespace

std::string NormalizeTag(std::string_view tag) {
  std::string out(tag);
  for (char& c : out) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> ParseLanguageTags(std::string_view source) {
  std::vector<std::string> tags;
  auto add = [&](std::string_view tag) {
    std::string norm = NormalizeTag(tag);
    if (hasPluralRules(norm)) tags.push_back(std::move(norm));
  };
  size_t start = 0;
  bool list = false;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == ',' || source[i] == ';' || source[i] == '.') {
      add(text::Trim(source.substr(start, i - start)));
      start = i + 1;
      list = true;
    }
  }
  if (!list) {
    add(source);
    return tags;
  }
  add(text::Trim(source.substr(start)));
  std::vector<std::string> unique;
  for (auto& tag : tags) {
    if (std::find(unique.begin(), unique.end(), tag) == unique.end()) unique.push_back(std::move(tag));
  }
  return unique;
}

errs::Result<std::string> TagOfFile(std::string_view fileName) {
  const auto slash = fileName.find_last_of("/\\");
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const auto tags = ParseLanguageTags(base);
  if (tags.empty()) return errs::Fail(text::Sprintf("no language found in %q", base));
  if (tags.size() > 1) {
    return errs::Fail(text::Sprintf("multiple languages found in filename %q: %v; expected one", base,
                                    text::Value(text::List(tags.begin(), tags.end()))));
  }
  return tags.front();
}

errs::Result<std::vector<CatalogueEntry>> ParseCatalogue(std::string_view bytes) {
  std::vector<CatalogueEntry> entries;
  if (bytes.empty()) return entries;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number out of range
    return errs::Fail(std::string("invalid catalogue: ") + e.what());
  }
  if (doc.is_null()) return entries;
  if (!doc.is_array()) return errs::Fail("invalid catalogue: not a JSON array");
  entries.reserve(doc.size());
  for (const auto& item : doc) {
    if (!item.is_object()) return errs::Fail("invalid catalogue: an entry is not an object");
    const auto id = item.find("id");
    if (id == item.end() || !id->is_string()) return errs::Fail(R"(invalid catalogue: missing "id" key)");
    const auto translation = item.find("translation");
    if (translation == item.end()) return errs::Fail(R"(invalid catalogue: missing "translation" key)");
    if (!translation->is_string()) return errs::Fail(R"(invalid catalogue: unsupported type for "translation")");
    entries.push_back({id->get<std::string>(), translation->get<std::string>()});
  }
  return entries;
}

}  // namespace sdk::i18n
