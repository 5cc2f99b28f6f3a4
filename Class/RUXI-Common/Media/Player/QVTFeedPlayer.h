// QVTFeedPlayer: the one player of posts' audio in the program. Every screen
// that plays hands it a QVFeedPlaying object and follows its notifications.
//
// Two levels, each with its own stream player (QVAudioPlayerX) and wrapper:
// 0 (normal) plays voice clips, 1 (feed) plays posts, with the playlist, the
// play history, the played-progress memory, play counts, the lock-screen
// information and controls, the offline play status and continuous play.
//
// The level-1 notifications ("QVTFeedPlayerObjectDidPlay", "...DidResume",
// "...DidPause", "...DidStop", "...PlaylistNext") carry the object loaded on
// level 1 as their object (nil when none is loaded any more) and, in the user
// info, the URL the level-1 stream plays under "url" and the level under
// "level". DidPlay follows a report of buffering or playing after anything but
// a pause, DidResume one after a pause, DidStop a stop or the end.
//
// The played-progress memory lives in the signed-in user's Documents log file
// "seoul": a property-list array of one-entry dictionaries (audio URL -> whole
// seconds), oldest first, at most 21. Nobody signed in: nothing is kept.
//
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Media/Player/QVAudioRecorderNotifications.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingItemWrapper.h"
#include "Class/RUXI-Common/Media/Player/QVHistoryList.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Value.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

class QVAudioPlayerX;
class QVFeedPlaying;
class QVPostItem;
class QVTagItem;
class WSBaseRequestModel;
class WSQVBaseRequestModel;
namespace fnd {
class Timer;
}
namespace ui {
class AlertView;
}

inline constexpr const char* kQVTFeedPlayerObjectDidPlay = "QVTFeedPlayerObjectDidPlay";
inline constexpr const char* kQVTFeedPlayerObjectDidStop = "QVTFeedPlayerObjectDidStop";
inline constexpr const char* kQVTFeedPlayerObjectDidPause = "QVTFeedPlayerObjectDidPause";
inline constexpr const char* kQVTFeedPlayerObjectDidResume = "QVTFeedPlayerObjectDidResume";
inline constexpr const char* kQVTFeedPlayerObjectPlaylistNext = "QVTFeedPlayerObjectPlaylistNext";
// Posted when a publish finished (the route is applied again).
inline constexpr const char* kQVPublishStarterDidFinishPublish = "QVPublishStarterDidFinishPublish";
// A post's local state changed ({"markAsRead": YES} when it was played).
inline constexpr const char* kQVRSSMayChangedNotification = "QVRSSMayChangedNotification";
inline constexpr const char* kQVPlayedProgressFileName = "seoul";

// The state of a level as the screens read it: 0 stopped, 1 buffering,
// 2 playing, 3 paused (5 for the moment between the end and the stop).
class QVTAudioPlayer : public fnd::Object {
 public:
  RUXI_CLASS(QVTAudioPlayer, fnd::Object)
  enum State { Stopped = 0, Buffering = 1, Playing = 2, Paused = 3, Finished = 5 };
  int state() const { return state_; }
  void setState(int s) { state_ = s; }

 private:
  int state_ = Stopped;
};

class QVTFeedPlayer : public QVSingletonObject, public WebServiceCallerDeletage {
 public:
  static std::shared_ptr<QVTFeedPlayer> getInstance() { return sharedInstance<QVTFeedPlayer>(); }
  QVTFeedPlayer();
  ~QVTFeedPlayer() override;
  RUXI_CLASS(QVTFeedPlayer, QVSingletonObject)

  // ---- Application sounds ---------------------------------------------------------
  // Applies the route rule, stamps the last button press, then plays the
  // application sound resource <name>.<type> once as a system sound
  // ("<name>_lowvol" from the iPhone 5 on). Nothing plays when the resource does
  // not exist. False when nothing played.
  static bool playRingWithNameType(const std::string& name, const std::string& type);
  // The same without the stamp (QVAudioPlayer's form).
  static bool playRingResource(const std::string& name, const std::string& type);
  // YES when less than 0.1 s passed since the last stamp.
  static bool playRingTooOften();
  static void setupRouteForKeyboardTouchSound();
  double lastButtonPressTime() const { return lastButtonPressedDate_; }

  // ---- Starting, toggling, seeking ------------------------------------------------
  void playButtonPressedWithObject(const std::shared_ptr<QVFeedPlaying>& object) {
    playButtonPressedWithObjectAutoPlay(object, false);
  }
  // Without auto-play: the tag and source are cleared and the object starts
  // where it was left; with it: from 0, tag and source kept.
  void playButtonPressedWithObjectAutoPlay(const std::shared_ptr<QVFeedPlaying>& object, bool autoPlay);
  void playWithPlayerLevelUrlObject(long level, const std::optional<std::string>& url,
                                    const std::shared_ptr<QVFeedPlaying>& object) {
    playWithPlayerLevelUrlObjectStartProgress(level, url, object, 0);
  }
  void playWithPlayerLevelUrlObjectStartProgress(long level, const std::optional<std::string>& url,
                                                 const std::shared_ptr<QVFeedPlaying>& object, double startProgress);
  void sliderChangedWithObjectValue(const std::shared_ptr<QVFeedPlaying>& object, float value);
  void switchRepeatWithAudioUrl(const std::optional<std::string>& url);
  void repeatButtonPressedWithObject(const std::shared_ptr<QVFeedPlaying>& object);
  void ffButtonPressedWithObject(const std::shared_ptr<QVFeedPlaying>& object, bool fromButton = false);
  void rewindButtonPressedWithObject(const std::shared_ptr<QVFeedPlaying>& object, bool fromButton = false);
  void continueWithFeedPlayerLevel_Feed();
  void continueWithFeedPlayerLevel_Normal();
  // Loads the object on its level and reports it playing without starting a
  // stream (a level shown as current while nothing sounds: screens' tests).
  void playObject(const std::shared_ptr<QVFeedPlaying>& object);
  // The same for a step of the playlist: PlaylistNext instead of DidPlay.
  void playNextObject(const std::shared_ptr<QVFeedPlaying>& object);

  // ---- Pausing and stopping -------------------------------------------------------
  void pauseWithPlayerLevel(long level) { pauseWithPlayerLevelUserPause(level, false); }
  void pauseWithPlayerLevelUserPause(long level, bool userPause);
  void resumeWithPlayerLevel(long level);
  void stopWithPlayerLevel(long level) { stopWithPlayerLevelUiOnly(level, false); }
  void stopWithPlayerLevelUiOnly(long level, bool uiOnly);
  // Both levels; ends the playlist run; deactivates the audio session.
  void stop();
  // The sleep timer's end: pauses the feed level as the user's pause and stops the normal level.
  void sleep();
  void objectDidDelete(const std::shared_ptr<QVFeedPlaying>& object);
  void audioUrlDidDelete(const std::optional<std::string>& audioUrl);
  // After a logout: forgets the played progress, new playlist and history.
  void reset();
  // Lock-screen and headset controls (subtypes 100..105).
  void remoteControlReceivedWithEvent(long subtype);
  // Applies the route rule again. Answers the route chosen.
  enum class Route { Speaker, Earpiece, Headset };
  Route playerRestoration();
  Route currentRoute() const { return route_; }
  void showErrorAlert();

  // ---- Queries --------------------------------------------------------------------
  bool isResponsibility(const QVFeedPlaying& object) const;
  bool isPlayingWithUrlLevel(const std::optional<std::string>& url, long level) const;
  bool isPlayingWithUrl(const std::optional<std::string>& url) const { return isPlayingWithUrlLevel(url, 1); }
  bool isPlayingWithObject(const QVFeedPlaying& object) const;
  // The state of the object's level when the object is loaded there (the same
  // object, or one of the same audio), else 0.
  int playerPlayStateWithObject(const QVFeedPlaying& object) const;
  unsigned long playerRepeatModeWithObject(const QVFeedPlaying& object) const;
  bool isPlayingWithPlayerLevel(long level) const;
  double processWithObject(const QVFeedPlaying& object) const;
  long playedLengthWithObject(const QVFeedPlaying& object) const;
  long leftLengthWithObject(const QVFeedPlaying& object) const;
  double progressByAddingLengthWithObject(double seconds, const QVFeedPlaying& object) const;
  std::shared_ptr<QVFeedPlayingItemWrapper> playingItemWrapperWithPlayerLevel(long level) const;
  std::shared_ptr<QVFeedPlaying> playingItemWithPlayerLevel(long level) const;
  // The level's state as the screens read it (level 0 for any other level).
  std::shared_ptr<QVTAudioPlayer> audioPlayerForLevel(long level) const;
  // The level's stream player.
  std::shared_ptr<QVAudioPlayerX> streamPlayerForLevel(long level) const;
  // The post of the feed level's current or last object; nil when nothing played.
  std::shared_ptr<QVPostItem> lastPlayingPostItem() const { return lastPlayingPostItem_; }
  // Whether the playlist is the named channel's random play (tags compare by name).
  bool randomPlayWithTag(const std::shared_ptr<QVTagItem>& tag) const;
  void uiSettingsWithObject(const std::shared_ptr<QVFeedPlaying>& object);
  static fnd::Value mediaInfoWithPostItem(const std::shared_ptr<QVPostItem>& post);
  // Remembered seconds of an audio (0 when none or nobody is signed in).
  long playedSecondsWithUrl(const std::optional<std::string>& url);
  // The memory as it is (nil while nobody is signed in).
  fnd::Value playedProgressList();
  // Remembers the seconds of an audio (0 forgets it), the oldest entry going
  // past 21, and rewrites the file.
  void savePlayedProgress(const std::optional<std::string>& url, long seconds);
  // Seconds played of a post as remembered (0 when none).
  double playedTimeOfPost(const QVPostItem& post);

  // ---- Settable -------------------------------------------------------------------
  const std::shared_ptr<QVPlaylist>& playlist() const { return playlist_; }
  const std::shared_ptr<QVHistoryList>& historyList() const { return historyList_; }
  long currentPlayerLevel() const { return currentPlayerLevel_; }
  const std::shared_ptr<QVTagItem>& playlistTag() const { return playlistTag_; }
  void setPlaylistTag(std::shared_ptr<QVTagItem> tag) { playlistTag_ = std::move(tag); }
  unsigned long playerFromType() const { return playerFromType_; }
  void setPlayerFromType(unsigned long type) { playerFromType_ = type; }
  const std::shared_ptr<QVFeedPlaying>& currentShowingFeed() const { return currentShowingFeed_; }
  void setCurrentShowingFeed(std::shared_ptr<QVFeedPlaying> feed) { currentShowingFeed_ = std::move(feed); }
  bool shouldNotContinuePlay() const { return shouldNotContinuePlay_; }
  void setShouldNotContinuePlay(bool on) { shouldNotContinuePlay_ = on; }
  bool shouldUpdateSliderInfo() const { return shouldUpdateSliderInfo_; }
  void setShouldUpdateSliderInfo(bool on) { shouldUpdateSliderInfo_ = on; }
  const std::shared_ptr<fnd::Timer>& progressTimer() const { return progressTimer_; }
  const std::shared_ptr<ui::AlertView>& alertView() const { return alertView_; }
  const std::shared_ptr<QVFeedPlaying>& playingItemCtd() const { return playingItemCtd_; }
  size_t pendingPlayCounts() const { return requestPool_.size(); }
  // The progress tick's interval for an audio length (seconds).
  static double progressTickInterval(long audioLength);

  // ---- Reports --------------------------------------------------------------------
  void audioPlayerStateChanged(long level, unsigned long state);
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  // Back to nothing played (tests).
  void resetForTesting();

 private:
  class LevelDelegate;
  static size_t slot(long level) { return level == 1 ? 1 : 0; }
  void observeNotifications();
  void postForLevel(const char* name, const std::shared_ptr<QVFeedPlaying>& object);
  bool levelStreams(size_t s) const;
  void setLevelAside();
  void playTheSamePlayingObject(const std::shared_ptr<QVFeedPlaying>& object);
  void startPlaying(long level, const std::optional<std::string>& url, const std::shared_ptr<QVFeedPlaying>& object,
                    double startProgress);
  void countPlay(const std::shared_ptr<QVFeedPlaying>& object);
  void updateDecoratorInfoWithPostItem(const std::shared_ptr<QVPostItem>& post);
  void adjustProgressTimer();
  void progressTick();
  void updatePlayingLabelWithObjectReset(const QVFeedPlaying& object, bool reset);
  void feedUrlDidPlay(const std::shared_ptr<QVFeedPlaying>& object, bool next, bool autoHandle, bool forceStop);
  void normalUrlDidPlay();
  void playlistDidStopWithLastPlayingObject(const std::shared_ptr<QVFeedPlaying>& object);
  void finishedOnFeedLevel(const std::shared_ptr<QVFeedPlaying>& object);
  void forgetPlayedProgress(const std::optional<std::string>& url);
  void writePlayedProgress();
  void storeFeedLevelProgress();
  void applicationWillResignActive(const fnd::Notification&);
  void applicationDidBecomeActive(const fnd::Notification&);
  void applicationWillTerminate(const fnd::Notification&);
  void recorderWillStart(const fnd::Notification&);
  void recorderDidFinish(const fnd::Notification&);
  void publishDidFinish(const fnd::Notification&);

  std::array<std::shared_ptr<QVAudioPlayerX>, 2> streams_;
  std::array<std::shared_ptr<LevelDelegate>, 2> delegates_;
  std::array<std::shared_ptr<QVTAudioPlayer>, 2> players_;
  std::array<std::shared_ptr<QVFeedPlayingItemWrapper>, 2> wrappers_;
  long currentPlayerLevel_ = 0;
  std::shared_ptr<fnd::Timer> progressTimer_;
  std::shared_ptr<QVFeedPlaying> playingItemCtd_;
  std::vector<std::shared_ptr<WSQVBaseRequestModel>> requestPool_;
  std::optional<fnd::Array> playedProgressList_;
  bool playedProgressLoaded_ = false;
  double lastButtonPressedDate_ = 0;
  std::shared_ptr<ui::AlertView> alertView_;
  std::shared_ptr<QVPlaylist> playlist_;
  std::shared_ptr<QVHistoryList> historyList_;
  bool shouldUpdateSliderInfo_ = true;
  bool shouldNotContinuePlay_ = false;
  std::shared_ptr<QVTagItem> playlistTag_;
  unsigned long playerFromType_ = 0;
  std::shared_ptr<QVFeedPlaying> currentShowingFeed_;
  std::shared_ptr<QVPostItem> lastPlayingPostItem_;
  Route route_ = Route::Speaker;
  std::vector<fnd::NotificationCenter::Token> observers_;
};
