/*
 * Passes state reports on to whatever object a level has loaded. setLastPlayerState() drops
 * repeats, while reset() goes round that test, so its object hears of the stop even when the level
 * already stood at stopped.
 */
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingItemWrapper.h"

#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Slider.h"

void QVFeedPlayingItemWrapper::setLastPlayerState(unsigned long state) {
  fnd::assertMainThread();
  if (state == lastPlayerState_) return;
  // Held for the call: the object may ask the player to load another one.
  if (auto item = playingItem_) item->playerStateDidChange(QVTFeedPlayer::getInstance(), state);
  lastPlayerState_ = state;
  if (state != kQVPlayerStatePaused) userPause_ = false;
}

void QVFeedPlayingItemWrapper::reset() {
  fnd::assertMainThread();
  // Emptied before the report, so an object that looks at the level during the call finds nothing
  // loaded.
  auto item = std::move(playingItem_);
  playingItem_ = nullptr;
  if (item) item->playerStateDidChange(QVTFeedPlayer::getInstance(), kQVPlayerStateStopped);
  lastPlayerState_ = kQVPlayerStateStopped;
  if (item)
    if (auto slider = item->playerSlider()) slider->setValue(0);
}
