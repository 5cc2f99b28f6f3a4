// The feed player's two levels: starting a post or a clip on a level, what is
// playing where, seeking, repeat and the transport buttons, pausing and
// stopping, and the application's sounds (progress: +Progress; what follows a
// post: +Playlist).
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer+Private.h"

#include <algorithm>
#include <cmath>

#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVAlbumDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Class/RUXI-Common/Media/Player/QVAudioRoute.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/UIImage+WebService.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/NowPlayingInfoCenter.h"
#include "Platform/Media/SystemSound.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

// Each level's stream player reports here with its level.
class QVTFeedPlayer::LevelDelegate : public QVAudioPlayerXDelegate {
 public:
  // The level is fixed here, which lets one handler on the player tell its two streams apart.
  LevelDelegate(QVTFeedPlayer* player, long level) : player_(player), level_(level) {}
  void audioPlayerStateChanged(QVAudioPlayerX&, unsigned long state) override {
    player_->audioPlayerStateChanged(level_, state);
  }

 private:
  // A bare pointer: the player holds its delegates by shared_ptr, and a shared_ptr back would keep
  // both alive for good.
  QVTFeedPlayer* player_;
  long level_;
};

namespace {

// Seconds. A ring wanted within this time of the last stamp counts as too often in
// playRingTooOften.
constexpr double kRingGuard = 0.1;
// Seconds between two accepted presses of the jump buttons. Forward and rewind read and write one
// shared stamp, so a press of one also holds off the other.
constexpr double kJumpGuard = 0.6;
constexpr double kJumpSeconds = 15;
// A post must be longer than this to bring up the question about mobile data: 480 s plays at once,
// 481 s may ask.
constexpr long kLongAudioSeconds = 480;

void countStat(const char* counter) { FWStat::getInstance()->addStatObjectForType(fnd::Value(counter), 14); }

}  // namespace

// The delegates and level states are made once and outlive every reset. They must exist before
// resetForTesting(), which ties the delegates to new streams and builds everything else.
QVTFeedPlayer::QVTFeedPlayer() {
  for (size_t i = 0; i < 2; ++i) {
    delegates_[i] = std::make_shared<LevelDelegate>(this, long(i));
    players_[i] = std::make_shared<QVTAudioPlayer>();
  }
  observeNotifications();
  resetForTesting();
}

// Requests still under way name this player as their delegate, and the timer's callback holds a
// bare this, so both are cut off before the object goes.
QVTFeedPlayer::~QVTFeedPlayer() {
  for (auto& request : requestPool_) request->clearDelegateAndCancel();
  requestPool_.clear();
  if (progressTimer_) progressTimer_->invalidate();
}

void QVTFeedPlayer::observeNotifications() {
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // Turns a member function into a notification handler. The member pointer is captured by value,
  // because the handler is called long after this method has returned.
  auto on = [this](void (QVTFeedPlayer::*fn)(const fnd::Notification&)) {
    return [this, fn](const fnd::Notification& n) { (this->*fn)(n); };
  };
  observers_.push_back(nc.observe(kQVPublishStarterDidFinishPublish, on(&QVTFeedPlayer::publishDidFinish)));
  observers_.push_back(nc.observe(kQVAudioRecorderWillStartRecording, on(&QVTFeedPlayer::recorderWillStart)));
  observers_.push_back(nc.observe(kQVAudioRecorderDidFinishRecording, on(&QVTFeedPlayer::recorderDidFinish)));
  observers_.push_back(
      nc.observe(fnd::kApplicationWillResignActiveNotification, on(&QVTFeedPlayer::applicationWillResignActive)));
  observers_.push_back(
      nc.observe(fnd::kApplicationDidBecomeActiveNotification, on(&QVTFeedPlayer::applicationDidBecomeActive)));
  observers_.push_back(
      nc.observe(fnd::kApplicationWillTerminateNotification, on(&QVTFeedPlayer::applicationWillTerminate)));
}

// Puts every piece of state back to its start. The constructor uses it as well, so on the first
// run there are no streams yet to take down.
void QVTFeedPlayer::resetForTesting() {
  for (auto& request : requestPool_) request->clearDelegateAndCancel();
  requestPool_.clear();
  if (progressTimer_) progressTimer_->invalidate();
  progressTimer_ = nullptr;
  for (size_t i = 0; i < 2; ++i) {
    if (streams_[i]) {
      // The delegate is taken off before the stop, so the old stream's report cannot reach the
      // handler while the state is being rebuilt.
      streams_[i]->setDelegate(nullptr);
      streams_[i]->stop();
    }
    streams_[i] = std::make_shared<QVAudioPlayerX>();
    // Only the streams of level 0 are told to use the software codec.
    streams_[i]->setUseSoftwareCodec(i == 0);
    streams_[i]->setDelegate(delegates_[i]);
    players_[i]->setState(QVTAudioPlayer::Stopped);
    wrappers_[i] = std::make_shared<QVFeedPlayingItemWrapper>();
  }
  currentPlayerLevel_ = 0;
  playingItemCtd_ = nullptr;
  playedProgressList_.reset();
  playedProgressLoaded_ = false;
  lastButtonPressedDate_ = 0;
  if (alertView_ && alertView_->isVisible()) alertView_->dismissWithClickedButtonIndex(-1, false);
  alertView_ = nullptr;
  playlist_ = std::make_shared<QVPlaylist>();
  historyList_ = std::make_shared<QVHistoryList>();
  shouldUpdateSliderInfo_ = true;
  shouldNotContinuePlay_ = false;
  playlistTag_ = nullptr;
  playerFromType_ = 0;
  currentShowingFeed_ = nullptr;
  lastPlayingPostItem_ = nullptr;
  route_ = Route::Speaker;
}

// ---- Application sounds -----------------------------------------------------------------------------

bool QVTFeedPlayer::playRingResource(const std::string& name, const std::string& type) {
  // Newer phones get a quieter variant of the sound: "playlist" becomes "playlist_lowvol". There
  // is no fall back to the plain name; a missing file makes the method return false.
  std::string resource = UIDeviceFWAdditions::isiPhone5Later() ? name + "_lowvol" : name;
  std::string path = fnd::Bundle::main().pathForResource(resource, type);
  if (path.empty()) return false;
  media::SystemSound::SoundID id = 0;
  if (media::SystemSound::create(path, &id) != 0) return false;
  bool played = media::SystemSound::play(id) == 0;
  media::SystemSound::dispose(id);
  return played;
}

// Applies the audio route, then stamps the time before the sound is tried, so a ring that fails to
// play still counts for playRingTooOften.
bool QVTFeedPlayer::playRingWithNameType(const std::string& name, const std::string& type) {
  setupRouteForKeyboardTouchSound();
  getInstance()->lastButtonPressedDate_ = fnd::now();
  return playRingResource(name, type);
}

// The stamp is shared with the jump buttons, so a forward or rewind press within the last 0.1 s
// counts here too.
bool QVTFeedPlayer::playRingTooOften() { return fnd::now() - getInstance()->lastButtonPressedDate_ < kRingGuard; }

void QVTFeedPlayer::setupRouteForKeyboardTouchSound() { getInstance()->playerRestoration(); }

// Applies the route override first and then records the outcome. A connected headset wins over a
// wish for the earpiece, and the speaker is what remains.
QVTFeedPlayer::Route QVTFeedPlayer::playerRestoration() {
  QVAudioRouteApplyOverride();
  route_ = QVAudioRouteHeadsetConnected() ? Route::Headset
           : QVAudioRouteEarpieceWanted() ? Route::Earpiece
                                          : Route::Speaker;
  return route_;
}

// ---- Queries --------------------------------------------------------------------------------------

bool QVTFeedPlayer::levelStreams(size_t s) const { return streams_[s]->url().has_value(); }

std::shared_ptr<QVTAudioPlayer> QVTFeedPlayer::audioPlayerForLevel(long level) const { return players_[slot(level)]; }

std::shared_ptr<QVAudioPlayerX> QVTFeedPlayer::streamPlayerForLevel(long level) const { return streams_[slot(level)]; }

std::shared_ptr<QVFeedPlayingItemWrapper> QVTFeedPlayer::playingItemWrapperWithPlayerLevel(long level) const {
  return wrappers_[slot(level)];
}

std::shared_ptr<QVFeedPlaying> QVTFeedPlayer::playingItemWithPlayerLevel(long level) const {
  return wrappers_[slot(level)]->playingItem();
}

// The same tag object matches at once; otherwise the tag texts must be equal and not empty, so two
// tags without text do not match each other.
bool QVTFeedPlayer::randomPlayWithTag(const std::shared_ptr<QVTagItem>& tag) const {
  if (!tag || !playlistTag_) return false;
  if (tag == playlistTag_) return true;
  return tag->tag() && !tag->tag()->empty() && tag->tag() == playlistTag_->tag();
}

// Compares with the audio identity set on the stream, not with the address it streams from. A nil
// on either side means no.
bool QVTFeedPlayer::isPlayingWithUrlLevel(const std::optional<std::string>& url, long level) const {
  return sameText(url, streams_[slot(level)]->urlId());
}

// True for a loaded object in any state, paused included. Ask playerPlayStateWithObject whether it
// is sounding.
bool QVTFeedPlayer::isPlayingWithObject(const QVFeedPlaying& object) const {
  return isPlayingWithUrlLevel(object.playerAudioUrl(), object.playerLevel());
}

// Looks at the wrapper alone. An object waiting for the answer about mobile data already counts,
// though its stream has not started.
bool QVTFeedPlayer::isPlayingWithPlayerLevel(long level) const {
  return wrappers_[slot(level)]->playingItem() != nullptr;
}

// An object whose audio is not the loaded one reads as Stopped, even while another plays on its
// level.
int QVTFeedPlayer::playerPlayStateWithObject(const QVFeedPlaying& object) const {
  if (!isPlayingWithObject(object)) return QVTAudioPlayer::Stopped;
  return players_[slot(object.playerLevel())]->state();
}

// The repeat mode belongs to a single URL, so every other object is told 0.
unsigned long QVTFeedPlayer::playerRepeatModeWithObject(const QVFeedPlaying& object) const {
  return sameText(object.playerAudioUrl(), playlist_->singlePlayUrl()) ? playlist_->playlistRepeatMode() : 0;
}

// Whether a start can be expected to work: the audio is cached, the level is already playing, or
// there is a network. The order lets cached audio start offline.
bool QVTFeedPlayer::isResponsibility(const QVFeedPlaying& object) const {
  if (QVAudioPlayerX::audioAlreadyCachedWithUrl(object.playerAudioUrl())) return true;
  if (streams_[slot(object.playerLevel())]->state() == kQVPlayerStatePlaying) return true;
  return Ru_Reachability_rx::isReachable();
}

double QVTFeedPlayer::processWithObject(const QVFeedPlaying& object) const {
  if (!isPlayingWithObject(object)) return 0;
  return streams_[slot(object.playerLevel())]->progress();
}

// Rounded down, while the left length is rounded up, so the two add up to the whole. With 100 s at
// progress 0.255 they are 25 and 75.
long QVTFeedPlayer::playedLengthWithObject(const QVFeedPlaying& object) const {
  if (!isPlayingWithObject(object)) return 0;
  return long(std::floor(double(object.playerAudioLength()) * processWithObject(object)));
}

// An object that is not loaded has its full length left.
long QVTFeedPlayer::leftLengthWithObject(const QVFeedPlaying& object) const {
  if (!isPlayingWithObject(object)) return object.playerAudioLength();
  return long(std::ceil(double(object.playerAudioLength()) * (1 - processWithObject(object))));
}

// The progress after a jump, kept within the audio. Of 200 s, 190 plus 15 is held at 200 and gives
// 1.0; 10 minus 15 is held at 0. A length of 0 is answered first, as it would divide by zero.
double QVTFeedPlayer::progressByAddingLengthWithObject(double seconds, const QVFeedPlaying& object) const {
  double length = double(object.playerAudioLength());
  if (length <= 0) return 0;
  double played = std::clamp(double(playedLengthWithObject(object)) + seconds, 0.0, length);
  return played / length;
}

// Short posts tick more often so that the slider moves smoothly. At 60 s or less the step is a
// two-hundredth of the length: 60 s gives 0.3 s and 20 s gives 0.1 s.
double QVTFeedPlayer::progressTickInterval(long audioLength) {
  if (audioLength > 120) return 1;
  if (audioLength > 60) return 0.5;
  // A post of length 0 would tick without pause: 0.05 s at the least.
  return std::max(double(audioLength) * 0.005, 0.05);
}

// Builds the system's now-playing entry: the author's name as title, and the post's title, or else
// its caption, as album title. A null post gives an empty dictionary, not a nil value.
fnd::Value QVTFeedPlayer::mediaInfoWithPostItem(const std::shared_ptr<QVPostItem>& post) {
  fnd::Dictionary info;
  if (!post) return fnd::Value(std::move(info));
  if (post->author() && post->author()->name()) info.set(media::kNowPlayingTitle, fnd::Value(*post->author()->name()));
  if (post->title())
    info.set(media::kNowPlayingAlbumTitle, fnd::Value(*post->title()));
  else if (post->caption())
    info.set(media::kNowPlayingAlbumTitle, fnd::Value(*post->caption()));
  if (auto url = post->topQualityImageUrl()) {
    std::shared_ptr<ui::Image> artwork = UIImageWebService::imageWithImageUrl(*url);
    // Without an image for the URL the bundled "Default" picture stands in. A post with no image
    // URL gets no artwork at all.
    if (!artwork) artwork = ui::Image::imageNamed("Default");
    if (artwork) info.set(media::kNowPlayingArtwork, fnd::Value(artwork));
  }
  info.set(media::kNowPlayingPlaybackDuration, fnd::Value(post->audioItem() ? post->audioItem()->length() : 0));
  return fnd::Value(std::move(info));
}

// ---- Starting --------------------------------------------------------------------------------------

void QVTFeedPlayer::playButtonPressedWithObjectAutoPlay(const std::shared_ptr<QVFeedPlaying>& object, bool autoPlay) {
  fnd::assertMainThread();
  if (!object) return;
  // A progress from 0 to 1, not seconds. It stays 0 for an automatic start.
  double startProgress = 0;
  // A start by the user leaves the tagged run and goes on from the remembered second: 60 of 240 s
  // gives 0.25, which startPlaying turns back into 60. A length of 0 gives 0 instead of a division
  // by zero.
  if (!autoPlay) {
    playlistTag_ = nullptr;
    playerFromType_ = 0;
    long length = object->playerAudioLength();
    long remembered = playedSecondsWithUrl(object->playerAudioUrl());
    startProgress = length > 0 ? double(remembered) / double(length) : 0;
  }
  shouldUpdateSliderInfo_ = true;
  long level = object->playerLevel();
  // With the same audio loaded, the press acts as a toggle on it. If the other level is current,
  // that one is set aside first so the two do not sound together.
  if (isPlayingWithObject(*object)) {
    if (slot(level) != slot(currentPlayerLevel_)) setLevelAside();
    playTheSamePlayingObject(object);
    return;
  }
  // On the same level only the bookkeeping is closed: progress is stored and the wrapper reset. A
  // full stop would report Stopped, and on the feed level that ends the playlist run and empties
  // the list the next post comes from.
  if (slot(level) == slot(currentPlayerLevel_))
    stopWithPlayerLevelUiOnly(level, true);
  else
    setLevelAside();
  playWithPlayerLevelUrlObjectStartProgress(level, object->currentPlayUrl(), object, startProgress);
}

// A current feed level pauses (not as the user's pause); a current normal level stops.
void QVTFeedPlayer::setLevelAside() {
  // The false matters: normalUrlDidPlay brings the feed level back only if the pause was not the
  // user's.
  if (slot(currentPlayerLevel_) == 1)
    pauseWithPlayerLevelUserPause(1, false);
  else
    stopWithPlayerLevel(0);
}

void QVTFeedPlayer::playTheSamePlayingObject(const std::shared_ptr<QVFeedPlaying>& object) {
  long level = object->playerLevel();
  // Loading cannot be paused, so a press while buffering stops it. Playing and Paused swap, and
  // any other state starts the audio again.
  switch (playerPlayStateWithObject(*object)) {
    case QVTAudioPlayer::Buffering: stopWithPlayerLevel(level); break;
    case QVTAudioPlayer::Playing: pauseWithPlayerLevelUserPause(level, true); break;
    case QVTAudioPlayer::Paused: resumeWithPlayerLevel(level); break;
    default: playWithPlayerLevelUrlObject(level, object->currentPlayUrl(), object); break;
  }
}

void QVTFeedPlayer::playWithPlayerLevelUrlObjectStartProgress(long level, const std::optional<std::string>& url,
                                                              const std::shared_ptr<QVFeedPlaying>& object,
                                                              double startProgress) {
  // The checks and bookkeeping before a start. It ends in one of four ways: an error alert, an
  // immediate start, a question to the user, or the object put by until the application is active.
  fnd::assertMainThread();
  if (!object) return;
  // Refused before the history, the current level or the wrapper is touched.
  if (!isResponsibility(*object)) {
    showErrorAlert();
    return;
  }
  auto& center = media::NowPlayingInfoCenter::defaultCenter();
  center.beginReceivingRemoteControlEvents();
  center.setNowPlayingInfo(mediaInfoWithPostItem(object->playerPostItem()));
  historyList_->appendPlayingObject(*object);
  size_t s = slot(level);
  // The level and its item are set before the stream starts, because the stream's state reports
  // look the object up in the wrapper.
  currentPlayerLevel_ = long(s);
  wrappers_[s]->setPlayingItem(object);
  if (s == 1) {
    lastPlayingPostItem_ = object->playerPostItem();
    // Starting other audio ends single repeat; a repeating post that starts itself again keeps it.
    if (!sameText(object->playerAudioUrl(), playlist_->singlePlayUrl())) playlist_->setSinglePlayUrl(std::nullopt);
  }
  // The offline copy: a row that claims a missing or empty file goes, and the post streams.
  auto offline = QVOfflineFileManager::getInstance();
  auto postId = postIdOf(*object);
  // A usable offline file starts at once and skips the question about mobile data below.
  if (offline->audioAlreadyCachedWithPostId(postId)) {
    auto path = offline->cachedAudioPathWithAudioUrl(url);
    if (path && fnd::FileManager::fileExists(*path) && fnd::FileManager::attributes(*path) &&
        fnd::FileManager::attributes(*path)->size > 0) {
      startPlaying(level, url, object, startProgress);
      return;
    }
    offline->deleteCachedForPostId(postId);
  }
  // All three must hold: longer than 480 s, on a mobile connection, and not in the stream player's
  // cache.
  bool longUncached = object->playerAudioLength() > kLongAudioSeconds && Ru_Reachability_rx::isReachableViaWWAN() &&
                      !QVAudioPlayerX::audioAlreadyCachedWithUrl(object->playerAudioUrl());
  if (longUncached) {
    bool active = ui::Application::shared().applicationState() == ui::ApplicationState::Active;
    if (active && !alertView_) {
      // The wrapper already holds the new object while the stream still has the old audio. A tick
      // now would write the old progress into the new object's slider and labels.
      if (!isPlayingWithObject(*object) && progressTimer_) {
        progressTimer_->invalidate();
        progressTimer_ = nullptr;
      }
      alertView_ = ui::AlertView::make("", "即将播放一条长音频，会消耗一些流量，是否继续播放？", "取消", {"确定"});
      // The shared pointer keeps the player alive until the alert is answered, and the captured
      // values let the answer start exactly this post at this position.
      auto self = std::static_pointer_cast<QVTFeedPlayer>(shared_from_this());
      alertView_->setCallback([self, level, url, object, startProgress](ui::AlertView& alert, int index) {
        // Cleared before the answer is acted on, so the next long post can ask again. After a
        // cancel nothing is started.
        self->alertView_ = nullptr;
        if (index != alert.cancelButtonIndex()) self->startPlaying(level, url, object, startProgress);
      });
      alertView_->show();
    } else {
      // With no way to ask now, the object is put by for applicationDidBecomeActive. The stop()
      // that follows clears the wrapper and the playlist but leaves this field alone.
      playingItemCtd_ = object;
      stop();
    }
    return;
  }
  startPlaying(level, url, object, startProgress);
}

// The point where every start meets: hands the stream its URL and start time, then does the
// book-keeping of a feed post.
void QVTFeedPlayer::startPlaying(long level, const std::optional<std::string>& url,
                                 const std::shared_ptr<QVFeedPlaying>& object, double startProgress) {
  size_t s = slot(level);
  double length = double(object->playerAudioLength());
  // The progress becomes seconds here: 0.25 of 240 s starts at 60.
  streams_[s]->playWithUrlDurationStartTime(url, length, length * startProgress);
  // The address streamed and the identity of the audio can differ, so the identity is set
  // separately. isPlayingWithUrlLevel and all that builds on it compare with this value.
  streams_[s]->setUrlId(object->playerAudioUrl());
  if (s == 1) {
    QVOfflineFileManager::getInstance()->updateCachedPostWithPostIdPlayState(postIdOf(*object), 3);
    countPlay(object);
    updateDecoratorInfoWithPostItem(object->playerPostItem());
  }
  countStat(s == 1 ? "audioPostPlayCount" : "audioNormalPlayCount");
}

// Tells the server about the play; the answer brings the new count. An object without a post is
// not counted.
void QVTFeedPlayer::countPlay(const std::shared_ptr<QVFeedPlaying>& object) {
  auto post = object->playerPostItem();
  if (!post) return;
  auto request = std::make_shared<WSQVIncreseCountRequestModel>();
  request->setPostId(post->qvId());
  // An object that can name a tag decides alone, even if its answer is null; the run's tag serves
  // the others. The source type below follows the same rule.
  std::shared_ptr<QVTagItem> tag = object->respondsToPlayerReferTag() ? object->playerReferTag() : playlistTag_;
  if (tag && tag->qvId()) request->setReferTag(tag->qvId());
  unsigned long from =
      object->respondsToPlayerStatisticsFromType() ? object->playerStatisticsFromType() : playerFromType_;
  request->setFromTypeName(NSStringRUXI::playerFromStringWithType(from));
  // The post travels with the request, since another one may be loaded when the answer arrives.
  request->setUserInfo(fnd::Value(post));
  request->setDelegate(std::static_pointer_cast<QVTFeedPlayer>(shared_from_this()));
  // The pool keeps the request alive and lets the destructor cancel it. It is added before load(),
  // because an answer from a caller not in the pool is ignored.
  requestPool_.push_back(request);
  request->load();
}

void QVTFeedPlayer::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::Value&) {
  // Takes the caller out of the pool; an unknown caller, such as one already dropped by a reset,
  // ends here.
  auto it =
      std::find_if(requestPool_.begin(), requestPool_.end(), [&](const auto& r) { return r.get() == caller.get(); });
  if (it == requestPool_.end()) return;
  requestPool_.erase(it);
  auto request = std::dynamic_pointer_cast<WSQVIncreseCountRequestModel>(caller);
  if (!request) return;
  auto post = std::dynamic_pointer_cast<QVPostItem>(request->userInfo().object());
  if (!post) return;
  post->setPlayedCount(request->playCount());
  auto loaded = wrappers_[1]->playingItem();
  // The count is kept on the post in any case, but the label belongs to the loaded object, so it
  // changes only if that object still shows this very post.
  if (loaded && loaded->playerPostItem() == post)
    if (auto label = loaded->playerCountLabel())
      label->setText(NSStringRUXI::stringWithRXPlayCount(request->playCount()).value_or(""));
}

void QVTFeedPlayer::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                               const fnd::ErrorRef&) {
  auto it =
      std::find_if(requestPool_.begin(), requestPool_.end(), [&](const auto& r) { return r.get() == caller.get(); });
  // A failed count is simply dropped: the post keeps its old number and there is no second try.
  if (it != requestPool_.end()) requestPool_.erase(it);
}

// Records the start on the decorators of the author, the post and the playlist's album, then
// reports the post as read. The last-played marks set here are the ones
// playlistDidStopWithLastPlayingObject compares with the earliest post.
void QVTFeedPlayer::updateDecoratorInfoWithPostItem(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return;
  auto factory = QVDecoratorItemFactory::getInstance();
  if (post->author())
    if (auto author =
            std::dynamic_pointer_cast<QVPersonDecoratorItem>(factory->decoratorItemWithRawItem(post->author().get())))
      author->setLastPlayedPostId(post->qvId());
  // feedUrlDidPlay sets 3 once a post has been played; starting it again must not take that back
  // to 2.
  if (auto state = std::dynamic_pointer_cast<QVPostDecoratorItem>(factory->decoratorItemWithRawItem(post.get())))
    if (state->playState() != 3) state->setPlayState(2);
  if (auto album = playlist_->albumItem())
    if (auto albumState =
            std::dynamic_pointer_cast<QVAlbumDecoratorItem>(factory->decoratorItemWithRawItem(album.get())))
      albumState->setLastPlayedPostId(post->qvId());
  fnd::NotificationCenter::defaultCenter().post(kQVRSSMayChangedNotification, post,
                                                fnd::Dictionary{{"markAsRead", fnd::Value(true)}});
}

void QVTFeedPlayer::playObject(const std::shared_ptr<QVFeedPlaying>& object) {
  if (!object) return;
  // Marks an object as playing without giving the stream a URL. Another object on the level is
  // stopped first, and then the Playing state is reported by hand through the handler the streams
  // use.
  size_t s = slot(object->playerLevel());
  if (wrappers_[s]->playingItem() && wrappers_[s]->playingItem() != object) stopWithPlayerLevel(long(s));
  currentPlayerLevel_ = long(s);
  wrappers_[s]->setPlayingItem(object);
  // Needed even without a stream, since isPlayingWithObject goes by this identity.
  streams_[s]->setUrlId(object->playerAudioUrl());
  if (s == 1) lastPlayingPostItem_ = object->playerPostItem();
  audioPlayerStateChanged(long(s), kQVPlayerStatePlaying);
}

// Swaps the feed level's object in place, with no stop, start or play count. The level must be the
// feed's, and what listeners hear is the playlist-next report.
void QVTFeedPlayer::playNextObject(const std::shared_ptr<QVFeedPlaying>& object) {
  if (!object || slot(object->playerLevel()) != 1) return;
  wrappers_[1]->setPlayingItem(object);
  streams_[1]->setUrlId(object->playerAudioUrl());
  lastPlayingPostItem_ = object->playerPostItem();
  // Only a stopped level is raised to Playing; a paused or buffering one keeps its state.
  if (players_[1]->state() == QVTAudioPlayer::Stopped) players_[1]->setState(QVTAudioPlayer::Playing);
  postForLevel(kQVTFeedPlayerObjectPlaylistNext, object);
}

// ---- Seeking and buttons ----------------------------------------------------------------------------

void QVTFeedPlayer::sliderChangedWithObjectValue(const std::shared_ptr<QVFeedPlaying>& object, float value) {
  // The way to seek for the slider and both jump buttons. The value is a progress, with 0 and 1
  // both allowed.
  if (!object) return;
  // A value out of range, or an object that is not loaded, puts the slider back to 0 and leaves
  // the stream alone.
  if (value < 0 || value > 1 || !isPlayingWithObject(*object)) {
    if (auto slider = object->playerSlider()) slider->setValue(0);
    return;
  }
  countStat("audioSliderCount");
  streams_[slot(object->playerLevel())]->seekToProgress(value);
  if (auto slider = object->playerSlider()) slider->setValue(value);
  updatePlayingLabelWithObjectReset(*object, false);
}

// A toggle per URL: the repeating one switches repeat off, another one takes it over, and nil
// clears it.
void QVTFeedPlayer::switchRepeatWithAudioUrl(const std::optional<std::string>& url) {
  playlist_->setSinglePlayUrl(sameText(url, playlist_->singlePlayUrl()) ? std::nullopt : url);
}

void QVTFeedPlayer::repeatButtonPressedWithObject(const std::shared_ptr<QVFeedPlaying>& object) {
  if (!object) return;
  countStat("audioSingleButtonPressedCount");
  switchRepeatWithAudioUrl(object->playerAudioUrl());
}

// Jumps 15 s ahead, stopping at the end of the audio. Calls that do not come from the button skip
// the guard and leave the stamp as it was.
void QVTFeedPlayer::ffButtonPressedWithObject(const std::shared_ptr<QVFeedPlaying>& object, bool fromButton) {
  if (!object) return;
  if (fromButton) {
    // A refused press does not renew the stamp. Of presses at 0, 0.4 and 0.8 s the first and the
    // third count.
    if (fnd::now() - lastButtonPressedDate_ < kJumpGuard) return;
    lastButtonPressedDate_ = fnd::now();
  }
  countStat("audioFFButtonPressedCount");
  sliderChangedWithObjectValue(object, float(progressByAddingLengthWithObject(kJumpSeconds, *object)));
}

// The mirror of the forward jump: 10 s into the audio it lands on 0.
void QVTFeedPlayer::rewindButtonPressedWithObject(const std::shared_ptr<QVFeedPlaying>& object, bool fromButton) {
  if (!object) return;
  if (fromButton) {
    if (fnd::now() - lastButtonPressedDate_ < kJumpGuard) return;
    lastButtonPressedDate_ = fnd::now();
  }
  countStat("audioRewindButtonPressedCount");
  sliderChangedWithObjectValue(object, float(progressByAddingLengthWithObject(-kJumpSeconds, *object)));
}

void QVTFeedPlayer::continueWithFeedPlayerLevel_Feed() {
  resumeWithPlayerLevel(1);
  if (auto object = wrappers_[1]->playingItem())
    QVOfflineFileManager::getInstance()->updateCachedPostWithPostIdPlayState(postIdOf(*object), 3);
}

void QVTFeedPlayer::continueWithFeedPlayerLevel_Normal() {
  // Cleared before the feed level is asked to return, so later clips hand the sound back again as
  // well.
  shouldNotContinuePlay_ = false;
  normalUrlDidPlay();
}

// ---- Pausing and stopping ---------------------------------------------------------------------------

void QVTFeedPlayer::pauseWithPlayerLevelUserPause(long level, bool userPause) {
  // Pauses a level and, on the feed level, stores how far it got.
  size_t s = slot(level);
  auto wrapper = wrappers_[s];
  // A level still loading has nothing to pause, so it is stopped instead and does not burst into
  // sound later.
  if (wrapper->lastPlayerState() == kQVPlayerStateBuffering) {
    stopWithPlayerLevel(long(s));
    return;
  }
  auto object = wrapper->playingItem();
  if (object && playerPlayStateWithObject(*object) == QVTAudioPlayer::Buffering) return;
  // A stream reports its pause itself. A level loaded without one needs the report made by hand,
  // or its state and buttons would stay on Playing.
  if (levelStreams(s)) {
    streams_[s]->pause();
  } else if (players_[s]->state() == QVTAudioPlayer::Playing) {
    audioPlayerStateChanged(long(s), kQVPlayerStatePaused);
  }
  if (s == 1 && object) storeFeedLevelProgress();
  // Once set, the user's pause is not undone by a later automatic one: if the user pauses and a
  // recording then begins, recorderDidFinish still leaves the post paused.
  wrapper->setUserPause(userPause || wrapper->userPause());
}

// The level becomes the current one even if it has nothing to resume. As with pausing, a level
// without a stream is reported by hand.
void QVTFeedPlayer::resumeWithPlayerLevel(long level) {
  size_t s = slot(level);
  currentPlayerLevel_ = long(s);
  if (levelStreams(s))
    streams_[s]->resume();
  else if (players_[s]->state() == QVTAudioPlayer::Paused)
    audioPlayerStateChanged(long(s), kQVPlayerStatePlaying);
  if (s == 1)
    if (auto object = wrappers_[1]->playingItem())
      QVOfflineFileManager::getInstance()->updateCachedPostWithPostIdPlayState(postIdOf(*object), 3);
}

// With uiOnly the stream runs on and only the bookkeeping closes, which is what a start on the
// same level wants.
void QVTFeedPlayer::stopWithPlayerLevelUiOnly(long level, bool uiOnly) {
  size_t s = slot(level);
  // Comes first, because the reset below lets go of the object whose position is stored.
  if (s == 1) storeFeedLevelProgress();
  // Both answers are taken before the stop, which may change what they are read from.
  bool streaming = levelStreams(s);
  bool silentlyLoaded = !streaming && players_[s]->state() != QVTAudioPlayer::Stopped;
  if (!uiOnly) streams_[s]->stop();
  wrappers_[s]->reset();
  // A level loaded without a stream has no stream to report its stop.
  if (!uiOnly && silentlyLoaded) audioPlayerStateChanged(long(s), kQVPlayerStateStopped);
}

void QVTFeedPlayer::stop() {
  // Taken before the stops, which can clear it, since the end of the run needs it for the labels
  // and marks.
  auto object = wrappers_[1]->playingItem();
  // Level 0 goes first: its stop may set a waiting feed level going again, and the stop of level 1
  // then ends that too.
  stopWithPlayerLevel(0);
  stopWithPlayerLevel(1);
  playlistDidStopWithLastPlayingObject(object);
  media::AudioSession::shared().setActive(false);
}

void QVTFeedPlayer::sleep() {
  // Marked as the user's pause and done first; otherwise stopping the clip on level 0 would bring
  // the feed level back.
  pauseWithPlayerLevelUserPause(1, true);
  stopWithPlayerLevel(0);
}

// Stops the object if it is loaded and takes its post off the playlist in either case. It stops
// the stream directly, so no progress is stored for a post that is gone.
void QVTFeedPlayer::objectDidDelete(const std::shared_ptr<QVFeedPlaying>& object) {
  if (!object) return;
  if (isPlayingWithObject(*object)) {
    size_t s = slot(object->playerLevel());
    bool silentlyLoaded = !levelStreams(s) && players_[s]->state() != QVTAudioPlayer::Stopped;
    streams_[s]->stop();
    playlistDidStopWithLastPlayingObject(object);
    wrappers_[s]->reset();
    if (silentlyLoaded) audioPlayerStateChanged(long(s), kQVPlayerStateStopped);
  }
  playlist_->postItemDidDelete(object->playerPostItem());
}

void QVTFeedPlayer::audioUrlDidDelete(const std::optional<std::string>& audioUrl) {
  auto object = wrappers_[1]->playingItem();
  // Concerns only the audio loaded on the feed level; any other URL changes nothing here.
  if (object && sameText(object->playerAudioUrl(), audioUrl)) objectDidDelete(object);
}

// Forgets the lists held in memory while the streams and their objects carry on. The played
// progress is read from the file again at its next use.
void QVTFeedPlayer::reset() {
  playedProgressList_.reset();
  playedProgressLoaded_ = false;
  playlist_ = std::make_shared<QVPlaylist>();
  historyList_ = std::make_shared<QVHistoryList>();
}

void QVTFeedPlayer::showErrorAlert() {
  auto error =
      NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("Network Error", "当前网络不可用\n请检查网络", 800);
  WSErrorMessageCenter::getInstance()->showAlertMessageWithErrorWithRequestName(error, "audio");
}

void QVTFeedPlayer::remoteControlReceivedWithEvent(long subtype) {
  // The system's buttons steer the feed level; while a clip is current they do nothing.
  if (slot(currentPlayerLevel_) != 1) return;
  auto object = wrappers_[1]->playingItem();
  switch (subtype) {
    case media::kRemoteControlPlay: resumeWithPlayerLevel(1); break;
    // Pause and toggle act like the play button on the loaded object, so a second press resumes.
    // The true keeps the run's tag and source type.
    case media::kRemoteControlPause:
    case media::kRemoteControlTogglePlayPause:
      if (object) playButtonPressedWithObjectAutoPlay(object, true);
      break;
    case media::kRemoteControlStop: stop(); break;
    case media::kRemoteControlNextTrack:
      // Passed as a user's command: at the end of the list the current post just plays on.
      if (object) feedUrlDidPlay(object, true, false, false);
      break;
    case media::kRemoteControlPreviousTrack:
      if (object) feedUrlDidPlay(object, false, false, false);
      break;
    default: break;
  }
}

// ---- Notifications ---------------------------------------------------------------------------------

void QVTFeedPlayer::publishDidFinish(const fnd::Notification&) {
  if (slot(currentPlayerLevel_) == 1) streams_[1]->resetAudioRoute();
}

void QVTFeedPlayer::recorderWillStart(const fnd::Notification&) {
  // The feed level's pause is not marked as the user's, so recorderDidFinish can bring it back; a
  // clip is stopped for good.
  if (slot(currentPlayerLevel_) == 0)
    stopWithPlayerLevel(0);
  else
    pauseWithPlayerLevelUserPause(1, false);
}

void QVTFeedPlayer::recorderDidFinish(const fnd::Notification&) {
  if (slot(currentPlayerLevel_) != 1 || !wrappers_[1]->playingItem() || wrappers_[1]->userPause()) return;
  // The route is set again before the sound returns.
  streams_[1]->resetAudioRoute();
  resumeWithPlayerLevel(1);
}

// Clips end when the application leaves the foreground; the feed level is not stopped here.
void QVTFeedPlayer::applicationWillResignActive(const fnd::Notification&) { stopWithPlayerLevel(0); }

void QVTFeedPlayer::applicationDidBecomeActive(const fnd::Notification&) {
  // Taken out before the start, which may put an object by once more; clearing the field
  // afterwards would lose it.
  auto object = std::move(playingItemCtd_);
  playingItemCtd_ = nullptr;
  if (object) playWithPlayerLevelUrlObject(object->playerLevel(), object->currentPlayUrl(), object);
}

// A full stop also stores the feed level's position, so the post can go on there after the next
// launch.
void QVTFeedPlayer::applicationWillTerminate(const fnd::Notification&) { stop(); }

// After the sound devices' hook (rank 1): stopping a stream asks its queue the
// time, which mixes up to now while the output still runs; by then the test's
// clock is gone and the device would catch up on every frame since it started.
RUXI_RESET_HOOK(QVTFeedPlayer, 2) {
  // Touches a player only if there is one, so a test that did not use it does not create it here.
  if (auto player = QVSingletonObject::madeInstance<QVTFeedPlayer>()) player->resetForTesting();
}
