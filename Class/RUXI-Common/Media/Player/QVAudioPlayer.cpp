/*
 * Plays one audio file at a time through one of two back ends: a player that knows regions, boost
 * and filter, or a plain file player when regions are ignored. Callbacks from both meet in
 * started, finished and failed, which tell the delegate and run the progress timer; only the plain
 * player's start is reported by the play call itself. Device changes, app state changes and
 * interruptions go through the same pause and resume as a caller's request, with flags that
 * remember why playback stopped.
 */
#include "Class/RUXI-Common/Media/Player/QVAudioPlayer.h"

#include <cmath>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVAudioRouteManager.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/UI/Application.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr double kProgressInterval = 0.05;

// One flag shared by all players in the process. It drops when playback is cut by the app
// resigning active or when an interruption begins, and comes back when either ends.
bool& mayPlayFlag() {
  static bool flag = true;
  return flag;
}

bool headsetRoute(const std::string& route) {
  // The size check guards the suffix test: for a one-letter route, size minus 2 would wrap around
  // and compare would throw.
  return route.rfind("Head", 0) == 0 || route.rfind("Bluetooth", 0) == 0 ||
         (route.size() >= 2 && route.compare(route.size() - 2, 2, "BT") == 0);
}

}  // namespace

bool QVAudioPlayer::mayPlay() { return mayPlayFlag(); }

std::shared_ptr<QVAudioPlayer> QVAudioPlayer::init() {
  std::shared_ptr<QVAudioPlayer> player(new QVAudioPlayer());
  player->setUp();
  return player;
}

std::shared_ptr<QVAudioPlayer> QVAudioPlayer::audioPlayerWithDelegate(
    const std::shared_ptr<QVAudioPlayerDelegate>& delegate) {
  auto player = init();
  player->setDelegate(delegate);
  return player;
}

void QVAudioPlayer::setUp() {
  fnd::assertMainThread();
  speakerOverride_ = true;
  media::AudioSession& session = media::AudioSession::shared();
  session.setCategory(media::kSessionCategoryPlayAndRecord);
  routeListener_ = session.addRouteChangeListener(fnd::guard(
      this, [](QVAudioPlayer& self, uint32_t reason, const media::AudioRoute&) { self.routeChanged(reason); }));
  auto& center = fnd::NotificationCenter::defaultCenter();
  tokens_.push_back(
      center.observe(fnd::kApplicationWillResignActiveNotification, this, &QVAudioPlayer::willResignActive));
  tokens_.push_back(
      center.observe(fnd::kApplicationDidBecomeActiveNotification, this, &QVAudioPlayer::didBecomeActive));
  tokens_.push_back(center.observe(media::kSessionInterruptionNotification, this, &QVAudioPlayer::interruption));
  tokens_.push_back(center.observe(media::kProximityStateDidChangeNotification, this,
                                   [](QVAudioPlayer& self, const fnd::Notification&) {
                                     // Ignored while idle, because play and resume choose the
                                     // output port themselves.
                                     if (self.isPlaying()) self.applyProximity();
                                   }));
}

// Detaches from the back ends before anything else goes, and lets the screen sleep again in case
// the player is destroyed in mid-play.
QVAudioPlayer::~QVAudioPlayer() {
  if (mPlayer_) mPlayer_->setDelegate(nullptr);
  if (avPlayer_) avPlayer_->setDelegate(nullptr);
  stopProgressTimer();
  ui::Application::shared().setIdleTimerDisabled(false);
  tokens_.clear();
  if (routeListener_) media::AudioSession::shared().removeRouteChangeListener(routeListener_);
}

// The boost is the gain that lifts the peak to 16384: a peak of 8192 gives 2, a peak of 32767
// about 0.5. Play applies only a boost above 1, so loud recordings are not turned down. Zero is
// refused because it is the divisor, and the earlier values stay.
void QVAudioPlayer::setMaxVolume(int16_t peak) {
  if (peak == 0) return;
  maxVolume_ = peak;
  boost_ = 16384.0f / static_cast<float>(peak);
}

// A null item removes the filter. The back end receives the filter when a file is opened, so a
// change here takes effect at the next play.
void QVAudioPlayer::setFilterWithFilterItem(const QVAudioFilterItem* item) {
  audioFilter_ = item ? QVMAudioFilter::filterWithItemBgMusicVolume(item, bgMusicVolume_) : nullptr;
}

void QVAudioPlayer::dropPlayers() {
  if (mPlayer_) {
    // Cleared before stop, so that nothing the back end reports while stopping can arrive as a
    // normal finish.
    mPlayer_->setDelegate(nullptr);
    mPlayer_->stop();
  }
  if (avPlayer_) {
    avPlayer_->setDelegate(nullptr);
    avPlayer_->stop();
  }
  mPlayer_.reset();
  avPlayer_.reset();
}

bool QVAudioPlayer::playWithFilePathIgnoreRegions(const std::string& path, bool ignoreRegions) {
  const auto attributes = fnd::FileManager::attributes(path);
  LOG::debug("Audio", "play file: %@, size: %lld", path, static_cast<long long>(attributes ? attributes->size : 0));
  return playWithFileURLIgnoreRegions(path, ignoreRegions);
}

// Replaces whatever was playing. Regions, boost and filter must be set before this call, since
// they are copied to the back end here. If the region player cannot open the file the call fails;
// it does not fall back to the plain player.
bool QVAudioPlayer::playWithFileURLIgnoreRegions(const std::string& url, bool ignoreRegions) {
  fnd::assertMainThread();
  media::AudioSession& session = media::AudioSession::shared();
  session.setCategory(media::kSessionCategoryPlayAndRecord);
  session.setAllowBluetoothInput(true);
  dropPlayers();
  paused_ = false;
  auto self = std::static_pointer_cast<QVAudioPlayer>(shared_from_this());
  if (!ignoreRegions) {
    LOG::debug("Audio", "Using MPlayer");
    fnd::ErrorRef error;
    mPlayer_ = QVMAudioPlayer::initWithContentsOfURLError(url, &error);
    if (mPlayer_) {
      mPlayer_->setRegions(regions_);
      if (boost_ > 1) {
        mPlayer_->setBoost(boost_);
        mPlayer_->setMaxVolume(maxVolume_);
      }
      mPlayer_->setAudioFilter(audioFilter_);
    }
  } else {
    LOG::debug("Audio", "Using AVPlayer");
    // The pointer is emptied on failure because the null test below is what decides whether a back
    // end exists.
    if (media::AudioFilePlayer::open(url, &avPlayer_) != media::kNoErr) avPlayer_.reset();
  }
  if (!mPlayer_ && !avPlayer_) return false;
  if (mPlayer_) mPlayer_->setDelegate(self);
  if (avPlayer_) avPlayer_->setDelegate(self);
  ui::Application::shared().setIdleTimerDisabled(true);
  applyProximity();
  // A suffix match on the whole URL, so such a file in whatever folder plays at zero volume; only
  // the region player acts on it.
  const bool mute = url.size() >= 8 && url.compare(url.size() - 8, 8, "mute.caf") == 0;
  if (mPlayer_) {
    if (!mPlayer_->prepareToPlay()) {
      LOG::error("Audio", "MPlayer failed");
      QVAudioRouteManager::shared()->changeRouteWithPlayingBack(false);
      return false;
    }
    mPlayer_->setVolume(mute ? 0.0f : 1.0f);
  } else {
    avPlayer_->prepareToPlay();
    avPlayer_->setVolume(1.0f);
  }
  session.setActive(true);
  if (mPlayer_) {
    if (mPlayer_->play()) {
      QVAudioRouteManager::shared()->changeRouteWithPlayingBack(true);
      return true;
    }
    LOG::error("Audio", "MPlayer failed");
    QVAudioRouteManager::shared()->changeRouteWithPlayingBack(false);
    return false;
  }
  const bool ok = avPlayer_->play();
  // The region player announces its start through its delegate callback, which calls started; the
  // plain player has no such callback here, so it is called by hand.
  if (ok) started();
  QVAudioRouteManager::shared()->changeRouteWithPlayingBack(ok);
  return ok;
}

void QVAudioPlayer::started() {
  if (auto d = delegate()) d->audioPlayerWillPlay(*this);
  // A second start report would otherwise leave the old repeating timer running beside the new
  // one.
  stopProgressTimer();
  progressTimer_ = fnd::RunLoop::main().scheduleTimer(
      kProgressInterval, true, fnd::guard(this, [](QVAudioPlayer& self, fnd::Timer&) { self.progressTick(); }));
}

void QVAudioPlayer::stopProgressTimer() {
  if (progressTimer_) progressTimer_->invalidate();
  progressTimer_.reset();
}

// A value outside 0 to 1 ends the ticking: -1 for an unknown length, or for example 5.1 s of a 5 s
// file, which gives 1.02. The bar then goes to 0, and the delegate still gets this last update.
void QVAudioPlayer::progressTick() {
  const double progress = currentProgress();
  if (progress >= 0 && progress <= 1) {
    barProgress_ = progress;
  } else {
    barProgress_ = 0;
    stopProgressTimer();
  }
  if (auto d = delegate()) d->updateProgressWithPlayer(*this);
}

void QVAudioPlayer::pause() {
  if (!isPlaying()) return;
  if (mPlayer_) mPlayer_->pause();
  if (avPlayer_) avPlayer_->pause();
  // Needed for the plain player, whose paused state isPaused reads from this field.
  paused_ = true;
  // Cleared on each pause, so code that pauses for a lost device must set it after this call.
  pauseFromInner_ = false;
  QVAudioRouteManager::shared()->changeRouteWithPlayingBack(false);
  if (auto d = delegate()) d->audioPlayerDidPaused(*this);
  ui::Application::shared().setIdleTimerDisabled(false);
}

// Returns true when already playing or when nothing is loaded. If the back end refuses to play,
// paused_ stays set and a later call can try again.
bool QVAudioPlayer::resume() {
  if (isPlaying() || (!mPlayer_ && !avPlayer_)) return true;
  const bool ok = mPlayer_ ? mPlayer_->play() : avPlayer_->play();
  if (!ok) return false;
  paused_ = false;
  applyProximity();
  QVAudioRouteManager::shared()->changeRouteWithPlayingBack(true);
  if (auto d = delegate()) d->audioPlayerDidResumed(*this);
  ui::Application::shared().setIdleTimerDisabled(true);
  return true;
}

// The delegate gets no finish report from this, because dropPlayers detaches the back ends first.
void QVAudioPlayer::stop() {
  if (isPaused()) resume();
  dropPlayers();
  paused_ = false;
  stopProgressTimer();
}

bool QVAudioPlayer::isPlaying() const {
  // The region player is asked for both states, so one that is paused does not count as playing
  // even if it still reports itself as running.
  return (mPlayer_ && mPlayer_->isPlaying() && !mPlayer_->isPaused()) || (avPlayer_ && avPlayer_->isPlaying());
}

bool QVAudioPlayer::isPaused() const { return (mPlayer_ && mPlayer_->isPaused()) || (avPlayer_ && paused_); }

// Rounds up to whole seconds, so 3.2 s gives 4; without a back end it is 0.
long QVAudioPlayer::audioDuration() const {
  const double d = mPlayer_ ? mPlayer_->duration() : avPlayer_ ? avPlayer_->duration() : 0;
  return static_cast<long>(std::ceil(d));
}

// Gives the played share, for example 3 s of 12 s is 0.25. A zero length gives -1 instead of a
// division by zero. Negative times count as 0, but values above 1 are passed on for progressTick
// to handle.
double QVAudioPlayer::currentProgress() const {
  double duration = 0;
  double time = 0;
  if (mPlayer_) {
    duration = mPlayer_->duration();
    time = mPlayer_->currentTime();
  } else if (avPlayer_) {
    duration = avPlayer_->duration();
    time = avPlayer_->currentTime();
  }
  if (duration == 0) return -1;
  return std::max(time, 0.0) / duration;
}

// Picks the output port. A covered proximity sensor wins; otherwise the headphone setting or a
// headset route decides. None leaves the sound on the system's own route, while Speaker forces the
// loudspeaker.
void QVAudioPlayer::applyProximity() {
  media::AudioSession& session = media::AudioSession::shared();
  bool earpiece = false;
  if (session.proximityMonitoringEnabled() && session.proximityState()) {
    earpiece = true;
    LOG::debug("Audio", "[DEBUG] [Proximity] Current state = %ld", 1L);
  } else {
    const std::string route = session.routeName();
    LOG::debug("Audio", "[DEBUG] [Proximity] Current Route = %@", route);
    earpiece = WSQVUserSettings::getInstance()->headphoneModeOn() || headsetRoute(route);
  }
  session.overrideOutputAudioPort(earpiece ? media::OutputOverride::None : media::OutputOverride::Speaker);
  speakerOverride_ = !earpiece;
}

// A new device resumes only what a lost device paused. If the user resumed by hand in between, the
// flag is cleared and nothing else happens; if the user paused again, pause has already cleared
// it.
void QVAudioPlayer::routeChanged(uint32_t reason) {
  if (reason == media::kRouteChangeNewDeviceAvailable) {
    if (pauseFromInner_) {
      pauseFromInner_ = false;
      if (isPaused()) resume();
    }
  } else if (reason == media::kRouteChangeOldDeviceUnavailable) {
    if (isPlaying()) {
      pause();
      pauseFromInner_ = true;
    }
  }
}

void QVAudioPlayer::willResignActive(const fnd::Notification&) {
  if (!isPlaying()) return;
  pause();
  // Set only when this player was playing, so coming back to the foreground does not start
  // something the user had paused.
  pausedForAppResign_ = true;
  mayPlayFlag() = false;
}

void QVAudioPlayer::didBecomeActive(const fnd::Notification&) {
  if (!pausedForAppResign_) return;
  resume();
  pausedForAppResign_ = false;
  // Raised after resume, so a delegate told of the resume still reads mayPlay as false.
  mayPlayFlag() = true;
  LOG::debug("Audio", "[Debug] [Audio] [Play] app will become, resume playing");
}

// Type 1 marks the beginning; another number is taken as the end. Playback resumes only if the
// system's option says so, yet mayPlay is restored either way. A missing or non-numeric type is
// ignored.
void QVAudioPlayer::interruption(const fnd::Notification& n) {
  const fnd::Value* type = n.userInfo.find(media::kSessionInterruptionTypeKey);
  if (!type || !type->isNumber()) return;
  if (type->uint64Value() == 1) {
    mayPlayFlag() = false;
    pause();
    return;
  }
  const fnd::Value* option = n.userInfo.find(media::kSessionInterruptionOptionKey);
  if (option && option->isNumber() && option->uint64Value() == 1) resume();
  mayPlayFlag() = true;
}

void QVAudioPlayer::finished() {
  ui::Application::shared().setIdleTimerDisabled(false);
  LOG::debug("Audio", "audio player did finish playing");
  speakerOverride_ = true;
  applyProximity();
  QVAudioRouteManager::shared()->changeRouteWithPlayingBack(false);
  // The delegate runs before barProgress_ is zeroed, so the last shown position is still there
  // during the call.
  if (auto d = delegate()) d->audioPlayerDidFinishedPlaying(*this);
  barProgress_ = 0;
  stopProgressTimer();
}

void QVAudioPlayer::failed(const fnd::ErrorRef& error) {
  speakerOverride_ = true;
  QVAudioRouteManager::shared()->changeRouteWithPlayingBack(false);
  if (auto d = delegate()) d->audioPlayerDidFaildPlayingWithError(*this, error);
  stopProgressTimer();
}

void QVAudioPlayer::audioPlayerDidStartPlayingSuccessfully(QVMAudioPlayer&, bool) { started(); }
void QVAudioPlayer::audioPlayerDidFinishPlayingSuccessfully(QVMAudioPlayer&, bool) { finished(); }
void QVAudioPlayer::audioPlayerDecodeErrorDidOccurError(QVMAudioPlayer&, const fnd::ErrorRef& error) { failed(error); }
void QVAudioPlayer::audioFilePlayerDidFinishPlaying(media::AudioFilePlayer&, bool) { finished(); }
void QVAudioPlayer::audioFilePlayerDecodeErrorDidOccur(media::AudioFilePlayer&, media::OSStatus status) {
  // The status is wrapped so that failures of both back ends reach the delegate as the same error
  // type.
  failed(fnd::Error::make(fnd::kOSStatusErrorDomain, status));
}

// ---- Class operations ----

bool QVAudioPlayer::playRingWithNameType(const std::string& name, const std::string& type) {
  return QVTFeedPlayer::playRingResource(name, type);
}

// Makes the same choice as applyProximity but without the proximity sensor, and leaves
// speakerOverride_ untouched.
void QVAudioPlayer::setupRouteForKeyboardTouchSound() {
  media::AudioSession& session = media::AudioSession::shared();
  const bool earpiece = WSQVUserSettings::getInstance()->headphoneModeOn() || headsetRoute(session.routeName());
  session.overrideOutputAudioPort(earpiece ? media::OutputOverride::None : media::OutputOverride::Speaker);
}

// Measures the file without regions or filter, using a temporary player. An empty path gives 0, an
// unreadable file -1.
double QVAudioPlayer::readFixedAudioDurationWithFilePathClass(const std::string& path) {
  if (path.empty()) return 0;
  fnd::ErrorRef error;
  auto player = QVMAudioPlayer::initWithContentsOfURLError(path, &error);
  if (!player) {
    LOG::debug("Audio", "audio file read error: %@, %@", error ? error->localizedDescription() : std::string(),
               error ? error->localizedFailureReason() : std::string());
    return -1;
  }
  return player->duration();
}

// Always adds a second after rounding down: 3.2 s and 3.0 s both give 4, unlike audioDuration,
// which gives 3 for 3.0. An unreadable file comes out as 0, an empty path as 1.
long QVAudioPlayer::readAudioDurationWithFilePath(const std::string& path) {
  return static_cast<long>(std::floor(readFixedAudioDurationWithFilePathClass(path))) + 1;
}

// Measures what would be heard with this player's regions and filter. The filter scales first and
// then adds: 10 s with a factor of 0.5 and 2 s added gives 7 s. A failed open returns -1 unscaled.
double QVAudioPlayer::readFixedAudioDurationWithFilePath(const std::string& path) const {
  fnd::ErrorRef error;
  auto player = QVMAudioPlayer::initWithContentsOfURLError(path, &error);
  if (!player) {
    LOG::debug("Audio", "read audio file duration, init AVAudioPlayer error: %@, %@",
               error ? error->localizedDescription() : std::string(),
               error ? error->localizedFailureReason() : std::string());
    return -1;
  }
  player->setRegions(regions_);
  const double duration = player->duration();
  if (!audioFilter_) return duration;
  return duration * audioFilter_->durationPlused() + audioFilter_->durationAdded();
}

// The flag outlives every player, so a reset has to restore it or it could stay false.
RUXI_RESET_HOOK(QVAudioPlayerMayPlay, 50) { mayPlayFlag() = true; }
