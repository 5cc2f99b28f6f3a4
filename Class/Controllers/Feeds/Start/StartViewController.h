// StartViewController: the program's start screen until the main tabs are
// built: the public timeline's first page (the recommended posts, read as a
// guest) as rows of the list framework under the start header, read when the
// screen loads and again on every pull-down refresh; the "播放中" bar item
// shows while the feed player plays or buffers.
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

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

namespace ui {
class BarButtonItem;
}
class StartHeaderView;
class WSQVHotFeedsRequestModel;

class StartViewController : public QVListTableViewController {
 public:
  StartViewController();
  ~StartViewController() override;
  RUXI_CLASS(StartViewController, QVListTableViewController)

  // The model of the public timeline's first page, made when the view loads.
  const std::shared_ptr<WSQVHotFeedsRequestModel>& requestModel() const { return requestModel_; }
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

  // ---- The table's delegate ----------------------------------------------------------------
  // A pull-down refresh reads the first page again.
  void itemsWillReloadWithTableView(FWTableView& table) override;

  // ---- The request models' delegate ----------------------------------------------------------
  // The page's posts become the rows, then the base ends the refresh.
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  using QVListTableViewController::webServiceCallerDidGetResults;

 private:
  void updatePlayingItem();

  std::shared_ptr<WSQVHotFeedsRequestModel> requestModel_;
  std::shared_ptr<StartHeaderView> headerView_;
  std::shared_ptr<ui::BarButtonItem> playingItem_;
};
