// QVPersonTickItem: a selectable person for mentions and invitations, of the
// own network or an outside one ("weibo" 2, "tamsel" 1, "qqconnect" 8).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class QVPersonTickItem : public QVRawItem {
 public:
  RUXI_CLASS(QVPersonTickItem, QVRawItem)

  // Reads "avatar", "name", "nickname" (the name when there is none),
  // "verified" and the network word "type".
  void initWithDict(const fnd::Value& dict) override;

  const std::optional<std::string>& avatar() const { return avatar_; }
  void setAvatar(std::optional<std::string> v) { avatar_ = std::move(v); }
  const std::optional<std::string>& personName() const { return personName_; }
  void setPersonName(std::optional<std::string> v) { personName_ = std::move(v); }
  const std::optional<std::string>& nickname() const { return nickname_; }
  void setNickname(std::optional<std::string> v) { nickname_ = std::move(v); }
  bool verified() const { return verified_; }
  void setVerified(bool v) { verified_ = v; }
  const std::optional<std::string>& typeString() const { return typeString_; }
  int64_t type() const { return type_; }
  void setType(int64_t t) { type_ = t; }

  // A mention item for a person of the own network ("tamsel", type 1): the
  // person's id, name (also the nickname), list-size avatar and verified mark.
  static std::shared_ptr<QVPersonTickItem> initWithPersonItem(const QVPersonItem& person);

  // The network code of a type word, compared without case; 0 for others.
  static int64_t typeFromWord(const std::optional<std::string>& word);

 private:
  std::optional<std::string> avatar_;
  std::optional<std::string> personName_;
  std::optional<std::string> nickname_;
  bool verified_ = false;
  std::optional<std::string> typeString_;
  int64_t type_ = 0;
};
