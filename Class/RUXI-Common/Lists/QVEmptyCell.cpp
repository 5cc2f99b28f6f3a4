/*
 * Shows the empty row's tip and image through the shared EmptyTipViews, which the constructor
 * builds on the cell's content view.
 */
#include "Class/RUXI-Common/Lists/QVEmptyCell.h"

#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"

QVEmptyCell::QVEmptyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVHJBaseCell(style, std::move(reuseIdentifier)), tipViews_(bounds(), *contentView()) {
  UIViewTools::setWidth(*tipViews_.label(), UIDeviceTools::screenWidth());
  setBackgroundColor(ui::Color::clearColor());
}

void QVEmptyCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVHJBaseCell::setValuesWithCellItem(item);
  auto empty = std::dynamic_pointer_cast<QVEmptyCellItem>(item);
  if (!empty) return;
  // The function decides when the standard image is used: here only for a name of length zero,
  // while the collection cell asks hasContent.
  tipViews_.show(empty->tip(), empty->tipImageViewName(), [](const std::string& name) { return name.empty(); });
}
