/*
 * Plays the compose screens' sounds through one of three players: a local one for files, a stream
 * player for URLs and a platform player for songs of the media library. lastUsed_ names the one in
 * charge, and resume(), isPlaying() and isPaused() ask only that one. The players report back
 * through delegate methods, which pass state and progress on to the preview button. The stream's
 * progress is polled by a timer, while the local player pushes its own. Ends of streams and
 * library songs are also posted as a notification.
 */
#include "Class/Controllers/Publish/QVPublishPlayer.h"

#include <cmath>

#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace {
// The stream's progress is never asked for more often than this.
constexpr double kPublishPlayerShortestPeriod = 0.05;
}  // namespace

// Each delegate is cleared before its player is stopped, so that stopping cannot call back into an
// object being destroyed.
QVPublishPlayer::~QVPublishPlayer() {
  stopProgressTimer();
  if (localPlayer_) {
    localPlayer_->setDelegate(nullptr);
    localPlayer_->stop();
  }
  if (avPlayer_) {
    avPlayer_->setDelegate(nullptr);
    avPlayer_->stop();
  }
  if (streamPlayer_) {
    streamPlayer_->setDelegate(nullptr);
    streamPlayer_->stop();
  }
}

// Gives a player without a local player: file playback then returns false and the filter and
// volume setters do nothing. The stream player is made after construction because
// shared_from_this() needs an owning shared_ptr.
std::shared_ptr<QVPublishPlayer> QVPublishPlayer::init() {
  auto player = std::make_shared<QVPublishPlayer>();
  player->makeStreamPlayer();
  return player;
}

std::shared_ptr<QVPublishPlayer> QVPublishPlayer::initWithAudioRegionsMaxVolumeBackgroundMusicVolume(
    fnd::Value regions, int16_t maxVolume, float backgroundMusicVolume) {
  auto player = init();
  player->makeLocalPlayer();
  player->regions_ = std::move(regions);
  player->localPlayer_->setRegions(player->regions_);
  // For the peak and the music volume alike, 0 means "not given" and leaves the local player's
  // setting alone.
  if (maxVolume != 0) player->localPlayer_->setMaxVolume(maxVolume);
  player->backgroundMusicVolume_ = backgroundMusicVolume;
  if (backgroundMusicVolume != 0.0f) player->localPlayer_->setBgMusicVolume(backgroundMusicVolume);
  return player;
}

std::shared_ptr<QVPublishPlayer>
QVPublishPlayer::initWithAssociatedPublishPreviewButtonAudioRegionsMaxVolumeBackgroundMusicVolume(
    const std::shared_ptr<QVPublishAudioPreviewButton>& button, fnd::Value regions, int16_t maxVolume,
    float backgroundMusicVolume) {
  auto player =
      initWithAudioRegionsMaxVolumeBackgroundMusicVolume(std::move(regions), maxVolume, backgroundMusicVolume);
  player->button_ = button;
  return player;
}

void QVPublishPlayer::makeStreamPlayer() {
  streamPlayer_ = std::make_shared<QVAudioPlayerX>();
  streamPlayer_->setDelegate(std::dynamic_pointer_cast<QVAudioPlayerXDelegate>(shared_from_this()));
}

void QVPublishPlayer::makeLocalPlayer() {
  localPlayer_ =
      QVAudioPlayer::audioPlayerWithDelegate(std::dynamic_pointer_cast<QVAudioPlayerDelegate>(shared_from_this()));
}

void QVPublishPlayer::setFilterItem(const std::shared_ptr<QVAudioFilterItem>& item) {
  if (localPlayer_) localPlayer_->setFilterWithFilterItem(item.get());
}

void QVPublishPlayer::setMixFilterVolume(float volume) {
  if (!localPlayer_) return;
  localPlayer_->setBgMusicVolume(volume);
  // Reaches only the filter present now, so callers set the filter item first.
  if (const auto& filter = localPlayer_->audioFilter()) filter->setBgMusicVolume(volume);
}

float QVPublishPlayer::mixFilterVolume() const { return localPlayer_ ? localPlayer_->bgMusicVolume() : 0; }

void QVPublishPlayer::setMaxVolume(int16_t peak) {
  if (localPlayer_) localPlayer_->setMaxVolume(peak);
}

double QVPublishPlayer::durationWithLocalAudioFile(const std::optional<std::string>& path) const {
  if (!path || path->empty()) return 0;
  // Without a local player the class-level reader measures the file.
  if (!localPlayer_) return QVAudioPlayer::readFixedAudioDurationWithFilePathClass(*path);
  return localPlayer_->readFixedAudioDurationWithFilePath(*path);
}

// Picks the length of the sound the item stands for: a ready remote result of a music filter
// first, then the local filtered file. After that comes the original recording if it was touched
// or has no successful remote result, and the remote length otherwise.
void QVPublishPlayer::updateDurationWithFilterItem(const QVAudioFilterItem& item) {
  double duration = 0;
  if (item.isMusicFilterType() && item.remoteFiltereAudioAvaliable()) {
    duration = static_cast<double>(item.remoteFilteredAudioLength());
  } else if (item.localFilteredAudioAvaliable()) {
    // Relies on localFilteredAudioAvaliable() being true only when the path is set.
    duration = QVMAudioFilterUtility::durationWithAudioFileUrl(*item.localFilteredAudioPath());
  } else if (item.audioTouched() || !item.remoteFilteredAudioId() || !item.remoteFilteredResultSucceed()) {
    duration = durationWithLocalAudioFile(item.localOriginalAudioPath());
  } else {
    duration = static_cast<double>(item.remoteFilteredAudioLength());
  }
  duraion_ = duration;
  if (auto b = button()) b->setDuration(duration);
}

// Up to 60 the period is 1/200 of the duration, so a sound gets about 200 updates. A duration of
// 180 gives 1, 90 gives 0.5 and 40 gives 0.2; 4 would give 0.02 and is raised to 0.05, as is an
// unknown duration of 0.
double QVPublishPlayer::timerTimeInterVal() const {
  double period = 0;
  if (duraion_ > 120) {
    period = 1;
  } else if (duraion_ > 60) {
    period = 0.5;
  } else {
    period = duraion_ * 0.005;
  }
  return std::max(period, kPublishPlayerShortestPeriod);
}

// Leaves lastUsed_ alone, so a stop reported during the call is still matched to the player that
// was in charge.
void QVPublishPlayer::stopAll() {
  if (localPlayer_) localPlayer_->stop();
  if (avPlayer_) avPlayer_->stop();
  avPaused_ = false;
  if (streamPlayer_) streamPlayer_->stop();
}

bool QVPublishPlayer::playWithFilterItem(const std::shared_ptr<QVAudioFilterItem>& item) {
  fnd::assertMainThread();
  if (!item) return false;
  const uint64_t type = item->filterType();
  // Checked before stopAll(), so a missing filtered file does not interrupt what is playing.
  if ((type == 0 || type == 1) && !item->localFilteredAudioPath()) return false;
  stopAll();
  std::optional<std::string> path;
  // Filtered files play whole; only the original recording is played with the regions set on the
  // local player.
  bool ignoreRegions = true;
  switch (type) {
    case 0:
    case 1:
    case kQVAudioFilterTypeLocalMusic: path = item->localFilteredAudioPath(); break;
    case kQVAudioFilterTypeServerLoop:
    case kQVAudioFilterTypeCustomMix:
    case kQVAudioFilterTypeLoop:
    case kQVAudioFilterTypePreset:
      path = item->localOriginalAudioPath();
      ignoreRegions = false;
      break;
    case 3:
    case kQVAudioFilterTypeRemoteMusic:
      if (!streamPlayer_) makeStreamPlayer();
      // Must be set before playing: audioPlayerStateChanged() stops a stream that starts caching
      // while another player is in charge.
      lastUsed_ = Used::Stream;
      streamPlayer_->playWithUrlDuration(item->remoteFilteredAudioUrl(),
                                         static_cast<double>(item->remoteFilteredAudioLength()));
      // Means only that the request was made; the outcome arrives through
      // audioPlayerStateChanged().
      return true;
    default: return false;
  }
  if (!localPlayer_) return false;
  lastUsed_ = Used::Local;
  // An absent path goes on as an empty string, and the local player's answer is returned.
  return localPlayer_->playWithFilePathIgnoreRegions(path.value_or(""), ignoreRegions);
}

bool QVPublishPlayer::playWithMusicItem(const QVMusicItem& item) {
  fnd::assertMainThread();
  const auto audio = item.audioItem();
  const std::optional<std::string> url = audio ? audio->url() : std::nullopt;
  const double length = audio ? static_cast<double>(audio->length()) : 0;
  // Asking for the same URL again acts as a toggle: an ended stream starts over, a playing one (2)
  // stops, a paused one (3) resumes. Other states, such as caching (1), are left alone and give
  // false. An absent URL never counts as the same.
  if (lastUsed_ == Used::Stream && streamPlayer_ && url && streamPlayer_->url() == url) {
    switch (streamPlayer_->state()) {
      case 0:
      case 5: streamPlayer_->playWithUrlDuration(url, length); return true;
      case 2: streamPlayer_->stop(); return true;
      case 3: streamPlayer_->resume(); return true;
      default: return false;
    }
  }
  stopAll();
  if (!streamPlayer_) makeStreamPlayer();
  lastUsed_ = Used::Stream;
  streamPlayer_->playWithUrlDuration(url, length);
  return true;
}

bool QVPublishPlayer::playWithMPMediaItem(const media::MediaItem& song) {
  fnd::assertMainThread();
  if (lastUsed_ != Used::Platform) stopAll();
  const std::string& url = song.assetURL;
  // The same song toggles between pause and play; a different one needs a new player, as each is
  // opened for one file.
  if (lastUsed_ == Used::Platform && avPlayer_ && avPlayer_->path() == url) {
    if (avPlayer_->isPlaying()) {
      avPlayer_->pause();
      avPaused_ = true;
      return true;
    }
    avPaused_ = false;
    return avPlayer_->play();
  }
  if (avPlayer_) {
    // Detached first, so that the old song cannot report its end while the new one is being set
    // up.
    avPlayer_->setDelegate(nullptr);
    avPlayer_->stop();
    avPlayer_.reset();
  }
  avPaused_ = false;
  std::shared_ptr<media::AudioFilePlayer> player;
  // A failed open leaves no player, so asking for the same song again retries the open.
  if (url.empty() || media::AudioFilePlayer::open(url, &player) != media::kNoErr) player.reset();
  avPlayer_ = player;
  lastUsed_ = Used::Platform;
  if (!avPlayer_) return false;
  avPlayer_->setDelegate(std::dynamic_pointer_cast<media::AudioFilePlayerDelegate>(shared_from_this()));
  return avPlayer_->play();
}

bool QVPublishPlayer::playWithLocalAudioPath(const std::string& path) {
  if (!localPlayer_) return false;
  // lastUsed_ follows once the local player reports audioPlayerWillPlay().
  return localPlayer_->playWithFilePathIgnoreRegions(path, false);
}

// Pauses every player, whereas resume() wakes only the last used one, so an earlier sound does not
// come back with it.
void QVPublishPlayer::pause() {
  if (localPlayer_) localPlayer_->pause();
  if (avPlayer_ && avPlayer_->isPlaying()) {
    avPlayer_->pause();
    // Set only when the song was really playing, so a finished one does not count as paused.
    avPaused_ = true;
  }
  if (streamPlayer_) streamPlayer_->pause();
}

void QVPublishPlayer::resume() {
  switch (lastUsed_) {
    case Used::Stream:
      if (streamPlayer_) streamPlayer_->resume();
      break;
    case Used::Local:
      if (localPlayer_) localPlayer_->resume();
      break;
    case Used::Platform:
      if (avPlayer_) {
        avPaused_ = false;
        avPlayer_->play();
      }
      break;
    case Used::None: break;
  }
}

void QVPublishPlayer::stop() { stopAll(); }

bool QVPublishPlayer::isPlaying() const {
  switch (lastUsed_) {
    case Used::Local: return localPlayer_ && localPlayer_->isPlaying();
    // For the stream player state 2 is playing and 3 is paused.
    case Used::Stream: return streamPlayer_ && streamPlayer_->state() == 2;
    case Used::Platform: return avPlayer_ && avPlayer_->isPlaying();
    case Used::None: return false;
  }
  return false;
}

bool QVPublishPlayer::isPaused() const {
  switch (lastUsed_) {
    case Used::Local: return localPlayer_ && localPlayer_->isPaused();
    case Used::Stream: return streamPlayer_ && streamPlayer_->state() == 3;
    // The platform player's isPlaying() is false both when paused and when ended, hence the
    // separate flag.
    case Used::Platform: return avPlayer_ && avPaused_;
    case Used::None: return false;
  }
  return false;
}

void QVPublishPlayer::stopProgressTimer() {
  if (progressTimer_) progressTimer_->invalidate();
  progressTimer_.reset();
}

// Replaces a running timer, so repeated play reports do not stack up. The period is fixed here; a
// duration set later counts from the next start.
void QVPublishPlayer::startProgressTimer() {
  stopProgressTimer();
  progressTimer_ = fnd::RunLoop::main().scheduleTimer(
      timerTimeInterVal(), true, fnd::guard(this, [](QVPublishPlayer& self, fnd::Timer&) { self.updateProgress(); }),
      fnd::kCommonModes);
}

void QVPublishPlayer::updateProgress() {
  if (auto b = button(); b && streamPlayer_) b->playerDidUpdateProgress(streamPlayer_->progress());
}

void QVPublishPlayer::postStop(const std::optional<std::string>& url) {
  // Without a URL the notification is posted with a null object.
  fnd::NotificationCenter::defaultCenter().post(kQVPublishPlayerStopNotification,
                                                url ? fnd::BoxedValue::make(fnd::Value(*url)) : nullptr);
}

// ---- The stream player ----

void QVPublishPlayer::audioPlayerStateChanged(QVAudioPlayerX& player, unsigned long state) {
  fnd::assertMainThread();
  // The delegate hears of every state, even those above 5 and those of a stream no longer in
  // charge.
  if (auto d = delegate_.lock()) d->audioPlayerStateChanged(*this, static_cast<long>(state));
  if (state > 5) return;
  const bool streamUsed = lastUsed_ == Used::Stream;
  switch (state) {
    case 0:
    case 4:
    case 5: {
      const auto url = lastURL_;
      // Cleared before the notification goes out, so an observer that starts another stream does
      // not get its new URL wiped.
      lastURL_.reset();
      stopProgressTimer();
      postStop(url);
      // If another player has taken over, the button shows that one's state and must not be set to
      // stopped.
      if (auto b = button(); b && streamUsed) b->playerDidStop(true);
      break;
    }
    case 1:
      // Remembered for the stop notification, which names the URL that ended.
      lastURL_ = player.url();
      stopProgressTimer();
      if (streamUsed) {
        if (auto b = button()) b->playerIsCaching();
      } else {
        // Another sound was started before this stream got going, so the stream is ended.
        player.stop();
      }
      break;
    case 2:
      if (!streamUsed) player.stop();
      if (auto b = button()) b->playerDidPlay();
      startProgressTimer();
      break;
    case 3:
      // lastURL_ is kept, so a stop that follows the pause can still name it.
      stopProgressTimer();
      if (auto b = button(); b && streamUsed) b->playerDidPaused();
      break;
    default: break;
  }
}

// ---- The local player ----

void QVPublishPlayer::audioPlayerWillPlay(QVAudioPlayer&) {
  lastUsed_ = Used::Local;
  if (auto b = button()) b->playerDidPlay();
}

void QVPublishPlayer::audioPlayerDidResumed(QVAudioPlayer&) {
  lastUsed_ = Used::Local;
  if (auto b = button()) b->playerDidPlay();
}

void QVPublishPlayer::audioPlayerDidPaused(QVAudioPlayer&) {
  lastUsed_ = Used::Local;
  if (auto b = button()) b->playerDidPaused();
}

// Only the button is told; unlike the other two players, a local file's end posts no stop
// notification.
void QVPublishPlayer::audioPlayerDidFinishedPlaying(QVAudioPlayer&) {
  lastUsed_ = Used::Local;
  if (auto b = button()) b->playerDidStop(true);
}

// A failure resets the button just as a normal end does; the error itself is not passed on.
void QVPublishPlayer::audioPlayerDidFaildPlayingWithError(QVAudioPlayer&, const fnd::ErrorRef&) {
  lastUsed_ = Used::Local;
  if (auto b = button()) b->playerDidStop(true);
}

void QVPublishPlayer::updateProgressWithPlayer(QVAudioPlayer& player) {
  if (auto b = button()) b->playerDidUpdateProgress(player.currentProgress());
}

// ---- The platform player ----

void QVPublishPlayer::audioFilePlayerDidFinishPlaying(media::AudioFilePlayer& player, bool) {
  avPaused_ = false;
  lastURL_ = player.path();
  postStop(lastURL_);
  lastURL_.reset();
}

void QVPublishPlayer::audioFilePlayerDecodeErrorDidOccur(media::AudioFilePlayer& player, media::OSStatus) {
  // A song that breaks off ends like a finished one.
  audioFilePlayerDidFinishPlaying(player, false);
}
