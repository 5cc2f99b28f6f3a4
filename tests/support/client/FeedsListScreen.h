// FeedsListScreen: the feed list base over the public timeline
// ("/api/v2/timeline/recommend", read as a guest), as a list screen that derives
// from it makes one: the stored page first, then the network. The suites that
// test the feed list's own behaviour open it, with no screen's extras around it.
//
//   auto screen = host.open<testsupport::FeedsListScreen>();
//   ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 20; }));
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"

namespace testsupport {

class FeedsListScreen : public QVFeedsTableViewController {
 public:
  RUXI_CLASS(FeedsListScreen, QVFeedsTableViewController)
  struct Options {
    // The list's appearances leave the model alone (no automatic reload).
    bool ignoreAutoUpdate = false;
    // The navigation bar's now-playing wave shows over this screen, and the
    // player's notifications reach its player hooks.
    bool showsNowPlaying = false;
  };
  FeedsListScreen() : FeedsListScreen(Options{}) {}
  explicit FeedsListScreen(Options options) {
    auto model = std::make_shared<WSQVHotFeedsRequestModel>();
    model->setNeedLogin(false);
    setRequestModel(model);
    setIgnoreAutoUpdateRequestModel(options.ignoreAutoUpdate);
    if (options.showsNowPlaying) {
      setSupportMusicWave(true);
      setObservePlayerNotifications(true);
    }
  }
  // Runs right after a page's rows were added (the caption pass just started).
  std::function<void()> afterRowsAdded;
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override {
    QVFeedsTableViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
    if (afterRowsAdded) afterRowsAdded();
  }
};

}  // namespace testsupport
