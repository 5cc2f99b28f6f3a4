/*
 * Carries out file operations with POSIX calls and std::filesystem, turning failures into a false
 * or empty result plus an optional error. Operations that take an error pass through two helpers,
 * one filling it and one clearing it, so a reused variable holds no stale error after success. The
 * public write functions share one routine that either writes in place or prepares a temporary
 * file and puts it in the target's place. Moving falls back to copying and removing when the
 * target is on another file system. The one piece of state kept between calls is an atomic counter
 * for unique names.
 */
#include "Platform/Foundation/FileManager.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

namespace fs = std::filesystem;

namespace fnd {

namespace {

// Returns false so that a caller can report and leave in one statement. The errno value comes in
// as an argument, read before building the error can change it.
bool fail(ErrorRef* error, int e, const std::string& path) {
  if (error) *error = FileManager::posixError(e, path);
  return false;
}

bool ok(ErrorRef* error) {
  if (error) *error = nullptr;
  return true;
}

// lstat looks at a link itself, so a dangling link counts as present here, while fileExists, which
// follows links, says false. Move, copy and remove need this view because they act on the link.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A write may take only part of the data, so the loop goes on from where it stopped and retries
// when a signal interrupts. On false, errno still holds the cause for the caller.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Each folder along the path that is missing, made private to the user.
bool makeDirectories(const std::string& path, int* e) {
  // The search starts at 1 to skip a leading slash: "/a/b" tries "/a", then "/a/b". EEXIST is
  // passed over even when the item is a plain file, so the caller must check that the final path
  // is a folder.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string partial = path.substr(0, end);
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      *e = errno;
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

}  // namespace

ErrorRef FileManager::posixError(int e, const std::string& path) {
  Dictionary info{{kLocalizedDescriptionKey, Value(std::string(std::strerror(e)))}};
  if (!path.empty()) info.set("NSFilePath", Value(path));
  return Error::make(kPOSIXErrorDomain, e, std::move(info));
}

bool FileManager::fileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool FileManager::isDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileManager::createDirectory(const std::string& path, bool withIntermediates, ErrorRef* error) {
  if (path.empty()) return fail(error, ENOENT, path);
  if (withIntermediates) {
    if (isDirectory(path)) return ok(error);
    int e = 0;
    // The second isDirectory check accepts a folder that exists after all, whatever mkdir reported
    // on the way.
    if (!makeDirectories(path, &e) && !isDirectory(path)) return fail(error, e, path);
    // A plain file as the last component gets through makeDirectories as EEXIST, and is turned
    // into ENOTDIR here.
    return isDirectory(path) ? ok(error) : fail(error, ENOTDIR, path);
  }
  if (::mkdir(path.c_str(), 0700) != 0) return fail(error, errno, path);
  return ok(error);
}

bool FileManager::removeItem(const std::string& path, ErrorRef* error) {
  // remove_all treats a missing path as success, so ENOENT has to be found beforehand.
  if (path.empty() || !exists(path)) return fail(error, ENOENT, path);
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return fail(error, ec.value(), path);
  return ok(error);
}

bool FileManager::moveItem(const std::string& from, const std::string& to, ErrorRef* error) {
  if (!exists(from)) return fail(error, ENOENT, from);
  if (exists(to)) return fail(error, EEXIST, to);
  // The kernel itself refuses an existing target here, so one that appears after the check above
  // is not replaced.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return ok(error);
  int e = errno;
  if (e == EINVAL || e == ENOSYS) {  // file system without RENAME_NOREPLACE
    // Plain rename replaces an existing file, so the target is looked for once more.
    if (exists(to)) return fail(error, EEXIST, to);
    if (::rename(from.c_str(), to.c_str()) == 0) return ok(error);
    e = errno;
  }
  if (e != EXDEV) return fail(error, e, from);
  // Another file system: copy, then remove the source.
  if (!copyItem(from, to, error)) return false;
  // The source goes only after the whole copy has succeeded; a failed copy leaves it in place.
  return removeItem(from, error);
}

bool FileManager::copyItem(const std::string& from, const std::string& to, ErrorRef* error) {
  if (!exists(from)) return fail(error, ENOENT, from);
  if (exists(to)) return fail(error, EEXIST, to);
  std::error_code ec;
  // Links are copied as links; without copy_symlinks their targets' contents would be copied
  // instead.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return fail(error, ec.value(), to);
  return ok(error);
}

std::optional<FileAttributes> FileManager::attributes(const std::string& path, ErrorRef* error) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    // With an empty path stat never ran and errno means nothing, hence the explicit ENOENT.
    fail(error, path.empty() ? ENOENT : errno, path);
    return std::nullopt;
  }
  ok(error);
  FileAttributes a;
  a.size = static_cast<uint64_t>(st.st_size);
  // Whole seconds plus the fraction: 10 s and 500000000 ns give 10.5.
  a.modificationDate = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
  a.isDirectory = S_ISDIR(st.st_mode);
  return a;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectory(const std::string& path, ErrorRef* error) {
  DIR* dir = path.empty() ? nullptr : opendir(path.c_str());
  if (!dir) {
    fail(error, path.empty() ? ENOENT : errno, path);
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (dirent* ent = readdir(dir)) {
    std::string name = ent->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(dir);
  // readdir gives no particular order; sorting by bytes makes the result repeatable, with "B"
  // before "a".
  std::sort(names.begin(), names.end());
  ok(error);
  return names;
}

uint64_t FileManager::freeSpace(const std::string& path) {
  struct statvfs st;
  if (statvfs(path.c_str(), &st) != 0) return 0;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 give 4096000 bytes. The cast comes first so that the product is 64 bits wide.
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

uint64_t FileManager::totalSpace(const std::string& path) {
  struct statvfs st;
  if (statvfs(path.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
}

std::optional<Bytes> FileManager::readFile(const std::string& path, ErrorRef* error) {
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail(error, path.empty() ? ENOENT : errno, path);
    return std::nullopt;
  }
  struct stat st {};
  // Opening a folder read-only succeeds, so it is turned away here with EISDIR.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(error, EISDIR, path);
    return std::nullopt;
  }
  Bytes out;
  // The size is only a hint for the allocation. Reading goes on until read returns 0, so a file
  // that grows or reports size 0 is still read to its end.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may overwrite errno.
      int e = errno;
      ::close(fd);
      fail(error, e, path);
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  ok(error);
  return out;
}

namespace {

bool writeBytes(const std::string& path, const uint8_t* data, size_t size, bool atomically, ErrorRef* error,
                bool flush = true) {
  if (path.empty()) return fail(error, ENOENT, path);
  struct stat old;
  bool hadTarget = stat(path.c_str(), &old) == 0;
  if (hadTarget && S_ISDIR(old.st_mode)) return fail(error, EISDIR, path);
  if (!atomically) {
    // The mode applies only when the file is created; an existing one is emptied in place and
    // keeps its own bits.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(error, errno, path);
    bool written = writeAll(fd, data, size);
    int e = errno;
    // A close error counts only if the writing succeeded, so the first failure is the one
    // reported.
    if (::close(fd) != 0 && written) {
      written = false;
      e = errno;
    }
    return written ? ok(error) : fail(error, e, path);
  }
  // Written beside the target, flushed (unless asked not to), then renamed over
  // it: readers see the old file or the new one, never a part. The temporary name is short (made
  // exclusively, mode 0600) so that a target whose name is near the file
  // system's limit can still be written.
  const size_t slash = path.rfind('/');
  // Staying in the target's folder keeps the rename within one file system: "/a/b.txt" uses
  // "/a/.tmpXXXXXX", and a bare "b.txt" uses the working folder. mkostemp replaces the X's in this
  // string, which later calls use as the real name.
  std::string tmp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".tmpXXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail(error, errno, path);
  bool written = writeAll(fd, data, size);
  // mkostemp creates the file with 0600, so the old permissions are put on before the new file
  // becomes visible. The mask drops the file type: 0100644 becomes 0644.
  if (written && hadTarget) fchmod(fd, old.st_mode & 07777);
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (written && flush) written = ::fsync(fd) == 0;
  int e = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    e = errno;
  }
  // When the exchange fails, for instance on a file system without it, control goes on to the
  // ordinary rename.
  if (written && !flush && hadTarget) {
    // An unflushed file renamed over another makes ext4 write the new data out
    // before the rename returns (its guard for files replaced without a
    // flush), the very wait this write avoids. Swapping the two names is just
    // as atomic for readers and waits for nothing; the old file then goes.
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
      ::unlink(tmp.c_str());
      return ok(error);
    }
  }
  if (written && ::rename(tmp.c_str(), path.c_str()) != 0) {
    written = false;
    e = errno;
  }
  // Every failure after the temporary file was made ends here, so none leaves it behind.
  if (!written) {
    ::unlink(tmp.c_str());
    return fail(error, e, path);
  }
  return ok(error);
}

}  // namespace

bool FileManager::writeFile(const std::string& path, const Bytes& bytes, bool atomically, ErrorRef* error) {
  return writeBytes(path, bytes.data(), bytes.size(), atomically, error);
}

bool FileManager::writeFile(const std::string& path, std::string_view text, bool atomically, ErrorRef* error) {
  return writeBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), atomically, error);
}

bool FileManager::writeFileWithoutFlush(const std::string& path, const Bytes& bytes, ErrorRef* error) {
  return writeBytes(path, bytes.data(), bytes.size(), true, error, false);
}

bool FileManager::writeFileWithoutFlush(const std::string& path, std::string_view text, ErrorRef* error) {
  return writeBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), true, error, false);
}

std::string FileManager::temporaryDirectory() { return AppHome::tmpPath() + "/"; }

std::string FileManager::globallyUniqueString() {
  static std::atomic<uint64_t> counter{0};
  char tail[40];
  // Process 42 gets "-42-0000000000000001" on its first call. The longest tail, with a ten-digit
  // process id, needs 29 bytes with its terminator.
  std::snprintf(tail, sizeof tail, "-%d-%016llX", static_cast<int>(getpid()),
                static_cast<unsigned long long>(++counter));
  return uuidString() + tail;
}

}  // namespace fnd

RUXI_STATELESS(UniqueStringCounter, "a counter that only makes names unique");
