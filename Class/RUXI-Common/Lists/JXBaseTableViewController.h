// JXBaseTableViewController: one request model of the second request family
// turned into a paged list. A subclass sets requestModel (usually in its
// initSettings) and names the row class for the reply's items; the screen then
// shows the locally saved reply first and the fresh one right after it, builds
// one row per reply item (or per group of items), skipping items whose "type"
// is 0, appends a load-more row while the server reports more pages (at the
// top when pages load upwards), shows the empty row when there is nothing,
// refreshes and loads more, keeps the first-load spinner up until the first
// answer, and scrolls sensibly after each page.
//
// About twenty hooks, each called at a fixed moment with the request model,
// let a screen change any step (see updateSuccessTableViewWithReqeustModel).
// The request blocks the screen installs hold it weakly.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJBaseTableViewController.h"

class JXBaseRequestModel;
class QVEmptyCellItem;
class QVHJBaseItem;

// A row class, by its maker (QVHJBaseCellItem.h's factories).
struct QVHJCellItemClass {
  std::function<std::shared_ptr<QVHJBaseCellItem>()> make;
  template <class T>
  static QVHJCellItemClass of() {
    return {[] { return std::static_pointer_cast<QVHJBaseCellItem>(QVHJBaseCellItem::cellItem<T>()); }};
  }
};

class JXBaseTableViewController : public QVHJBaseTableViewController {
 public:
  using ModelRef = std::shared_ptr<JXBaseRequestModel>;
  using RawItems = std::vector<std::shared_ptr<QVHJBaseItem>>;
  // The group size meaning "all items in one row".
  static constexpr uint64_t kAllRawItems = static_cast<uint64_t>(INT64_MAX);

  explicit JXBaseTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
  ~JXBaseTableViewController() override;
  RUXI_CLASS(JXBaseTableViewController, QVHJBaseTableViewController)

  // ---- Fields ---------------------------------------------------------------------------
  bool loadingMoreUp() const { return loadingMoreUp_; }
  void setLoadingMoreUp(bool v) { loadingMoreUp_ = v; }
  bool tableSpinnerHidden() const { return tableSpinnerHidden_; }
  void setTableSpinnerHidden(bool v) { tableSpinnerHidden_ = v; }
  const ModelRef& requestModel() const { return requestModel_; }
  void setRequestModel(ModelRef m) { requestModel_ = std::move(m); }
  const std::shared_ptr<QVEmptyCellItem>& emptyCellItem() const { return emptyCellItem_; }
  void setEmptyCellItem(std::shared_ptr<QVEmptyCellItem> item) { emptyCellItem_ = std::move(item); }
  double emptyCellItemHeightDelta() const { return emptyCellItemHeightDelta_; }
  void setEmptyCellItemHeightDelta(double v) { emptyCellItemHeightDelta_ = v; }
  bool needRefreshWhenViewDidAppear() const { return needRefreshWhenViewDidAppear_; }
  void setNeedRefreshWhenViewDidAppear(bool v) { needRefreshWhenViewDidAppear_ = v; }

  // ---- Driving the request ---------------------------------------------------------------------
  // Page one.
  void tableviewWillReload(const fnd::ObjectRef& sender) override;
  // The next page.
  void tableViewWillLoadingMore() override;
  virtual void updateSuccessTableViewWithReqeustModel(const ModelRef& model);
  // The empty row on an empty list, a load-more row whose page failed left
  // waiting for a tap, the table reloaded and the refreshing ended.
  virtual void updateFailTableViewWithReqeustModel(const ModelRef& model);
  void clearAllCellItemsAndShowEmptyCellItem();
  // The empty row, its height the screen view's height plus the delta.
  std::shared_ptr<QVEmptyCellItem> theEmptyCellItemWithCorrectCellHeight();

  // ---- Building rows ------------------------------------------------------------------------------
  std::vector<ItemRef> generateCellItemsWithReqeustModelResultItems(const ModelRef& model, const RawItems& items);
  std::vector<ItemRef> generateMultiRawItemCellItemsWithReqeustModelResultItemsCount(const ModelRef& model,
                                                                                     const RawItems& items,
                                                                                     uint64_t count);
  // The next raw item at or after *index that is not skipped (index left on
  // it), or nil with *index at the count.
  static std::shared_ptr<QVHJBaseItem> baseItemWithResultItemsIndex(const RawItems& items, uint64_t* index);
  // Whether a raw item answers "type" with 0.
  static bool isSkippedRawItem(const std::shared_ptr<QVHJBaseItem>& item);

  // ---- Hooks, in the order a successful reply consults them ----------------------------------------------
  virtual void tableViewWillModifyDataSourceWithRequestModel(const ModelRef& model) {}
  virtual bool dataSourceShouldClearWithRequestModel(const ModelRef& model) { return true; }
  // 1: a row per item; 2 or more: groups; kAllRawItems: one group; 0: no rows.
  virtual uint64_t cellItemRawItemsCountWithRequestModel(const ModelRef& model) { return 1; }
  // The row for a raw item (an object) or a group (an array); nil: a new cellItemClass().
  virtual ItemRef cellItemForRawItem(const fnd::Value& rawItem) { return nullptr; }
  virtual QVHJCellItemClass cellItemClass();
  virtual bool cellItemShouldAddWithRequestModelCellItem(const ModelRef& model, const ItemRef& item) { return true; }
  virtual void cellItemDidAddWithRequestModelCellItemCellItems(const ModelRef& model, const ItemRef& item,
                                                               const std::vector<ItemRef>& items) {}
  virtual void cellItemsWillAddWithRequestModelCellItems(const ModelRef& model, const std::vector<ItemRef>& items) {}
  virtual void cellItemsDidAddWithRequestModelCellItems(const ModelRef& model, const std::vector<ItemRef>& items) {}
  virtual bool tableViewShouldAddMoreCellWithRequestModel(const ModelRef& model) { return true; }
  virtual void tableViewWillUpdateWithRequestModel(const ModelRef& model) {}
  virtual bool tableViewShouldReloadDataWithRequestModel(const ModelRef& model) { return true; }
  virtual void tableViewWillReloadWithRequestModel(const ModelRef& model) {}
  virtual void tableViewDidReloadWithRequestModel(const ModelRef& model) {}
  virtual void tableViewDidUpdateWithRequestModel(const ModelRef& model) {}
  virtual ui::Point initialContentOffsetWithRequestModel(const ModelRef& model) { return {0, 0}; }
  virtual ui::EdgeInsets inititalContentInsetWithRequestModel(const ModelRef& model) { return {}; }
  virtual void tableViewDidModifyDataSourceWithRequestModel(const ModelRef& model) {}
  // Whether the first appearance starts the request.
  virtual bool tableViewShouldLoadRequestWhenWillAppearRequestModel(const ModelRef& model) { return true; }

  // ---- Platform overrides --------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void installRequestBlocks();
  void endRefreshing();
  ItemRef makeRow(const fnd::Value& raw);

  bool loadingMoreUp_ = false;
  bool tableSpinnerHidden_ = false;
  ModelRef requestModel_;
  std::shared_ptr<QVEmptyCellItem> emptyCellItem_;
  double emptyCellItemHeightDelta_ = 0;
  bool needRefreshWhenViewDidAppear_ = false;
};
