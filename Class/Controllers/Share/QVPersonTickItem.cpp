/*
 * Builds selectable people from a service dictionary, a member, another tick item or a phone
 * contact, and turns them back into a caption token or a dictionary. The numeric type selects the
 * token's letter, while the type word is what gets written out. Tick state stays outside both
 * conversions.
 */
#include "Class/Controllers/Share/QVPersonTickItem.h"

#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Strings.h"

int64_t QVPersonTickItem::typeFromWord(const std::optional<std::string>& word) {
  // "WeiBo" gives 2 because case is ignored; a missing word and "mobile" both give 0.
  if (!word) return 0;
  if (fnd::caseInsensitiveEquals(*word, "weibo")) return 2;
  if (fnd::caseInsensitiveEquals(*word, "tamsel")) return 1;
  if (fnd::caseInsensitiveEquals(*word, "qqconnect")) return 8;
  return 0;
}

void QVPersonTickItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  // Without a dictionary the fields keep their values; with one, a missing string key replaces the
  // old value with nil.
  if (!d) return;
  avatar_ = items::stringForKey(*d, "avatar");
  personName_ = items::stringForKey(*d, "name");
  nickname_ = items::stringForKey(*d, "nickname");
  if (!nickname_) nickname_ = personName_;
  verified_ = items::boolForKey(*d, "verified");
  typeString_ = items::stringForKey(*d, "type");
  type_ = typeFromWord(typeString_);
}

std::shared_ptr<QVPersonTickItem> QVPersonTickItem::initWithPersonItem(const QVPersonItem& person) {
  auto tick = std::make_shared<QVPersonTickItem>();
  tick->setQvId(person.qvId());
  tick->avatar_ = person.avatarUrlM();
  tick->personName_ = person.name();
  tick->nickname_ = person.name();
  tick->verified_ = person.verified();
  tick->typeString_ = std::string("tamsel");
  tick->type_ = 1;
  return tick;
}

std::shared_ptr<QVPersonTickItem> QVPersonTickItem::initWithExternalPersonItem(const QVPersonTickItem& person) {
  // The copy is a separate object and starts unticked, even when the source is ticked.
  auto tick = std::make_shared<QVPersonTickItem>();
  tick->setQvId(person.qvId());
  tick->avatar_ = person.avatar_;
  tick->personName_ = person.personName_;
  tick->nickname_ = person.nickname_;
  tick->type_ = person.type_;
  tick->typeString_ = person.typeString_;
  return tick;
}

std::shared_ptr<QVPersonTickItem> QVPersonTickItem::initWithAddressBookPersonItem(
    const QVAddressBookPersonItem& contact) {
  auto tick = std::make_shared<QVPersonTickItem>();
  tick->setQvId(contact.qvId());
  tick->personName_ = contact.name();
  // Set directly, as typeFromWord has no case for "mobile". Such a person has no caption token.
  tick->type_ = 256;
  tick->typeString_ = std::string("mobile");
  return tick;
}

std::optional<std::string> QVPersonTickItem::stringForCaption() const {
  const char* letter = nullptr;
  switch (type_) {
    case 1: letter = "h"; break;
    case 8: letter = "t"; break;
    case 2: letter = "s"; break;
    default: return std::nullopt;
  }
  const auto& id = qvId();
  if (!id || id->empty()) return std::nullopt;
  // These characters delimit the token, so an id holding one could not be read back whole: "a:b"
  // is refused, while "12" with type 2 gives "{@_s:12} ".
  for (char32_t cp : fnd::codePoints(*id)) {
    if (cp == '{' || cp == '}' || cp == ':' || fnd::isWhitespaceOrNewline(cp)) return std::nullopt;
  }
  return std::string("{@_") + letter + ":" + *id + "} ";
}

// The verified mark is not written, so it does not survive a round trip through initWithDict.
fnd::Dictionary QVPersonTickItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId());
  items::setString(d, "avatar", avatar_);
  items::setString(d, "name", personName_);
  items::setString(d, "nickname", nickname_);
  items::setString(d, "type", typeString_);
  return d;
}

// The list's cache calls this on an object that rows already share. Leaving the tick alone keeps a
// user's pick when a later reply brings the same person again.
void QVPersonTickItem::copyValuesFromPersonTickItem(const QVPersonTickItem& other) {
  avatar_ = other.avatar_;
  personName_ = other.personName_;
  nickname_ = other.nickname_;
  type_ = other.type_;
}
