/*
 * Reads a tag from a reply, writes it back as a dictionary and merges a newer parse into a kept
 * tag. The latest post has two modes, a strong hold at first and a weak one after
 * holdPostItemWeakly(); the getter and setter hide which is in use, so other methods should go
 * through them. In the merge a nil or 0 mostly means "not sent" and keeps the old value, with
 * exceptions marked below.
 */
#include "Class/RUXI-Common/Items/QVTagItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Platform/Foundation/Format.h"

namespace {
const char* wsBool(bool b) { return b ? "true" : "false"; }
}  // namespace

void QVTagItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  using namespace items;
  tag_ = stringForKey(*d, "tag");
  imageUrl_ = stringForKey(*d, "url");
  // "image" is read only when "url" gave nothing.
  if (!imageUrl_) imageUrl_ = stringForKey(*d, "image");
  if (auto icon = QVImageItem::imageItemWithDict(d->get("icon"))) imageUrlIcon_ = icon->imageUrlWithSide(45);
  if (auto cover = QVImageItem::imageItemWithDict(d->get("cover"))) imageUrlCover_ = cover->imageUrlWithSide(320);
  count_ = int32ForKey(*d, "count");
  // An empty dictionary counts as no post, so the post factory is not asked.
  if (const fnd::Dictionary* post = dictForKey(*d, "post"); post && !post->empty()) {
    setPostItem(QVPostItemFactory::getInstance()->postItemWithInfo(d->get("post")));
  }
  hot_ = boolForKey(*d, "hot");
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
  tagDescription_ = stringForKey(*d, "description");
  unreadCount_ = int32ForKey(*d, "unreadCount");
  coverV51ImageItem_ = QVImageItem::imageItemWithDict(d->get("coverV51"));
}

std::shared_ptr<QVPostItem> QVTagItem::postItem() const {
  if (!holdsPostItemWeakly_) return postItem_;
  if (auto post = weakPostItem_.lock()) return post;
  // The post parsed for the tag may have merged into, or given way to, the
  // live post of its id.
  return weakPostItemId_ ? QVPostItemFactory::getInstance()->livePostItem(*weakPostItemId_) : nullptr;
}

void QVTagItem::setPostItem(std::shared_ptr<QVPostItem> v) {
  if (!holdsPostItemWeakly_) {
    postItem_ = std::move(v);
    return;
  }
  weakPostItem_ = v;
  // The id is taken now and does not follow a later change of the post's id. Setting nil clears it
  // as well, so postItem() can't bring back the former post by id.
  weakPostItemId_ = v ? v->qvId() : std::nullopt;
}

void QVTagItem::holdPostItemWeakly() {
  // A second call must stop here: postItem_ is already empty by then, and passing it on would wipe
  // the weak link.
  if (holdsPostItemWeakly_) return;
  // Set before setPostItem(), which then takes its weak branch. The move empties postItem_, so the
  // strong hold ends with that call.
  holdsPostItemWeakly_ = true;
  setPostItem(std::move(postItem_));
}

fnd::Dictionary QVTagItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId());
  items::setString(d, "tag", tag_);
  items::setString(d, "url", imageUrl_);
  items::setString(d, "icon", imageUrlIcon_);
  items::setString(d, "bigImageUrl", imageUrlCover_);
  items::setString(d, "imageRecommend", imageUrlRecommend_);
  // Numbers go out as text, 12 as "12", and a 0 leaves the key out; the three flags below are
  // written in either state.
  if (count_ != 0) d.set("count", fnd::Value(fnd::format("%ld", static_cast<long>(count_))));
  d.set("hot", fnd::Value(wsBool(hot_)));
  d.set("top", fnd::Value(wsBool(top_)));
  d.set("subscribed", fnd::Value(wsBool(subscribed_)));
  items::setString(d, "description", tagDescription_);
  if (unreadCount_ != 0) d.set("unreadCount", fnd::Value(fnd::format("%ld", static_cast<long>(unreadCount_))));
  if (subscribeCount_ != 0) {
    d.set("subscribeCount", fnd::Value(fnd::format("%ld", static_cast<long>(subscribeCount_))));
  }
  return d;
}

void QVTagItem::copyValuesFromItem(const QVTagItem& other) {
  if (&other == this) return;
  if (other.qvId()) setQvId(other.qvId());
  if (other.tag_) tag_ = other.tag_;
  if (other.imageUrl_) imageUrl_ = other.imageUrl_;
  if (other.imageUrlIcon_) imageUrlIcon_ = other.imageUrlIcon_;
  if (other.imageUrlCover_) imageUrlCover_ = other.imageUrlCover_;
  if (other.imageUrlRecommend_) imageUrlRecommend_ = other.imageUrlRecommend_;
  if (other.imageItem_) imageItem_ = other.imageItem_;
  // A 0 can't be told from a missing key, so the old count stays.
  if (other.count_ != 0) count_ = other.count_;
  if (auto post = other.postItem()) setPostItem(std::move(post));
  if (other.gotoPageItem_) gotoPageItem_ = other.gotoPageItem_;
  // Unlike top and subscribed, this follows the newer parse in both directions.
  hot_ = other.hot_;
  // initWithDict() does not read top or subscribed, so a fresh parse has both false and a plain
  // copy would lose a true set earlier.
  top_ = top_ || other.top_;
  subscribed_ = subscribed_ || other.subscribed_;
  // A missing description replaces the old one with the empty text, not nil.
  tagDescription_ = other.tagDescription_ ? other.tagDescription_ : OptString(std::string());
  if (other.unreadCount_ != 0) unreadCount_ = other.unreadCount_;
  if (other.subscribeCount_ != 0) subscribeCount_ = other.subscribeCount_;
  if (other.editorPersonItems_) editorPersonItems_ = other.editorPersonItems_;
  if (other.coverV51ImageItem_) coverV51ImageItem_ = other.coverV51ImageItem_;
}
