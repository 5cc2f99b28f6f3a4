// QVUserLogFiles: the signed-in user's log files, small whole files in which
// the parts keep histories, recent lists and snapshots: Documents/<name><user id>
// and Caches/<bundle identifier>.caches/<name><user id>. A user id becomes part
// of a file name only when it is a plain token (letters and digits); signed
// out, or with any other id, there is no path (""), every read is nil and every
// write NO (an unusable id is logged).
//
// It lives beside the account it reads the user id of, under every part that
// keeps such a file (the player's history and progress, the nearby timeline's
// first page, the screens' recent lists); the app shell's data hub names the
// same functions (QVDataHelper derives from this) and clears the files.
//
// Main thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

class QVUserLogFiles {
 public:
  // The signed-in user's id when it can be part of a file name (letters and
  // digits only); nil signed out or (logged) for any other id.
  static std::optional<std::string> fileNameUserId();
  // Caches/<bundle identifier>.caches/<name><uid> (the folder is made when
  // missing); "" without a usable user id or when the name is not a plain
  // file name.
  static std::string cachesLogFilePath(const std::string& name);
  // Documents/<name><uid>; "" as above.
  static std::string documentsLogFilePathWithFileName(const std::string& name);
  // Caches/<folder> (made when missing)/<file>, followed by the user id when
  // `appendUserId`; without a file the folder itself (+ the id when asked);
  // with an empty folder Caches/<file>, never followed by the id; "" when both
  // are empty, when the id is asked for and unusable, or for a name that is not
  // a plain path component.
  static std::string cachesFilePathWithFolderNameFileNameAppendUserId(const std::string& folder,
                                                                      const std::string& file, bool appendUserId);
  // The system temporary folder's "Incomplete", made on every call; "" when it
  // cannot be made.
  static std::string tempFolder();
  // The bytes of the file; nil when there is none.
  static std::optional<fnd::Bytes> dataReadFromCachesLogFile(const std::string& name);
  // A property-list array or dictionary of the file; nil when the file is
  // missing, malformed, of the other kind, or nobody is signed in.
  static fnd::Value arrayReadFromCachesLogFile(const std::string& name);
  static fnd::Value dictReadFromCachesLogFile(const std::string& name);
  static fnd::Value arrayReadFromDocumentsLogFile(const std::string& name);
  // Writes data (bytes, a string as UTF-8, or an array or dictionary as a
  // property list) atomically, creating the folder when needed; false when
  // nothing was written (another kind of value, signed out, a failed write).
  static bool writeDataToCachesLogFile(const fnd::Value& data, const std::string& name);
  static bool writeDataToDocumentsLogFile(const fnd::Value& data, const std::string& name);

  // Caches/<bundle identifier>.caches, where the caches' log files are.
  static std::string cachesLogFolder();
};
