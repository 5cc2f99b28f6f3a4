#include "Class/Controllers/Discovery/QVSearchHeaderCellItem.h"

#include "Class/Controllers/Discovery/QVSearchHeaderCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVSearchHeaderCellItem::QVSearchHeaderCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVSearchHeaderCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(true);
  setCellHeight(32);
  setCellWidth(UIDeviceTools::screenWidth());
}

std::shared_ptr<QVSearchHeaderCellItem> QVSearchHeaderCellItem::itemWithTitleRightTitle(
    std::optional<std::string> title, std::optional<std::string> rightTitle) {
  auto item = std::make_shared<QVSearchHeaderCellItem>();
  item->setTitleString(std::move(title));
  item->setRightTitleString(std::move(rightTitle));
  return item;
}
