// The operating system's locale and language, as texts.
#pragma once

#include <string>

namespace detection {

class Detector {
 public:
  virtual ~Detector() = default;
  /// The language alone (de), or "" when it cannot be read.
  virtual std::string DetectLanguage() = 0;
  /// Language and territory joined by "-" (de-DE), or "" when it cannot be read.
  virtual std::string DetectLocale() = 0;
};

/// Reads the operating system's locale name (platform::LocaleName: on Linux LC_ALL, then LC_MESSAGES,
/// then LANG; on Windows the user's locale, else the system's). "C" and "POSIX" name no language and
/// read as "".
class JibberJabberDetector : public Detector {
 public:
  std::string DetectLanguage() override;
  std::string DetectLocale() override;
};

}  // namespace detection
