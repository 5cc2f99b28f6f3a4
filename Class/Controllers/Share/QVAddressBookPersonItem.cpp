/*
 * Builds one contact's item and fixes its id at creation. The picture is not held here: it is
 * asked of QVAddressBookManager by the stored record id.
 */
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"

#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Platform/Foundation/Crypto.h"

std::shared_ptr<QVAddressBookPersonItem> QVAddressBookPersonItem::addressBookPersonWithUserName(
    const std::string& name, std::vector<std::string> phoneNumbers, std::vector<std::string> fixedPhoneNumbers,
    int32_t personId) {
  auto item = std::make_shared<QVAddressBookPersonItem>();
  item->name_ = name;
  item->phoneNumbers_ = std::move(phoneNumbers);
  item->fixedPhoneNumbers_ = std::move(fixedPhoneNumbers);
  item->personId_ = personId;
  // Reads the item's own list, since the argument has been moved from by now. Without a number the
  // id comes from the name alone.
  item->setQvId(idForNameNumber(name, item->phoneNumbers_.empty() ? std::string() : item->phoneNumbers_.front()));
  return item;
}

std::string QVAddressBookPersonItem::idForNameNumber(const std::string& name, const std::string& number) {
  return fnd::hexLower(fnd::md5(name + number));
}

ui::ImageRef QVAddressBookPersonItem::personImage() const {
  return QVAddressBookManager::getInstance()->personImageWithPersonId(personId_);
}

std::string QVAddressBookPersonItem::description() const {
  auto list = [](const std::vector<std::string>& v) {
    std::string out = "(";
    // The separator goes before each element but the first: "12" and "34" give "(12, 34)", an
    // empty list "()".
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i];
    return out + ")";
  };
  return name_ + " - phoneNumbers " + list(phoneNumbers_) + " fixedPhoneNumbers " + list(fixedPhoneNumbers_);
}
