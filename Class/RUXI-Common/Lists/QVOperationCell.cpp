/*
 * Sizes a characters view from the item when the cell is made and becomes its delegate at the
 * first fill. The button count is settled at construction, so a later item with another
 * operationCount does not change it here.
 */
#include "Class/RUXI-Common/Lists/QVOperationCell.h"

#include <algorithm>

#include "Class/RUXI-Common/Lists/QVOperationCellItem.h"

QVOperationCell::QVOperationCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // An item of another type gives no buttons, though its width and height are still used below; a
  // count of -2 also ends as 0.
  auto operation = std::dynamic_pointer_cast<QVOperationCellItem>(item);
  // A negative count makes no buttons rather than an endless row.
  int64_t count = operation ? std::max<int64_t>(operation->operationCount(), 0) : 0;
  double w = item ? item->cellWidth() : 320;
  double h = item ? item->cellHeight() : 50;
  charactersView_ = std::make_shared<QVCharactersView>(ui::Rect{0, 0, w, h}, static_cast<unsigned long>(count));
  charactersView_->firstItemAlignmentLeft = false;
  charactersView_->setUserInteractionEnabled(true);
  charactersView_->lineHeight = 20;
  addSubview(charactersView_);
}

QVOperationCell::~QVOperationCell() = default;

void QVOperationCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  if (!charactersDelegateSet_) {
    // The cell's shared ownership exists from its first fill on.
    charactersDelegateSet_ = true;
    charactersView_->setDelegate(std::static_pointer_cast<QVOperationCell>(selfRef()));
  }
  QVDefaultCell::setItem(item);
}
