// QVPersonTickItem: a selectable person for mentions and invitations, of the
// own network or an outside one ("weibo" 2, "tamsel" 1, "qqconnect" 8).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVAddressBookPersonItem;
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
  void setTypeString(std::optional<std::string> v) { typeString_ = std::move(v); }
  int64_t type() const { return type_; }
  void setType(int64_t t) { type_ = t; }
  // Picked now; never read from or written to a dictionary.
  bool ticked() const { return ticked_; }
  void setTicked(bool v) { ticked_ = v; }

  // The person's token in a posted caption: "{@_h:<id>} " (own network),
  // "{@_t:<id>} " (type 8), "{@_s:<id>} " (type 2); nil for other types and
  // for an id that would break the token ("{", "}", ":" or white space).
  std::optional<std::string> stringForCaption() const;
  // "id", "avatar", "name", "nickname", "type" (the word); unset values absent.
  fnd::Dictionary rawDictionary() const;
  // Takes the other person's avatar, names and type; id, word, verified
  // mark and tick stay.
  void copyValuesFromPersonTickItem(const QVPersonTickItem& other);

  // A mention item for a person of the own network ("tamsel", type 1): the
  // person's id, name (also the nickname), list-size avatar and verified mark.
  static std::shared_ptr<QVPersonTickItem> initWithPersonItem(const QVPersonItem& person);
  // A copy of an outside network's person: id, avatar, both names, type and
  // its word; not the verified mark.
  static std::shared_ptr<QVPersonTickItem> initWithExternalPersonItem(const QVPersonTickItem& person);
  // A phone contact (type 256, "mobile"): the contact item's id and name, no
  // display name.
  static std::shared_ptr<QVPersonTickItem> initWithAddressBookPersonItem(const QVAddressBookPersonItem& contact);

  // The network code of a type word, compared without case; 0 for others.
  static int64_t typeFromWord(const std::optional<std::string>& word);

 private:
  std::optional<std::string> avatar_;
  std::optional<std::string> personName_;
  std::optional<std::string> nickname_;
  bool verified_ = false;
  std::optional<std::string> typeString_;
  int64_t type_ = 0;
  bool ticked_ = false;
};
