/*
 * Passes playback to the installed engine and remembers the song last asked for. Without an
 * engine, play still updates the song and the count, while the queries answer false and 0.
 */
#include "Platform/Kits/MusicPlayerManager.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"

namespace kits {

MusicPlayerManager& MusicPlayerManager::shared() {
  static MusicPlayerManager manager;
  return manager;
}

void MusicPlayerManager::play(const MusicSong& song) {
  if (engine_ && engine_->isPlaying()) engine_->stop();
  // Set after the old song stops and before the new one starts, so a report the engine makes from
  // inside play already finds the new song here.
  currentSong_ = song;
  ++plays_;
  if (engine_) engine_->play(song.location);
}

void MusicPlayerManager::stop() {
  if (engine_) engine_->stop();
}

void MusicPlayerManager::cleanCache() {
  if (!engine_) return;
  // Stopped first, so the engine is not playing from the sound it is about to forget.
  if (engine_->isPlaying()) engine_->stop();
  engine_->cleanCache();
}

bool MusicPlayerManager::isPlaying() const { return engine_ && engine_->isPlaying(); }

double MusicPlayerManager::duration() const { return engine_ ? engine_->duration() : 0; }

void MusicPlayerManager::engineStateChanged(int64_t state) {
  fnd::NotificationCenter::defaultCenter().post(kPlayerManagerStateChangeNotification, nullptr,
                                                fnd::Dictionary{{"state", fnd::Value(state)}});
}

void MusicPlayerManager::reset() {
  // The engine goes without being driven (a reset runs after a test's clock).
  engine_.reset();
  currentSong_.reset();
  plays_ = 0;
}

}  // namespace kits

RUXI_RESET_HOOK(MusicPlayerManager, 20) { kits::MusicPlayerManager::shared().reset(); }
