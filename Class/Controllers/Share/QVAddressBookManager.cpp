#include "Class/Controllers/Share/QVAddressBookManager.h"

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Services/AddressBook.h"

std::shared_ptr<QVAddressBookManager> QVAddressBookManager::getInstance() {
  static const std::shared_ptr<QVAddressBookManager> instance = std::make_shared<QVAddressBookManager>();
  return instance;
}

std::string QVAddressBookManager::phoneNumberFilter(std::string_view number) {
  std::string s(number);
  for (const char* removed : {"-", "+", " ", "-", "(", ")", "*", "#"}) s = fnd::replaceAll(s, removed, "");
  size_t length = fnd::utf16Length(s);
  if (length >= 11) s = fnd::utf16SubstringFrom(s, length - 11);
  return s;
}

std::optional<std::string> QVAddressBookManager::addressPersonNameWithPhoneNumber(std::string_view phoneNumber) {
  if (!personInfoDict_) {
    auto people = svc::AddressBook::allPeople();
    if (!people) return std::nullopt;
    personInfoDict_.emplace();
    for (const auto& person : *people) {
      if (person.name.empty()) continue;
      for (const auto& number : person.phoneNumbers) (*personInfoDict_)[phoneNumberFilter(number)] = person.name;
    }
  }
  auto it = personInfoDict_->find(phoneNumber);
  if (it == personInfoDict_->end()) return std::nullopt;
  return it->second;
}

RUXI_RESET_HOOK(QVAddressBookManager, 0) { QVAddressBookManager::getInstance()->resetForTesting(); }
