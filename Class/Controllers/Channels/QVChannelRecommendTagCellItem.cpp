/*
 * Sets up a tag's recommendation row; its cell centres the picture and title in the height given
 * here.
 */
#include "Class/Controllers/Channels/QVChannelRecommendTagCellItem.h"

#include "Class/Controllers/Channels/QVChannelRecommendTagCell.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"

QVChannelRecommendTagCellItem::QVChannelRecommendTagCellItem() {
  setCellClass<QVChannelRecommendTagCell>();
  setCellHeight(kHeight);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(true);
}
