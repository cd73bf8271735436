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

/// Reads the POSIX locale environment: LC_ALL, then LC_MESSAGES, then LANG (the first that is
/// set and not empty). "C" and "POSIX" name no language and read as "".
class JibberJabberDetector : public Detector {
 public:
  std::string DetectLanguage() override;
  std::string DetectLocale() override;
};

}  // namespace detection
