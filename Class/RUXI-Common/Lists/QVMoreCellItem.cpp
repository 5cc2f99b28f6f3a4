/*
 * Drives paging from the row's two blocks: will-display asks for the page once, and selection asks
 * again after a failure. Both end in the list screen's tableViewWillLoadingMore.
 */
#include "Class/RUXI-Common/Lists/QVMoreCellItem.h"

#include "Class/RUXI-Common/Lists/QVHJBaseTableViewController.h"
#include "Class/RUXI-Common/Lists/QVMoreCell.h"

RUXI_HJ_CELL_LINK(QVMoreCell)

void QVMoreCellItem::initSettings() {
  QVHJBaseCellItem::initSettings();
  showSpinner_ = true;
  setSelectable(false);
  setOptional(true);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setCellWillDisplayBlock([](const ItemRef& item, const std::shared_ptr<ui::TableViewCell>&, const ui::IndexPath&,
                             const fnd::ObjectRef& screen) {
    auto more = std::dynamic_pointer_cast<QVMoreCellItem>(item);
    if (!more) return;
    bool ask = !more->didSendLoadingMoreMessage();
    // Set before the request goes out, so a display of the row during that call cannot ask twice.
    more->setDidSendLoadingMoreMessage(true);
    // Only a list screen answers; any other owner of the row hears nothing.
    if (ask) {
      if (auto list = std::dynamic_pointer_cast<QVHJBaseTableViewController>(screen)) list->tableViewWillLoadingMore();
    }
  });
  // Selectable only while waiting: the tap asks for the failed page again.
  setCellSelectionBlock([](const ItemRef& item, const std::shared_ptr<ui::TableViewCell>& cell, const ui::IndexPath&,
                           const fnd::ObjectRef& screen) {
    auto more = std::dynamic_pointer_cast<QVMoreCellItem>(item);
    if (!more || !more->waitsForPerson()) return;
    // Cleared before the request, so a second tap stops at the check above.
    more->setWaitsForPerson(false);
    // Fills the visible cell again, as changing the item alone does not swap the title for the
    // spinner.
    if (auto shown = std::dynamic_pointer_cast<QVMoreCell>(cell)) shown->setValuesWithCellItem(more);
    if (auto list = std::dynamic_pointer_cast<QVHJBaseTableViewController>(screen)) list->tableViewWillLoadingMore();
  });
}

// Keeps spinner and selectability opposite: true gives no spinner and a selectable row.
void QVMoreCellItem::setWaitsForPerson(bool waits) {
  waitsForPerson_ = waits;
  showSpinner_ = !waits;
  setSelectable(waits);
}
