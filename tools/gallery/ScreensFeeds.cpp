// Subsystems 11 and 12: playback and offline listening; the feeds.
#include "Class/Controllers/Feeds/QVHistoryFeedsViewController.h"
#include "Class/Controllers/Feeds/QVHotFeedsViewController.h"
#include "Class/Controllers/Feeds/QVRSSDoubleHeadsViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/Offline/QVOfflineFeedsViewController.h"
#include "Class/Controllers/Offline/QVOfflinePersonsViewController.h"
#include "Class/Controllers/Offline/QVOfflineRootViewController.h"
#include "Class/Controllers/Playlist/QVPlaylistAutoPlaySettingsViewController.h"
#include "Class/Controllers/Playlist/QVPlaylistFeedsViewController.h"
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

}  // namespace

void addPlaybackScreens(std::vector<Screen>& out) {
  out.push_back(titled(local(screenOf<QVOfflineRootViewController>(11, "The offline cache: by time and by author.")),
                       "按缓存时间"));
  out.push_back(titled(
      local(pageOf("QVOfflineFeedsViewController", 11, "Cached posts by the time they were cached.", 0, offlineRoot)),
      "按缓存时间"));
  out.push_back(
      titled(local(pageOf("QVOfflinePersonsViewController", 11, "Cached posts by author.", 1, offlineRoot)), "按作者"));
  out.push_back(titled(screenOf<QVPlaylistFeedsViewController>(
                           11, "The playlist of the post playing.",
                           [](QVPlaylistFeedsViewController& s, const Context&) { s.initDataSource(); }),
                       "播放列表"));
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
  out.push_back(screenOf<QVHistoryFeedsViewController>(
      12, "The play history.", [](QVHistoryFeedsViewController& s, const Context&) { s.initDataSource(); }));
  out.push_back(screenOf<QVRSSDoubleHeadsViewController>(
      12, "A followed person's new posts.",
      [](QVRSSDoubleHeadsViewController& s, const Context& c) { s.setPersonItem(c.person()); }));
}

}  // namespace gallery
