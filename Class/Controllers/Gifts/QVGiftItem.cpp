/*
 * Turns a gift dictionary into fields and back, and merges one gift into another. The image entry
 * is parsed once, and two ready URLs are kept from it, so views can use a plain string without
 * asking the image item for a size.
 */
#include "Class/Controllers/Gifts/QVGiftItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Platform/Foundation/Format.h"

void QVGiftItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  giftId_ = items::idForKey(*d, "id");
  name_ = items::stringForKey(*d, "name");
  detail_ = items::stringForKey(*d, "description");
  price_ = static_cast<uint64_t>(items::int64ForKey(*d, "price"));
  imageItem_ = QVImageItem::imageItemWithDict(d->get("image"));
  // With no image item both URLs keep the value they had, which is empty on a new gift.
  if (imageItem_) {
    imageUrlL_ = imageItem_->imageUrlWithSide(105);
    imageUrlM_ = imageItem_->imageUrlWithSide(50);
  }
}

void QVGiftItem::copyValuesFromItem(const QVGiftItem& other) {
  // A gift merged into itself has nothing to take over.
  if (&other == this) return;
  if (!items::isEmpty(other.name_)) name_ = other.name_;
  price_ = other.price_;
  if (!items::isEmpty(other.imageUrlL_)) imageUrlL_ = other.imageUrlL_;
}

fnd::Dictionary QVGiftItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "id", giftId_);
  items::setString(d, "name", name_);
  d.set("price", fnd::Value(fnd::format("%lu", static_cast<unsigned long>(price_))));
  items::setString(d, "imageLarge", imageUrlL_);
  items::setString(d, "imageMid", imageUrlM_);
  return d;
}
