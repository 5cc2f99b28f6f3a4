// How far the feed player has played: the seconds played of each recent
// audio URL, kept in the user's log file so a post goes on where it stopped,
// and the shown progress (the timer, the slider, the played and left labels,
// the now-playing time).
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer+Private.h"

#include <algorithm>

#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/NowPlayingInfoCenter.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

namespace {

// Entries, one per audio URL. The check runs before an append, so with 21 stored the front one
// goes and the count stays 21.
constexpr size_t kPlayedProgressLimit = 21;

}  // namespace

// ---- Played progress ------------------------------------------------------------------------------

fnd::Value QVTFeedPlayer::playedProgressList() {
  // Reads the file on first use and answers from memory afterwards. The flag is set before the
  // read, so a failed read is not tried again until reset() or resetForTesting() clears it.
  if (!playedProgressLoaded_) {
    playedProgressLoaded_ = true;
    // Two kinds of nothing are kept apart. Without a file path there is no list, and the methods
    // below neither remember nor write. With a path but no stored array there is an empty list
    // that can be filled.
    if (QVUserLogFiles::documentsLogFilePathWithFileName(kQVPlayedProgressFileName).empty()) {
      playedProgressList_.reset();
    } else {
      fnd::Value stored = QVUserLogFiles::arrayReadFromDocumentsLogFile(kQVPlayedProgressFileName);
      playedProgressList_ = stored.arrayPtr() ? *stored.arrayPtr() : fnd::Array{};
    }
  }
  return playedProgressList_ ? fnd::Value(*playedProgressList_) : fnd::Value();
}

// The seconds remembered for the URL, or 0 for a nil or unknown URL. The first call is made for
// its loading alone.
long QVTFeedPlayer::playedSecondsWithUrl(const std::optional<std::string>& url) {
  playedProgressList();
  if (!url || !playedProgressList_) return 0;
  // Each saved entry is a dictionary with one key, the URL. An entry of another shape, or one
  // whose value is not a number, is passed over and the search goes on.
  for (const fnd::Value& entry : *playedProgressList_) {
    const fnd::Dictionary* dict = entry.dictPtr();
    if (!dict) continue;
    fnd::Value seconds = dict->get(*url);
    if (seconds.isNumber()) return long(seconds.int64Value());
  }
  return 0;
}

double QVTFeedPlayer::playedTimeOfPost(const QVPostItem& post) {
  return post.audioItem() ? double(playedSecondsWithUrl(post.audioItem()->url())) : 0;
}

// Removes every entry that has the URL as a key, so duplicates go together.
void QVTFeedPlayer::forgetPlayedProgress(const std::optional<std::string>& url) {
  playedProgressList();
  if (!url || !playedProgressList_) return;
  auto& list = *playedProgressList_;
  size_t before = list.size();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const fnd::Value& entry) {
                              const fnd::Dictionary* dict = entry.dictPtr();
                              return dict && !dict->get(*url).isNil();
                            }),
             list.end());
  // The file is rewritten only if an entry was really removed.
  if (list.size() != before) writePlayedProgress();
}

// The old entry is taken out first and the new one goes to the end. The list is therefore ordered
// by last save, a URL appears once, and the front entry is the one saved longest ago. Zero or
// fewer seconds just remove the URL.
void QVTFeedPlayer::savePlayedProgress(const std::optional<std::string>& url, long seconds) {
  playedProgressList();
  if (!url || !playedProgressList_) return;
  auto& list = *playedProgressList_;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const fnd::Value& entry) {
                              const fnd::Dictionary* dict = entry.dictPtr();
                              return dict && !dict->get(*url).isNil();
                            }),
             list.end());
  if (seconds > 0) {
    // Dropping the front entry makes room by giving up the post that has gone longest without a
    // save.
    if (list.size() >= kPlayedProgressLimit) list.erase(list.begin());
    list.push_back(fnd::Value(fnd::Dictionary{{*url, fnd::Value(int64_t(seconds))}}));
  }
  writePlayedProgress();
}

void QVTFeedPlayer::writePlayedProgress() {
  if (!playedProgressList_) return;
  QVUserLogFiles::writeDataToDocumentsLogFile(fnd::Value(*playedProgressList_), kQVPlayedProgressFileName);
}

// The played seconds of the level-1 object go to the memory and to its offline row.
void QVTFeedPlayer::storeFeedLevelProgress() {
  // Must run while the wrapper still holds its object: once the item is cleared there is nothing
  // to store, and the position would be lost.
  auto object = wrappers_[1]->playingItem();
  if (!object) return;
  long seconds = playedLengthWithObject(*object);
  savePlayedProgress(object->playerAudioUrl(), seconds);
  QVOfflineFileManager::getInstance()->updateCachedPostWithPostIdPlayStatePlayTime(postIdOf(*object), 2,
                                                                                   double(seconds));
}

// ---- Progress --------------------------------------------------------------------------------------

void QVTFeedPlayer::adjustProgressTimer() {
  // Called on each state change of the feed level. The old timer goes first, so at most one runs,
  // and a new one is made only in the Playing state. Its callback holds a bare this, which is why
  // the destructor invalidates it.
  if (progressTimer_) progressTimer_->invalidate();
  progressTimer_ = nullptr;
  auto object = wrappers_[1]->playingItem();
  if (wrappers_[1]->lastPlayerState() != kQVPlayerStatePlaying || !object) return;
  progressTimer_ = fnd::RunLoop::main().scheduleTimer(
      progressTickInterval(object->playerAudioLength()), true, [this](fnd::Timer&) { progressTick(); },
      fnd::kCommonModes);
}

// Moves the slider, the labels and the now-playing time to where the stream is.
void QVTFeedPlayer::progressTick() {
  auto object = wrappers_[1]->playingItem();
  if (!object) return;
  auto slider = object->playerSlider();
  // While the flag is off the slider and labels keep what they show; the now-playing time below
  // still moves.
  if (shouldUpdateSliderInfo_) {
    if (slider) slider->setValue(streams_[1]->progress());
    updatePlayingLabelWithObjectReset(*object, false);
  }
  auto& center = media::NowPlayingInfoCenter::defaultCenter();
  // Only an existing dictionary is updated, by way of a copy, so a tick keeps the title and
  // artwork and does not create an entry.
  if (const fnd::Dictionary* info = center.nowPlayingInfo().dictPtr()) {
    fnd::Dictionary updated = *info;
    // A slider, if the object has one, decides the time: at 0.5 of a 240 s stream it is 120 s.
    // Otherwise the stream's own time is used.
    double elapsed = slider ? slider->value() * streams_[1]->duration() : streams_[1]->currentTime();
    updated.set(media::kNowPlayingElapsedPlaybackTime, fnd::Value(elapsed));
    center.setNowPlayingInfo(fnd::Value(std::move(updated)));
  }
}

// Writes the played and left texts and passes the played seconds to the post's decorator. A reset
// shows 0 and an empty left text without asking the stream. Each label may be missing.
void QVTFeedPlayer::updatePlayingLabelWithObjectReset(const QVFeedPlaying& object, bool reset) {
  long played = reset ? 0 : playedLengthWithObject(object);
  if (auto label = object.playedLabel()) label->setText(NSStringRUXI::stringWithiPodMusicLength(float(played)));
  if (auto label = object.leftLabel())
    label->setText(reset ? std::string()
                         : NSStringRUXI::stringWithRXLeftAudioLength(double(leftLengthWithObject(object))));
  if (auto post = object.playerPostItem())
    if (auto state = std::dynamic_pointer_cast<QVPostDecoratorItem>(
            QVDecoratorItemFactory::getInstance()->decoratorItemWithRawItem(post.get())))
      state->setAudioPlayedLength(played);
}

// Brings a newly shown object in line with the player: it learns its state, and its slider and
// labels are set.
void QVTFeedPlayer::uiSettingsWithObject(const std::shared_ptr<QVFeedPlaying>& object) {
  if (!object) return;
  object->playerStateDidChange(std::static_pointer_cast<QVTFeedPlayer>(shared_from_this()),
                               (unsigned long)playerPlayStateWithObject(*object));
  bool loaded = isPlayingWithObject(*object);
  // If its audio is the one loaded, this object replaces the level's item, for instance a
  // placeholder, so later ticks reach its slider and labels. Any other object is shown at 0.
  if (loaded) wrappers_[slot(object->playerLevel())]->setPlayingItem(object);
  if (auto slider = object->playerSlider()) slider->setValue(loaded ? processWithObject(*object) : 0);
  updatePlayingLabelWithObjectReset(*object, !loaded);
}
