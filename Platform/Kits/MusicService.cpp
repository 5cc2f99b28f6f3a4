#include "Platform/Kits/MusicService.h"

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/ResetHooks.h"

namespace kits {

MusicService& MusicService::shared() {
  static auto* service = new MusicService();
  return *service;
}

void MusicService::loadCatalogueLocked() {
  if (loaded_) return;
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
    if (!(id.isInteger() || id.isString()) || !location.isString()) continue;
    MusicSong song;
    song.songId = id.isString() ? fnd::stringLongLongValue(id.string()) : id.int64Value();
    song.name = entry["name"].string();
    song.artist = entry["artist"].string();
    song.location = location.string();
    songs_.emplace(song.songId, song);
  }
}

void MusicService::findSongById(int64_t songId, std::function<void(std::optional<MusicSong>)> done) {
  std::optional<MusicSong> found;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    loadCatalogueLocked();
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
  songs_[song.songId] = std::move(song);
}

void MusicService::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  songs_.clear();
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
