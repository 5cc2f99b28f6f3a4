// StartViewController: the program's start screen until the main tabs are
// built: a feed list (QVFeedsTableViewController) of post cards over the public
// timeline (the recommended posts, read as a guest) under the start header: the
// stored page first, then the network, more pages from the load-more row, a
// pull-down refresh; play and like from the cards; the "播放中" bar item shows
// while the feed player plays or buffers; the user's own publishing shows at
// its top (progress, then the success row and the new post).
//
// It is also the model to copy for a first-family list screen over a request
// model (docs/ARCHITECTURE.md, "Adding a screen"): declared with RUXI_CLASS,
// metrics and looks from the theme, typed rows (rows(), as<T>()), its header
// and its row in files of their own, its hooks grouped by the four roles of
// the list screen base: the screen, the table's delegate, the request models'
// delegate and a container's list child (this one overrides none of the last).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"

namespace ui {
class BarButtonItem;
}
class StartHeaderView;
class WSQVHotFeedsRequestModel;

class StartViewController : public QVFeedsTableViewController {
 public:
  StartViewController();
  ~StartViewController() override;
  RUXI_CLASS(StartViewController, QVFeedsTableViewController)

  // The public timeline's model (the list's request model), made when the view loads.
  std::shared_ptr<WSQVHotFeedsRequestModel> hotFeedsRequestModel() const;
  const std::shared_ptr<StartHeaderView>& headerView() const { return headerView_; }
  // The "播放中" item (in the bar only while something plays).
  const std::shared_ptr<ui::BarButtonItem>& playingItem() const { return playingItem_; }

  // ---- The screen -----------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;
  void feedsPlayerDidPause(const fnd::Notification& n) override;
  void feedsPlayerDidResume(const fnd::Notification& n) override;

 private:
  void updatePlayingItem();

  std::shared_ptr<StartHeaderView> headerView_;
  std::shared_ptr<ui::BarButtonItem> playingItem_;
};
