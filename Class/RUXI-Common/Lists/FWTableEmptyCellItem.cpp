/*
 * Makes the row for an empty list: the constructor sets a full-screen, inert grey row, and the
 * factories build on one another, each changing only what differs.
 */
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"

#include "Class/RUXI-Common/Lists/FWTableViewEmptyCell.h"
#include "Platform/Foundation/Localization.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

FWTableEmptyCellItem::FWTableEmptyCellItem() {
  setCellHeight(UIDeviceTools::screenHeight());
  setCellClass<FWTableViewEmptyCell>();
  // The base item starts out selectable, with accessory and selection style 1, so all three are
  // switched off here.
  setSelectable(false);
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  textAligiment_ = 1;
  textColor_ = ui::Color::rgb(180.0 / 255, 180.0 / 255, 180.0 / 255, 1);
}

std::shared_ptr<FWTableEmptyCellItem> FWTableEmptyCellItem::itemWithTipString(const std::string& tip) {
  auto item = std::make_shared<FWTableEmptyCellItem>();
  // The tip is looked up as a localization key, so callers pass the key and not translated text.
  item->setTipString(fnd::localizedString(tip));
  return item;
}

std::shared_ptr<FWTableEmptyCellItem> FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(const std::string& tip,
                                                                                                 unsigned long height,
                                                                                                 bool emptyIcon) {
  auto item = itemWithTipString(tip);
  // Replaces the screen height set by the constructor; without emptyIcon the image name stays
  // nullopt.
  item->setCellHeight(static_cast<double>(height));
  if (emptyIcon) item->setTipImageName(std::string(kEmptyIconName));
  return item;
}

std::shared_ptr<FWTableEmptyCellItem> FWTableEmptyCellItem::itemWithEmptyCommentCellItem() {
  auto item = itemWithTipString("还没有人评论~");
  item->setTextColor(UIColorRUXI::ruxiMTDarkGrayColor());
  item->setCellHeight(70);
  return item;
}
