// QVInternalUnreadItem: a friend of another network (phone book, Weibo, QQ) who
// joined: the relation entry, plus the id and type of the server message that
// announced the friend (its "messageIndex"), for marking it read.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRelationItem.h"

class QVInternalUnreadItem : public QVRelationItem {
 public:
  RUXI_CLASS(QVInternalUnreadItem, QVRelationItem)
  // The relation's keys, then "messageIndex"."id" and "messageIndex"."messageType".
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& messageId() const { return messageId_; }
  const std::optional<std::string>& messageType() const { return messageType_; }

 private:
  std::optional<std::string> messageId_;
  std::optional<std::string> messageType_;
};
