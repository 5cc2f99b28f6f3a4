// QVAddressBookPersonItem: one phone number of one address-book contact, as
// the invitation lists show it: the contact's name, the number as stored and
// normalised, and the contact's record. Its id is the MD5 of the name followed
// by the stored number (32 lower-case hex digits), so it stays the same while
// name and number do.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Image.h"

class QVAddressBookPersonItem : public QVRawItem {
 public:
  RUXI_CLASS(QVAddressBookPersonItem, QVRawItem)

  static std::shared_ptr<QVAddressBookPersonItem> addressBookPersonWithUserName(
      const std::string& name, std::vector<std::string> phoneNumbers, std::vector<std::string> fixedPhoneNumbers,
      int32_t personId);

  const std::string& name() const { return name_; }
  // The number as the address book stores it (one element).
  const std::vector<std::string>& phoneNumbers() const { return phoneNumbers_; }
  // The same number normalised (one element).
  const std::vector<std::string>& fixedPhoneNumbers() const { return fixedPhoneNumbers_; }
  int32_t personId() const { return personId_; }
  // The contact's picture from the address book, read on every call; nil
  // without one or when the contact is gone.
  ui::ImageRef personImage() const;
  std::string description() const;

  // MD5 of the UTF-8 of the name followed by the first stored number.
  static std::string idForNameNumber(const std::string& name, const std::string& number);

 private:
  std::string name_;
  std::vector<std::string> phoneNumbers_;
  std::vector<std::string> fixedPhoneNumbers_;
  int32_t personId_ = 0;
};
