// QVFeedPlayingItemWrapper: what the shared player keeps for each of its two
// levels: the playable object loaded there, the last state reported for the
// level and whether the current pause was the user's own (the player does not
// resume such a pause by itself).
//
// A state change reaches the loaded object once per change, before the new
// value is stored (so the object can still read the old state here); any state
// other than paused ends a user's pause. reset() always tells the loaded object
// 0, puts its slider back to 0 and lets it go.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"

class QVFeedPlayingItemWrapper : public fnd::Object {
 public:
  RUXI_CLASS(QVFeedPlayingItemWrapper, fnd::Object)

  const std::shared_ptr<QVFeedPlaying>& playingItem() const { return playingItem_; }
  void setPlayingItem(std::shared_ptr<QVFeedPlaying> item) { playingItem_ = std::move(item); }
  unsigned long lastPlayerState() const { return lastPlayerState_; }
  void setLastPlayerState(unsigned long state);
  bool userPause() const { return userPause_; }
  void setUserPause(bool userPause) { userPause_ = userPause; }
  void reset();

 private:
  std::shared_ptr<QVFeedPlaying> playingItem_;
  unsigned long lastPlayerState_ = kQVPlayerStateStopped;
  bool userPause_ = false;
};
