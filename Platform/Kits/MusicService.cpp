/*
 * Answers song searches and id lookups from an in-memory table, filled from a JSON catalogue on
 * the first query. Songs can also be added directly. One mutex guards the table, the loaded flag
 * and the lookup count; results are copied out under it and handed to the callback on the main
 * queue once it is released.
 */
#include "Platform/Kits/MusicService.h"

#include <algorithm>
#include <cctype>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/ResetHooks.h"

namespace kits {

MusicService& MusicService::shared() {
  // Allocated and never deleted, so the service stays usable while other statics are destroyed at
  // exit.
  static auto* service = new MusicService();
  return *service;
}

void MusicService::loadCatalogueLocked() {
  if (loaded_) return;
  // Set before the file is read, so a missing or unreadable catalogue counts as loaded and is not
  // tried again until reset(). The caller must hold mutex_.
  loaded_ = true;
  std::string path = fnd::appendPathComponent(fnd::AppHome::libraryPath(), "music-catalogue.json");
  auto bytes = fnd::FileManager::readFile(path);
  if (!bytes) return;
  fnd::Value list = fnd::parseJson(*bytes);
  const fnd::Array* songs = list.arrayPtr();
  if (!songs) return;
  for (const fnd::Value& entry : *songs) {
    const fnd::Value& id = entry["id"];
    const fnd::Value& location = entry["location"];
    // An entry needs an integer or string id and a string location; others are skipped without
    // giving up the rest.
    if (!(id.isInteger() || id.isString()) || !location.isString()) continue;
    MusicSong song;
    song.songId = id.isString() ? fnd::stringLongLongValue(id.string()) : id.int64Value();
    song.name = entry["name"].string();
    song.artist = entry["artist"].string();
    song.location = location.string();
    // emplace keeps an entry already there, so a song added through addSong before the load beats
    // the catalogue's, and the first of two equal ids in the file stays.
    songs_.emplace(song.songId, song);
  }
}

namespace {
std::string musicSearchFolded(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
  // non-ASCII text can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void MusicService::searchSongs(const std::string& key, int64_t page,
                               std::function<void(std::vector<MusicSong>, int64_t)> done) {
  std::vector<MusicSong> found;
  const int64_t answered = std::max<int64_t>(page, 1);
  int64_t next = answered;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    loadCatalogueLocked();
    const std::string folded = musicSearchFolded(key);
    // These pointers lead into songs_, so they hold only under the lock; the page is copied into
    // found before it is released.
    std::vector<const MusicSong*> matches;
    for (const auto& [id, song] : songs_) {
      if (!folded.empty() && (musicSearchFolded(song.name).find(folded) != std::string::npos ||
                              musicSearchFolded(song.artist).find(folded) != std::string::npos)) {
        matches.push_back(&song);
      }
    }
    const int64_t first = (answered - 1) * kSearchPageSize;
    for (int64_t i = first; i < first + kSearchPageSize && i < static_cast<int64_t>(matches.size()); ++i) {
      found.push_back(*matches[static_cast<size_t>(i)]);
    }
    // next tells the caller where to go on: a higher page means more matches, the same page means
    // the end, 0 means no match or an empty key. If the page size were 10, 25 matches would give 3
    // after page 2, and page 3 would return the last five with next still 3.
    if (first + kSearchPageSize < static_cast<int64_t>(matches.size())) next = answered + 1;
    if (matches.empty()) next = 0;
  }
  fnd::mainQueue().async([done = std::move(done), found = std::move(found), next]() mutable {
    if (done) done(std::move(found), next);
  });
}

void MusicService::findSongById(int64_t songId, std::function<void(std::optional<MusicSong>)> done) {
  std::optional<MusicSong> found;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    loadCatalogueLocked();
    // Counts each lookup, including those that find nothing.
    ++lookups_;
    auto it = songs_.find(songId);
    if (it != songs_.end()) found = it->second;
  }
  fnd::dispatchMain([done = std::move(done), found = std::move(found)] {
    if (done) done(found);
  });
}

void MusicService::addSong(MusicSong song) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Overwrites a song with the same id, unlike the catalogue load.
  songs_[song.songId] = std::move(song);
}

void MusicService::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  songs_.clear();
  // Makes the next query read the catalogue file again; songs from addSong are gone for good.
  loaded_ = false;
  lookups_ = 0;
}

int64_t MusicService::lookupCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return lookups_;
}

}  // namespace kits

// Back to the first state between tests.
RUXI_RESET_HOOK(MusicService, 0) { kits::MusicService::shared().reset(); }
