// QVMessageItem: one entry of the user's notification inbox (a like, a
// comment, a mention, a channel decision, an album collection, a gift ...). Its
// type code decides how the inbox row reads and what tapping it opens:
//
//   1 "textcomment"  2 "audiocomment"  3 "recommend"  4 "like"  5 "at"  6 "tag"
//   7 "blockpostontag"  8 "plaintext"  9 "AlbumPostAdd"  10 "AlbumLike"
//   11 "PostHotTagRecommend"  12 "giftsend"  13 "giftReceive"
//   14 "photoDraftCreate"; 0 for any other word (compared without case).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;
class QVPostItem;
class QVAlbumItem;
class QVGiftItem;
class QVAudioItem;

class QVMessageItem : public QVRawItem {
 public:
  RUXI_CLASS(QVMessageItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;
  // A message made on the phone: fake sender, post and audio placeholders, type
  // 0; the message itself is not marked fake.
  void initFakeItem() override;

  static int32_t typeFromWord(const std::string& word);

  int32_t type() const { return type_; }
  void setType(int32_t v) { type_ = v; }
  const std::shared_ptr<QVPersonItem>& sender() const { return sender_; }
  void setSender(std::shared_ptr<QVPersonItem> v) { sender_ = std::move(v); }
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  void setPostItem(std::shared_ptr<QVPostItem> v) { postItem_ = std::move(v); }
  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }
  void setAlbumItem(std::shared_ptr<QVAlbumItem> v) { albumItem_ = std::move(v); }
  const std::shared_ptr<QVGiftItem>& giftItem() const { return giftItem_; }
  void setGiftItem(std::shared_ptr<QVGiftItem> v) { giftItem_ = std::move(v); }
  const std::optional<std::string>& comment() const { return comment_; }
  void setComment(std::optional<std::string> v) { comment_ = std::move(v); }
  const std::optional<std::string>& tag() const { return tag_; }
  void setTag(std::optional<std::string> v) { tag_ = std::move(v); }
  const std::shared_ptr<QVAudioItem>& audioItem() const { return audioItem_; }
  void setAudioItem(std::shared_ptr<QVAudioItem> v) { audioItem_ = std::move(v); }
  const std::optional<double>& createTime() const { return createTime_; }
  void setCreateTime(std::optional<double> v) { createTime_ = v; }
  const List<QVPersonItem>& atPersonItems() const { return atPersonItems_; }
  void setAtPersonItems(List<QVPersonItem> v) { atPersonItems_ = std::move(v); }
  // A push payload; when it has entries, tapping the row hands it to the push handler.
  const fnd::Value& overrideBehavor() const { return overrideBehavor_; }
  void setOverrideBehavor(fnd::Value v) { overrideBehavor_ = std::move(v); }
  int64_t count() const { return count_; }
  void setCount(int64_t v) { count_ = v; }
  bool unread() const { return unread_; }
  void setUnread(bool v) { unread_ = v; }

 private:
  int32_t type_ = 0;
  std::shared_ptr<QVPersonItem> sender_;
  std::shared_ptr<QVPostItem> postItem_;
  std::shared_ptr<QVAlbumItem> albumItem_;
  std::shared_ptr<QVGiftItem> giftItem_;
  std::optional<std::string> comment_;
  std::optional<std::string> tag_;
  std::shared_ptr<QVAudioItem> audioItem_;
  std::optional<double> createTime_;
  List<QVPersonItem> atPersonItems_;
  fnd::Value overrideBehavor_;
  int64_t count_ = 0;
  bool unread_ = false;
};
