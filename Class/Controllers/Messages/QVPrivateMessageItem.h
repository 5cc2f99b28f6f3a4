// QVPrivateMessageItem: one private message of a conversation, as the message
// list or a send reply gives it, or made on the phone while it is sent (fake):
// its sender, time, text or picture and kind. Kinds: "text" 1, "image" 2
// (compared without case; an entry without a kind is a text); a message of any
// other kind is 0 and reads as the text telling that this version cannot show it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;
class QVImageItem;
namespace ui {
class Image;
}

class QVPrivateMessageItem : public QVRawItem {
 public:
  RUXI_CLASS(QVPrivateMessageItem, QVRawItem)

  // Reads "id", "sender" (a person through the identity map, or the sender's
  // id), "createTime" (milliseconds), "msg", "image" (an image, or its URL),
  // "richText" and "type".
  void initWithDict(const fnd::Value& dict) override;

  static constexpr const char* kUnsupportedText = "[你当前的版本不支持该聊天类型]";
  static constexpr int32_t kTypeText = 1;
  static constexpr int32_t kTypeImage = 2;

  int32_t type() const { return type_; }
  void setType(int32_t v) { type_ = v; }
  const std::shared_ptr<QVPersonItem>& sender() const { return sender_; }
  void setSender(std::shared_ptr<QVPersonItem> v);
  // The sender's id: the person's when "sender" is a person, else the text given.
  const std::optional<std::string>& senderId() const { return senderId_; }
  void setSenderId(std::optional<std::string> v) { senderId_ = std::move(v); }
  // Milliseconds since 1970; 0 when none was given.
  double createTime() const { return createTime_; }
  void setCreateTime(double v) { createTime_ = v; }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> v) { message_ = std::move(v); }
  const std::shared_ptr<QVImageItem>& imageItem() const { return imageItem_; }
  void setImageItem(std::shared_ptr<QVImageItem> v);
  // The picture's address when "image" was a plain URL.
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> v) { imageUrl_ = std::move(v); }
  // The bubble's picture: the image item's 130-point square.
  const std::optional<std::string>& pmImageUrl() const { return pmImageUrl_; }
  void setPmImageUrl(std::optional<std::string> v) { pmImageUrl_ = std::move(v); }
  const std::optional<std::string>& richText() const { return richText_; }
  void setRichText(std::optional<std::string> v) { richText_ = std::move(v); }
  // Made on the phone only: the picture fitted within 130 x 130 for the bubble,
  // and the picture as picked (at most 640 points wide), the one uploaded.
  const std::shared_ptr<ui::Image>& fakeImage() const { return fakeImage_; }
  void setFakeImage(std::shared_ptr<ui::Image> v) { fakeImage_ = std::move(v); }
  const std::shared_ptr<ui::Image>& originImage() const { return originImage_; }
  void setOriginImage(std::shared_ptr<ui::Image> v) { originImage_ = std::move(v); }

 private:
  int32_t type_ = 0;
  std::shared_ptr<QVPersonItem> sender_;
  std::optional<std::string> senderId_;
  double createTime_ = 0;
  std::optional<std::string> message_;
  std::shared_ptr<QVImageItem> imageItem_;
  std::optional<std::string> imageUrl_;
  std::optional<std::string> pmImageUrl_;
  std::optional<std::string> richText_;
  std::shared_ptr<ui::Image> fakeImage_;
  std::shared_ptr<ui::Image> originImage_;
};
