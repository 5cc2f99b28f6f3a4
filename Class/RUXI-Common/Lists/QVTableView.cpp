/*
 * Adds reload helpers, a refresh control, touch filtering and the routing of cell actions to the
 * platform's table. Items are looked up through the data source cast to QVTableViewItemSource; a
 * source that does not adopt it yields no items, and its rows then let touches through. A cell
 * action enters at cellActionWithCell, which finds the path and the item, and goes on to
 * sendCellAction, which chooses how to call the delegate and packs the arguments with
 * cellActionInfo.
 */
#include "Class/RUXI-Common/Lists/QVTableView.h"

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVRefreshControl.h"
#include "Class/RUXI-Common/Lists/QVSwipeCell.h"
#include "Platform/Foundation/Guard.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/IndexPathObject.h"

QVTableView::QVTableView(const ui::Rect& frame, ui::TableViewStyle style) : ui::TableView(frame, style) {
  initSettings();
}

QVTableView::~QVTableView() = default;

void QVTableView::initSettings() {
  setHasRefreshControl(false);
  setRowHeight(44);
  setBackgroundColor(ui::Color::clearColor());
  setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  UIViewVyAutoresizing::fullfillPrarentView(*this);
}

// The second handler runs as soon as reloadData returns. Either handler may be empty.
void QVTableView::reloadDataWithWillHandler(const std::function<void()>& will, const std::function<void()>& did) {
  if (will) will();
  reloadData();
  if (did) did();
}

void QVTableView::delayReload() {
  // Each call schedules its own reload; calls close together are not merged.
  fnd::dispatchAfter(0.3, fnd::mainQueue(), fnd::guard(this, [](QVTableView& self) { self.reloadData(); }));
}

void QVTableView::setHasRefreshControl(bool has) {
  hasRefreshControl_ = has;
  // The old control goes first in either case, so turning the option on twice leaves one control,
  // bound to the delegate of the second call.
  if (auto old = refreshControl_.lock()) old->removeFromSuperview();
  refreshControl_.reset();
  if (!has) return;
  auto control = std::make_shared<QVRefreshControl>();
  addSubview(control);
  // Only a weak reference is kept: the view hierarchy owns the control, and refreshControl() gives
  // null once it is gone.
  refreshControl_ = control;
  // The delegate of this moment hears the pull; a later delegate does not.
  auto delegate = tableDelegate();
  auto target = std::dynamic_pointer_cast<fnd::Object>(delegate);
  // Without a delegate that is an fnd::Object the control is installed but nobody hears the pull,
  // so set the delegate before turning the option on.
  if (!target) return;
  // The handler holds the delegate weakly, since a strong capture would let a subview of the table
  // keep the delegate alive.
  std::weak_ptr<fnd::Object> weak = target;
  control->addTarget(
      target, "tableviewWillReload:",
      [weak](const fnd::ObjectRef& sender) {
        auto t = weak.lock();
        if (auto actions = std::dynamic_pointer_cast<QVTableViewActions>(t)) actions->tableviewWillReload(sender);
      },
      ui::ControlEvent::ValueChanged);
}

fnd::Value QVTableView::cellActionInfo(const fnd::ObjectRef& cell, const fnd::ObjectRef& item,
                                       const fnd::ObjectRef& control, const std::optional<ui::IndexPath>& path,
                                       const fnd::Value& userInfo) {
  fnd::Dictionary info;
  if (cell) info.set("FWTableCell", fnd::Value(cell));
  if (item) info.set("FWTableCellItem", fnd::Value(item));
  if (control) info.set("FWTableControl", fnd::Value(control));
  if (path) info.set("FWTableIndexPath", fnd::Value(ui::IndexPathObject::make(*path)));
  if (!userInfo.isNil()) info.set("FWTableUserInfo", userInfo);
  return fnd::Value(std::move(info));
}

void QVTableView::cellActionWithCell(const std::shared_ptr<ui::TableViewCell>& cell, const fnd::ObjectRef& control,
                                     const fnd::Value& userInfo, std::string_view selector) {
  auto delegate = std::dynamic_pointer_cast<fnd::Object>(tableDelegate());
  if (!delegate || !cell) return;
  // A cell the table has no path for still sends its action; the dictionary then lacks both the
  // path and the item.
  std::optional<ui::IndexPath> path = indexPathForCell(*cell);
  std::shared_ptr<QVHJBaseCellItem> item = path ? cellItemForIndexPath(*path) : nullptr;
  sendCellAction(delegate, selector, cell, item, control, path, userInfo);
}

// The delegate must not be null, because the second branch dereferences it; cellActionWithCell
// checks this beforehand. QVTableViewActions is asked first, so a delegate that answers both ways
// is called once.
void QVTableView::sendCellAction(const std::shared_ptr<fnd::Object>& delegate, std::string_view selector,
                                 const fnd::ObjectRef& cell, const fnd::ObjectRef& item, const fnd::ObjectRef& control,
                                 const std::optional<ui::IndexPath>& path, const fnd::Value& userInfo) {
  auto actions = std::dynamic_pointer_cast<QVTableViewActions>(delegate);
  if (actions && actions->respondsToCellActionSelector(selector)) {
    actions->performCellActionSelector(selector, cellActionInfo(cell, item, control, path, userInfo));
  } else if (NSObjectTools::respondsToSelector(*delegate, selector)) {
    NSObjectTools::performSelector(*delegate, selector,
                                   fnd::Array{cellActionInfo(cell, item, control, path, userInfo)});
  }
}

void QVTableView::scrollToFirstCellAnimated(bool animated) {
  // Both counts are checked first, so the table is never asked to scroll to a row that does not
  // exist.
  if (numberOfSections() > 0 && numberOfRowsInSection(0) > 0) {
    scrollToRowAtIndexPath(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, animated);
  }
}

// The last cell here is the last row of section 0: with 12 rows the target is row 11.
void QVTableView::scrollToLastCellAnimated(bool animated) {
  if (numberOfSections() > 0) {
    long rows = numberOfRowsInSection(0);
    if (rows > 0)
      scrollToRowAtIndexPath(ui::IndexPath::forRow(rows - 1, 0), ui::TableViewScrollPosition::Bottom, animated);
  }
}

void QVTableView::cellDidOpen(const ui::TableViewCell& cell) {
  for (const auto& visible : visibleCells()) {
    // Compared by address, so the row that has just opened is left alone. closeAnimated does not
    // report back to the table, so the closings start no further round.
    if (visible.get() == &cell) continue;
    if (auto swipe = std::dynamic_pointer_cast<QVSwipeCell>(visible)) swipe->closeAnimated(true, [] {});
  }
}

std::shared_ptr<QVHJBaseCellItem> QVTableView::cellItemForIndexPath(const ui::IndexPath& path) {
  auto source = std::dynamic_pointer_cast<QVTableViewItemSource>(dataSource());
  return source ? source->cellItemWithIndexPathTableView(path, *this) : nullptr;
}

std::shared_ptr<QVHJBaseCellItem> QVTableView::cellItemWithCell(const ui::TableViewCell& cell) {
  std::optional<ui::IndexPath> path = indexPathForCell(cell);
  return path ? cellItemForIndexPath(*path) : nullptr;
}

std::shared_ptr<ui::TableViewCell> QVTableView::cellForCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  auto source = std::dynamic_pointer_cast<QVTableViewItemSource>(dataSource());
  auto list = source ? source->dataSource() : nullptr;
  if (!list || !item) return nullptr;
  uint64_t row = list->rowIndexForCellItem(item);
  // Must be tested before the cast to long below, or the marker would be taken for a row number.
  if (row == QVHJDataSource::kNotFound) return nullptr;
  return cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(row), 0));
}

// Returning null makes the platform go on to the views behind the table. The first test repeats
// the platform's own conditions for a view that takes no touches, including an alpha below 0.01.
ui::View* QVTableView::hitTest(ui::Point p, ui::Event* event) {
  if (!pointInside(p, event) || isHidden() || !isUserInteractionEnabled() || alpha() < 0.01) return nullptr;
  // The header and footer views (a search bar, say) are the table's own controls.
  for (const auto& chrome : {tableHeaderView(), tableFooterView()}) {
    // The superview test skips a header or footer that is not in this table at the moment; its
    // frame would be in other coordinates than the point.
    if (chrome && chrome->superviewPtr() == this && chrome->frame().contains(p))
      return ui::TableView::hitTest(p, event);
  }
  std::optional<ui::IndexPath> path = indexPathForRowAtPoint(p);
  std::shared_ptr<QVHJBaseCellItem> item = path ? cellItemForIndexPath(*path) : nullptr;
  // No row, no item and an item that refuses touches all fall through to the null below.
  if (item && item->userInteractionEnabled()) return ui::TableView::hitTest(p, event);
  return nullptr;
}
