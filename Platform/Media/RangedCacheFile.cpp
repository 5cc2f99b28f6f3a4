/*
 * Keeps a partly downloaded file together with a JSON record of its content length and the byte
 * ranges it holds. write() puts bytes at their offset and merges the range into ranges_, and
 * read() returns only bytes a range covers. ranges_ stays sorted, with no two ranges touching or
 * overlapping; the lookups and the completeness test depend on that. One mutex guards this state,
 * and methods ending in Locked expect the caller to hold it. Changes set dirty_, and the record is
 * written by saveRanges(), at the latest from the destructor.
 */
#include "Platform/Media/RangedCacheFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"

namespace media {

namespace {

// What the ranges file records: the content length and the held ranges, checked
// (sorted, inside the content and inside the file as it is on disk).
bool rangesFromFile(const std::string& path, int64_t fileSize, int64_t* length,
                    std::vector<RangedCacheFile::Range>* out) {
  auto bytes = fnd::FileManager::readFile(RangedCacheFile::rangesPathForPath(path));
  if (!bytes) return false;
  fnd::Value doc = fnd::parseJson(*bytes);
  const fnd::Value& len = doc["length"];
  const fnd::Array* list = doc["ranges"].arrayPtr();
  if (!list || !len.isInteger()) return false;
  int64_t total = len.int64Value();
  if (total < 0) return false;
  std::vector<RangedCacheFile::Range> ranges;
  int64_t last = -1;
  for (const fnd::Value& r : *list) {
    int64_t first = r[0].int64Value(), end = r[1].int64Value();
    // Touching ranges are refused as well as overlapping ones, since addRangeLocked would have
    // merged them. One bad entry rejects the whole record.
    if (r.count() != 2 || first < 0 || end <= first || end > total || first <= last) return false;
    // Bytes the file does not have are not held, whatever the record says.
    end = std::min(end, fileSize);
    // The entries are sorted, so once one starts at or past the end of the file the later ones do
    // too.
    if (end <= first) break;
    ranges.emplace_back(first, end);
    last = end;
  }
  *length = total;
  *out = std::move(ranges);
  return true;
}

int64_t sizeOfFd(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace

CacheScrambler::~CacheScrambler() = default;

// XOR with the same key undoes itself. The offset is ignored, so data may be written and read back
// in pieces of different sizes.
void ByteScrambler::scramble(uint8_t* data, size_t size, int64_t) const {
  for (size_t i = 0; i < size; ++i) data[i] ^= key_;
}

// Creates the file if needed, readable by its owner only. A missing or refused record is not an
// error: the file then opens with no held ranges, whatever bytes it contains.
fnd::ErrorRef RangedCacheFile::open(const std::string& path, std::unique_ptr<RangedCacheFile>* out) {
  out->reset();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return fnd::FileManager::posixError(errno, path);
  std::unique_ptr<RangedCacheFile> file(new RangedCacheFile);
  file->path_ = path;
  file->fd_ = fd;
  int64_t length = -1;
  std::vector<Range> ranges;
  if (rangesFromFile(path, sizeOfFd(fd), &length, &ranges)) {
    file->length_ = length;
    file->ranges_ = std::move(ranges);
  }
  *out = std::move(file);
  return nullptr;
}

// Takes the file as complete at its present size, without consulting a record. It is opened
// read-only, and whole_ makes write(), setContentLength() and saveRanges() leave it alone.
fnd::ErrorRef RangedCacheFile::openWhole(const std::string& path, std::unique_ptr<RangedCacheFile>* out) {
  out->reset();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fnd::FileManager::posixError(errno, path);
  std::unique_ptr<RangedCacheFile> file(new RangedCacheFile);
  file->path_ = path;
  file->fd_ = fd;
  file->whole_ = true;
  file->length_ = std::max<int64_t>(0, sizeOfFd(fd));
  if (file->length_ > 0) file->ranges_.emplace_back(0, file->length_);
  *out = std::move(file);
  return nullptr;
}

// Works from the record and the size on disk without creating anything, unlike open(). A record of
// 0 to 1000 for a file cut to 600 bytes yields 0 to 600 and so is not complete.
bool RangedCacheFile::isCompleteAtPath(const std::string& path) {
  auto attributes = fnd::FileManager::attributes(path);
  if (!attributes || attributes->isDirectory) return false;
  int64_t length = -1;
  std::vector<Range> ranges;
  if (!rangesFromFile(path, static_cast<int64_t>(attributes->size), &length, &ranges)) return false;
  return length > 0 && ranges.size() == 1 && ranges[0] == Range(0, length);
}

RangedCacheFile::~RangedCacheFile() {
  if (dirty_) saveRanges();
  if (fd_ >= 0) ::close(fd_);
}

void RangedCacheFile::setScrambler(std::shared_ptr<const CacheScrambler> scrambler) {
  std::lock_guard<std::mutex> lock(mutex_);
  scrambler_ = std::move(scrambler);
}

int64_t RangedCacheFile::contentLength() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return length_;
}

void RangedCacheFile::setContentLength(int64_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (whole_ || length == length_) return;
  // Ranges written while the length was still unknown are kept; only a change from one known
  // length to another drops them.
  if (length_ >= 0) ranges_.clear();  // other content than what was kept
  length_ = length;
  dirty_ = true;
}

// Rebuilds the list in one pass, with the new range growing over each one it overlaps or touches.
// Holding 0 to 100 and 200 to 300, adding 100 to 200 gives the single range 0 to 300, which is
// what lets a finished download compare equal to one full range.
void RangedCacheFile::addRangeLocked(int64_t first, int64_t end) {
  if (end <= first) return;
  std::vector<Range> merged;
  merged.reserve(ranges_.size() + 1);
  bool placed = false;
  for (const Range& r : ranges_) {
    if (r.second < first) {
      merged.push_back(r);
    } else if (end < r.first) {
      if (!placed) merged.emplace_back(first, end), placed = true;
      merged.push_back(r);
    } else {
      first = std::min(first, r.first);
      end = std::max(end, r.second);
    }
  }
  if (!placed) merged.emplace_back(first, end);
  ranges_ = std::move(merged);
  dirty_ = true;
}

fnd::ErrorRef RangedCacheFile::write(int64_t offset, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (whole_) return fnd::FileManager::posixError(EBADF, path_);
  std::vector<uint8_t> scrambled;
  // Scrambles a copy, because the caller's buffer is const and may still be in use for decoding or
  // further writes.
  if (scrambler_) {
    scrambled.assign(data, data + size);
    scrambler_->scramble(scrambled.data(), size, offset);
    data = scrambled.data();
  }
  size_t done = 0;
  fnd::ErrorRef error;
  while (done < size) {
    ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so it is reported as a full disk instead of looping
      // forever.
      error = fnd::FileManager::posixError(n < 0 ? errno : ENOSPC, path_);
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Bytes written before a failure still count: if 1000 of 4096 bytes at offset 500 went through,
  // 500 to 1500 is recorded and the error is returned as well.
  addRangeLocked(offset, offset + static_cast<int64_t>(done));
  return error;
}

// Reads up to the end of the range holding the offset, so *got may be less than size. No error
// with *got at 0 means the byte is not held, which callers must tell apart from a failure.
fnd::ErrorRef RangedCacheFile::read(int64_t offset, uint8_t* out, size_t size, size_t* got) const {
  std::lock_guard<std::mutex> lock(mutex_);
  *got = 0;
  int64_t heldEnd = -1;
  for (const Range& r : ranges_)
    if (offset >= r.first && offset < r.second) heldEnd = r.second;
  if (heldEnd < 0) return nullptr;
  size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), heldEnd - offset));
  size_t done = 0;
  while (done < want) {
    ssize_t n = ::pread(fd_, out + done, want - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fnd::FileManager::posixError(errno, path_);
    if (n == 0) break;  // shorter than recorded: the rest is not there
    done += static_cast<size_t>(n);
  }
  // Uses the same file offset as the write did, for scramblers that depend on the position.
  if (scrambler_) scrambler_->unscramble(out, done, offset);
  *got = done;
  return nullptr;
}

bool RangedCacheFile::holds(int64_t offset) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Range& r : ranges_)
    if (offset >= r.first && offset < r.second) return true;
  return false;
}

// With 0 to 400 held of 1000, a start of 100 gives 400. When everything from there on is held the
// result is the content length, and a start past the length comes back unchanged.
int64_t RangedCacheFile::firstMissingFrom(int64_t from) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t at = from;
  for (const Range& r : ranges_)
    if (at >= r.first && at < r.second) at = r.second;
  return length_ >= 0 ? std::min(at, std::max(length_, from)) : at;
}

// Gives the end of the gap that begins at the offset, falling back to the content length when no
// later range exists; that is negative while the length is unknown.
int64_t RangedCacheFile::nextHeldFrom(int64_t from) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Range& r : ranges_)
    if (r.first > from) return r.first;
  return length_;
}

// An empty content never counts as complete.
bool RangedCacheFile::isCompleteLocked() const {
  return length_ > 0 && ranges_.size() == 1 && ranges_[0] == Range(0, length_);
}

bool RangedCacheFile::isComplete() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return isCompleteLocked();
}

std::vector<RangedCacheFile::Range> RangedCacheFile::ranges() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ranges_;
}

// Takes the mutex itself, so it must not be called with the lock held. Without a known length
// nothing is written, and the ranges are lost when the object goes.
fnd::ErrorRef RangedCacheFile::saveRanges() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (whole_ || length_ < 0) return nullptr;
  fnd::Array list;
  for (const Range& r : ranges_) list.push_back(fnd::Value(fnd::Array{fnd::Value(r.first), fnd::Value(r.second)}));
  fnd::Dictionary doc;
  doc.set("length", fnd::Value(length_));
  doc.set("ranges", fnd::Value(std::move(list)));
  auto text = fnd::writeJsonPretty(fnd::Value(std::move(doc)));
  // The bytes reach the disk before the record that says they are there.
  ::fdatasync(fd_);
  fnd::ErrorRef error;
  if (!text || !fnd::FileManager::writeFile(rangesPathForPath(path_), *text, true, &error)) return error;
  // Cleared only after a successful write, so the destructor tries again after a failed one.
  dirty_ = false;
  return nullptr;
}

}  // namespace media
