// AddressBook: the device's contacts as the platform's address book gives them:
// records with an id, a name and phone numbers as stored, behind the user's
// permission.
//
// On this host there is no system prompt and no contacts database: the
// contacts are whatever the host program or a test puts in (setPeople), and the
// permission state starts "not determined" and changes only through
// setAuthorizationStatus() or a request. A request while not determined is
// answered at once with the host's answer (granted unless set otherwise).
//
// Threading: safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace svc {

enum class AddressBookAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

struct AddressBookPerson {
  int32_t recordId = 0;
  // The contact's composite name ("" when it has none).
  std::string name;
  // As stored, in the order of the phone property.
  std::vector<std::string> phoneNumbers;
};

class AddressBook {
 public:
  static AddressBookAuthorizationStatus authorizationStatus();
  static void setAuthorizationStatus(AddressBookAuthorizationStatus status);
  // Asks for access; while not determined the host's answer becomes the state.
  // True when access is granted.
  static bool requestAccess();
  static void setRequestAnswer(bool grant);

  // Every record in the address book's order, asking for access first when not
  // determined; nullopt when access is denied or restricted.
  static std::optional<std::vector<AddressBookPerson>> allPeople();
  // Replaces the contacts (the host program, tests).
  static void setPeople(std::vector<AddressBookPerson> people);

  // No contacts, not determined, requests granted.
  static void resetForTesting();
};

}  // namespace svc
