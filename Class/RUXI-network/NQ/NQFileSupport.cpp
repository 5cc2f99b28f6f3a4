/*
 * Wraps POSIX descriptors and builds whole-file replacement on top of them. A rewrite reads the
 * source in chunks, hands each to the caller's step and gathers the output in a partial file
 * beside the destination, which a rename then swaps in. A move tries a plain rename first and
 * falls back to such a rewrite across file systems. The partial file has to sit in the
 * destination's folder, because rename works within one file system.
 */
#include "Class/RUXI-network/NQ/NQFileSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"

namespace nqfile {

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    // The file held so far is closed first, or its descriptor would leak; the self-check keeps an
    // object moved onto itself from closing its own file.
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

bool File::open(const std::string& path, Mode mode, fnd::ErrorRef* err) {
  // Reopening drops the current file without reporting its close result. After a failed open fd_
  // is negative, so isOpen() is false.
  if (fd_ >= 0) ::close(fd_);
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::Truncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case Mode::CreateExclusive: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
  }
  fd_ = ::open(path.c_str(), flags, 0600);
  if (fd_ < 0) {
    if (err) *err = fnd::FileManager::posixError(errno, path);
    return false;
  }
  return true;
}

bool File::write(const void* bytes, size_t length, fnd::ErrorRef* err) {
  const char* p = static_cast<const char*>(bytes);
  while (length > 0) {
    // The system may take fewer bytes than offered: if 4 of 10 are taken, p moves on by 4 and the
    // loop offers the other 6.
    ssize_t n = ::write(fd_, p, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (err) *err = fnd::FileManager::posixError(errno);
      return false;
    }
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

long File::read(void* buffer, size_t length) {
  while (true) {
    ssize_t n = ::read(fd_, buffer, length);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool File::close(fnd::ErrorRef* err) {
  if (fd_ < 0) return true;
  int r = ::close(fd_);
  // Cleared even when close failed, so the destructor cannot close a number that may by then
  // belong to another file.
  fd_ = -1;
  if (r != 0) {
    if (err) *err = fnd::FileManager::posixError(errno);
    return false;
  }
  return true;
}

namespace {

constexpr size_t kRewriteChunk = 262144;

std::string makeExclusive(const std::string& folder, const std::string& suffix, fnd::ErrorRef* err) {
  // A name that is already taken is retried with a fresh one, up to 8 times; any other error ends
  // the search at once.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string path = fnd::appendPathComponent(folder, fnd::FileManager::globallyUniqueString() + suffix);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      if (err) *err = fnd::FileManager::posixError(errno, path);
      return {};
    }
  }
  if (err) *err = fnd::FileManager::posixError(EEXIST, folder);
  return {};
}

}  // namespace

std::string makeTemporaryFile(fnd::ErrorRef* err) {
  return makeExclusive(fnd::FileManager::temporaryDirectory(), "", err);
}

std::string makeSiblingTemporaryFile(const std::string& path, fnd::ErrorRef* err) {
  std::string folder = fnd::deletingLastPathComponent(path);
  // A bare name such as "data.bin" has no folder part, so the partial file goes into the current
  // directory.
  if (folder.empty()) folder = ".";
  return makeExclusive(folder, ".part", err);
}

bool rewriteFile(const std::string& sourcePath, const std::string& destinationPath, fnd::ErrorRef* err,
                 const RewriteStep& step) {
  File in;
  if (!in.open(sourcePath, File::Mode::Read, err)) return false;
  std::string partial = makeSiblingTemporaryFile(destinationPath, err);
  if (partial.empty()) return false;
  File out;
  auto fail = [&](fnd::ErrorRef e) {
    out.close();
    fnd::FileManager::removeItem(partial);
    if (err) *err = std::move(e);
    return false;
  };
  fnd::ErrorRef e;
  // The partial file exists already, made exclusively above, so it is opened with Truncate;
  // CreateExclusive would fail here.
  if (!out.open(partial, File::Mode::Truncate, &e)) return fail(e);
  std::vector<uint8_t> buffer(kRewriteChunk);
  RewriteWriter write = [&out](const uint8_t* bytes, size_t length, fnd::ErrorRef* writeErr) {
    return out.write(bytes, length, writeErr);
  };
  bool stop = false;
  while (!stop) {
    long n = in.read(buffer.data(), buffer.size());
    if (n < 0) return fail(fnd::FileManager::posixError(errno, sourcePath));
    // With full reads a 600000-byte source arrives as 262144, 262144, 75712 and then 0 bytes. The
    // call with 0 lets the step write a tail; a step that sets stop earlier does not get it.
    if (!step(buffer.data(), static_cast<size_t>(n), write, stop, &e)) return fail(e);
    if (n == 0) break;
  }
  // Closed before the rename, since close can still report a write error and the destination must
  // not be replaced then.
  if (!out.close(&e)) return fail(e);
  if (std::rename(partial.c_str(), destinationPath.c_str()) != 0) {
    return fail(fnd::FileManager::posixError(errno, destinationPath));
  }
  return true;
}

bool moveFile(const std::string& sourcePath, const std::string& destinationPath, fnd::ErrorRef* err) {
  if (std::rename(sourcePath.c_str(), destinationPath.c_str()) == 0) return true;
  if (errno != EXDEV) {
    if (err) *err = fnd::FileManager::posixError(errno, destinationPath);
    return false;
  }
  // Another file system: copy beside the destination, then rename there.
  if (!rewriteFile(sourcePath, destinationPath, err,
                   [](const uint8_t* bytes, size_t length, const RewriteWriter& write, bool&, fnd::ErrorRef* e) {
                     return write(bytes, length, e);
                   })) {
    return false;
  }
  ::unlink(sourcePath.c_str());
  return true;
}

}  // namespace nqfile
