// QVTagItem: one tag (a channel to users) as the service describes it. Ordinary
// tags are made anew at each parse; the special tags are kept and refreshed by
// QVTagItemFactory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostItem;
class QVGotoPageItem;
class QVImageItem;
class QVPersonItem;

class QVTagItem : public QVRawItem {
 public:
  RUXI_CLASS(QVTagItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;
  fnd::Dictionary rawDictionary() const override;
  // Merge of a newer parse, field by field; never clears top or subscribed.
  void copyValuesFromItem(const QVTagItem& other);

  using OptString = std::optional<std::string>;
  const OptString& tag() const { return tag_; }
  void setTag(OptString v) { tag_ = std::move(v); }
  const OptString& imageUrl() const { return imageUrl_; }
  void setImageUrl(OptString v) { imageUrl_ = std::move(v); }
  const OptString& imageUrlIcon() const { return imageUrlIcon_; }
  void setImageUrlIcon(OptString v) { imageUrlIcon_ = std::move(v); }
  const OptString& imageUrlCover() const { return imageUrlCover_; }
  void setImageUrlCover(OptString v) { imageUrlCover_ = std::move(v); }
  const OptString& imageUrlRecommend() const { return imageUrlRecommend_; }
  void setImageUrlRecommend(OptString v) { imageUrlRecommend_ = std::move(v); }
  int64_t count() const { return count_; }
  void setCount(int64_t v) { count_ = v; }
  // The tag's latest post. A tag inside a post holds it weakly, by object and
  // by id: the latest post is often that very post (or one whose tags name this
  // post in turn), and a strong hold would keep both alive forever. A tag on
  // its own holds it.
  std::shared_ptr<QVPostItem> postItem() const;
  void setPostItem(std::shared_ptr<QVPostItem> v);
  void holdPostItemWeakly();
  bool hot() const { return hot_; }
  void setHot(bool v) { hot_ = v; }
  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }
  void setGotoPageItem(std::shared_ptr<QVGotoPageItem> v) { gotoPageItem_ = std::move(v); }
  bool subscribed() const { return subscribed_; }
  void setSubscribed(bool v) { subscribed_ = v; }
  bool top() const { return top_; }
  void setTop(bool v) { top_ = v; }
  const OptString& tagDescription() const { return tagDescription_; }
  void setTagDescription(OptString v) { tagDescription_ = std::move(v); }
  int64_t unreadCount() const { return unreadCount_; }
  void setUnreadCount(int64_t v) { unreadCount_ = v; }
  int64_t subscribeCount() const { return subscribeCount_; }
  void setSubscribeCount(int64_t v) { subscribeCount_ = v; }
  int64_t onlineCount() const { return onlineCount_; }
  void setOnlineCount(int64_t v) { onlineCount_ = v; }
  const std::shared_ptr<QVImageItem>& imageItem() const { return imageItem_; }
  void setImageItem(std::shared_ptr<QVImageItem> v) { imageItem_ = std::move(v); }
  const std::shared_ptr<QVImageItem>& coverV51ImageItem() const { return coverV51ImageItem_; }
  void setCoverV51ImageItem(std::shared_ptr<QVImageItem> v) { coverV51ImageItem_ = std::move(v); }
  const List<QVPersonItem>& editorPersonItems() const { return editorPersonItems_; }
  void setEditorPersonItems(List<QVPersonItem> v) { editorPersonItems_ = std::move(v); }

 private:
  OptString tag_;
  OptString imageUrl_;
  OptString imageUrlIcon_;
  OptString imageUrlCover_;
  OptString imageUrlRecommend_;
  int64_t count_ = 0;
  std::shared_ptr<QVPostItem> postItem_;
  std::weak_ptr<QVPostItem> weakPostItem_;
  OptString weakPostItemId_;
  bool holdsPostItemWeakly_ = false;
  bool hot_ = false;
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
  bool subscribed_ = false;
  bool top_ = false;
  OptString tagDescription_;
  int64_t unreadCount_ = 0;
  int64_t subscribeCount_ = 0;
  int64_t onlineCount_ = 0;
  std::shared_ptr<QVImageItem> imageItem_;
  std::shared_ptr<QVImageItem> coverV51ImageItem_;
  List<QVPersonItem> editorPersonItems_;
};
