// QVTableView: the table view of the second list family. Beyond the platform's
// table it has
// - a first-load spinner that sits over the table (in the table's parent, so it
//   does not scroll) until the first reply arrives;
// - reloadDataWithWillHandler(), a reload between two handlers;
// - an optional refresh control whose pull goes straight to the delegate of
//   the moment it was installed (tableviewWillReload, QVTableViewActions);
// - routing of cell control actions to the delegate by selector, with one
//   information dictionary ("FWTableCell", "FWTableCellItem", "FWTableControl",
//   "FWTableIndexPath" (a ui::IndexPathObject), "FWTableUserInfo", each only
//   when not nil);
// - per-row touch transparency: a touch over a row whose item refuses touches,
//   or over no row at all, passes through the table to the views behind it
//   (the table's header and footer views still take their touches);
// - at most one open swipe row (cellDidOpen).
//
// The table's data source object is its list screen, which answers the cell
// item questions (QVTableViewItemSource).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Class/RUXI-Common/Lists/FirstLoadSpinner.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/TableView.h"

class QVHJBaseCellItem;
class QVHJDataSource;
class QVRefreshControl;
class QVTableView;

// What the table asks of its data source object beyond the platform's questions.
class QVTableViewItemSource {
 public:
  virtual ~QVTableViewItemSource() = default;
  virtual std::shared_ptr<QVHJBaseCellItem> cellItemWithIndexPathTableView(const ui::IndexPath& path,
                                                                           ui::TableView& tableView) = 0;
  virtual std::shared_ptr<QVHJDataSource> dataSource() = 0;
};

// What the table's delegate may answer: the refresh control's pull, and cell
// actions by selector. A delegate that does not adopt it still gets the
// selectors it registered with NSObjectTools.
class QVTableViewActions {
 public:
  virtual ~QVTableViewActions() = default;
  virtual void tableviewWillReload(const fnd::ObjectRef& sender) {}
  virtual bool respondsToCellActionSelector(std::string_view selector) const { return false; }
  virtual void performCellActionSelector(std::string_view selector, const fnd::Value& info) {}
};

class QVTableView : public ui::TableView {
 public:
  explicit QVTableView(const ui::Rect& frame, ui::TableViewStyle style = ui::TableViewStyle::Plain);
  ~QVTableView() override;
  RUXI_CLASS(QVTableView, ui::TableView)

  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_.view(); }
  void addInitialLoadingSpinner() { spinner_.show(*this); }
  void dismissLoadingSpinner() { spinner_.dismiss(); }

  void reloadDataWithWillHandler(const std::function<void()>& will, const std::function<void()>& did);
  // A reload 0.3 s later, unless the table is gone by then.
  void delayReload();

  bool hasRefreshControl() const { return hasRefreshControl_; }
  void setHasRefreshControl(bool has);
  std::shared_ptr<QVRefreshControl> refreshControl() const { return refreshControl_.lock(); }

  // Routes a cell's control action to the delegate when it answers the selector.
  void cellActionWithCell(const std::shared_ptr<ui::TableViewCell>& cell, const fnd::ObjectRef& control,
                          const fnd::Value& userInfo, std::string_view selector);

  void scrollToFirstCellAnimated(bool animated);
  void scrollToLastCellAnimated(bool animated);

  // A swipe row has opened: every other visible swipe row closes, animated.
  void cellDidOpen(const ui::TableViewCell& cell);

  std::shared_ptr<QVHJBaseCellItem> cellItemForIndexPath(const ui::IndexPath& path);
  std::shared_ptr<QVHJBaseCellItem> cellItemWithCell(const ui::TableViewCell& cell);
  // The visible cell of the item's row (section 0); nil when absent or off screen.
  std::shared_ptr<ui::TableViewCell> cellForCellItem(const std::shared_ptr<QVHJBaseCellItem>& item);

  ui::View* hitTest(ui::Point p, ui::Event* event) override;

  // The information dictionary of a cell action.
  static fnd::Value cellActionInfo(const fnd::ObjectRef& cell, const fnd::ObjectRef& item,
                                   const fnd::ObjectRef& control, const std::optional<ui::IndexPath>& path,
                                   const fnd::Value& userInfo);
  // Sends a cell action to a list's delegate (both families' lists): through
  // QVTableViewActions when it answers the selector, else by the selector
  // registered with NSObjectTools; nothing when it answers neither.
  static void sendCellAction(const std::shared_ptr<fnd::Object>& delegate, std::string_view selector,
                             const fnd::ObjectRef& cell, const fnd::ObjectRef& item, const fnd::ObjectRef& control,
                             const std::optional<ui::IndexPath>& path, const fnd::Value& userInfo);

 private:
  void initSettings();

  FirstLoadSpinner spinner_;
  bool hasRefreshControl_ = false;
  std::weak_ptr<QVRefreshControl> refreshControl_;
};
