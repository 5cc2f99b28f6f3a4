// Small file helpers of the HTTP client: files written through descriptors,
// temporary files made exclusively in the application's own tmp folder.
//
// Threading: an NQFile is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

namespace nqfile {

class File {
 public:
  enum class Mode { Read, Truncate, Append, CreateExclusive };
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  File& operator=(File&& o) noexcept;

  // Opens (creating owner-only files where the mode writes); false and *err on failure.
  bool open(const std::string& path, Mode mode, fnd::ErrorRef* err = nullptr);
  bool isOpen() const { return fd_ >= 0; }
  // Writes everything; false and *err on failure.
  bool write(const void* bytes, size_t length, fnd::ErrorRef* err = nullptr);
  // Bytes read (0 at the end), -1 on failure.
  long read(void* buffer, size_t length);
  bool close(fnd::ErrorRef* err = nullptr);

 private:
  int fd_ = -1;
};

// A new empty file in the application's tmp folder under a unique name (no
// extension), made exclusively; "" on failure.
std::string makeTemporaryFile(fnd::ErrorRef* err = nullptr);
// A unique path next to the given file (for write-then-rename), made exclusively.
std::string makeSiblingTemporaryFile(const std::string& path, fnd::ErrorRef* err = nullptr);

// Writes bytes to the rewrite's output; false (and *err) when writing failed.
using RewriteWriter = std::function<bool(const uint8_t* bytes, size_t length, fnd::ErrorRef* err)>;
// One step of rewriteFile: hands to write what to write for the next piece of
// the source (length 0: the source has ended), in as many calls as it likes,
// so output far larger than the piece never has to be held; sets stop to end
// early; false (and *err) fails the rewrite.
using RewriteStep = std::function<bool(const uint8_t* bytes, size_t length, const RewriteWriter& write, bool& stop,
                                       fnd::ErrorRef* err)>;
// Streams source through step into a sibling temporary file that then replaces
// destination; nothing is left at destination on failure.
bool rewriteFile(const std::string& sourcePath, const std::string& destinationPath, fnd::ErrorRef* err,
                 const RewriteStep& step);

// Puts the file at source in place of destination: a rename, or, when the two
// are on different file systems, a copy into a sibling temporary file of
// destination that is then renamed (so destination is never half written).
// The source is gone on success; on failure destination is untouched and
// *err tells why (the source is left to the caller).
bool moveFile(const std::string& sourcePath, const std::string& destinationPath, fnd::ErrorRef* err);

}  // namespace nqfile
