/*
 * Fills the inherited picture and title from a tag in two steps: setItem tries the local icon, and
 * showAvatarOnTableIndexPath loads it later.
 */
#include "Class/Controllers/Channels/QVChannelRecommendTagCell.h"

#include "Class/Controllers/Channels/QVChannelRecommendTagCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/Label.h"

void QVChannelRecommendTagCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVChannelRecommendCell::setItem(item);
  auto tag = item ? item->as<QVTagItem>() : nullptr;
  // Without a tag the picture and title are left untouched.
  if (!tag) return;
  iconImageView()->loadLocalImageWithImageUrl(tag->imageUrlIcon());
  titleLabel()->setText(tag->tag().value_or(""));
}

void QVChannelRecommendTagCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  // The row is looked up again through the table; one of another class gives null and loads
  // nothing.
  auto row = std::dynamic_pointer_cast<QVChannelRecommendTagCellItem>(table.itemForIndexPath(indexPath));
  auto tag = row ? row->tagItem() : nullptr;
  if (tag) iconImageView()->loadImageWithImageUrl(tag->imageUrlIcon());
}
