// QVPublishPlayer: the preview player of the compose screens and the music
// lists. One facade over three players, of which one sounds at a time:
//   - the local file player (QVAudioPlayer, made only with regions): the
//     recording within its kept regions through the chosen effect or mix, or a
//     filtered or cut file whole;
//   - the stream player (QVAudioPlayerX): server music, a music-service song,
//     a server-made result;
//   - the platform file player (media::AudioFilePlayer): a song of the music
//     library from its file.
// The player that started last (lastUsedPlayer) decides resume and which
// reports reach the preview button. Every state of the stream player goes to
// the delegate; while it plays a timer hands its progress to the button. When
// a stream or a library song stops or ends, "QVPublishPlayerStopNotification"
// is posted with the address that played as a boxed string.
//
// Threading: main thread only (the players report there).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Media/Player/QVAudioPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Media/AudioFilePlayer.h"
#include "Platform/Media/MusicLibrary.h"

namespace fnd {
class Timer;
}
class QVAudioFilterItem;
class QVMusicItem;
class QVPublishAudioPreviewButton;
class QVPublishPlayer;

inline constexpr const char* kQVPublishPlayerStopNotification = "QVPublishPlayerStopNotification";

class QVPublishPlayerDelegate {
 public:
  virtual ~QVPublishPlayerDelegate() = default;
  // A state of the stream player: 0 stopped, 1 buffering, 2 playing, 3 paused, 5 finished.
  virtual void audioPlayerStateChanged(QVPublishPlayer& player, long state) = 0;
};

class QVPublishPlayer : public fnd::Object,
                        public QVAudioPlayerDelegate,
                        public QVAudioPlayerXDelegate,
                        public media::AudioFilePlayerDelegate {
 public:
  RUXI_CLASS(QVPublishPlayer, fnd::Object)
  enum class Used { None, Local, Stream, Platform };

  QVPublishPlayer() = default;
  ~QVPublishPlayer() override;
  // Only the stream player.
  static std::shared_ptr<QVPublishPlayer> init();
  // With a local player for the regions ([start, end] frames at 16 kHz); a
  // maximum volume of 0 and a background volume of 0 leave its own values.
  static std::shared_ptr<QVPublishPlayer> initWithAudioRegionsMaxVolumeBackgroundMusicVolume(
      fnd::Value regions, int16_t maxVolume, float backgroundMusicVolume);
  // The same, bound to the button, whose progress line the local player fills.
  static std::shared_ptr<QVPublishPlayer>
  initWithAssociatedPublishPreviewButtonAudioRegionsMaxVolumeBackgroundMusicVolume(
      const std::shared_ptr<QVPublishAudioPreviewButton>& button, fnd::Value regions, int16_t maxVolume,
      float backgroundMusicVolume);

  void setPublishPlayerDelegate(const std::shared_ptr<QVPublishPlayerDelegate>& d) { delegate_ = d; }
  // The local player's real-time filter for the choice (nil clears it).
  void setFilterItem(const std::shared_ptr<QVAudioFilterItem>& item);
  // The background volume of the mix, heard at once.
  void setMixFilterVolume(float volume);
  float mixFilterVolume() const;
  void setMaxVolume(int16_t peak);
  const fnd::Value& audioRegions() const { return regions_; }
  float backgroundMusicVolume() const { return backgroundMusicVolume_; }

  // The choice's length (its remote length, its filtered file's, or the
  // recording's within its regions and effect), kept and shown on the button.
  void updateDurationWithFilterItem(const QVAudioFilterItem& item);
  // Seconds of a local file within the regions and through the filter; -1
  // when it cannot be read, 0 for no path.
  double durationWithLocalAudioFile(const std::optional<std::string>& path) const;
  double duraion() const { return duraion_; }
  // The progress timer's period for the kept duration.
  double timerTimeInterVal() const;

  // By the choice's filterType; NO when it cannot play (types 0 and 1 without
  // a filtered file leave what plays untouched).
  bool playWithFilterItem(const std::shared_ptr<QVAudioFilterItem>& item);
  // Server music: plays, or acts on the same song's state (stops it when it
  // plays, plays it again when stopped or finished, resumes it when paused).
  bool playWithMusicItem(const QVMusicItem& item);
  // A library song: plays it, or pauses and resumes the same song.
  bool playWithMPMediaItem(const media::MediaItem& song);
  // The local player plays the file within its regions.
  bool playWithLocalAudioPath(const std::string& path);
  void pause();
  void resume();
  void stop();

  bool isPlaying() const;
  bool isPaused() const;
  Used lastUsedPlayer() const { return lastUsed_; }
  const std::shared_ptr<QVAudioPlayer>& localPlayer() const { return localPlayer_; }
  const std::shared_ptr<QVAudioPlayerX>& streamPlayer() const { return streamPlayer_; }
  const std::shared_ptr<media::AudioFilePlayer>& avPlayer() const { return avPlayer_; }
  const std::optional<std::string>& lastURL() const { return lastURL_; }
  const std::shared_ptr<fnd::Timer>& progressTimer() const { return progressTimer_; }

  // QVAudioPlayerDelegate
  void audioPlayerWillPlay(QVAudioPlayer& player) override;
  void audioPlayerDidPaused(QVAudioPlayer& player) override;
  void audioPlayerDidResumed(QVAudioPlayer& player) override;
  void audioPlayerDidFinishedPlaying(QVAudioPlayer& player) override;
  void audioPlayerDidFaildPlayingWithError(QVAudioPlayer& player, const fnd::ErrorRef& error) override;
  void updateProgressWithPlayer(QVAudioPlayer& player) override;
  // QVAudioPlayerXDelegate
  void audioPlayerStateChanged(QVAudioPlayerX& player, unsigned long state) override;
  // media::AudioFilePlayerDelegate
  void audioFilePlayerDidFinishPlaying(media::AudioFilePlayer& player, bool successfully) override;
  void audioFilePlayerDecodeErrorDidOccur(media::AudioFilePlayer& player, media::OSStatus status) override;

 private:
  void makeStreamPlayer();
  void makeLocalPlayer();
  void stopAll();
  void stopProgressTimer();
  void startProgressTimer();
  void updateProgress();
  void postStop(const std::optional<std::string>& url);
  std::shared_ptr<QVPublishAudioPreviewButton> button() const { return button_.lock(); }

  std::weak_ptr<QVPublishAudioPreviewButton> button_;
  std::weak_ptr<QVPublishPlayerDelegate> delegate_;
  fnd::Value regions_;
  float backgroundMusicVolume_ = 0;
  std::shared_ptr<QVAudioPlayer> localPlayer_;
  std::shared_ptr<QVAudioPlayerX> streamPlayer_;
  std::shared_ptr<media::AudioFilePlayer> avPlayer_;
  bool avPaused_ = false;
  Used lastUsed_ = Used::None;
  std::shared_ptr<fnd::Timer> progressTimer_;
  double duraion_ = 0;
  std::optional<std::string> lastURL_;
};
