/*
 * Reads an album from a reply, merges a newer copy into it, writes it out as a dictionary and
 * answers some of the share questions. The dictionary written differs from the one read: the cover
 * goes out as two ready URLs instead of a "cover" object, and the people come in under "list" but
 * leave under "users". In a merge some fields keep their old value when the new one is missing,
 * while others are overwritten regardless.
 */
#include "Class/RUXI-Common/Items/QVAlbumItem.h"

#include <algorithm>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Platform/Foundation/Format.h"

void QVAlbumItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  using namespace items;
  deleted_ = boolForKey(*d, "delete");
  coverImageItem_ = QVImageItem::imageItemWithDict(d->get("cover"));
  // The six URLs are worked out once, here. A later setCoverImageItem() does not refresh them, and
  // without a cover they stay as they were.
  if (coverImageItem_) {
    double scale = QVImageItem::screenScale();
    imageUrlL_ = coverImageItem_->imageUrlWithWidthHeightScale(320, 320, scale);
    imageUrlM_ = coverImageItem_->imageUrlWithWidthHeightScale(130, 130, scale);
    imageUrlA_ = coverImageItem_->imageUrlWithWidthHeightScale(98, 98, scale);
    imageUrlI_ = coverImageItem_->imageUrlWithWidthHeightScale(85, 85, scale);
    imageUrlS_ = coverImageItem_->imageUrlWithWidthHeightScale(70, 70, scale);
    imageUrlT_ = coverImageItem_->imageUrlWithWidthHeightScale(45, 45, scale);
  }
  title_ = stringForKey(*d, "title");
  summary_ = stringForKey(*d, "summary");
  author_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("author"));
  createTime_ = dateForMillisKey(*d, "createTime");
  favored_ = boolForKey(*d, "favored");
  likesCount_ = int32ForKey(*d, "likesCount");
  postCount_ = int32ForKey(*d, "postCount");
  playedCount_ = int32ForKey(*d, "playedCount");
  postItems_ = tempArrayFromInfo<QVPostItem>(dict, "posts");
  favors_ = tempArrayFromInfo<QVRelationItem>(dict, "list");
}

void QVAlbumItem::copyValuesFromItem(const QVAlbumItem& other) {
  if (&other == this) return;
  // Copies a text only when the other item has one, so a reply without cover or title does not
  // wipe what is already shown.
  auto take = [](OptString& mine, const OptString& theirs) {
    if (!items::isEmpty(theirs)) mine = theirs;
  };
  take(imageUrlL_, other.imageUrlL_);
  take(imageUrlM_, other.imageUrlM_);
  take(imageUrlA_, other.imageUrlA_);
  take(imageUrlI_, other.imageUrlI_);
  take(imageUrlS_, other.imageUrlS_);
  take(imageUrlT_, other.imageUrlT_);
  take(title_, other.title_);
  // Taken even when nil, as are the posts and the author below: a copy without them clears them
  // here.
  summary_ = other.summary_;
  if (other.createTime_) createTime_ = other.createTime_;
  favored_ = other.favored_;
  likesCount_ = other.likesCount_;
  postCount_ = other.postCount_;
  playedCount_ = other.playedCount_;
  postItems_ = other.postItems_;
  author_ = other.author_;
  // A nil list keeps the people already known; a list that is set but empty replaces them.
  if (other.favors_) favors_ = other.favors_;
}

fnd::Dictionary QVAlbumItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId());
  items::setString(d, "imageLarge", imageUrlL_);
  items::setString(d, "imageMid", imageUrlM_);
  if (author_) d.set("author", fnd::Value(author_->rawDictionary()));
  if (createTime_) d.set("createTime", fnd::Value(items::millisFromDate(createTime_)));
  // Written as the word "true" or "false", not as a boolean value.
  d.set("favored", fnd::Value(favored_ ? "true" : "false"));
  d.set("likesCount", fnd::Value(static_cast<long>(likesCount_)));
  d.set("postCount", fnd::Value(static_cast<long>(postCount_)));
  d.set("playedCount", fnd::Value(static_cast<long>(playedCount_)));
  // "posts" and "users" are written even when their lists are nil, as empty arrays, so a reader
  // finds both keys.
  fnd::Array posts;
  if (postItems_) {
    for (const auto& post : *postItems_) posts.emplace_back(post->rawDictionary());
  }
  d.set("posts", fnd::Value(std::move(posts)));
  fnd::Array users;
  if (favors_) {
    for (const auto& relation : *favors_) users.emplace_back(relation->rawDictionary());
  }
  d.set("users", fnd::Value(std::move(users)));
  return d;
}

void QVAlbumItem::appendFavorRelation(const std::shared_ptr<QVPersonItem>& person) {
  if (person) favors_ = QVRelationItemList::withFakeRelationFirst(favors_, person);
}

void QVAlbumItem::removeFavorRelation(const std::shared_ptr<QVPersonItem>& person) {
  // The list is replaced by the helper's result, as when appending; unlike there, a null person is
  // passed on to the helper.
  favors_ = QVRelationItemList::withoutPerson(favors_, person);
}

std::string QVAlbumItem::decoratorId() const {
  // An author id starting with "a" (code 97) gives 97 % 5 = 2 and so "Post2"; without an author
  // the result is "Post0".
  int64_t code = author_ ? items::firstCharCode(author_->qvId()) : 0;
  return fnd::format("%@%ld", "Post", static_cast<long>(code % 5));
}

std::optional<std::string> QVAlbumItem::shareableImageUrlString() const {
  // Prefers the 320 size, then the 130 one; blank texts count as missing, so the smaller sizes are
  // not offered.
  if (!items::isBlank(imageUrlL_)) return imageUrlL_;
  if (!items::isBlank(imageUrlM_)) return imageUrlM_;
  return std::nullopt;
}

std::optional<std::string> QVAlbumItem::shareableAuthorId() const { return author_ ? author_->qvId() : std::nullopt; }

std::optional<std::string> QVAlbumItem::shareableAuthorName() const { return author_ ? author_->name() : std::nullopt; }
