// QVPMSessionItem: one conversation of the private-message inbox: the other
// person, when it last changed, how many of its messages are unread and its
// latest message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;
class QVPrivateMessageItem;

class QVPMSessionItem : public QVRawItem {
 public:
  RUXI_CLASS(QVPMSessionItem, QVRawItem)

  // Reads "user" (through the person identity map), "updateTime"
  // (milliseconds), "unreadCount" and "latestMessage" (a private message).
  void initWithDict(const fnd::Value& dict) override;

  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> v) { personItem_ = std::move(v); }
  const std::optional<double>& updateTime() const { return updateTime_; }
  void setUpdateTime(std::optional<double> v) { updateTime_ = v; }
  int64_t unreadCount() const { return unreadCount_; }
  void setUnreadCount(int64_t v) { unreadCount_ = v; }
  const std::shared_ptr<QVPrivateMessageItem>& latestMessage() const { return latestMessage_; }
  void setLatestMessage(std::shared_ptr<QVPrivateMessageItem> v) { latestMessage_ = std::move(v); }

 private:
  std::shared_ptr<QVPersonItem> personItem_;
  std::optional<double> updateTime_;
  int64_t unreadCount_ = 0;
  std::shared_ptr<QVPrivateMessageItem> latestMessage_;
};
