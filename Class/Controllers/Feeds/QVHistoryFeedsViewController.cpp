/*
 * Shows the saved play history as table rows and lets the user empty it. viewDidLoad creates the
 * clear button and then calls initDataSource, which reads a new history list, replaces the rows
 * and updates the button. Confirming the question clears the player's own list and runs
 * initDataSource again, so the screen follows what was saved. Later appearances and activations
 * reload the table without reading the history.
 */
#include "Class/Controllers/Feeds/QVHistoryFeedsViewController.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVHistoryList.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

QVHistoryFeedsViewController::QVHistoryFeedsViewController() {
  setPostFeedCellStyle(kHistoryCellStyle);
  // Rows come from the saved history, never from a stored reply.
  setLoadLocalData(false);
}

void QVHistoryFeedsViewController::viewDidLoad() {
  QVFeedsTableViewController::viewDidLoad();
  setTitle(kTitle);
  clearAllItem_ = std::make_shared<ui::BarButtonItem>(
      kClearAllTitle, ui::BarButtonItemStyle::Plain, nullptr,
      "clearAllButtonPressed:", fnd::guard(this, [](QVHistoryFeedsViewController& self, const fnd::ObjectRef& sender) {
        self.clearAllButtonPressed(sender);
      }));
  const double emptyHeight = std::floor(UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false));
  setEmptyTableCellItemTipStringWithImageCellHeight(kEmptyTip, false, static_cast<unsigned long>(emptyHeight));
  tableView()->setDragDownRefresh(false);
  // Runs after clearAllItem_ is made, because initDataSource skips the bar button when there is
  // none.
  initDataSource();
}

void QVHistoryFeedsViewController::initDataSource() {
  fnd::assertMainThread();
  // A fresh list reads the saved file, so the rows show what was saved.
  auto history = std::make_shared<QVHistoryList>();
  auto items = postFeedCellItemsWithPostItems(history->historyPostItems());
  auto rows = this->rows();
  // Without this, a rebuild after clearing would add to the old rows.
  rows.clear();
  for (const auto& item : items) {
    item->setCloseSwipeAction(true);
    item->setShowSeperatorLine(false);
    rows.addCellItem(item);
  }
  // The rows are read here and now: nothing is loading, so an empty history shows its tip.
  tableView()->setFirstLoading(false);
  tableView()->reloadData();
  if (clearAllItem_) {
    clearAllItem_->setEnabled(!items.empty());
    // The bar copies the item's state when it is set.
    setRightBarButtonItem(clearAllItem_, false);
  }
}

void QVHistoryFeedsViewController::clearAllButtonPressed(const fnd::ObjectRef&) {
  clearAlert_ = ui::AlertView::make("", kClearQuestion, "取消", {"确定"});
  auto confirmed = fnd::guard(this, [](QVHistoryFeedsViewController& self) {
    // Clearing comes first, since initDataSource reads the saved history back rather than the
    // player's list.
    if (auto history = QVTFeedPlayer::getInstance()->historyList()) history->clearAll();
    self.initDataSource();
  });
  // The controller holds the alert and the alert holds this callback, so capturing an owning
  // pointer to the controller would keep them all alive.
  clearAlert_->setCallback([confirmed](ui::AlertView& alert, int index) mutable {
    // Any button but cancel confirms, so a further choice would need its own check here.
    if (index != alert.cancelButtonIndex()) confirmed();
  });
  clearAlert_->show();
}

void QVHistoryFeedsViewController::viewDidAppear(bool animated) {
  QVFeedsTableViewController::viewDidAppear(animated);
  // Play states can change while another screen covers this one.
  tableView()->reloadData();
}

void QVHistoryFeedsViewController::addGlobalNotification() {
  activeObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      fnd::kApplicationDidBecomeActiveNotification, this, &QVHistoryFeedsViewController::applicationDidBecomeActive);
}

void QVHistoryFeedsViewController::applicationDidBecomeActive(const fnd::Notification&) {
  tableView()->delayReloadData();
}
