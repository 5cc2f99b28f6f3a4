// FWTableView: the table view of the first list family, its own data source
// and delegate. It takes its rows, as cell items, from its list delegate
// (fwDelegate), makes or reuses the cell each item names, hosts the pull-down
// refresh header and the list's empty row, asks for the next page 0.35 s
// after a load-more row is configured (a row whose page failed waits for the
// person instead: moreItemsDidFailToLoad), forwards touches and scrolling to the
// list delegate, and turns its cells' action reports into calls on the screen.
//
// Which item stands at an index path and the row editing operations belong to
// the two subclasses (FWListTableView, FWGroupTableView): screens make one of
// those with make<T>(frame, style), which also makes the table its own data
// source, delegate and header delegate.
//
// Main thread only; delayed work (reloads, load-more calls, the end of a
// program-started refresh) runs on the main loop.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/FWRefreshTableHeaderView.h"
#include "Class/RUXI-Common/Lists/FWTableViewCellActionDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/TableView.h"

class FWTableCellItem;
class FWTableEmptyCellItem;
class FWTableMoreCellItem;
class FWTableViewBehavior;
class FWTableViewCell;
class FWTableViewDelegate;

class FWTableView : public ui::TableView,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public FWRefreshTableHeaderDelegate,
                    public FWTableViewCellActionDelegate {
 public:
  static constexpr double kLoadMoreDelay = 0.35;
  static constexpr double kDelayReloadInterval = 0.2;
  static constexpr double kRefreshGuardInterval = 0.5;
  static constexpr double kFakeRefreshDuration = 0.3;
  static constexpr const char* kEmptyTip = "这里什么都没有";

  explicit FWTableView(const ui::Rect& frame = {}, long style = 0);
  ~FWTableView() override;
  RUXI_CLASS(FWTableView, ui::TableView)

  // Makes the table and wires it to itself; the one way screens make tables.
  template <class T>
  static std::shared_ptr<T> make(const ui::Rect& frame, long style = 0) {
    auto t = std::make_shared<T>(frame, style);
    t->attachToSelf();
    return t;
  }
  void attachToSelf();
  std::shared_ptr<FWTableView> selfRef() { return std::static_pointer_cast<FWTableView>(shared_from_this()); }

  // ---- Fields ---------------------------------------------------------------------
  std::shared_ptr<FWTableViewDelegate> fwDelegate() const { return fwDelegate_.lock(); }
  void setFwDelegate(const std::shared_ptr<FWTableViewDelegate>& d) { fwDelegate_ = d; }
  bool dragDownRefresh() const { return dragDownRefresh_; }
  void setDragDownRefresh(bool on);
  bool dragDownRefresing() const { return dragDownRefresing_; }
  const std::shared_ptr<FWRefreshTableHeaderView>& headerView() const { return headerView_; }
  // Made on the first read: the table's size, "这里什么都没有".
  const std::shared_ptr<FWTableEmptyCellItem>& emptyCellItem();
  void setEmptyCellItem(std::shared_ptr<FWTableEmptyCellItem> item) { emptyCellItem_ = std::move(item); }
  const std::shared_ptr<FWTableViewBehavior>& behavior() const { return behavior_; }
  void setBehavior(std::shared_ptr<FWTableViewBehavior> b) { behavior_ = std::move(b); }
  bool userWantedScrollEnabled() const { return userWantedScrollEnabled_; }
  void setUserWantedScrollEnabled(bool e) { userWantedScrollEnabled_ = e; }
  bool firstLoading() const { return firstLoading_; }
  void setFirstLoading(bool f) { firstLoading_ = f; }
  bool reloading() const { return reloading_; }
  void setReloading(bool r) { reloading_ = r; }
  bool subViewsShouldSyncScrollEnabledStatus() const { return subViewsShouldSyncScrollEnabledStatus_; }
  void setSubViewsShouldSyncScrollEnabledStatus(bool s) { subViewsShouldSyncScrollEnabledStatus_ = s; }
  virtual double totalCellItemHeight() { return 0; }
  ui::Point defaultContentOffset() const { return {0, -defaultScrollViewInsets_.top}; }
  const ui::EdgeInsets& defaultScrollViewInsets() const { return defaultScrollViewInsets_; }
  void setDefaultScrollViewInsets(const ui::EdgeInsets& insets);

  // ---- Rows ---------------------------------------------------------------------------
  // The list as the delegate gives it (nil without a delegate).
  std::shared_ptr<fnd::Array> items();
  // The item shown at an index path (the subclasses decide); nil in the base.
  virtual std::shared_ptr<FWTableCellItem> itemForIndexPath(const ui::IndexPath& path) { return nullptr; }
  // Removes the framework rows from the end of a list (the subclasses).
  virtual void trimDataSource(fnd::Array& dataSource) {}
  virtual void deleteCellAtIndexPaths(const std::vector<ui::IndexPath>& paths, ui::TableViewRowAnimation animation) {}
  virtual void deleteCellAtIndexPath(const ui::IndexPath& path, ui::TableViewRowAnimation animation) {}
  virtual void appendCellItem(const std::shared_ptr<FWTableCellItem>& item, ui::TableViewRowAnimation animation) {}
  virtual void insertCellItemAtIndexPath(const std::shared_ptr<FWTableCellItem>& item, const ui::IndexPath& path,
                                         ui::TableViewRowAnimation animation) {}
  virtual void insertCellItemsAtIndexPath(const std::vector<std::shared_ptr<FWTableCellItem>>& items,
                                          const ui::IndexPath& path, ui::TableViewRowAnimation animation) {}

  // The page the last load-more row asked for failed: that row shows its
  // button and asks again only when the person taps it or ends a drag (or
  // the deceleration after one) with it on screen.
  void moreItemsDidFailToLoad();

  // ---- Reloading -------------------------------------------------------------------------
  // The platform reload and a layout pass; off screen, also closes a header left open.
  void reloadData();
  // reloadData 0.2 s later (cancelled when the table goes away).
  void delayReloadData();
  void reloadRowAtIndexPath(const ui::IndexPath& path,
                            ui::TableViewRowAnimation animation = ui::TableViewRowAnimation::None);

  // ---- Pull-down refresh ----------------------------------------------------------------
  void doDragDownRefresh();
  void doDragDownRefreshHiddenFirstCell();
  bool refreshIfEmptyWithDataSource(const fnd::Array& dataSource);
  bool isEmptyWithDataSource(const fnd::Array& dataSource) const;
  bool isDragDownRefresing() const;
  void itemsDidReload();
  void updateRefreshTime();
  void reloadHeaderView();

  // ---- Geometry and scrolling -----------------------------------------------------------------
  void scrollToTopAnimated(bool animated);
  void setHeight(double height);
  void setScrollEnabled(bool enabled);

  // ---- Header delegate -------------------------------------------------------------------------
  void refreshTableHeaderDidTriggerRefresh(FWRefreshTableHeaderView& header) override;
  bool refreshTableHeaderDataSourceIsLoading(FWRefreshTableHeaderView& header) override { return reloading_; }
  ui::EdgeInsets headerViewDefaultContentInset() override { return defaultScrollViewInsets_; }
  std::optional<double> refreshTableHeaderDataSourceLastUpdated(FWRefreshTableHeaderView& header) override;

  // ---- Cell actions --------------------------------------------------------------------------------
  bool answersActionOnControl() const override { return true; }
  bool answersActionOnControlWithSelector() const override { return true; }
  void tableCellActionOnControlControlEventUserInfo(FWTableViewCell& cell, const fnd::ObjectRef& control,
                                                    uint32_t controlEvent, const fnd::Value& userInfo) override;
  void tableCellActionOnControlControlEventUserInfoSelector(FWTableViewCell& cell, const fnd::ObjectRef& control,
                                                            uint32_t controlEvent, const fnd::Value& userInfo,
                                                            const std::string& selector) override;

  // ---- Platform data source and delegate --------------------------------------------------------
  long numberOfSectionsInTableView(ui::TableView& table) override { return 1; }
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                 const ui::IndexPath& path) override;

  // ---- Editing answers (the list delegate's; without one: not editable, the delete style, movable,
  // "Delete"); a committed delete removes the row with a fade (deleteCellAtIndexPath). Moving a
  // row belongs to the subclasses. ---------------------------------------------------------------
  bool tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& path) override;
  bool tableViewCanMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& path) override;
  bool implementsCommitEditingStyle() const override { return true; }
  void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                    const ui::IndexPath& path) override;

  // ---- Scroll events (forwarded to the list delegate) ------------------------------------------
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point velocity, ui::Point* target) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidScrollToTop(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;

 protected:
  // The item to build a row from: the subclass's, or a blank spacer (logged)
  // when the list holds something that is no cell item there.
  std::shared_ptr<FWTableCellItem> rowItem(const ui::IndexPath& path);
  std::shared_ptr<FWRefreshTableHeaderView> makeHeader();

 private:
  // Asks the delegate for the next page for a row that waited for the person.
  void askAgainForMoreItems(const std::shared_ptr<FWTableMoreCellItem>& item);
  // The waiting row's, when its cell is on screen.
  void askAgainIfWaitingRowIsVisible();

  std::weak_ptr<FWTableMoreCellItem> askingMoreItem_;  // the load-more row that asked last
  std::weak_ptr<FWTableViewDelegate> fwDelegate_;
  bool dragDownRefresh_ = false;
  bool dragDownRefresing_ = false;
  std::shared_ptr<FWRefreshTableHeaderView> headerView_;
  std::shared_ptr<FWTableEmptyCellItem> emptyCellItem_;
  std::shared_ptr<FWTableViewBehavior> behavior_;
  bool userWantedScrollEnabled_ = true;
  bool firstLoading_ = true;
  bool reloading_ = false;
  bool subViewsShouldSyncScrollEnabledStatus_ = false;
  ui::EdgeInsets defaultScrollViewInsets_;
};
