/*
 * Keeps the header's height in step with its title, and offers factories for the bordered and the
 * white look.
 */
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"

#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCell.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

QVGroupTableHeaderCellItem::QVGroupTableHeaderCellItem(std::optional<std::string> title, int32_t uiType)
    : QVDefaultCellItem(std::nullopt, std::nullopt, uiType, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVGroupTableHeaderCell>();
  setSelectable(false);
  setCellSelectionStyle(0);
  // Set here and not through the base constructor, because this class's setTitleString also
  // chooses the height, replacing the base's 50.
  setTitleString(std::move(title));
}

void QVGroupTableHeaderCellItem::setTitleString(std::optional<std::string> title) {
  // Tested before the move below, which empties the argument.
  bool hasTitle = title && !NSStringTools::isEmptyString(*title);
  QVDefaultCellItem::setTitleString(std::move(title));
  // Each title change resets the height, so a custom height must be set afterwards.
  setCellHeight(hasTitle ? 45 : 36);
}

std::shared_ptr<QVGroupTableHeaderCellItem> QVGroupTableHeaderCellItem::itemWithTitle(
    std::optional<std::string> title) {
  return std::make_shared<QVGroupTableHeaderCellItem>(std::move(title));
}

std::shared_ptr<QVGroupTableHeaderCellItem> QVGroupTableHeaderCellItem::itemWhiteBackgroundWithTitle(
    std::optional<std::string> title) {
  auto item = itemWithTitle(std::move(title));
  // Has to be set before the cell is built, as the cell's constructor reads it.
  item->setWhiteBackground(true);
  return item;
}
