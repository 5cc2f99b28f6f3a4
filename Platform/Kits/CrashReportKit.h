// CrashReportKit: stand-in of the crash-report kit's custom keys, the values a
// crash report would carry. Kept in memory for the life of the process (no
// reports are sent from this platform); readable for diagnostics and tests.
//
// Threading: any thread.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

namespace kits {

class CrashReportKit {
 public:
  static void setObjectValue(const std::string& value, const std::string& key);
  static void setIntValue(int value, const std::string& key);
  // Nil when the key was never set.
  static fnd::Value customValue(const std::string& key);
  // Who the reports would name ("" until set).
  static void setUserIdentifier(const std::string& identifier);
  static void setUserName(const std::string& name);
  static std::string userIdentifier();
  static std::string userName();
  static void resetForTesting();
};

}  // namespace kits
