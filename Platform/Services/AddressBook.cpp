/*
 * Keeps a list of contacts and the permission to read it in one state shared by the process,
 * guarded by one mutex. A request is answered from the status or the preset answer, or it waits
 * for a release or for the person's reply to a prompt. The first answer fixes the status and is
 * remembered through PermissionMemory. Completions, change callbacks and the prompt go through
 * dispatch queues instead of being called under the lock. The preset answer, the hold and the
 * prompt must be set before the requests they are to affect.
 */
#include "Platform/Services/AddressBook.h"

#include <mutex>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/PermissionMemory.h"
#include "Platform/Foundation/ResetHooks.h"

namespace svc {

namespace {

// The fields are read and written with the mutex held. Functions whose names end in Locked expect
// the caller to hold it already.
struct State {
  std::mutex mutex;
  AddressBookAuthorizationStatus status = AddressBookAuthorizationStatus::NotDetermined;
  // The answer used when the status is undetermined and no prompt is set.
  bool grant = true;
  // Makes requests with a completion wait while the status is undetermined; requestAccess()
  // without a completion does not look at it.
  bool held = false;
  AddressBook::Prompt prompt;
  // The prompt is on screen; its answer has not come yet.
  bool prompting = false;
  // Counts prompts, so an answer reaches only the prompt it was given to.
  uint64_t promptNumber = 0;
  // Completions waiting for releaseHeldRequests() or for the answer to the prompt.
  std::vector<std::function<void(bool)>> waiting;
  std::vector<AddressBookPerson> people;
  std::vector<std::function<void()>> callbacks;
};

State& state() {
  static State s;
  return s;
}

// An answer to the question becomes the state, kept for later launches as the
// phone keeps it.
void decideLocked(State& s, bool grant) {
  s.status = grant ? AddressBookAuthorizationStatus::Authorized : AddressBookAuthorizationStatus::Denied;
  fnd::PermissionMemory::remember(fnd::PermissionMemory::kContacts,
                                  grant ? fnd::PermissionMemory::kAllowed : fnd::PermissionMemory::kDenied);
}

// With the lock held: the host's answer becomes the state when not determined.
bool answerLocked(State& s) {
  // Once the status is decided, a later change of the preset answer has no effect.
  if (s.status == AddressBookAuthorizationStatus::NotDetermined) decideLocked(s, s.grant);
  return s.status == AddressBookAuthorizationStatus::Authorized;
}

bool accessibleLocked(const State& s) { return s.status == AddressBookAuthorizationStatus::Authorized; }

// Callers move the list out of the state and release the lock first, so a completion can call
// AddressBook again without a deadlock.
void answerWaiting(std::vector<std::function<void(bool)>> waiting, bool granted) {
  for (auto& completion : waiting) {
    fnd::dispatchGlobal([completion = std::move(completion), granted] {
      if (completion) completion(granted);
    });
  }
}

// The person's answer to prompt number `number`: it becomes the state (unless
// the state was set meanwhile) and answers the requests waiting for it.
void promptAnswered(uint64_t number, bool grant) {
  std::vector<std::function<void(bool)>> waiting;
  bool granted = false;
  {
    std::lock_guard<std::mutex> hold(state().mutex);
    State& s = state();
    // Drops a second answer to the same prompt, and an answer to an older one: after a reset and a
    // new prompt, number 1 no longer matches 2.
    if (!s.prompting || s.promptNumber != number) return;
    s.prompting = false;
    if (s.status == AddressBookAuthorizationStatus::NotDetermined) decideLocked(s, grant);
    // The result is read from the status, not from the reply: if the status was set to Denied
    // while the prompt was up, a reply of true still gives the waiting requests false.
    granted = accessibleLocked(s);
    waiting.swap(s.waiting);
  }
  answerWaiting(std::move(waiting), granted);
}

// With the lock held: shows the prompt (later, on the main queue) unless it is
// showing already.
void startPromptLocked(State& s) {
  if (s.prompting || !s.prompt) return;
  s.prompting = true;
  const uint64_t number = ++s.promptNumber;
  // The block holds its own copy of the prompt, so setPrompt() does not affect one that is already
  // queued. The number ties the reply to this prompt.
  fnd::dispatchMain([prompt = s.prompt, number] { prompt([number](bool grant) { promptAnswered(number, grant); }); });
}

}  // namespace

AddressBookAuthorizationStatus AddressBook::authorizationStatus() {
  std::lock_guard<std::mutex> hold(state().mutex);
  return state().status;
}

void AddressBook::setAuthorizationStatus(AddressBookAuthorizationStatus status) {
  std::lock_guard<std::mutex> hold(state().mutex);
  // Sets the status for this process only; unlike an answer to a request, it is not written to
  // PermissionMemory.
  state().status = status;
}

bool AddressBook::requestAccess() {
  std::lock_guard<std::mutex> hold(state().mutex);
  State& s = state();
  // This form cannot wait for the person, so it starts the prompt and returns false. The caller
  // has to ask again after the reply to learn the result.
  if (s.prompt && s.status == AddressBookAuthorizationStatus::NotDetermined) {
    startPromptLocked(s);
    return false;
  }
  return answerLocked(s);
}

void AddressBook::requestAccess(std::function<void(bool granted)> completion) {
  bool granted = false;
  {
    std::lock_guard<std::mutex> hold(state().mutex);
    State& s = state();
    // Requests queue only while the status is undetermined; after that they are answered even
    // during a hold. A held request does not bring up the prompt, which is left to
    // releaseHeldRequests().
    if ((s.held || s.prompt) && s.status == AddressBookAuthorizationStatus::NotDetermined) {
      s.waiting.push_back(std::move(completion));
      if (!s.held) startPromptLocked(s);
      return;
    }
    granted = answerLocked(s);
  }
  fnd::dispatchGlobal([completion = std::move(completion), granted] {
    if (completion) completion(granted);
  });
}

void AddressBook::setRequestAnswer(bool grant) {
  std::lock_guard<std::mutex> hold(state().mutex);
  state().grant = grant;
}

void AddressBook::holdRequests() {
  std::lock_guard<std::mutex> hold(state().mutex);
  state().held = true;
}

void AddressBook::releaseHeldRequests() {
  std::vector<std::function<void(bool)>> waiting;
  bool granted = false;
  {
    std::lock_guard<std::mutex> hold(state().mutex);
    State& s = state();
    s.held = false;
    waiting.swap(s.waiting);
    // The first swap left the state's list empty, so the swap below puts the same requests back.
    // With none waiting, no prompt is shown.
    if (s.prompt && s.status == AddressBookAuthorizationStatus::NotDetermined) {
      // The requests held go on waiting, now for the person's answer.
      s.waiting.swap(waiting);
      if (!s.waiting.empty()) startPromptLocked(s);
      return;
    }
    // With no prompt set, this decides an undetermined status from the preset answer, even if no
    // request was waiting.
    granted = answerLocked(s);
  }
  answerWaiting(std::move(waiting), granted);
}

void AddressBook::setPrompt(Prompt prompt) {
  std::lock_guard<std::mutex> hold(state().mutex);
  state().prompt = std::move(prompt);
}

std::optional<std::vector<AddressBookPerson>> AddressBook::allPeople() {
  // requestAccess() takes the mutex itself, so it must finish before the lock below; std::mutex
  // cannot be locked twice by one thread. No value means no access, now or until the prompt is
  // answered, while an empty list means access to no contacts.
  if (!requestAccess()) return std::nullopt;
  std::lock_guard<std::mutex> hold(state().mutex);
  return state().people;
}

std::optional<AddressBookPerson> AddressBook::personWithRecordId(int32_t recordId) {
  std::lock_guard<std::mutex> hold(state().mutex);
  // Only checks the status; unlike allPeople(), a lookup neither decides it nor starts a prompt.
  if (!accessibleLocked(state())) return std::nullopt;
  for (const auto& person : state().people) {
    if (person.recordId == recordId) return person;
  }
  return std::nullopt;
}

std::vector<AddressBookPerson> AddressBook::linkedPeople(const AddressBookPerson& person) {
  // A person without links stands alone and is returned as passed in, without looking at the list.
  if (person.linkedRecordIds.empty()) return {person};
  std::vector<AddressBookPerson> out;
  std::lock_guard<std::mutex> hold(state().mutex);
  for (const auto& card : state().people) {
    for (int32_t id : person.linkedRecordIds) {
      if (card.recordId == id) {
        out.push_back(card);
        // Stops after the first match so that a repeated id does not add the card twice. Results
        // follow the order of the list: cards 1, 2, 3 with links {3, 1} give 1, 3. Ids without a
        // card are skipped.
        break;
      }
    }
  }
  return out;
}

void AddressBook::setPeople(std::vector<AddressBookPerson> people) {
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard<std::mutex> hold(state().mutex);
    state().people = std::move(people);
    // The callbacks are copied and stay registered for later changes. They are dispatched after
    // the lock is released, when the new list is already in place.
    callbacks = state().callbacks;
  }
  for (auto& callback : callbacks) fnd::dispatchMain(callback);
}

// Replaces the list only once the whole file has been read, so a failure leaves the old contacts
// and calls no callbacks. The error text is written on failure only, and "error" may be null.
bool AddressBook::loadPeopleFromFile(const std::string& path, std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  auto bytes = fnd::FileManager::readFile(path);
  if (!bytes) return fail("cannot read " + path);
  fnd::Value list = fnd::parseJson(*bytes);
  const fnd::Array* entries = list.arrayPtr();
  if (!entries) return fail(path + " holds no list of contacts");
  // "a/b/list.json" gives "a/b" and "list.json" gives ".". For "/list.json" the folder is empty,
  // and the "/" added later makes the picture's path start at the root.
  const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
  std::vector<AddressBookPerson> people;
  for (const fnd::Value& entry : *entries) {
    const fnd::Dictionary* d = entry.dictPtr();
    if (!d) return fail(path + ": a contact that is not an object");
    AddressBookPerson person;
    // A missing field or one of the wrong type keeps its default, and list items of the wrong type
    // are left out. An entry that is not an object, or a bad picture, fails the whole load.
    if (const fnd::Value* id = d->find("id"); id && id->isNumber())
      person.recordId = static_cast<int32_t>(id->int64Value());
    if (const fnd::Value* name = d->find("name"); name && name->stringPtr()) person.name = *name->stringPtr();
    if (const fnd::Value* phones = d->find("phones"); phones && phones->arrayPtr()) {
      for (const fnd::Value& phone : *phones->arrayPtr()) {
        if (const std::string* s = phone.stringPtr()) person.phoneNumbers.push_back(*s);
      }
    }
    if (const fnd::Value* picture = d->find("picture"); picture && picture->stringPtr()) {
      const std::string& file = *picture->stringPtr();
      // The picture must be a bare name, as a "/" or ".." would lead out of the list's folder.
      if (file.empty() || file.find('/') != std::string::npos || file == "..")
        return fail(path + ": a picture that is not a file beside the list");
      auto data = fnd::FileManager::readFile(folder + "/" + file);
      if (!data) return fail("cannot read the picture " + file);
      person.imageData = std::move(*data);
    }
    if (const fnd::Value* linked = d->find("linked"); linked && linked->arrayPtr()) {
      for (const fnd::Value& id : *linked->arrayPtr()) {
        if (id.isNumber()) person.linkedRecordIds.push_back(static_cast<int32_t>(id.int64Value()));
      }
    }
    people.push_back(std::move(person));
  }
  setPeople(std::move(people));
  return true;
}

void AddressBook::registerExternalChangeCallback(std::function<void()> callback) {
  std::lock_guard<std::mutex> hold(state().mutex);
  state().callbacks.push_back(std::move(callback));
}

void AddressBook::resetForTesting() {
  std::lock_guard<std::mutex> hold(state().mutex);
  State& s = state();
  // promptNumber is left as it is, so a late reply to a prompt from before the reset cannot match
  // a new one. Waiting completions are dropped without being called.
  s.status = AddressBookAuthorizationStatus::NotDetermined;
  s.grant = true;
  s.held = false;
  s.prompt = nullptr;
  s.prompting = false;
  s.waiting.clear();
  s.people.clear();
  s.callbacks.clear();
}

}  // namespace svc

// Back to the first state between tests.
RUXI_RESET_HOOK(AddressBook, 0) { svc::AddressBook::resetForTesting(); }
