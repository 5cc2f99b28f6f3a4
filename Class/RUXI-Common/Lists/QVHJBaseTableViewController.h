// QVHJBaseTableViewController: the list screen base of the second screen
// family. It owns one QVTableView and one QVHJDataSource and answers every
// table question from the cell items in it (through cellItemWithIndexPath, so
// a subclass that overrides that one answer redirects them all). It runs the
// items' blocks (will-set, did-set, will-display, selection), inserts and
// deletes rows with animation, starts a refresh by code, and asks the visible
// cells to load their network images only once scrolling has settled (at most
// once per 0.28 s).
//
// Delayed work (the 0.3 s steps of refreshes, deletions and insertions, image
// loads) holds the screen weakly and is dropped when the screen is gone.
//
// Make screens with std::make_shared; the table is made in viewDidLoad.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"
#include "Class/RUXI-Common/Lists/QVMoreCellActions.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"

class QVHJBaseCellItem;
class QVHJDataSource;

class QVHJBaseTableViewController : public QVHJBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public QVTableViewItemSource,
                                    public QVTableViewActions,
                                    public QVMoreCellActions {
 public:
  using ItemRef = std::shared_ptr<QVHJBaseCellItem>;
  using Completion = std::function<void()>;
  static constexpr double kDelayedStep = 0.3;
  static constexpr double kImageLoadInterval = 0.28;
  static constexpr double kSlowDragDistance = 0.6;
  static constexpr double kRefreshPullOffset = -64;

  explicit QVHJBaseTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
  ~QVHJBaseTableViewController() override;
  RUXI_CLASS(QVHJBaseTableViewController, QVHJBaseViewController)

  // ---- Hooks -----------------------------------------------------------------------------
  // Fills dataSource for a static list; called from viewWillAppear while it is empty.
  virtual void generateDataSource() {}
  // A refresh was asked for (sender: the refresh control).
  void tableviewWillReload(const fnd::ObjectRef& sender) override {}
  // The next page was asked for (by the load-more row).
  virtual void tableViewWillLoadingMore() {}
  // A selectable row was tapped: the base hides the keyboard.
  virtual void cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(
      ui::TableView& tableView, const ItemRef& item, const std::shared_ptr<ui::TableViewCell>& cell,
      const ui::IndexPath& path);
  // The default operation button of a publishing row was pressed.
  virtual void jxcellBaseDefaultOperationButtonPressedWithInfo(const fnd::Value& info) {}
  void moreCellDidAppear(ui::TableViewCell& cell) override { tableViewWillLoadingMore(); }

  // ---- Fields ---------------------------------------------------------------------------------
  const std::shared_ptr<QVTableView>& tableView() const { return tableView_; }
  // Made empty on first read.
  std::shared_ptr<QVHJDataSource> dataSource() override;
  void setDataSource(std::shared_ptr<QVHJDataSource> d) { dataSource_ = std::move(d); }
  ui::TableViewStyle tableViewStyle() const { return tableViewStyle_; }
  bool isGroupTableView() const { return tableView_ && tableView_->style() == ui::TableViewStyle::Grouped; }
  bool adjustTableContentInset() const { return adjustTableContentInset_; }
  void setAdjustTableContentInset(bool v) { adjustTableContentInset_ = v; }
  const ui::EdgeInsets& defaultTableContentInset() const { return defaultTableContentInset_; }
  // Stores the insets and gives them to the table as content and indicator insets.
  void setDefaultTableContentInset(const ui::EdgeInsets& insets);
  const std::optional<double>& lastDateOfLoadingImages() const { return lastDateOfLoadingImages_; }
  double lastContentOffsetY() const { return lastContentOffsetY_; }
  const std::optional<double>& lastDragDownRefreshDate() const { return lastDragDownRefreshDate_; }

  // ---- Rows --------------------------------------------------------------------------------------
  // Starts a refresh by code (nothing without a refresh control, or within 0.3 s
  // of the last one): shows the control and calls tableviewWillReload 0.3 s later.
  void dragDownRefresh();
  // Without a completion argument: the table reloads 0.3 s later. With one: it
  // runs and the table reloads 0.3 s later; an empty one: no reload.
  void deleteCellItemAtIndexPathWithRowAnimation(const ItemRef& item, const ui::IndexPath& path,
                                                 ui::TableViewRowAnimation animation);
  void deleteCellItemAtIndexPathWithRowAnimation(const ItemRef& item, const ui::IndexPath& path,
                                                 ui::TableViewRowAnimation animation, Completion completion);
  void insertCellItemAtIndexPathWithRowAnimation(const ItemRef& item, const ui::IndexPath& path,
                                                 ui::TableViewRowAnimation animation);
  void insertCellItemAtIndexPathWithRowAnimation(const ItemRef& item, const ui::IndexPath& path,
                                                 ui::TableViewRowAnimation animation, Completion completion);
  void insertCellItemsAtIndexPathWithRowAnimation(const std::vector<ItemRef>& items, const ui::IndexPath& path,
                                                  ui::TableViewRowAnimation animation, Completion completion);
  void appendCellItemsWithRowAnimation(const std::vector<ItemRef>& items, ui::TableViewRowAnimation animation,
                                       Completion completion);

  // ---- Images -----------------------------------------------------------------------------------
  virtual void loadImagesForOnscreenRows();
  void delayLoadImagesForOnscreenRowsAfter(double seconds);
  void delayLoadImagesForOnscreenRows() { delayLoadImagesForOnscreenRowsAfter(kDelayedStep); }

  // ---- Table answers -------------------------------------------------------------------------------
  ItemRef cellItemWithIndexPathTableView(const ui::IndexPath& path, ui::TableView& tableView) override;
  long numberOfSectionsInTableView(ui::TableView& tableView) override { return 1; }
  long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;
  void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& tableView, ui::TableViewCell& cell,
                                                 const ui::IndexPath& path) override;
  bool tableViewShouldHighlightRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;
  bool respondsToCellActionSelector(std::string_view selector) const override;
  void performCellActionSelector(std::string_view selector, const fnd::Value& info) override;

  // ---- Scrolling ---------------------------------------------------------------------------------------
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // ---- Platform overrides ---------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

 protected:
  // Runs fn on the main queue after the delay while the screen still exists.
  void afterDelay(double seconds, std::function<void(QVHJBaseTableViewController&)> fn);
  // The screen as the blocks' last argument.
  fnd::ObjectRef selfRef() { return shared_from_this(); }

 private:
  ui::TableViewStyle tableViewStyle_;
  std::shared_ptr<QVTableView> tableView_;
  std::shared_ptr<QVHJDataSource> dataSource_;
  std::optional<double> lastDateOfLoadingImages_;
  double lastContentOffsetY_ = 0;
  std::optional<double> lastDragDownRefreshDate_;
  bool adjustTableContentInset_ = false;
  ui::EdgeInsets defaultTableContentInset_;
};
