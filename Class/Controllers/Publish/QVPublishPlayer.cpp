#include "Class/Controllers/Publish/QVPublishPlayer.h"

#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace {
bool isPlayableFile(const std::optional<std::string>& path) {
  if (!path || path->empty()) return false;
  const auto attributes = fnd::FileManager::attributes(*path);
  return attributes && attributes->size > 0;
}
}  // namespace

QVPublishPlayer::~QVPublishPlayer() {
  if (player_) {
    player_->setDelegate(nullptr);
    player_->stop();
  }
}

std::shared_ptr<QVPublishPlayer> QVPublishPlayer::init() { return std::make_shared<QVPublishPlayer>(); }

std::shared_ptr<QVPublishPlayer>
QVPublishPlayer::initWithAssociatedPublishPreviewButtonAudioRegionsMaxVolumeBackgroundMusicVolume(
    const std::shared_ptr<QVPublishAudioPreviewButton>& button, fnd::Value regions, int16_t maxVolume,
    float backgroundMusicVolume) {
  auto player = std::make_shared<QVPublishPlayer>();
  player->button_ = button;
  player->regions_ = std::move(regions);
  player->maxVolume_ = maxVolume;
  player->backgroundMusicVolume_ = backgroundMusicVolume;
  player->mixFilterVolume_ = backgroundMusicVolume;
  return player;
}

std::shared_ptr<QVAudioPlayer> QVPublishPlayer::audioPlayer() {
  if (!player_) {
    player_ = QVAudioPlayer::audioPlayerWithDelegate(std::dynamic_pointer_cast<QVPublishPlayer>(shared_from_this()));
  }
  return player_;
}

std::optional<std::string> QVPublishPlayer::playablePathOfFilterItem(const QVAudioFilterItem& item) {
  for (const auto& path :
       {item.localFilteredAudioPath(), item.localOriginalAudioPath(), item.remoteFilteredAudioUrl(), item.audioUrl()}) {
    if (isPlayableFile(path)) return path;
  }
  return std::nullopt;
}

bool QVPublishPlayer::playWithFilterItem(const std::shared_ptr<QVAudioFilterItem>& item) {
  fnd::assertMainThread();
  if (!item) return false;
  stop();
  const auto path = playablePathOfFilterItem(*item);
  if (!path) {
    changeState(kStateFailed);
    return false;
  }
  // The recording plays with its kept regions and its effect; a song whole.
  const bool recording = path == item->localOriginalAudioPath() && !isPlayableFile(item->localFilteredAudioPath());
  auto player = audioPlayer();
  player->setRegions(recording ? regions_ : fnd::Value());
  player->setMaxVolume(maxVolume_);
  player->setBgMusicVolume(mixFilterVolume_);
  player->setFilterWithFilterItem(recording ? item.get() : nullptr);
  currentPath_ = path;
  if (!player->playWithFilePathIgnoreRegions(*path, !recording)) {
    changeState(kStateFailed);
    return false;
  }
  return true;
}

bool QVPublishPlayer::playWithFilePath(const std::string& path) {
  fnd::assertMainThread();
  if (currentPath_ == path && (isPlaying() || isPaused())) {
    if (isPlaying()) {
      pause();
    } else {
      resume();
    }
    return true;
  }
  stop();
  if (!isPlayableFile(path)) {
    changeState(kStateFailed);
    return false;
  }
  auto player = audioPlayer();
  player->setRegions(fnd::Value());
  player->setFilterWithFilterItem(nullptr);
  currentPath_ = path;
  if (!player->playWithFilePathIgnoreRegions(path, true)) {
    changeState(kStateFailed);
    return false;
  }
  return true;
}

void QVPublishPlayer::pause() {
  if (player_ && player_->isPlaying()) player_->pause();
}

void QVPublishPlayer::resume() {
  if (player_ && player_->isPaused()) player_->resume();
}

void QVPublishPlayer::stop() {
  if (!player_ || (!player_->isPlaying() && !player_->isPaused())) return;
  player_->stop();
  changeState(kStateStopped);
  postStopped();
}

bool QVPublishPlayer::isPlaying() const { return player_ && player_->isPlaying(); }
bool QVPublishPlayer::isPaused() const { return player_ && player_->isPaused(); }

void QVPublishPlayer::changeState(long state) {
  state_ = state;
  if (auto button = button_.lock()) button->setPlayingPaused(state == kStatePlaying, state == kStatePaused);
  if (auto d = delegate_.lock()) d->audioPlayerStateChanged(*this, state);
}

void QVPublishPlayer::postStopped() {
  fnd::NotificationCenter::defaultCenter().post(kQVPublishPlayerStopNotification,
                                                fnd::BoxedValue::make(fnd::Value(currentPath_.value_or(""))));
}

void QVPublishPlayer::audioPlayerWillPlay(QVAudioPlayer&) { changeState(kStatePlaying); }
void QVPublishPlayer::audioPlayerDidPaused(QVAudioPlayer&) { changeState(kStatePaused); }
void QVPublishPlayer::audioPlayerDidResumed(QVAudioPlayer&) { changeState(kStatePlaying); }

void QVPublishPlayer::audioPlayerDidFinishedPlaying(QVAudioPlayer&) {
  changeState(kStateStopped);
  postStopped();
}

void QVPublishPlayer::audioPlayerDidFaildPlayingWithError(QVAudioPlayer&, const fnd::ErrorRef&) {
  changeState(kStateFailed);
  postStopped();
}
