// QVImageMemoryCache: the decoded pictures of the response cache's bodies, by
// URL, kept in memory so that a picture asked for again (a carousel's pages on
// every turn, its copy pages, a list's rows scrolled back into view) is not
// decoded again.
//
// An entry remembers the length and a 64-bit digest of the body it was decoded
// from. An ask reads the body the response cache holds for the URL now and is
// answered from memory only when that body is the one decoded: a body the
// response cache replaced (a new download of the URL) is decoded afresh, and a
// URL whose body was removed is answered as not stored. Reading and digesting a
// body costs a small part of decoding it (bench_images BM_MemoryCache*).
//
// Bounded by the pixel bytes it holds (kDefaultByteLimit), the least recently
// used entry out first; a picture larger than the whole bound is not kept.
// Emptied on memory warnings.
//
// Threading: any thread. One mutex guards the entries; bodies are read and
// decoded outside it. Asks of one body while it is being decoded (a carousel's
// page and its copy loading side by side) wait for that decode and share its
// picture instead of decoding it again.
#pragma once

#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Image.h"

class QVImageMemoryCache {
 public:
  // 24 MiB of pixels: about nine 640 x 640 photos, or a carousel of wide strips
  // and a screen and a half of timeline cards.
  static constexpr size_t kDefaultByteLimit = size_t{24} << 20;

  // The one shared cache (never destroyed: image reads may still run on global
  // queues while the program exits).
  static QVImageMemoryCache& shared();

  QVImageMemoryCache();
  QVImageMemoryCache(const QVImageMemoryCache&) = delete;
  QVImageMemoryCache& operator=(const QVImageMemoryCache&) = delete;

  struct Picture {
    bool stored = false;  // the response cache holds a non-empty body for the URL
    ui::ImageRef image;   // its picture; nil when the body does not decode
  };
  // The picture of the body the response cache holds for the URL now: from
  // memory when that body is the one decoded before, else decoded (and kept).
  // A hit counts as a use.
  Picture pictureForURL(const std::string& url);

  // The picture of these bytes as the body of the URL: from memory when the
  // entry was decoded from the same bytes, else decoded and kept.
  ui::ImageRef pictureForBody(const std::string& url, const fnd::Bytes& body);

  size_t count() const;
  // The pixel bytes held, and the most it holds (a smaller bound lets entries
  // go at once).
  size_t byteCount() const;
  size_t byteLimit() const;
  void setByteLimit(size_t bytes);
  void removeAllObjects();
  // Bodies decoded since the start (or the last reset): every ask that was not
  // answered from memory and had a body to decode.
  uint64_t decodes() const;
  // Empty, the default bound, no decodes counted.
  void reset();

  // What a picture costs: its pixel bytes.
  static size_t costOfImage(const ui::Image& image);

 private:
  struct Entry {
    std::string url;
    size_t bodyLength = 0;
    uint64_t bodyDigest = 0;
    ui::ImageRef image;
    size_t cost = 0;
  };
  // A decode under way: the body it decodes and, once done, its picture.
  struct Decoding {
    size_t bodyLength = 0;
    uint64_t bodyDigest = 0;
    bool done = false;
    ui::ImageRef image;
  };
  static uint64_t digest(const fnd::Bytes& body);
  void trimLocked();

  mutable std::mutex mutex_;
  std::list<Entry> recent_;  // the most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
  std::unordered_map<std::string, std::shared_ptr<Decoding>> decoding_;  // by URL
  std::condition_variable decoded_;
  size_t byteCount_ = 0;
  size_t byteLimit_ = kDefaultByteLimit;
  uint64_t decodes_ = 0;
  fnd::NotificationCenter::Token memoryWarnings_;
};
