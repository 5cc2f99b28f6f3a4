/*
 * Describes a gap row of a chosen height, shown by QVSeparatorCell. Both factories go through the
 * one constructor, so gaps with and without a title share the same row settings.
 */
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"

#include "Class/RUXI-Common/Lists/QVSeparatorCell.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSeparatorCellItem::QVSeparatorCellItem(double height, std::optional<std::string> title)
    : QVDefaultCellItem(std::move(title), std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVSeparatorCell>();
  // The cell takes its image size and title position from this height when it is constructed, so
  // set another height before then.
  setCellHeight(height);
  setSelectable(false);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
}

std::shared_ptr<QVSeparatorCellItem> QVSeparatorCellItem::itemWithHeight(double height) {
  // nullopt, not an empty string, stands for a gap without a title.
  return std::make_shared<QVSeparatorCellItem>(height, std::nullopt);
}

std::shared_ptr<QVSeparatorCellItem> QVSeparatorCellItem::itemWithHeightTitle(double height,
                                                                              std::optional<std::string> title) {
  return std::make_shared<QVSeparatorCellItem>(height, std::move(title));
}
