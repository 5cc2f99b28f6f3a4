// QVTFeedPlayer: the one app-wide player, as far as the screens read and drive
// it: one audio player per level (0 normal, 1 feed) with its state, the playable
// object each level holds, the feed level's current or last post, the playlist
// and the channel tag that filled it, and the output route.
//
// The transport (play, pause, resume, stop) moves each level through its states
// and tells the program: "QVTFeedPlayerObjectDidPlay", "...DidPause",
// "...DidResume", "...DidStop" and "...PlaylistNext" are posted on the main
// thread for the feed level only, with the playing object as the notification's
// object and its level under "level" in the user info. Sound output itself is
// the audio stand-in's; this class keeps the state the screens follow.
//
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Media/Player/QVFeedPlayingItemWrapper.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVFeedPlaying;
class QVPostItem;
class QVTagItem;

inline constexpr const char* kQVTFeedPlayerObjectDidPlay = "QVTFeedPlayerObjectDidPlay";
inline constexpr const char* kQVTFeedPlayerObjectDidStop = "QVTFeedPlayerObjectDidStop";
inline constexpr const char* kQVTFeedPlayerObjectDidPause = "QVTFeedPlayerObjectDidPause";
inline constexpr const char* kQVTFeedPlayerObjectDidResume = "QVTFeedPlayerObjectDidResume";
inline constexpr const char* kQVTFeedPlayerObjectPlaylistNext = "QVTFeedPlayerObjectPlaylistNext";

// A level's audio player: 0 stopped, 1 buffering, 2 playing, 3 paused.
class QVTAudioPlayer : public fnd::Object {
 public:
  RUXI_CLASS(QVTAudioPlayer, fnd::Object)
  enum State { Stopped = 0, Buffering = 1, Playing = 2, Paused = 3 };
  int state() const { return state_; }
  void setState(int s) { state_ = s; }

 private:
  int state_ = Stopped;
};

class QVPlaylist : public fnd::Object {
 public:
  RUXI_CLASS(QVPlaylist, fnd::Object)
  const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems() const { return posts_; }
  void setPlaylistPostItems(std::vector<std::shared_ptr<QVPostItem>> posts) { posts_ = std::move(posts); }

 private:
  std::vector<std::shared_ptr<QVPostItem>> posts_;
};

class QVTFeedPlayer : public QVSingletonObject {
 public:
  static std::shared_ptr<QVTFeedPlayer> getInstance() { return sharedInstance<QVTFeedPlayer>(); }
  QVTFeedPlayer();
  RUXI_CLASS(QVTFeedPlayer, QVSingletonObject)

  // Level 0 or 1; any other level answers level 0's player.
  std::shared_ptr<QVTAudioPlayer> audioPlayerForLevel(long level) const;
  std::shared_ptr<QVFeedPlayingItemWrapper> playingItemWrapperWithPlayerLevel(long level) const;
  // The post of the feed level's current or last item; nil when nothing played.
  std::shared_ptr<QVPostItem> lastPlayingPostItem() const { return lastPlayingPostItem_; }
  // The state of the object's level when that level holds this object (the
  // same object, or a stand-in for the same post), else 0.
  int playerPlayStateWithObject(const QVFeedPlaying& object) const;
  const std::shared_ptr<QVPlaylist>& playlist() const { return playlist_; }
  const std::shared_ptr<QVTagItem>& playlistTag() const { return playlistTag_; }
  void setPlaylistTag(std::shared_ptr<QVTagItem> tag) { playlistTag_ = std::move(tag); }

  // Re-applies the output route: the loudspeaker unless the earpiece setting
  // is on or a headset is connected. Answers the route chosen.
  enum class Route { Speaker, Earpiece, Headset };
  Route playerRestoration();
  Route currentRoute() const { return route_; }
  void setEarpieceOn(bool on) { earpieceOn_ = on; }
  void setHeadsetConnected(bool connected) { headsetConnected_ = connected; }

  // ---- Transport ---------------------------------------------------------------
  // Starts the object on its level (buffering, then playing); the feed level
  // remembers its post as the last playing post.
  void playObject(const std::shared_ptr<QVFeedPlaying>& object);
  void pauseWithPlayerLevel(long level);
  void resumeWithPlayerLevel(long level);
  // Stops the level's player and lets its playing object go; for the feed level
  // the played time of the playing post is remembered first.
  void stopWithPlayerLevel(long level);
  // An offline file was deleted: the feed level stops when it plays that audio.
  void audioUrlDidDelete(const std::optional<std::string>& audioUrl);
  // The feed level moves to the next object of the playlist.
  void playNextObject(const std::shared_ptr<QVFeedPlaying>& object);
  // Seconds played of a post before the feed level stopped it (0 when none).
  double playedTimeOfPost(const QVPostItem& post) const;
  void setPlayedTime(double seconds) { playedTime_ = seconds; }

  // ---- Application sounds ---------------------------------------------------------
  // Plays the application sound resource <name>.<type> once as a system sound
  // ("<name>_lowvol" on phones from the iPhone 5 on), on the player's route
  // for short sounds, and records the time as the last button press. Nothing
  // plays when the resource does not exist. False when nothing played.
  static bool playRingWithNameType(const std::string& name, const std::string& type);
  // The same without recording the time (QVAudioPlayer's form).
  static bool playRingResource(const std::string& name, const std::string& type);
  // When a ring was last played through playRingWithNameType (0 before).
  double lastButtonPressTime() const { return lastButtonPressTime_; }

  // Back to nothing played (tests).
  void resetForTesting();

 private:
  static size_t slot(long level) { return level == 1 ? 1 : 0; }
  void postForLevel(const char* name, long level, const std::shared_ptr<QVFeedPlaying>& object);
  std::array<std::shared_ptr<QVTAudioPlayer>, 2> players_;
  std::array<std::shared_ptr<QVFeedPlayingItemWrapper>, 2> wrappers_;
  std::shared_ptr<QVPostItem> lastPlayingPostItem_;
  std::shared_ptr<QVPlaylist> playlist_;
  std::shared_ptr<QVTagItem> playlistTag_;
  std::vector<std::pair<std::weak_ptr<QVPostItem>, double>> playedTimes_;
  double playedTime_ = 0;
  Route route_ = Route::Speaker;
  double lastButtonPressTime_ = 0;
  bool earpieceOn_ = false;
  bool headsetConnected_ = false;
};
