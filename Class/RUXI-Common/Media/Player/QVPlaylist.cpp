/*
 * Keeps the ordered posts of the current playlist and works out which one comes before or after
 * the object being played. Position is not stored: each step finds it again by comparing audio
 * URLs, so the list may change between steps. The same class holds the repeat and sleep modes,
 * with a one-shot timer that puts the player to sleep, and passes the auto-play mode through to
 * the user settings.
 */
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"

#include <algorithm>

#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

// A mode is the index of its row, so reordering the rows changes what a mode number means.
struct SleepEntry {
  const char* label;
  double delay;
};
constexpr SleepEntry kSleepModes[] = {{"关闭", 0},           {"5分钟后结束", 300},   {"10分钟后结束", 600},
                                      {"15分钟后结束", 900}, {"30分钟后结束", 1800}, {"45分钟后结束", 2700},
                                      {"1小时后结束", 3600}};
constexpr const char* kAutoPlayModes[] = {"始终连续播放", "仅在Wi-FI和离线下连续播放", "关闭连续播放"};

// Two missing URLs don't match, so an object without audio is never taken for a post without
// audio.
bool sameUrl(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a && b && *a == *b; }

// Neither mute nor of length 0.
bool playable(const QVPostItem& post) { return !post.mute() && post.audioItem() && post.audioItem()->length() > 0; }

}  // namespace

QVPlaylist::~QVPlaylist() {
  if (sleepTimer_) sleepTimer_->invalidate();
}

std::optional<std::string> QVPlaylist::audioUrlOfPost(const QVPostItem& post) {
  if (!post.audioItem()) return std::nullopt;
  return post.audioItem()->url();
}

// Replaces the list. Null posts are left out because the steps below dereference entries without a
// test. An empty list also drops the album, and the refresh is posted in either case.
void QVPlaylist::appendPlayingObjectsAlbumItem(const std::vector<std::shared_ptr<QVPostItem>>& posts,
                                               std::shared_ptr<QVAlbumItem> album) {
  fnd::assertMainThread();
  posts_.clear();
  albumItem_ = nullptr;
  if (!posts.empty()) {
    albumItem_ = std::move(album);
    for (const auto& post : posts)
      if (post) posts_.push_back(post);
  }
  fnd::NotificationCenter::defaultCenter().post(kQVPlayListRefresh);
}

// With nothing playing, a step by the user starts at the front and an automatic one gives nothing.
// Otherwise muted posts and those without audio length are passed over: from A in A, muted B, C
// the answer is C. The end of the list gives null; there is no wrapping round.
std::shared_ptr<QVPostItem> QVPlaylist::nextPlaylistPostItemWithPlayingObject(const QVFeedPlaying* object,
                                                                              bool autoHandle) const {
  if (!object) return autoHandle || posts_.empty() ? nullptr : posts_.front();
  auto url = object->playerAudioUrl();
  size_t current = kNotFound;
  // Searched from the back, so if a URL occurs twice the later place counts and the step doesn't
  // run through the part between them again.
  for (size_t i = posts_.size(); i-- > 0;) {
    if (sameUrl(audioUrlOfPost(*posts_[i]), url)) {
      current = i;
      break;
    }
  }
  if (current == kNotFound) return nullptr;
  for (size_t i = current + 1; i < posts_.size(); ++i)
    if (playable(*posts_[i])) return posts_[i];
  return nullptr;
}

// Looks only at the direct neighbour of the first match and doesn't search further back: from C in
// A, muted B, C the answer is null, not A.
std::shared_ptr<QVPostItem> QVPlaylist::previousPlaylistPostItemWithPlayingObject(const QVFeedPlaying* object,
                                                                                  bool autoHandle) const {
  if (!object) return autoHandle || posts_.empty() ? nullptr : posts_.back();
  auto url = object->playerAudioUrl();
  for (size_t i = 0; i < posts_.size(); ++i) {
    if (!sameUrl(audioUrlOfPost(*posts_[i]), url)) continue;
    if (i == 0 || posts_[i - 1]->mute()) return nullptr;
    return posts_[i - 1];
  }
  return nullptr;
}

void QVPlaylist::postItemDidDelete(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return;
  // Every entry equal to it: the same post, or another object of the same id.
  std::erase_if(posts_, [&post](const auto& p) { return p && p->isEqual(*post); });
}

// Compares pointers, unlike postItemDidDelete(), so another object of the same id is not found.
size_t QVPlaylist::indexOfPostItem(const std::shared_ptr<QVPostItem>& post) const {
  auto it = std::find(posts_.begin(), posts_.end(), post);
  return it == posts_.end() ? kNotFound : size_t(it - posts_.begin());
}

// Moves or puts the object's post right behind the one playing. The old entry goes first, so that
// the playing index is taken from the shortened list: with B playing in A, B, C, D, inserting D
// leaves A, B, C, finds index 1 and inserts at 2, giving A, B, D, C.
void QVPlaylist::insertNextWithPlayingObject(const QVFeedPlaying* object) {
  if (!object) return;
  auto url = object->playerAudioUrl();
  for (const auto& post : posts_) {
    if (sameUrl(audioUrlOfPost(*post), url)) {
      // Passes a copy of the pointer, since erasing would change the element the loop variable
      // refers to; the loop must end here because its iterators are no longer valid.
      postItemDidDelete(std::shared_ptr<QVPostItem>(post));
      break;
    }
  }
  // Stays 0 when no entry is playing, so the post then goes in second place.
  size_t count = 0;
  auto player = QVTFeedPlayer::getInstance();
  for (size_t i = 0; i < posts_.size(); ++i) {
    if (player->isPlayingWithUrl(audioUrlOfPost(*posts_[i]))) {
      count = i;
      break;
    }
  }
  if (posts_.empty()) return;
  auto post = object->playerPostItem();
  if (!post) return;
  posts_.insert(posts_.begin() + long(std::min(count + 1, posts_.size())), post);
}

// The repeat mode follows the URL: 1 for a non-empty one, 0 for none or an empty one.
void QVPlaylist::setSinglePlayUrl(const std::optional<std::string>& url) {
  if (url == singlePlayUrl_) return;
  singlePlayUrl_ = url;
  repeatMode_ = url && !url->empty() ? 1 : 0;
}

// The running timer is dropped before a new one is made, so at most one is pending. Choosing the
// current mode again returns early and doesn't restart its countdown.
void QVPlaylist::setPlaylistSleepMode(unsigned long mode) {
  fnd::assertMainThread();
  if (mode == sleepMode_) return;
  sleepMode_ = mode;
  if (sleepTimer_) sleepTimer_->invalidate();
  sleepTimer_ = nullptr;
  double delay = sleepDelayWithSleepMode(mode);
  // Covers mode 0 and numbers outside the table, which both leave no timer.
  if (delay == 0) return;
  auto self = std::static_pointer_cast<QVPlaylist>(shared_from_this());
  sleepTimer_ = fnd::RunLoop::main().scheduleTimer(
      delay, false, fnd::guard(self, [](QVPlaylist& p, fnd::Timer&) { p.sleepTimerDone(); }), fnd::kDefaultRunLoopMode);
}

void QVPlaylist::sleepTimerDone() {
  QVTFeedPlayer::getInstance()->sleep();
  // Mode 0 has no delay, so this clears the finished timer without scheduling another.
  setPlaylistSleepMode(0);
}

unsigned long QVPlaylist::playlistAutoPlayMode() const { return WSQVUserSettings::getInstance()->playlistAutoMode(); }

void QVPlaylist::setPlaylistAutoPlayMode(unsigned long mode) {
  WSQVUserSettings::getInstance()->setPlaylistAutoMode(static_cast<unsigned>(mode));
}

std::optional<std::string> QVPlaylist::stringDescriptionWithSleepMode(unsigned long mode) {
  if (mode >= std::size(kSleepModes)) return std::nullopt;
  return fnd::localizedString(kSleepModes[mode].label);
}

std::optional<std::string> QVPlaylist::stringDescriptionWithAutoPlayMode(unsigned long mode) {
  if (mode >= std::size(kAutoPlayModes)) return std::nullopt;
  return fnd::localizedString(kAutoPlayModes[mode]);
}

double QVPlaylist::sleepDelayWithSleepMode(unsigned long mode) {
  return mode < std::size(kSleepModes) ? kSleepModes[mode].delay : 0;
}

std::optional<std::string> QVPlaylist::themeTypeWithSleepMode(unsigned long mode) {
  // Mode 0 is the row without a delay; 1 to 6 are the timed rows and share one theme.
  if (mode == 0) return "|Root|Feeds|PlaycontrolSleepButton";
  if (mode <= 6) return "|Root|Feeds|PlaycontrolSleepButtonH";
  return std::nullopt;
}

std::optional<std::string> QVPlaylist::themeTypeWithRepeatMode(unsigned long mode) {
  if (mode == 0) return "|Root|Feeds|PlaycontrolRepeatButton";
  if (mode == 1) return "|Root|Feeds|PlaycontrolRepeatSingleButton";
  return std::nullopt;
}
