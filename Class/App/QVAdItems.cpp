/*
 * Both items let the base class read the reply first and then take their own keys. A value that is
 * not a dictionary leaves an item's own fields as they were, while a missing "preDownload" gives
 * an empty list.
 */
#include "Class/App/QVAdItems.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVSplashAdItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  imageURL_ = items::stringForKey(*d, "image");
  showSeconds_ = items::floatForKey(*d, "showSeconds");
  const fnd::Array* list = items::arrayForKey(*d, "preDownload");
  preDownloadImageURLs_ = list ? *list : fnd::Array();
}

void QVAdItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  imageUrl_ = items::stringForKey(*d, "image");
  tageName_ = items::stringForKey(*d, "tag");
  close_ = items::boolForKey(*d, "close");
  // Halving is done in float without rounding, so a "width" of 101 becomes 50.5.
  auto half = [&](const char* key) { return static_cast<double>(items::floatForKey(*d, key) * 0.5f); };
  imageRect_ = ui::Rect(half("x"), half("y"), half("width"), half("height"));
  closePoint_ = ui::Point{half("xx"), half("xy")};
}
