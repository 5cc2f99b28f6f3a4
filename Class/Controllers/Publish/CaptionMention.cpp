/*
 * Tests a text range against a mention and turns mentions into a JSON record and back.
 * JSONFromArray writes each mention through asDict, and mentionsFromJSON rebuilds them through
 * initWithDict, so the keys and the order of the range pair must stay the same in both.
 */
#include "Class/Controllers/Publish/CaptionMention.h"

#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Platform/Foundation/Json.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

std::string CaptionMention::textForDisplay() const {
  if (person_) {
    if (auto token = person_->stringForCaption()) return *token;
  }
  return "@ ";
}

// For a mention at 5 with length 4, ending at 9, a caret at 7 selects it and so does the range 3
// to 6; carets at 5 and 9, or the range 4 to 10, do not.
bool CaptionMention::isSelectedByRange(size_t location, size_t length) const {
  const size_t end = location + length;
  return (location_ < location && location < endLocation()) || (location_ < end && end < endLocation());
}

fnd::Dictionary CaptionMention::asDict() const {
  fnd::Dictionary person;
  // Without a person the dictionary stays empty.
  if (person_) {
    items::setString(person, "qvId", person_->qvId());
    person.set("type", fnd::Value(person_->type()));
    items::setString(person, "personName", person_->personName());
    items::setString(person, "personNickName", person_->nickname());
    items::setString(person, "typeString", person_->typeString());
  }
  fnd::Array range;
  range.push_back(fnd::Value(static_cast<uint64_t>(location_)));
  range.push_back(fnd::Value(static_cast<uint64_t>(length_)));
  fnd::Dictionary d;
  d.set("range", fnd::Value(range));
  d.set("person", fnd::Value(person));
  return d;
}

std::shared_ptr<CaptionMention> CaptionMention::initWithDict(const fnd::Value& value) {
  const fnd::Dictionary* d = items::asDict(value);
  if (!d) return nullptr;
  const fnd::Array* range = items::arrayForKey(*d, "range");
  const fnd::Dictionary* p = items::dictForKey(*d, "person");
  if (!range || range->size() != 2 || !p) return nullptr;
  const int64_t location = items::integerOf((*range)[0]);
  const int64_t length = items::integerOf((*range)[1]);
  // Checked while still signed, since a negative number cast to size_t would become a huge
  // position.
  if (location < 0 || length <= 0) return nullptr;
  auto person = std::make_shared<QVPersonTickItem>();
  person->setQvId(items::idForKey(*p, "qvId"));
  // The id is the one required field of a person; the names may be missing.
  if (!person->qvId()) return nullptr;
  person->setType(items::int64ForKey(*p, "type"));
  person->setPersonName(items::stringForKey(*p, "personName"));
  person->setNickname(items::stringForKey(*p, "personNickName"));
  person->setTypeString(items::stringForKey(*p, "typeString"));
  return std::make_shared<CaptionMention>(static_cast<size_t>(location), static_cast<size_t>(length), person);
}

std::string CaptionMention::JSONFromArray(const std::vector<std::shared_ptr<CaptionMention>>& mentions) {
  fnd::Array list;
  for (const auto& m : mentions) {
    // Null entries and pending mentions are left out, as they could not be read back.
    if (m && m->person()) list.push_back(fnd::Value(m->asDict()));
  }
  return QVJSONWare::compactJSONString(fnd::Value(list)).value_or("[]");
}

std::vector<std::shared_ptr<CaptionMention>> CaptionMention::mentionsFromJSON(const std::string& json) {
  std::vector<std::shared_ptr<CaptionMention>> out;
  fnd::Value parsed = fnd::parseJson(json);
  const fnd::Array* list = parsed.arrayPtr();
  if (!list) return out;
  for (const auto& element : *list) {
    // An unusable element is dropped alone; the others keep their order.
    if (auto m = initWithDict(element)) out.push_back(std::move(m));
  }
  return out;
}
