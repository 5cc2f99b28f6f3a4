/*
 * Builds a recommendation group from one dictionary, reading the same entry both as a tag and as a
 * container of users, tags and images. itemWithDict checks the type and then lets initWithDict
 * fill the item.
 */
#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"

std::shared_ptr<QVRecommendPersonsGroupItem> QVRecommendPersonsGroupItem::itemWithDict(const fnd::Value& dict) {
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return nullptr;
  auto item = std::make_shared<QVRecommendPersonsGroupItem>();
  item->initWithDict(*d);
  return item;
}

// People and tags are appended to the inherited lists, so a second call on the same item would add
// to them, not replace them.
void QVRecommendPersonsGroupItem::initWithDict(const fnd::Dictionary& d) {
  auto tags = QVTagItemFactory::getInstance();
  tagItem_ = tags->tagItemWithInfo(fnd::Value(d));
  setGroupSectionHeader(items::stringForKey(d, "title"));
  if (const fnd::Array* users = items::arrayForKey(d, "users")) {
    for (const auto& entry : *users) {
      auto relation = QVRawItem::createWithDict<QVRelationItem>(entry);
      // A relation without a person is dropped, so the group can hold fewer people than "users"
      // has entries.
      if (relation->personItem()) personItems().push_back(relation->personItem());
    }
  }
  if (const fnd::Array* list = items::arrayForKey(d, "tags")) {
    for (const auto& entry : *list) {
      // An entry may be a bare tag name or a full dictionary; one that yields no tag is skipped.
      auto tag = entry.isString() ? tags->tagItemWithTag(entry.string()) : tags->tagItemWithInfo(entry);
      if (tag) tagItems().push_back(tag);
    }
  }
  normalImageItem_ = QVImageItem::imageItemWithDict(d.get("coverImage"));
  selectedImageItem_ = QVImageItem::imageItemWithDict(d.get("selectedImage"));
  defaultImageItem_ = QVImageItem::imageItemWithDict(d.get("defaultImage"));
  // Without an image the address stays nullopt.
  normalImageUrl_ = normalImageItem_ ? normalImageItem_->imageUrlWithSide(55) : std::nullopt;
  selectedImageUrl_ = selectedImageItem_ ? selectedImageItem_->imageUrlWithSide(55) : std::nullopt;
}
