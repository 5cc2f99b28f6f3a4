// Locale: the device's current locale identifier ("zh_CN", "en_US"), settable for
// tests and by the host. Reads are thread-safe.
#pragma once

#include <string>

namespace fnd {

class Locale {
 public:
  // The current identifier; default "zh_CN", or the host's setting.
  static std::string currentIdentifier();
  static void setCurrentIdentifier(const std::string& identifier);
  // The preferred language list's first entry ("zh-Hans" for zh_CN, "en" for en_US).
  static std::string preferredLanguage();
};

}  // namespace fnd
