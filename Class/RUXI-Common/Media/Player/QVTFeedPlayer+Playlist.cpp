// What follows a post on the feed player: the level players' state reports
// (posted as the feed player's own), the end of a post and the next one by the
// playlist's repeat and continue settings, and the stop at the playlist's end.
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer+Private.h"

#include "Class/RUXI-Common/Items/QVAlbumDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Media/NowPlayingInfoCenter.h"

namespace {

// Seconds, with the limit itself counted as short: a shown post of 120 s stops the run, one of 121
// s lets it go on.
constexpr double kContinueShowingLimit = 120;

}  // namespace

// ---- Reports ---------------------------------------------------------------------------------------

void QVTFeedPlayer::postForLevel(const char* name, const std::shared_ptr<QVFeedPlaying>& object) {
  // The url entry is read from the feed stream at the moment of posting, so it is left out when
  // that level plays without a stream.
  fnd::Dictionary info{{"level", fnd::Value(int64_t{1})}};
  if (const auto& url = streams_[1]->url()) info.set("url", fnd::Value(*url));
  fnd::NotificationCenter::defaultCenter().post(name, object, std::move(info));
}

// Both kinds of level end here: a stream reports through its LevelDelegate, and a level loaded
// without a stream is reported by hand from playObject, pause, resume and stop. The wrapper,
// object and previous state are taken first, because the steps below overwrite or clear them while
// the object is still needed.
void QVTFeedPlayer::audioPlayerStateChanged(long level, unsigned long state) {
  fnd::assertMainThread();
  size_t s = slot(level);
  auto wrapper = wrappers_[s];
  auto object = wrapper->playingItem();
  unsigned long previous = wrapper->lastPlayerState();
  players_[s]->setState(int(state));
  if (s == 1) {
    if (state == kQVPlayerStateBuffering || state == kQVPlayerStatePlaying) {
      // Only the state just before counts. Paused, Buffering, Playing gives one DidResume and then
      // one DidPlay, since Buffering has become the previous state by then.
      postForLevel(previous == kQVPlayerStatePaused ? kQVTFeedPlayerObjectDidResume : kQVTFeedPlayerObjectDidPlay,
                   object);
    } else if (state == kQVPlayerStatePaused) {
      postForLevel(kQVTFeedPlayerObjectDidPause, object);
      wrapper->setLastPlayerState(kQVPlayerStatePaused);
      adjustProgressTimer();
      return;
    } else if (state == kQVPlayerStateStopped || state == kQVPlayerStateFinished) {
      postForLevel(kQVTFeedPlayerObjectDidStop, object);
    }
  }
  wrapper->setLastPlayerState(state);
  if (s == 1) adjustProgressTimer();
  if (state == kQVPlayerStateStopped) {
    // Only the feed level has a playlist run to end.
    if (s == 1) {
      playlistDidStopWithLastPlayingObject(object);
    } else if (!shouldNotContinuePlay_) {
      // A clip that stops hands the sound back to the feed level, unless shouldNotContinuePlay_
      // holds it back.
      normalUrlDidPlay();
    }
  } else if (state == kQVPlayerStateFinished) {
    // The level is stopped before anything follows, and the local object carries the finished post
    // on to the next step.
    stopWithPlayerLevel(long(s));
    if (s == 0)
      normalUrlDidPlay();
    else if (object)
      finishedOnFeedLevel(object);
  }
}

// Decides whether the run goes on after a post has ended by itself. Mode 2 ends it. Mode 0 ends it
// only for a short post that is also the one on screen: 90 s and shown stops, 90 s and not shown
// goes on. Every other mode asks about the next post.
void QVTFeedPlayer::finishedOnFeedLevel(const std::shared_ptr<QVFeedPlaying>& object) {
  unsigned long mode = WSQVUserSettings::getInstance()->playlistAutoMode();
  bool goOn = true;
  if (mode == 2) {
    goOn = false;
  } else if (mode == 0) {
    bool shown = currentShowingFeed_ && sameText(currentShowingFeed_->currentPlayUrl(), object->currentPlayUrl());
    goOn = !(double(object->playerAudioLength()) <= kContinueShowingLimit && shown);
  } else {
    // Off Wi-Fi the next post must have cache state 3. Without a next post Wi-Fi alone decides
    // here, and feedUrlDidPlay then finds nothing to follow.
    auto next = playlist_->nextPlaylistPostItemWithPlayingObject(object.get(), true);
    goOn = (next && QVOfflineFileManager::getInstance()->cachePostStateWithPostItem(next.get()) == 3) ||
           Ru_Reachability_rx::isReachableViaWiFi();
  }
  feedUrlDidPlay(object, true, true, !goOn);
}

// Closes the books on the object's post, then picks and starts what follows. The automatic end
// comes with autoHandle true, the remote next and previous commands with false.
void QVTFeedPlayer::feedUrlDidPlay(const std::shared_ptr<QVFeedPlaying>& object, bool next, bool autoHandle,
                                   bool forceStop) {
  // A start by the user reads these seconds to choose its position, so a finished post must lose
  // them to begin at 0 again.
  forgetPlayedProgress(object->playerAudioUrl());
  auto post = object->playerPostItem();
  QVOfflineFileManager::getInstance()->updateCachedPostWithPostIdPlayState(postIdOf(*object), 1);
  if (post)
    if (auto state = std::dynamic_pointer_cast<QVPostDecoratorItem>(
            QVDecoratorItemFactory::getInstance()->decoratorItemWithRawItem(post.get())))
      state->setPlayStateWithPostItem(3, post.get());
  // Tested before the repeat mode, so a forced stop also ends a repeating post.
  if (forceStop) {
    playlistDidStopWithLastPlayingObject(object);
    return;
  }
  std::shared_ptr<QVFeedPlaying> following;
  // With repeat mode 1 the object follows itself, whatever the direction.
  if (playlist_->playlistRepeatMode() == 1) {
    following = object;
  } else {
    auto nextPost = next ? playlist_->nextPlaylistPostItemWithPlayingObject(object.get(), autoHandle)
                         : playlist_->previousPlaylistPostItemWithPlayingObject(object.get(), autoHandle);
    if (nextPost) following = std::make_shared<QVFeedPlayingPlaceHolder>(nextPost);
  }
  if (following) {
    // The ring below stamps the time this test reads, so the test must come first. A post that
    // ends 0.05 s after the last ring stops the run here instead of racing through the playlist.
    if (playRingTooOften()) {
      playlistDidStopWithLastPlayingObject(object);
      return;
    }
    playRingWithNameType("playlist", "caf");
    // As an automatic start it keeps the run's tag and source type and begins at 0, not at the
    // remembered second.
    playButtonPressedWithObjectAutoPlay(following, true);
    postForLevel(kQVTFeedPlayerObjectPlaylistNext, following);
    return;
  }
  // At the end of the list only an automatic move ends the run. A user's next or previous with no
  // post to go to leaves the current one as it is.
  if (next && autoHandle) playlistDidStopWithLastPlayingObject(object);
}

// Called when a clip is over. The feed level returns if it was merely set aside; a pause the user
// asked for stays.
void QVTFeedPlayer::normalUrlDidPlay() {
  auto object = wrappers_[1]->playingItem();
  if (!object || wrappers_[1]->userPause()) return;
  resumeWithPlayerLevel(1);
  QVOfflineFileManager::getInstance()->updateCachedPostWithPostIdPlayState(postIdOf(*object), 3);
}

// Ends the run: clears its tag, source and playing item, resets the labels and empties the
// playlist. The object may be null, as when stop() finds nothing loaded; then the labels, marks
// and playlist are left alone.
void QVTFeedPlayer::playlistDidStopWithLastPlayingObject(const std::shared_ptr<QVFeedPlaying>& object) {
  playlistTag_ = nullptr;
  playerFromType_ = 0;
  wrappers_[1]->setPlayingItem(nullptr);
  auto post = object ? object->playerPostItem() : nullptr;
  auto& center = media::NowPlayingInfoCenter::defaultCenter();
  if (post)
    center.setNowPlayingInfo(mediaInfoWithPostItem(post));
  else
    center.endReceivingRemoteControlEvents();
  if (!object) return;
  updatePlayingLabelWithObjectReset(*object, true);
  if (!post) return;
  auto factory = QVDecoratorItemFactory::getInstance();
  // The last-played mark is dropped once it has reached the earliest post; at any other post it
  // stays.
  if (post->author())
    if (auto author =
            std::dynamic_pointer_cast<QVPersonDecoratorItem>(factory->decoratorItemWithRawItem(post->author().get())))
      if (author->lastPlayedPostId() && author->lastPlayedPostId() == author->earlistPostId())
        author->setLastPlayedPostId(std::nullopt);
  if (auto album = playlist_->albumItem())
    if (auto albumState =
            std::dynamic_pointer_cast<QVAlbumDecoratorItem>(factory->decoratorItemWithRawItem(album.get())))
      if (albumState->lastPlayedPostId() && albumState->lastPlayedPostId() == albumState->earlistPostId())
        albumState->setLastPlayedPostId(std::nullopt);
  // This setter replaces the posts alone: the album stays and no refresh is posted.
  playlist_->setPlaylistPostItems({});
}
