// QVProfileFeedsViewController: the base of a profile's list pages. It keeps
// the profile screen's two header rows (the profile header and the tab strip)
// on top of every page, fills the list out so the header can always scroll
// under the navigation bar, shows "这里什么都没有" under the header when the
// first page is empty, hands the header's actions to the profile screen and
// the tab strip's taps to its delegate.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewControllerDelegate.h"

class QVPersonItem;
class QVProfileCellItem;
class QVProfileEndCellItem;
class QVViewPagerCellItem;

class QVProfileFeedsViewController : public QVFeedsTableViewController {
 public:
  static constexpr double kLoadingRowHeight = 100;
  static constexpr double kEmptyRowHeight = 100;

  QVProfileFeedsViewController();
  ~QVProfileFeedsViewController() override;
  RUXI_CLASS(QVProfileFeedsViewController, QVFeedsTableViewController)

  std::shared_ptr<QVProfileRootViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVProfileRootViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  virtual void setPersonItem(std::shared_ptr<QVPersonItem> person);
  const std::shared_ptr<QVProfileCellItem>& profileCellItem() const { return profileCellItem_; }
  void setProfileCellItem(std::shared_ptr<QVProfileCellItem> item) { profileCellItem_ = std::move(item); }
  const std::shared_ptr<QVViewPagerCellItem>& viewPagerCellItem() const { return viewPagerCellItem_; }
  void setViewPagerCellItem(std::shared_ptr<QVViewPagerCellItem> item) { viewPagerCellItem_ = std::move(item); }
  // The closing row, made on first use with the person.
  const std::shared_ptr<QVProfileEndCellItem>& profileEndCellItem();

  virtual bool shouldAddEmptyCellItem() { return true; }
  // Appends the filler: a blank row as high as the table's free space below
  // the rows (from the current offset), else a 100-point one.
  void adjustContentOffset();
  // Removes the trailing loading, load-more and blank rows.
  void trimRows();
  // The header row and the tab strip, at the top, when the rows lack them.
  void addHeaderRowsIfNeeded();
  // Where the list's own rows start (below the header rows).
  uint64_t firstListRow() const;

  void viewDidLoad() override;
  void cancelAppRequests() override;
  void cellItemsWillAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                 std::vector<FWTableCellItemRef>& items) override;
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override;
  void tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
                                  const std::shared_ptr<FWTableCellItem>& item, const fnd::ObjectRef& control,
                                  uint32_t controlEvent, const fnd::Value& userInfo) override;

  void viewPagerCellSameTabTappedWithInfo(const fnd::Value& info);
  void viewPagerCellAnotherTabTappedWithInfo(const fnd::Value& info);

 private:
  std::weak_ptr<QVProfileRootViewControllerDelegate> delegate_;
  std::shared_ptr<QVPersonItem> personItem_;
  std::shared_ptr<QVProfileCellItem> profileCellItem_;
  std::shared_ptr<QVViewPagerCellItem> viewPagerCellItem_;
  std::shared_ptr<QVProfileEndCellItem> profileEndCellItem_;
};
