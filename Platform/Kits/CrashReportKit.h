// CrashReportKit: stand-in of the crash-report kit: its start with the
// program's API key, and the custom keys and user a crash report would carry.
// Kept in memory for the life of the process (no reports are sent from this
// platform); readable for diagnostics and tests. The start is recorded as a
// kit call (RecordingKit), its key shortened in the log.
//
// Threading: any thread.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

namespace kits {

class RecordingKit;

class CrashReportKit {
 public:
  // Starts reporting under the key; a second start keeps the first key.
  static void startWithAPIKey(const std::string& apiKey);
  // The key of the start ("" before it).
  static std::string apiKey();
  static RecordingKit& recorder();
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
