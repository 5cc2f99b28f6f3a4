// QVHistoryFeedsViewController: the posts the user played lately, most recent
// first, as compact rows with their titles, read from the player's saved play
// history. No request model: no paging and no pull-down. "全部清空" asks, then
// empties and saves the history; a row opens the post screen with the whole
// history as the playlist.
//
// The rows are rebuilt only when the view loads and after clearing; an
// appearance or an activation only redraws them (their play states).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"

namespace ui {
class AlertView;
class BarButtonItem;
}  // namespace ui

class QVHistoryFeedsViewController : public QVFeedsTableViewController {
 public:
  static constexpr const char* kTitle = "播放历史";
  static constexpr const char* kClearAllTitle = "全部清空";
  static constexpr const char* kClearQuestion = "确定要清空播放历史吗？";
  static constexpr const char* kEmptyTip = "最近还没有播放过Ruxi";
  // Compact rows with the title and no cache button.
  static constexpr unsigned long kHistoryCellStyle = 5;

  QVHistoryFeedsViewController();
  RUXI_CLASS(QVHistoryFeedsViewController, QVFeedsTableViewController)

  // The rows again from the saved history; the clear button is enabled only
  // when there is at least one post.
  void initDataSource();
  // Asks, then empties the player's history, saves it and rebuilds the rows.
  void clearAllButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::BarButtonItem>& clearAllItem() const { return clearAllItem_; }
  // The question on screen while it waits for an answer.
  const std::shared_ptr<ui::AlertView>& clearAlert() const { return clearAlert_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // Only the application becoming active: the table redraws shortly after.
  void addGlobalNotification() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  // The player's notifications and the playlist moving on change nothing here.
  void feedsPlayerDidPlay(const fnd::Notification&) override {}
  void feedsPlayerDidStop(const fnd::Notification&) override {}

 private:
  std::shared_ptr<ui::BarButtonItem> clearAllItem_;
  std::shared_ptr<ui::AlertView> clearAlert_;
  fnd::NotificationCenter::Token activeObserver_;
};
