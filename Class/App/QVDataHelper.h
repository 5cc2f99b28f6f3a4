// QVDataHelper: the app shell's data hub. Here: the signed-in user's caches
// files, which keep small replies between launches (the nearby timeline's
// first page): Caches/<bundle identifier>.caches/<name><user id>. And two
// facts of the account kept in memory: the suggestion count the unread-counter
// display reads, and whether the outside account just bound was never bound
// before.
//
// Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

class QVDataHelper {
 public:
  // The file of that name for the signed-in user; "" when the name and the
  // user id do not make a plain file name.
  static std::string cachesLogFilePath(const std::string& name);
  // The bytes of the file; nil when there is none.
  static std::optional<fnd::Bytes> dataReadFromCachesLogFile(const std::string& name);
  // Writes data (bytes, or an array or dictionary as a property list)
  // atomically, creating the folder when needed; false when nothing was written.
  static bool writeDataToCachesLogFile(const fnd::Value& data, const std::string& name);

  // The number of unread timeline posts (0 when none), as the last count
  // reply told.
  static uint64_t timelineCount();
  static void setTimelineCount(uint64_t count);
  static int64_t suggestCount();
  static void setSuggestCount(int64_t count);
  static bool firstTimeBind();
  static void setFirstTimeBind(bool firstTime);
};
