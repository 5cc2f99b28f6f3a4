/*
 * An ask by URL reads the stored body, then looks for an entry with the same length and digest,
 * joins a decode of that body under way, or decodes it itself. The list keeps entries in order of
 * use, the map points into that list, and the byte count sums their costs, so all three must
 * change together under the mutex. Decoding runs unlocked, and a shared record per decode carries
 * its result to the waiting threads.
 */
#include "Class/RUXI-Common/Images/QVImageMemoryCache.h"

#include <string_view>

#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/URL.h"

QVImageMemoryCache& QVImageMemoryCache::shared() {
  static auto* cache = new QVImageMemoryCache();
  return *cache;
}

QVImageMemoryCache::QVImageMemoryCache() {
  memoryWarnings_ = fnd::NotificationCenter::defaultCenter().observe(
      fnd::kApplicationDidReceiveMemoryWarningNotification, [this](const fnd::Notification&) { removeAllObjects(); });
}

uint64_t QVImageMemoryCache::digest(const fnd::Bytes& body) {
  // std::hash promises equal results only within one run of the program, so a digest must not be
  // stored on disk.
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

QVImageMemoryCache::Picture QVImageMemoryCache::pictureForURL(const std::string& urlString) {
  auto url = fnd::URL::parse(urlString);
  if (!url) return {};
  auto body = NQDownloadCache::sharedCache()->cachedResponseDataForURL(*url);
  if (!body || body->empty()) {
    // Nothing stored any more: its picture is not kept either.
    std::lock_guard<std::mutex> hold(mutex_);
    if (auto found = entries_.find(urlString); found != entries_.end()) {
      // The cost is read before the list node that holds it is erased.
      byteCount_ -= found->second->cost;
      recent_.erase(found->second);
      entries_.erase(found);
    }
    return {};
  }
  return {true, pictureForBody(urlString, *body)};
}

ui::ImageRef QVImageMemoryCache::pictureForBody(const std::string& url, const fnd::Bytes& body) {
  const uint64_t bodyDigest = digest(body);
  std::shared_ptr<Decoding> mine;
  {
    std::unique_lock<std::mutex> hold(mutex_);
    if (auto found = entries_.find(url); found != entries_.end()) {
      const Entry& entry = *found->second;
      if (entry.bodyLength == body.size() && entry.bodyDigest == bodyDigest) {
        // Splicing moves the node without invalidating iterators, so the map's entry stays
        // correct.
        recent_.splice(recent_.begin(), recent_, found->second);
        return entry.image;
      }
    }
    if (auto running = decoding_.find(url); running != decoding_.end() && running->second->bodyLength == body.size() &&
                                            running->second->bodyDigest == bodyDigest) {
      // This copy keeps the record alive after the decoding thread takes it off the map.
      std::shared_ptr<Decoding> theirs = running->second;
      // All decodes share one condition variable, so a wake-up may be for another URL and the flag
      // is tested each time.
      decoded_.wait(hold, [&] { return theirs->done; });
      return theirs->image;
    }
    ++decodes_;
    mine = std::make_shared<Decoding>();
    mine->bodyLength = body.size();
    mine->bodyDigest = bodyDigest;
    // A decode of another body of the URL under way keeps its own waiters.
    decoding_[url] = mine;
  }
  ui::ImageRef image = ui::Image::fromData(body);
  std::lock_guard<std::mutex> hold(mutex_);
  mine->image = image;
  // Set for a failed decode too, or its waiters would never return.
  mine->done = true;
  // A newer body of the URL may have put its own record here, which must stay.
  if (auto running = decoding_.find(url); running != decoding_.end() && running->second == mine)
    decoding_.erase(running);
  decoded_.notify_all();
  if (!image) return nullptr;
  const size_t cost = costOfImage(*image);
  if (auto found = entries_.find(url); found != entries_.end()) {
    byteCount_ -= found->second->cost;
    recent_.erase(found->second);
    entries_.erase(found);
  }
  // An oversized picture still goes to the caller. Storing it would make the trim empty the whole
  // cache.
  if (cost > byteLimit_) return image;
  recent_.push_front(Entry{url, body.size(), bodyDigest, image, cost});
  entries_[url] = recent_.begin();
  byteCount_ += cost;
  trimLocked();
  return image;
}

// The caller must hold the mutex. With a limit of 100 and costs 40, 30 and 50 from newest to
// oldest, the 50 goes and 70 remain.
void QVImageMemoryCache::trimLocked() {
  while (byteCount_ > byteLimit_ && !recent_.empty()) {
    const Entry& oldest = recent_.back();
    byteCount_ -= oldest.cost;
    // The reference points into the list's last node, so it is used before the pop.
    entries_.erase(oldest.url);
    recent_.pop_back();
  }
}

size_t QVImageMemoryCache::count() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return entries_.size();
}

size_t QVImageMemoryCache::byteCount() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return byteCount_;
}

size_t QVImageMemoryCache::byteLimit() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return byteLimit_;
}

void QVImageMemoryCache::setByteLimit(size_t bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  byteLimit_ = bytes;
  trimLocked();
}

// Decodes under way are not touched: they still wake their waiters and may add their pictures
// afterwards.
void QVImageMemoryCache::removeAllObjects() {
  std::lock_guard<std::mutex> hold(mutex_);
  entries_.clear();
  recent_.clear();
  byteCount_ = 0;
}

uint64_t QVImageMemoryCache::decodes() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return decodes_;
}

// Calling removeAllObjects or setByteLimit from here would lock the same mutex twice.
void QVImageMemoryCache::reset() {
  std::lock_guard<std::mutex> hold(mutex_);
  entries_.clear();
  recent_.clear();
  byteCount_ = 0;
  byteLimit_ = kDefaultByteLimit;
  decodes_ = 0;
}

// 5,000 pixel values cost 20,000 bytes.
size_t QVImageMemoryCache::costOfImage(const ui::Image& image) { return image.pixels().size() * sizeof(uint32_t); }

RUXI_RESET_HOOK(QVImageMemoryCache, 0) { QVImageMemoryCache::shared().reset(); }
