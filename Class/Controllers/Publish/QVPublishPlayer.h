// QVPublishPlayer: the preview player of a compose screen. It plays a sound
// choice from the files of the job (the recording with its kept regions, its
// voice effect or background mix at the mix volume; a library song; a song
// saved in the job's folder), shows the state on the preview button it was made
// with, and tells its delegate of every state change: 2 playing, 3 paused,
// 0 stopped or finished, 4 failed. When a sound stops or ends it posts
// "QVPublishPlayerStopNotification" with the stopped file's path as a boxed
// string.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Media/Player/QVAudioPlayer.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class QVAudioFilterItem;
class QVPublishAudioPreviewButton;
class QVPublishPlayer;

inline constexpr const char* kQVPublishPlayerStopNotification = "QVPublishPlayerStopNotification";

class QVPublishPlayerDelegate {
 public:
  virtual ~QVPublishPlayerDelegate() = default;
  virtual void audioPlayerStateChanged(QVPublishPlayer& player, long state) = 0;
};

class QVPublishPlayer : public fnd::Object, public QVAudioPlayerDelegate {
 public:
  RUXI_CLASS(QVPublishPlayer, fnd::Object)
  static constexpr long kStateStopped = 0;
  static constexpr long kStatePlaying = 2;
  static constexpr long kStatePaused = 3;
  static constexpr long kStateFailed = 4;

  QVPublishPlayer() = default;
  ~QVPublishPlayer() override;
  static std::shared_ptr<QVPublishPlayer> init();
  static std::shared_ptr<QVPublishPlayer>
  initWithAssociatedPublishPreviewButtonAudioRegionsMaxVolumeBackgroundMusicVolume(
      const std::shared_ptr<QVPublishAudioPreviewButton>& button, fnd::Value regions, int16_t maxVolume,
      float backgroundMusicVolume);

  void setPublishPlayerDelegate(const std::shared_ptr<QVPublishPlayerDelegate>& d) { delegate_ = d; }
  void setMixFilterVolume(float volume) { mixFilterVolume_ = volume; }
  float mixFilterVolume() const { return mixFilterVolume_; }
  const fnd::Value& audioRegions() const { return regions_; }
  float backgroundMusicVolume() const { return backgroundMusicVolume_; }

  // Plays the choice; false (and state 4) when it names no playable file.
  bool playWithFilterItem(const std::shared_ptr<QVAudioFilterItem>& item);
  // A whole file (a song) without regions; the same path again toggles pause.
  bool playWithFilePath(const std::string& path);
  void pause();
  void resume();
  void stop();
  bool isPlaying() const;
  bool isPaused() const;
  long state() const { return state_; }
  // The path of the file playing or last played.
  const std::optional<std::string>& currentPath() const { return currentPath_; }

  // The file a choice plays: the library song or cut song of a music choice,
  // the recording of a recorded one, a local remote address; nil for none.
  static std::optional<std::string> playablePathOfFilterItem(const QVAudioFilterItem& item);

  // QVAudioPlayerDelegate
  void audioPlayerWillPlay(QVAudioPlayer& player) override;
  void audioPlayerDidPaused(QVAudioPlayer& player) override;
  void audioPlayerDidResumed(QVAudioPlayer& player) override;
  void audioPlayerDidFinishedPlaying(QVAudioPlayer& player) override;
  void audioPlayerDidFaildPlayingWithError(QVAudioPlayer& player, const fnd::ErrorRef& error) override;

 private:
  std::shared_ptr<QVAudioPlayer> audioPlayer();
  void changeState(long state);
  void postStopped();

  std::weak_ptr<QVPublishAudioPreviewButton> button_;
  std::weak_ptr<QVPublishPlayerDelegate> delegate_;
  fnd::Value regions_;
  int16_t maxVolume_ = 0;
  float backgroundMusicVolume_ = 0.5f;
  float mixFilterVolume_ = 0.5f;
  std::shared_ptr<QVAudioPlayer> player_;
  std::optional<std::string> currentPath_;
  long state_ = kStateStopped;
};
