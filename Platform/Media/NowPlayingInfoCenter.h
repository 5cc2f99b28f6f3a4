// The lock screen's view of what plays: one now-playing dictionary (nil when
// nothing is shown) and whether the program takes the remote controls (the
// lock screen's and a headset's buttons). The keys are ours.
//
// Main thread only.
#pragma once

#include "Platform/Foundation/Value.h"

namespace media {

inline constexpr const char* kNowPlayingTitle = "title";
inline constexpr const char* kNowPlayingAlbumTitle = "albumTitle";
inline constexpr const char* kNowPlayingArtwork = "artwork";
inline constexpr const char* kNowPlayingPlaybackDuration = "playbackDuration";
inline constexpr const char* kNowPlayingElapsedPlaybackTime = "elapsedPlaybackTime";

// Remote-control event subtypes.
enum RemoteControlSubtype : long {
  kRemoteControlPlay = 100,
  kRemoteControlPause = 101,
  kRemoteControlStop = 102,
  kRemoteControlTogglePlayPause = 103,
  kRemoteControlNextTrack = 104,
  kRemoteControlPreviousTrack = 105,
};

class NowPlayingInfoCenter {
 public:
  static NowPlayingInfoCenter& defaultCenter();
  const fnd::Value& nowPlayingInfo() const { return info_; }
  void setNowPlayingInfo(fnd::Value info) { info_ = std::move(info); }
  void beginReceivingRemoteControlEvents() { receiving_ = true; }
  void endReceivingRemoteControlEvents() { receiving_ = false; }
  bool isReceivingRemoteControlEvents() const { return receiving_; }
  void resetForTesting();

 private:
  fnd::Value info_;
  bool receiving_ = false;
};

}  // namespace media
