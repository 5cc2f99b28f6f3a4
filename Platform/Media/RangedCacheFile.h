// RangedCacheFile: the file an audio stream keeps its bytes in as they arrive,
// each at its own offset, with the ranges it holds recorded beside it
// (<path>.ranges, JSON {"length": N, "ranges": [[start, end], ...]}, ends
// exclusive). The file is complete when its ranges are one range from 0 to the
// content length. A cache scrambler, when plugged in, scrambles what is written
// and unscrambles what is read, so the file on disk holds the scrambled bytes.
//
// A complete file can also be read alone (openWhole): every byte held, its size
// the content length, nothing written.
//
// Threading: every member may be called from any thread (one lock); the ranges
// file is written only by saveRanges().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Error.h"

namespace media {

// Scrambles what a cache file holds; the same transform both ways or not.
class CacheScrambler {
 public:
  virtual ~CacheScrambler();
  virtual void scramble(uint8_t* data, size_t size, int64_t offset) const = 0;
  virtual void unscramble(uint8_t* data, size_t size, int64_t offset) const = 0;
};

// Every byte combined with one key byte (exclusive-or), both ways.
class ByteScrambler : public CacheScrambler {
 public:
  explicit ByteScrambler(uint8_t key) : key_(key) {}
  void scramble(uint8_t* data, size_t size, int64_t offset) const override;
  void unscramble(uint8_t* data, size_t size, int64_t offset) const override { scramble(data, size, offset); }
  uint8_t key() const { return key_; }

 private:
  uint8_t key_;
};

class RangedCacheFile {
 public:
  using Range = std::pair<int64_t, int64_t>;  // [first, end)

  // Opens the cache file at the path for writing, with what its ranges file
  // says it holds (nothing when that file is missing, damaged or claims more
  // than the file has); the file is made when missing. Errors are POSIX ones.
  static fnd::ErrorRef open(const std::string& path, std::unique_ptr<RangedCacheFile>* out);
  // A whole file to read only (an offline copy).
  static fnd::ErrorRef openWhole(const std::string& path, std::unique_ptr<RangedCacheFile>* out);
  // Whether the cache file at the path is complete (its ranges file says so and
  // the file is at least that long).
  static bool isCompleteAtPath(const std::string& path);
  static std::string rangesPathForPath(const std::string& path) { return path + ".ranges"; }

  ~RangedCacheFile();
  RangedCacheFile(const RangedCacheFile&) = delete;
  RangedCacheFile& operator=(const RangedCacheFile&) = delete;

  void setScrambler(std::shared_ptr<const CacheScrambler> scrambler);
  const std::string& path() const { return path_; }
  // -1 while unknown.
  int64_t contentLength() const;
  // A length other than the one recorded means other content: what was held
  // is forgotten.
  void setContentLength(int64_t length);
  // Writes the bytes at the offset (scrambled) and records them as held; on a
  // failure (a full disk) the bytes written before it stay recorded.
  fnd::ErrorRef write(int64_t offset, const uint8_t* data, size_t size);
  // Reads up to size held bytes from the offset (unscrambled); *got is 0 when
  // the offset is not held.
  fnd::ErrorRef read(int64_t offset, uint8_t* out, size_t size, size_t* got) const;
  bool holds(int64_t offset) const;
  // The first offset at or after `from` that is not held; the content length
  // when everything from there on is held.
  int64_t firstMissingFrom(int64_t from) const;
  // Where the next held range after `from` starts; the content length (or -1)
  // when none follows.
  int64_t nextHeldFrom(int64_t from) const;
  bool isComplete() const;
  std::vector<Range> ranges() const;
  // Writes the ranges file (atomically); nothing for a whole file.
  fnd::ErrorRef saveRanges();

 private:
  RangedCacheFile() = default;
  bool isCompleteLocked() const;
  void addRangeLocked(int64_t first, int64_t end);

  mutable std::mutex mutex_;
  std::string path_;
  int fd_ = -1;
  bool whole_ = false;
  int64_t length_ = -1;
  std::vector<Range> ranges_;  // sorted, disjoint, not touching
  bool dirty_ = false;
  std::shared_ptr<const CacheScrambler> scrambler_;
};

}  // namespace media
