// QVRXTableViewController: the base of the first family's list screens. It
// owns the screen's table, its array of cell items (dataSource) and a pool of
// its running request models; answers the table's delegate with empty hooks
// the screens override; closes the refresh header when the main request
// returns and rings for a fresh first page; asks the visible rows for their
// images only once scrolling has settled (at most once per 0.28 s); keeps at
// most one swipe menu open; and performs a cell action's selector on the
// nearest controller up its parents that answers it, else on itself.
//
// The table is made on first use by the subclass (makeTableView), once the
// screen is owned, and gets the default inset (64 points at the top) then.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVScrollingNavigationViewController.h"
#include "Class/RUXI-Common/Lists/FWTableRows.h"
#include "Class/RUXI-Common/Lists/FWTableViewDelegate.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"

class FWTableView;
class QVRXSwipeCell;
class QVRXSwipeCellItem;
class WSQVBaseRequestModel;

class QVRXTableViewController : public QVScrollingNavigationViewController,
                                public FWListTableViewDelegate,
                                public QVRXRootViewController::ListChild,
                                public WebServiceCallerDeletage {
 public:
  static constexpr float kImageLoadInterval = 0.28f;
  static constexpr float kSlowDragDistance = 0.6f;
  static constexpr float kImageLoadDelay = 0.3f;
  static constexpr double kLongImageLoadDelay = 0.5;

  QVRXTableViewController();
  ~QVRXTableViewController() override;
  RUXI_CLASS(QVRXTableViewController, QVScrollingNavigationViewController)

  // ---- Fields ----------------------------------------------------------------------
  const std::shared_ptr<FWTableView>& tableView();
  const std::shared_ptr<fnd::Array>& dataSource() const { return dataSource_; }
  // The rows of dataSource, typed (FWTableRows.h): what a screen adds and reads.
  FWTableRows rows() const { return FWTableRows(dataSource_); }
  void setDataSource(std::shared_ptr<fnd::Array> d) { dataSource_ = d ? std::move(d) : std::make_shared<fnd::Array>(); }
  std::vector<std::shared_ptr<WSQVBaseRequestModel>>& requestPool() { return requestPool_; }
  // Loads a request model of this screen (the first page, or the next when
  // loadingMore): the screen becomes its delegate and it joins the pool, so its
  // reply reaches the request hooks below and going away cancels it. A model
  // cancelled earlier (the screen went away) is taken back the same way.
  void loadRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model, bool loadingMore = false);
  // The first half of loadRequestModel alone: the screen becomes the model's
  // delegate and it joins the pool; the caller loads it its own way (the stored
  // reply, a plain load).
  void joinRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model);
  bool allowAdjustTableViewWhenIsChildViewController() const override { return allowAdjust_; }
  void setAllowAdjustTableViewWhenIsChildViewController(bool a) { allowAdjust_ = a; }
  bool automaticallyAdjustTableContentInset() const { return automaticallyAdjust_; }
  void setAutomaticallyAdjustTableContentInset(bool on);
  long tableViewStyle() const { return tableViewStyle_; }
  void setTableViewStyle(long s) { tableViewStyle_ = s; }
  const std::optional<ui::IndexPath>& lastOpenCellIndexPath() const { return lastOpenCellIndexPath_; }
  std::optional<double> lastDateOfLoadingImages() const { return lastDateOfLoadingImages_; }
  double lastContentOffsetY() const { return lastContentOffsetY_; }
  ui::Point lastContentOffset() const { return lastContentOffset_; }
  const ui::EdgeInsets& defaultTableContentInset() const { return defaultTableContentInset_; }
  void setDefaultTableContentInset(const ui::EdgeInsets& insets) override;
  virtual double tableViewHeight() const;

  // ---- Life ---------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void cancelAppRequests() override;
  void adjustTopShadowImageView() override;

  // ---- Empty row and scrolling -----------------------------------------------------------
  // Ends a page's rows: the load-more row while the service has more, else a
  // blank row of that height under rows that show something.
  void addPageEndRow(FWTableRows& rows, bool hasMore, double blankRowHeight);
  void setEmptyTableCellItemTipStringWithImageCellHeight(const std::string& text, bool withImage, unsigned long height);
  // Nothing on an empty list.
  void scrollToBottomAnimated(bool animated);
  void scrollToBottom() { scrollToBottomAnimated(false); }
  void refresh() override;
  void fakeDragdownRefrash();

  // ---- Images of the visible rows ----------------------------------------------------------
  virtual void loadImagesForOnscreenRows();
  void delayLoadImagesForOnscreenRowsAfter(double seconds);
  void delayLoadImagesForOnscreenRows() override { delayLoadImagesForOnscreenRowsAfter(kImageLoadDelay); }
  void longDelayLoadImagesForOnscreenRows() { delayLoadImagesForOnscreenRowsAfter(kLongImageLoadDelay); }

  // ---- Table delegate -----------------------------------------------------------------------
  // The list's one paged request model, when its pages come from one (none in the base): a
  // pull-down loads its first page and the load-more row its next, through loadRequestModel.
  // A screen whose pages need more than that overrides the two hooks below instead.
  virtual std::shared_ptr<WSQVBaseRequestModel> pagedRequestModel() { return nullptr; }
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  std::shared_ptr<fnd::Array> itemsOfTableView(FWTableView& table) override { return dataSource_; }
  bool answersActionWithSelectorInfo() const override { return true; }
  void tableViewActionWithSelectorInfo(FWTableView& table, const std::string& selector,
                                       const fnd::Value& info) override;
  std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::optional<bool> tableViewCanMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    return false;
  }
  std::optional<long> tableViewEditingStyleForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    return 0;
  }
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point velocity, ui::Point* target) override;
  void scrollViewDidScrollToTop(ui::ScrollView& scrollView) override;

  // ---- Requests --------------------------------------------------------------------------------
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  void webServiceCallerDidNotModified(const std::shared_ptr<WSBaseRequestModel>& caller,
                                      const fnd::Value& object) override;

  // ---- Swipe menus (the swipe rows' selectors land here) ----------------------------------------
  void swipeCellLeftSwipeGestureWithInfo(const fnd::Value& info) { swipeCellDidSwipeWithInfo(info); }
  void swipeCellRightSwipeGestureWithInfo(const fnd::Value& info) { swipeCellDidSwipeWithInfo(info); }
  void swipeCellDidSwipeWithInfo(const fnd::Value& info);
  virtual void swipeCellDidCloseWithInfo(const fnd::Value& info) {}
  void openSwipeCellSwipeCellItemIndexPath(const std::shared_ptr<QVRXSwipeCell>& cell,
                                           const std::shared_ptr<QVRXSwipeCellItem>& item, const ui::IndexPath& path);
  void closeLastSwipeMenuAnimated(bool animated);
  // Forgets the open row without closing it (the row is about to go).
  void forgetLastOpenCellIndexPath() { lastOpenCellIndexPath_.reset(); }

  // ---- The container's view of a list child ----------------------------------------------------
  std::shared_ptr<ui::ScrollView> listTableView() const override;

 protected:
  // The subclass's table (FWListTableView, FWGroupTableView).
  virtual std::shared_ptr<FWTableView> makeTableView() = 0;

 private:
  void removeFromPool(const std::shared_ptr<WSBaseRequestModel>& model);
  std::shared_ptr<FWTableView> tableView_;
  std::shared_ptr<fnd::Array> dataSource_;
  std::vector<std::shared_ptr<WSQVBaseRequestModel>> requestPool_;
  bool allowAdjust_ = true;
  bool automaticallyAdjust_ = false;
  long tableViewStyle_ = 0;
  std::optional<ui::IndexPath> lastOpenCellIndexPath_;
  std::optional<double> lastDateOfLoadingImages_;
  double lastContentOffsetY_ = 0;
  ui::Point lastContentOffset_;
  ui::EdgeInsets defaultTableContentInset_;
  bool delegateLinked_ = false;
};
