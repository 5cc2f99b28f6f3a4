// QVAudioPlayer: plays a local sound file: the recording of a post being
// composed, with its kept regions, its loudness boost and the chosen voice
// filter or background mix applied while it plays (through QVMAudioPlayer), or
// a plain file whole (through the platform's file player, when regions are
// ignored). While playing it keeps the screen awake, applies the audio route
// rule (the earpiece also while the proximity sensor, when on, reports the
// phone at the ear), pauses when the headset is pulled and resumes when it
// comes back (never a pause of the user's), pauses when the application leaves
// the foreground and resumes when it comes back, and reports to its delegate
// with a progress tick every 0.05 s.
//
// Its class operations also play the short interface sounds of the list
// screens and read the duration of a recording.
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayerDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Media/AudioFilePlayer.h"

namespace fnd {
class Timer;
}
class QVAudioFilterItem;
class QVMAudioFilter;
class QVMAudioPlayer;
class QVAudioPlayer;

class QVAudioPlayerDelegate {
 public:
  virtual ~QVAudioPlayerDelegate() = default;
  virtual void audioPlayerWillPlay(QVAudioPlayer& player) { (void)player; }
  virtual void audioPlayerDidPaused(QVAudioPlayer& player) { (void)player; }
  virtual void audioPlayerDidResumed(QVAudioPlayer& player) { (void)player; }
  virtual void audioPlayerDidFinishedPlaying(QVAudioPlayer& player) { (void)player; }
  virtual void audioPlayerDidFaildPlayingWithError(QVAudioPlayer& player, const fnd::ErrorRef& error) {
    (void)player;
    (void)error;
  }
  virtual void updateProgressWithPlayer(QVAudioPlayer& player) { (void)player; }
};

class QVAudioPlayer : public fnd::Object, public QVMAudioPlayerDelegate, public media::AudioFilePlayerDelegate {
 public:
  RUXI_CLASS(QVAudioPlayer, fnd::Object)

  static std::shared_ptr<QVAudioPlayer> init();
  static std::shared_ptr<QVAudioPlayer> audioPlayerWithDelegate(const std::shared_ptr<QVAudioPlayerDelegate>& delegate);
  ~QVAudioPlayer() override;

  // ---- Settings before playing ----
  const fnd::Value& regions() const { return regions_; }
  void setRegions(fnd::Value regions) { regions_ = std::move(regions); }
  // A non-zero peak also sets the boost to 16384 / peak.
  void setMaxVolume(int16_t peak);
  int16_t maxVolume() const { return maxVolume_; }
  float boost() const { return boost_; }
  void setBoost(float boost) { boost_ = boost; }
  float bgMusicVolume() const { return bgMusicVolume_; }
  void setBgMusicVolume(float v) { bgMusicVolume_ = v; }
  // The filter of a sound choice (nil removes it).
  void setFilterWithFilterItem(const QVAudioFilterItem* item);
  const std::shared_ptr<QVMAudioFilter>& audioFilter() const { return audioFilter_; }
  void setAudioFilter(std::shared_ptr<QVMAudioFilter> filter) { audioFilter_ = std::move(filter); }
  // The progress the last tick gave the bar (0..1).
  double barProgress() const { return barProgress_; }
  std::shared_ptr<QVAudioPlayerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVAudioPlayerDelegate>& d) { delegate_ = d; }

  // ---- Playing ----
  bool playWithFilePathIgnoreRegions(const std::string& path, bool ignoreRegions);
  bool playWithFileURLIgnoreRegions(const std::string& url, bool ignoreRegions);
  void pause();
  bool resume();
  void stop();
  bool isPlaying() const;
  bool isPaused() const;
  // Whole seconds, rounded up, of the current file.
  long audioDuration() const;
  // Current time / duration (time at least 0); -1 when the duration is 0.
  double currentProgress() const;
  double readFixedAudioDurationWithFilePath(const std::string& path) const;

  // ---- Class operations ----
  // Plays the sound as QVTFeedPlayer::playRingWithNameType does, without
  // recording the time of the last button press. False when nothing played.
  static bool playRingWithNameType(const std::string& name, const std::string& type);
  static void setupRouteForKeyboardTouchSound();
  // Seconds as the file player reads them: 0 for an empty path, -1 when the
  // file cannot be opened.
  static double readFixedAudioDurationWithFilePathClass(const std::string& path);
  static long readAudioDurationWithFilePath(const std::string& path);
  static bool mayPlay();

  // What is in use (tests).
  const std::shared_ptr<QVMAudioPlayer>& mPlayer() const { return mPlayer_; }
  const std::shared_ptr<media::AudioFilePlayer>& avPlayer() const { return avPlayer_; }
  bool pauseFromInner() const { return pauseFromInner_; }
  bool pausedForAppResign() const { return pausedForAppResign_; }

  // QVMAudioPlayerDelegate
  void audioPlayerDidStartPlayingSuccessfully(QVMAudioPlayer& player, bool flag) override;
  void audioPlayerDidFinishPlayingSuccessfully(QVMAudioPlayer& player, bool flag) override;
  void audioPlayerDecodeErrorDidOccurError(QVMAudioPlayer& player, const fnd::ErrorRef& error) override;
  // media::AudioFilePlayerDelegate
  void audioFilePlayerDidFinishPlaying(media::AudioFilePlayer& player, bool successfully) override;
  void audioFilePlayerDecodeErrorDidOccur(media::AudioFilePlayer& player, media::OSStatus status) override;

 private:
  QVAudioPlayer() = default;
  void setUp();
  void dropPlayers();
  void started();
  void finished();
  void failed(const fnd::ErrorRef& error);
  void applyProximity();
  void progressTick();
  void stopProgressTimer();
  void routeChanged(uint32_t reason);
  void willResignActive(const fnd::Notification&);
  void didBecomeActive(const fnd::Notification&);
  void interruption(const fnd::Notification& n);

  std::shared_ptr<QVMAudioPlayer> mPlayer_;
  std::shared_ptr<media::AudioFilePlayer> avPlayer_;
  std::weak_ptr<QVAudioPlayerDelegate> delegate_;
  fnd::Value regions_;
  float boost_ = 0;
  int16_t maxVolume_ = 0;
  std::shared_ptr<QVMAudioFilter> audioFilter_;
  float bgMusicVolume_ = 0;
  double barProgress_ = 0;
  bool paused_ = false;
  bool pauseFromInner_ = false;
  bool pausedForAppResign_ = false;
  bool speakerOverride_ = true;
  std::shared_ptr<fnd::Timer> progressTimer_;
  int routeListener_ = 0;
  std::vector<fnd::NotificationCenter::Token> tokens_;
};
