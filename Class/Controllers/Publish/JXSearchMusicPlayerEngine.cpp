/*
 * Plays the kit's songs through one stream player, made at the first play and kept for later ones,
 * and translates that player's states for the kit.
 */
#include "Class/Controllers/Publish/JXSearchMusicPlayerEngine.h"

#include "Platform/Foundation/FileManager.h"

void JXSearchMusicPlayerEngine::installIfNeeded() {
  auto& manager = kits::MusicPlayerManager::shared();
  if (manager.engine()) return;
  manager.setEngine(std::make_shared<JXSearchMusicPlayerEngine>());
}

void JXSearchMusicPlayerEngine::play(const std::string& location) {
  if (!player_) {
    player_ = std::make_shared<QVAudioPlayerX>();
    // shared_from_this needs an owning shared_ptr, which installIfNeeded provides.
    player_->setDelegate(std::dynamic_pointer_cast<QVAudioPlayerXDelegate>(shared_from_this()));
  }
  playedLocations_.insert(location);
  player_->playWithUrlDuration(location, 0);
}

void JXSearchMusicPlayerEngine::cleanCache() {
  for (const std::string& location : playedLocations_)
    fnd::FileManager::removeItem(QVAudioPlayerX::cachePathForUrl(location));
  playedLocations_.clear();
}

void JXSearchMusicPlayerEngine::stop() {
  if (player_) player_->stop();
}

bool JXSearchMusicPlayerEngine::isPlaying() const {
  return player_ && (player_->state() == 1 || player_->state() == 2);
}

double JXSearchMusicPlayerEngine::duration() const {
  // Outside state 2 the length is given as 0, which JXSearchMusicViewController::updateTime takes
  // as not known yet and asks again.
  return player_ && player_->state() == 2 ? player_->duration() : 0;
}

void JXSearchMusicPlayerEngine::audioPlayerStateChanged(QVAudioPlayerX&, unsigned long state) {
  // States 0 and 5 both become the kit's stopped state; the others keep their number, so 2 is
  // reported as 2.
  if (state == 0 || state == 5) {
    kits::MusicPlayerManager::shared().engineStateChanged(kits::kPlayerManagerStateStopped);
  } else {
    kits::MusicPlayerManager::shared().engineStateChanged(static_cast<int64_t>(state));
  }
}
