/*
 * Puts the shared tip views into a collection cell with a clear background and fills them from the
 * item.
 */
#include "Class/RUXI-Common/Lists/QVEmptyCollectionCell.h"

#include "Class/RUXI-Common/Lists/QVEmptyCollectionCellItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "Platform/UI/Color.h"

QVEmptyCollectionCell::QVEmptyCollectionCell(const ui::Rect& frame)
    : QVBaseCollectionCell(frame), tipViews_(bounds(), *contentView()) {
  setBackgroundColor(ui::Color::clearColor());
}

void QVEmptyCollectionCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  QVBaseCollectionCell::setValuesWithCellItem(item);
  auto empty = std::dynamic_pointer_cast<QVEmptyCollectionCellItem>(item);
  // An item of another type gets the base's handling only, and the tip views stay as they are.
  if (!empty) return;
  tipViews_.show(empty->tip(), empty->tipImageViewName(),
                 [](const std::string& name) { return !NSStringTools::hasContent(name); });
}
