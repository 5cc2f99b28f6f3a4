// QVPrivateMessageItem: one private message of a conversation, as the message
// list or a send reply gives it: its sender, time, text or image and kind.
// Kinds: "text" 1, "image" 2 (compared without case); a message of any other
// kind reads as the text telling that this version cannot show it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;
class QVImageItem;

class QVPrivateMessageItem : public QVRawItem {
 public:
  RUXI_CLASS(QVPrivateMessageItem, QVRawItem)

  // Reads "id", "sender" (a person through the identity map, or the sender's
  // id), "createTime" (milliseconds), "msg", "image" (an image, or its URL),
  // "richText" and "type".
  void initWithDict(const fnd::Value& dict) override;

  static constexpr const char* kUnsupportedText = "[你当前的版本不支持该聊天类型]";

  int32_t type() const { return type_; }
  void setType(int32_t v) { type_ = v; }
  const std::shared_ptr<QVPersonItem>& sender() const { return sender_; }
  void setSender(std::shared_ptr<QVPersonItem> v) { sender_ = std::move(v); }
  // The sender's id: the person's when "sender" is a person, else the text given.
  const std::optional<std::string>& senderId() const { return senderId_; }
  void setSenderId(std::optional<std::string> v) { senderId_ = std::move(v); }
  const std::optional<double>& createTime() const { return createTime_; }
  void setCreateTime(std::optional<double> v) { createTime_ = v; }
  const std::optional<std::string>& msg() const { return msg_; }
  void setMsg(std::optional<std::string> v) { msg_ = std::move(v); }
  const std::shared_ptr<QVImageItem>& imageItem() const { return imageItem_; }
  void setImageItem(std::shared_ptr<QVImageItem> v) { imageItem_ = std::move(v); }
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> v) { imageUrl_ = std::move(v); }
  const fnd::Value& richText() const { return richText_; }
  void setRichText(fnd::Value v) { richText_ = std::move(v); }

 private:
  int32_t type_ = 0;
  std::shared_ptr<QVPersonItem> sender_;
  std::optional<std::string> senderId_;
  std::optional<double> createTime_;
  std::optional<std::string> msg_;
  std::shared_ptr<QVImageItem> imageItem_;
  std::optional<std::string> imageUrl_;
  fnd::Value richText_;
};
