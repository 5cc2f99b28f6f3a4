#include "Platform/Services/AddressBook.h"

#include <mutex>
#include "Platform/Foundation/ResetHooks.h"

namespace svc {

namespace {

struct State {
  std::mutex mutex;
  AddressBookAuthorizationStatus status = AddressBookAuthorizationStatus::NotDetermined;
  bool grant = true;
  std::vector<AddressBookPerson> people;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

AddressBookAuthorizationStatus AddressBook::authorizationStatus() {
  std::lock_guard<std::mutex> hold(state().mutex);
  return state().status;
}

void AddressBook::setAuthorizationStatus(AddressBookAuthorizationStatus status) {
  std::lock_guard<std::mutex> hold(state().mutex);
  state().status = status;
}

bool AddressBook::requestAccess() {
  std::lock_guard<std::mutex> hold(state().mutex);
  State& s = state();
  if (s.status == AddressBookAuthorizationStatus::NotDetermined)
    s.status = s.grant ? AddressBookAuthorizationStatus::Authorized : AddressBookAuthorizationStatus::Denied;
  return s.status == AddressBookAuthorizationStatus::Authorized;
}

void AddressBook::setRequestAnswer(bool grant) {
  std::lock_guard<std::mutex> hold(state().mutex);
  state().grant = grant;
}

std::optional<std::vector<AddressBookPerson>> AddressBook::allPeople() {
  if (!requestAccess()) return std::nullopt;
  std::lock_guard<std::mutex> hold(state().mutex);
  return state().people;
}

void AddressBook::setPeople(std::vector<AddressBookPerson> people) {
  std::lock_guard<std::mutex> hold(state().mutex);
  state().people = std::move(people);
}

void AddressBook::resetForTesting() {
  std::lock_guard<std::mutex> hold(state().mutex);
  State& s = state();
  s.status = AddressBookAuthorizationStatus::NotDetermined;
  s.grant = true;
  s.people.clear();
}

}  // namespace svc

// Back to the first state between tests.
RUXI_RESET_HOOK(AddressBook, 0) { svc::AddressBook::resetForTesting(); }
