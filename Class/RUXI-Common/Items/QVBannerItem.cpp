/*
 * Builds a banner from its reply, making the picture, tap target and tracking items from their own
 * nested values. The picture's URL is derived here and set only when there is a picture.
 */
#include "Class/RUXI-Common/Items/QVBannerItem.h"

#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"

void QVBannerItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  photoImageItem_ = QVImageItem::imageItemWithDict(d->get("image"));
  if (photoImageItem_) imageUrl_ = photoImageItem_->imageUrlWithSide(320);
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
  thirdStatsItem_ = QVThirdStatsItem::thirdStatsItemWithDict(d->get("thirdStats"));
}
