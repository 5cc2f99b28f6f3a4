// FileManager: the file operations the system uses, over POSIX calls.
//
// Failing operations return false / nullopt and, when asked, an error in the
// POSIX domain whose code is the errno of the failure (EEXIST when a copy or
// move target exists, ENOENT for a missing source).
//
// Everything made here is private to the user, as an application's sandbox
// keeps it: new folders get mode 0700 and new files 0600 (a file rewritten
// atomically keeps the mode it had).
//
// Threading: every function is safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

namespace fnd {

struct FileAttributes {
  uint64_t size = 0;
  double modificationDate = 0;  // seconds since 1970
  bool isDirectory = false;
};

class FileManager {
 public:
  static bool fileExists(const std::string& path);
  static bool isDirectory(const std::string& path);
  // With intermediates, an existing folder is success; without, the parent must
  // exist and an existing item fails with EEXIST.
  static bool createDirectory(const std::string& path, bool withIntermediates, ErrorRef* error = nullptr);
  // Removes a file or a whole folder tree.
  static bool removeItem(const std::string& path, ErrorRef* error = nullptr);
  // Fails when the target exists.
  static bool moveItem(const std::string& from, const std::string& to, ErrorRef* error = nullptr);
  // Copies a file or folder tree; fails when the target exists.
  static bool copyItem(const std::string& from, const std::string& to, ErrorRef* error = nullptr);
  static std::optional<FileAttributes> attributes(const std::string& path, ErrorRef* error = nullptr);
  // Names (not paths) of the entries, sorted; nullopt when not a readable folder.
  static std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path,
                                                                     ErrorRef* error = nullptr);
  // Bytes available to the user / total bytes of the file system holding path; 0 on error.
  static uint64_t freeSpace(const std::string& path);
  static uint64_t totalSpace(const std::string& path);

  static std::optional<Bytes> readFile(const std::string& path, ErrorRef* error = nullptr);
  // atomically: written to a temporary file in the same folder, then renamed.
  // An existing target keeps its permission bits.
  static bool writeFile(const std::string& path, const Bytes& bytes, bool atomically, ErrorRef* error = nullptr);
  static bool writeFile(const std::string& path, std::string_view text, bool atomically, ErrorRef* error = nullptr);
  // Atomically as above but not flushed to disk first: for files that can be
  // made again (caches), where a flush per write costs more than the file is
  // worth. Readers see the old file or the new one while the system runs;
  // after a crash the file may be empty or short, so a reader checks what it
  // reads (a length or a trailer written last).
  static bool writeFileWithoutFlush(const std::string& path, const Bytes& bytes, ErrorRef* error = nullptr);
  static bool writeFileWithoutFlush(const std::string& path, std::string_view text, ErrorRef* error = nullptr);

  // The application's private temporary folder (the app home's tmp/), with a
  // trailing slash as the platform gives it.
  static std::string temporaryDirectory();
  // A string unique to this call across processes and time (an upper-case UUID
  // with the process id).
  static std::string globallyUniqueString();

  // An error in the POSIX domain for errno value e.
  static ErrorRef posixError(int e, const std::string& path = {});
};

}  // namespace fnd
