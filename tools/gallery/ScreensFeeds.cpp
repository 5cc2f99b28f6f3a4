// Subsystems 11 and 12: playback and offline listening; the feeds.
#include <algorithm>

#include "Class/Controllers/Feeds/QVHistoryFeedsViewController.h"
#include "Class/Controllers/Feeds/QVHotFeedsViewController.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVRSSDoubleHeadsViewController.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/Offline/QVOfflineFeedsViewController.h"
#include "Class/Controllers/Offline/QVOfflinePersonsViewController.h"
#include "Class/Controllers/Offline/QVOfflineRootViewController.h"
#include "Class/Controllers/Playlist/QVPlaylistAutoPlaySettingsViewController.h"
#include "Class/Controllers/Playlist/QVPlaylistFeedsViewController.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/UI/TestDriver.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

namespace {

// A page of the home timelines, switched to as its tab does.
Screen homePage(std::string pageClass, int subsystem, std::string caption, long type, std::string tab) {
  Screen s = madeScreen(std::move(pageClass), subsystem, std::move(caption), [](const Context&) {
    auto home = std::make_shared<QVTimelineScrollViewController>();
    home->init();
    return home;
  });
  s.show = [type](testsupport::ScreenHost& host, const ScreenRef& screen, const Context&) {
    host.open(screen);
    std::static_pointer_cast<QVTimelineScrollViewController>(screen)->switchToTypeAnimated(type, false);
    host.settle();
  };
  s.titleText = std::move(tab);
  return s;
}

std::shared_ptr<QVOfflineRootViewController> offlineRoot(const Context&) {
  return std::make_shared<QVOfflineRootViewController>();
}

// Virtual seconds the followed timeline, a download or a play is given against the local service.
constexpr double kServiceBound = 30;

// The signed-in person's followed timeline (the home's "动态" page) opened alone, its first page of posts loaded
// from the service; nil when no post came.
std::shared_ptr<QVTimelinePostViewController> loadedTimeline(testsupport::ScreenHost& host) {
  auto timeline = host.open<QVTimelinePostViewController>();
  if (!host.waitFor([&] { return timeline->currentPostCount() > 0; }, kServiceBound)) return nullptr;
  return timeline;
}

// A person plays the first post of the followed timeline: its drawn play button is tapped, so the player makes
// the timeline its playlist and the post the latest of the play history, then plays it.
void playFromTimeline(testsupport::ScreenHost& host) {
  auto timeline = loadedTimeline(host);
  if (!timeline) return;
  auto cell = firstViewOf<QVPostFeedCell>(host.windowRef());
  if (!cell || !cell->audioPlayButton()) return;
  host.driver().tapView(*cell->audioPlayButton());
  auto player = QVTFeedPlayer::getInstance();
  host.waitFor([&] { return player->isPlayingWithPlayerLevel(kQVPlayerLevelFeed); }, kServiceBound);
}

// A person keeps the followed timeline's posts for listening offline, as each post's cache control does: each
// gets its row in the offline cache and its sound is downloaded from the service into the offline folder.
void cacheTimelinePosts(testsupport::ScreenHost& host) {
  auto timeline = loadedTimeline(host);
  if (!timeline) return;
  auto offline = QVOfflineFileManager::getInstance();
  std::vector<std::shared_ptr<QVPostItem>> posts;
  for (const auto& row : timeline->rows())
    if (auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(row); card && card->postItem())
      posts.push_back(card->postItem());
  for (const auto& post : posts) offline->cachedFileAction(post);
  host.waitFor(
      [&] {
        return std::all_of(posts.begin(), posts.end(), [&](const std::shared_ptr<QVPostItem>& post) {
          const int64_t state = offline->cachePostStateWithPostItem(post.get());
          return state == 3 || state == 4 || state == 5;
        });
      },
      kServiceBound);
}

// In the filled state, `before` runs first; then the screen shows as it did.
Screen filledAfter(Screen s, void (*before)(testsupport::ScreenHost&)) {
  auto show = s.show;
  s.show = [show, before](testsupport::ScreenHost& host, const ScreenRef& screen, const Context& c) {
    if (c.state == State::Filled) before(host);
    if (show)
      show(host, screen, c);
    else
      host.open(screen);
  };
  return s;
}

}  // namespace

void addPlaybackScreens(std::vector<Screen>& out) {
  // Filled: the followed timeline's posts were kept for listening offline.
  out.push_back(
      filledAfter(titled(local(screenOf<QVOfflineRootViewController>(11, "The offline cache: by time and by author.")),
                         "按缓存时间"),
                  cacheTimelinePosts));
  out.push_back(filledAfter(titled(local(pageOf("QVOfflineFeedsViewController", 11,
                                                "Cached posts by the time they were cached.", 0, offlineRoot)),
                                   "按缓存时间"),
                            cacheTimelinePosts));
  out.push_back(filledAfter(
      titled(local(pageOf("QVOfflinePersonsViewController", 11, "Cached posts by author.", 1, offlineRoot)), "按作者"),
      cacheTimelinePosts));
  // Filled: a post of the followed timeline plays.
  out.push_back(filledAfter(titled(screenOf<QVPlaylistFeedsViewController>(
                                       11, "The playlist of the post playing.",
                                       [](QVPlaylistFeedsViewController& s, const Context&) { s.initDataSource(); }),
                                   "播放列表"),
                            playFromTimeline));
  out.push_back(local(screenOf<QVPlaylistAutoPlaySettingsViewController>(11, "The playlist's play-on setting.")));
  out.push_back(local(screenOf<QVPlaylistSleepModeSettingsViewController>(11, "The sleep timer.")));
}

void addFeedScreens(std::vector<Screen>& out) {
  out.push_back(titled(screenOf<QVTimelineScrollViewController>(
                           12, "The home timelines: featured, channels and followed pages under a tab strip.",
                           [](QVTimelineScrollViewController& s, const Context&) { s.init(); }),
                       "精选"));
  out.push_back(homePage("QVTimelineFeatureViewController", 12, "Home: the featured page.", 0, "精选"));
  out.push_back(homePage("QVTimelinePostViewController", 12, "Home: the followed timeline.", 2, "动态"));
  out.push_back(homePage("QVTimelineChannelViewController", 17, "Home: the channels page.", 1, "频道"));
  out.push_back(screenOf<QVHotFeedsViewController>(12, "The hot posts grid."));
  // Filled: a post of the followed timeline was played.
  out.push_back(filledAfter(
      screenOf<QVHistoryFeedsViewController>(
          12, "The play history.", [](QVHistoryFeedsViewController& s, const Context&) { s.initDataSource(); }),
      playFromTimeline));
  out.push_back(screenOf<QVRSSDoubleHeadsViewController>(
      12, "A followed person's new posts.",
      [](QVRSSDoubleHeadsViewController& s, const Context& c) { s.setPersonItem(c.person()); }));
}

}  // namespace gallery
