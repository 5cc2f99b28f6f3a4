// QVAddressBookManager: the phone's address book as the system uses it. So far:
// the contact name of a phone number.
//
// Numbers are compared in their normalised form (phoneNumberFilter): the
// characters "-", "+", " ", "(", ")", "*", "#" removed and, from 11 characters
// on, only the last 11 kept.
//
// Threading: main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVAddressBookManager : public fnd::Object {
 public:
  static std::shared_ptr<QVAddressBookManager> getInstance();
  RUXI_CLASS(QVAddressBookManager, fnd::Object)

  // The name of the contact with the (normalised) number; nil when no contact
  // has it or the address book cannot be opened. The table is read from the
  // address book once, at the first lookup that can open it, and kept.
  std::optional<std::string> addressPersonNameWithPhoneNumber(std::string_view phoneNumber);
  // The normalised form of a phone number.
  static std::string phoneNumberFilter(std::string_view number);

  // Forgets the table (tests that change the contacts).
  void resetForTesting() { personInfoDict_.reset(); }

 private:
  std::optional<std::map<std::string, std::string, std::less<>>> personInfoDict_;
};
