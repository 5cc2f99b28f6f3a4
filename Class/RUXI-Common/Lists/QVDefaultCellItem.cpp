/*
 * Sets up the data side of the themed row. The main constructor stores the title, image name and
 * accessory choice, names QVDefaultCell as the cell to build and gives the row its standard
 * height. The three factories all end in that constructor and differ in which arguments they fill
 * in, above all the accessory one.
 */
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

QVDefaultCellItem::QVDefaultCellItem(std::optional<std::string> title, std::optional<std::string> imageName,
                                     int32_t uiType, std::optional<std::string> accessoryThemeUIType, bool boldFond)
    : uiType_(uiType),
      titleString_(std::move(title)),
      imageName_(std::move(imageName)),
      accessoryThemeUIType_(std::move(accessoryThemeUIType)) {
  showTopShadow_ = false;
  showSeperatorLine_ = true;
  setCellStyle(0);
  setCellSelectionStyle(1);
  setCellAccessoryType(1);
  setCellClass<QVDefaultCell>();
  setCellHeight(kDefaultHeight);
  imageSize_ = 70;
  boldFond_ = boldFond;
}

// Does none of the set-up above: the fields keep their header defaults and no cell class or height
// is chosen here, so a subclass that starts from this one picks its own.
QVDefaultCellItem::QVDefaultCellItem(PlainInit) {}

std::shared_ptr<QVDefaultCellItem> QVDefaultCellItem::initWithTitle(std::optional<std::string> title) {
  return initWithTitleImageNameUiType(std::move(title), std::nullopt, 0);
}

std::shared_ptr<QVDefaultCellItem> QVDefaultCellItem::initWithTitleImageName(std::optional<std::string> title,
                                                                             std::optional<std::string> imageName) {
  // An empty string is a present value and differs from the std::nullopt passed below; swapping
  // them would give this row the arrow.
  return std::make_shared<QVDefaultCellItem>(std::move(title), std::move(imageName), 0, std::string(), false);
}

std::shared_ptr<QVDefaultCellItem> QVDefaultCellItem::initWithTitleImageNameUiType(std::optional<std::string> title,
                                                                                   std::optional<std::string> imageName,
                                                                                   int32_t uiType) {
  return std::make_shared<QVDefaultCellItem>(std::move(title), std::move(imageName), uiType, std::nullopt, false);
}
