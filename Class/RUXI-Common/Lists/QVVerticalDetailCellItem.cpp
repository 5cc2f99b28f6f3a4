/*
 * Holds the settings common to these rows in the default constructor; the one taking texts
 * delegates to it, then adds the strings and the separator.
 */
#include "Class/RUXI-Common/Lists/QVVerticalDetailCellItem.h"

#include "Class/RUXI-Common/Lists/QVVerticalDetailCell.h"

QVVerticalDetailCellItem::QVVerticalDetailCellItem() : QVSubtitleCellItem(PlainInit{}) {
  setCellClass<QVVerticalDetailCell>();
  setHidePhoto(true);
  setCloseSwipeAction(true);
}

QVVerticalDetailCellItem::QVVerticalDetailCellItem(std::optional<std::string> title,
                                                   std::optional<std::string> subTitle)
    : QVVerticalDetailCellItem() {
  defaultTitleStr_ = std::move(title);
  subTitleStr_ = std::move(subTitle);
  // Set only here: a row made by the default constructor keeps the base's separator setting.
  setShowSeperatorLine(true);
}
