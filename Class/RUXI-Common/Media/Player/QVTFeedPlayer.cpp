#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"

#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Media/SystemSound.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

QVTFeedPlayer::QVTFeedPlayer() { resetForTesting(); }

void QVTFeedPlayer::resetForTesting() {
  for (size_t i = 0; i < 2; ++i) {
    players_[i] = std::make_shared<QVTAudioPlayer>();
    wrappers_[i] = std::make_shared<QVFeedPlayingItemWrapper>();
  }
  lastPlayingPostItem_ = nullptr;
  playlist_ = std::make_shared<QVPlaylist>();
  playlistTag_ = nullptr;
  playedTimes_.clear();
  playedTime_ = 0;
  route_ = Route::Speaker;
  earpieceOn_ = false;
  headsetConnected_ = false;
  lastButtonPressTime_ = 0;
}

std::shared_ptr<QVTAudioPlayer> QVTFeedPlayer::audioPlayerForLevel(long level) const { return players_[slot(level)]; }

std::shared_ptr<QVFeedPlayingItemWrapper> QVTFeedPlayer::playingItemWrapperWithPlayerLevel(long level) const {
  return wrappers_[slot(level)];
}

int QVTFeedPlayer::playerPlayStateWithObject(const QVFeedPlaying& object) const {
  size_t s = slot(object.playerLevel());
  const auto& held = wrappers_[s]->playingItem();
  if (!held) return QVTAudioPlayer::Stopped;
  bool same = held.get() == &object;
  if (!same) {
    auto a = held->playerPostItem();
    auto b = object.playerPostItem();
    same = a && a == b;
  }
  return same ? players_[s]->state() : QVTAudioPlayer::Stopped;
}

QVTFeedPlayer::Route QVTFeedPlayer::playerRestoration() {
  route_ = headsetConnected_ ? Route::Headset : earpieceOn_ ? Route::Earpiece : Route::Speaker;
  return route_;
}

void QVTFeedPlayer::postForLevel(const char* name, long level, const std::shared_ptr<QVFeedPlaying>& object) {
  if (slot(level) != 1) return;
  fnd::NotificationCenter::defaultCenter().post(name, object, fnd::Dictionary{{"level", fnd::Value(int64_t{1})}});
}

void QVTFeedPlayer::playObject(const std::shared_ptr<QVFeedPlaying>& object) {
  if (!object) return;
  long level = object->playerLevel();
  size_t s = slot(level);
  if (wrappers_[s]->playingItem() && wrappers_[s]->playingItem() != object) stopWithPlayerLevel(level);
  wrappers_[s]->setPlayingItem(object);
  players_[s]->setState(QVTAudioPlayer::Playing);
  if (s == 1) lastPlayingPostItem_ = object->playerPostItem();
  postForLevel(kQVTFeedPlayerObjectDidPlay, level, object);
}

void QVTFeedPlayer::pauseWithPlayerLevel(long level) {
  size_t s = slot(level);
  int st = players_[s]->state();
  if (st != QVTAudioPlayer::Playing && st != QVTAudioPlayer::Buffering) return;
  players_[s]->setState(QVTAudioPlayer::Paused);
  postForLevel(kQVTFeedPlayerObjectDidPause, level, wrappers_[s]->playingItem());
}

void QVTFeedPlayer::resumeWithPlayerLevel(long level) {
  size_t s = slot(level);
  if (players_[s]->state() != QVTAudioPlayer::Paused) return;
  players_[s]->setState(QVTAudioPlayer::Playing);
  postForLevel(kQVTFeedPlayerObjectDidResume, level, wrappers_[s]->playingItem());
}

void QVTFeedPlayer::stopWithPlayerLevel(long level) {
  size_t s = slot(level);
  auto object = wrappers_[s]->playingItem();
  if (s == 1 && object) {
    if (auto post = object->playerPostItem()) {
      bool found = false;
      for (auto& [weak, seconds] : playedTimes_)
        if (weak.lock() == post) seconds = playedTime_, found = true;
      if (!found) playedTimes_.emplace_back(post, playedTime_);
    }
  }
  bool wasRunning = players_[s]->state() != QVTAudioPlayer::Stopped;
  players_[s]->setState(QVTAudioPlayer::Stopped);
  wrappers_[s]->setPlayingItem(nullptr);
  playedTime_ = 0;
  if (wasRunning) postForLevel(kQVTFeedPlayerObjectDidStop, level, object);
}

void QVTFeedPlayer::audioUrlDidDelete(const std::optional<std::string>& audioUrl) {
  const auto& playing = wrappers_[1]->playingItem();
  if (audioUrl && playing && playing->playerAudioUrl() == audioUrl) stopWithPlayerLevel(kQVPlayerLevelFeed);
}

void QVTFeedPlayer::playNextObject(const std::shared_ptr<QVFeedPlaying>& object) {
  if (!object || slot(object->playerLevel()) != 1) return;
  wrappers_[1]->setPlayingItem(object);
  lastPlayingPostItem_ = object->playerPostItem();
  if (players_[1]->state() == QVTAudioPlayer::Stopped) players_[1]->setState(QVTAudioPlayer::Playing);
  postForLevel(kQVTFeedPlayerObjectPlaylistNext, 1, object);
}

double QVTFeedPlayer::playedTimeOfPost(const QVPostItem& post) const {
  for (const auto& [weak, seconds] : playedTimes_)
    if (auto p = weak.lock(); p.get() == &post) return seconds;
  return 0;
}

bool QVTFeedPlayer::playRingResource(const std::string& name, const std::string& type) {
  std::string resource = UIDeviceFWAdditions::isiPhone5Later() ? name + "_lowvol" : name;
  std::string path = fnd::Bundle::main().pathForResource(resource, type);
  if (path.empty()) return false;
  // Short sounds go out on the route the player would use now.
  getInstance()->playerRestoration();
  media::SystemSound::SoundID id = 0;
  if (media::SystemSound::create(path, &id) != 0) return false;
  bool played = media::SystemSound::play(id) == 0;
  media::SystemSound::dispose(id);
  return played;
}

bool QVTFeedPlayer::playRingWithNameType(const std::string& name, const std::string& type) {
  bool played = playRingResource(name, type);
  if (played) getInstance()->lastButtonPressTime_ = fnd::now();
  return played;
}

RUXI_RESET_HOOK(QVTFeedPlayer, 0) {
  if (auto player = QVSingletonObject::madeInstance<QVTFeedPlayer>()) player->resetForTesting();
}
