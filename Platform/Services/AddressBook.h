// AddressBook: the device's contacts as the platform's address book gives them:
// records with an id, a name, phone numbers as stored, a picture and the other
// cards linked with them, behind the user's permission.
//
// On this host there is no contacts database: the contacts are whatever the
// host program puts in (setPeople, or a JSON file through loadPeopleFromFile;
// the running client's setting RUXI_CONTACTS), and the permission state starts
// "not determined" and changes only through setAuthorizationStatus() or a
// request. A request while not determined gets the host's answer (granted
// unless set otherwise); an asynchronous request hears it on a global queue,
// and while the host holds the prompt (holdRequests) the answer waits until it
// is released.
//
// The host may instead show the permission prompt itself (setPrompt, the
// running client's system alert): the first request made while not determined
// calls the prompt once on the main queue, and the person's answer becomes the
// state and answers every request that came meanwhile. A synchronous request
// cannot wait for a person: while not determined it starts the prompt and is
// refused, as the platform's reads are before access is given.
//
// An answer given to a request (the person's or the host's) is kept in the
// app's home (fnd::PermissionMemory, "contacts"); the running client sets the
// kept answer as the state at its next launch, as the phone remembers it.
//
// Threading: safe from any thread. Change callbacks run on the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace svc {

enum class AddressBookAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

struct AddressBookPerson {
  int32_t recordId = 0;
  // The contact's composite name ("" when it has none).
  std::string name;
  // As stored, in the order of the phone property.
  std::vector<std::string> phoneNumbers;
  // The contact's picture as stored (PNG or JPEG bytes); empty without one.
  fnd::Bytes imageData;
  // The cards that make one person with this one, this card included, in the
  // address book's order; empty when the card stands alone.
  std::vector<int32_t> linkedRecordIds;
};

class AddressBook {
 public:
  static AddressBookAuthorizationStatus authorizationStatus();
  static void setAuthorizationStatus(AddressBookAuthorizationStatus status);
  // Asks for access; while not determined the host's answer becomes the state.
  // True when access is granted.
  static bool requestAccess();
  // Asks for access without waiting: the completion runs on a global queue
  // with the answer once it is known (at once unless the prompt is held).
  static void requestAccess(std::function<void(bool granted)> completion);
  static void setRequestAnswer(bool grant);
  // While held, asynchronous requests wait for releaseHeldRequests (the user
  // still looking at the prompt); releasing answers them with the host's answer.
  static void holdRequests();
  static void releaseHeldRequests();

  // The host's permission prompt: given a function to call with the person's
  // answer (once; later calls are ignored). Nil: the host's answer is given
  // without asking.
  using Prompt = std::function<void(std::function<void(bool granted)> answer)>;
  static void setPrompt(Prompt prompt);

  // Every record in the address book's order, asking for access first when not
  // determined; nullopt when access is denied or restricted.
  static std::optional<std::vector<AddressBookPerson>> allPeople();
  // The record with the id; nullopt when there is none or no access.
  static std::optional<AddressBookPerson> personWithRecordId(int32_t recordId);
  // The record's linked cards, the record itself included, in the address
  // book's order (cards no longer there left out).
  static std::vector<AddressBookPerson> linkedPeople(const AddressBookPerson& person);
  // Replaces the contacts (the host program, tests) and tells the change
  // callbacks on the main queue.
  static void setPeople(std::vector<AddressBookPerson> people);
  // Reads the contacts from a JSON file: an array of {"id", "name", "phones":
  // [...], "picture": file beside it, "linked": [ids]}. False with a message
  // when the file is missing or is not such an array; the contacts stay.
  static bool loadPeopleFromFile(const std::string& path, std::string* error = nullptr);

  // Called on the main queue after the contacts changed.
  static void registerExternalChangeCallback(std::function<void()> callback);

  // No contacts, not determined, requests granted and not held, no prompt, no
  // callbacks.
  static void resetForTesting();
};

}  // namespace svc
