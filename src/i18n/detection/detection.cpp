// The locale detector over the operating system's locale name.
#include "i18n/detection/detection.hpp"

#include <string_view>
#include <utility>

#include "common/platform/locale.hpp"

namespace detection {
namespace {

// "de_DE.UTF-8" -> {"de", "DE"}: the text before the first ".", split at "-" or "_".
std::pair<std::string, std::string> splitLocale(std::string_view locale) {
  locale = locale.substr(0, locale.find('.'));
  const auto first = locale.find_first_of("-_");
  if (first == std::string_view::npos) return {std::string(locale), ""};
  std::string_view rest = locale.substr(first + 1);
  return {std::string(locale.substr(0, first)), std::string(rest.substr(0, rest.find_first_of("-_")))};
}

std::pair<std::string, std::string> readLocale() {
  auto [language, territory] = splitLocale(platform::LocaleName());
  if (language == "C" || language == "POSIX") return {"", ""};
  return {language, territory};
}

}  // namespace

std::string JibberJabberDetector::DetectLanguage() { return readLocale().first; }

std::string JibberJabberDetector::DetectLocale() {
  auto [language, territory] = readLocale();
  return territory.empty() ? language : language + "-" + territory;
}

}  // namespace detection
