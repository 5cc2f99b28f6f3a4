/*
 * Sends the contacts' phone numbers to the server and matches numbers to names for display and
 * invitations. A full upload leaves a snapshot of the numbers it sent; a later change of the
 * contacts is compared with that snapshot and only the difference goes out, or a full upload when
 * no snapshot is there. Uploads take the numbers as the contacts hold them, while names and
 * invitations use the form phoneNumberFilter gives. The invitation list is built off the main
 * thread and handed back on it.
 */
#include "Class/Controllers/Share/QVAddressBookManager.h"

#include <algorithm>
#include <regex>

#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AlertView.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

std::vector<std::string> sortedList(const std::set<std::string>& numbers) {
  return std::vector<std::string>(numbers.begin(), numbers.end());
}

fnd::Value snapshotValue(const std::set<std::string>& numbers) {
  fnd::Array list;
  for (const auto& n : numbers) list.push_back(fnd::Value(n));
  return fnd::Value(std::move(list));
}

// The numbers of a snapshot file; nil when there is none or it is unreadable.
std::optional<std::set<std::string>> readSnapshot(const std::string& path) {
  if (path.empty() || !fnd::FileManager::fileExists(path)) return std::nullopt;
  fnd::Value v = fnd::readPropertyListFile(path);
  const fnd::Array* list = v.arrayPtr();
  // A root that isn't an array counts as no snapshot, which leads to a full upload; an empty array
  // is a valid, empty snapshot.
  if (!list) return std::nullopt;
  std::set<std::string> out;
  for (const auto& n : *list) {
    if (const std::string* s = n.stringPtr()) out.insert(*s);
  }
  return out;
}

}  // namespace

QVAddressBookManager::QVAddressBookManager() = default;

std::shared_ptr<QVAddressBookManager> QVAddressBookManager::getInstance() {
  // The static's initialiser runs once, so the callback is registered a single time, at the first
  // use of the manager.
  static const std::shared_ptr<QVAddressBookManager> instance = [] {
    auto made = std::make_shared<QVAddressBookManager>();
    // A change of the contacts sends the changes (when the conditions hold).
    svc::AddressBook::registerExternalChangeCallback([] { getInstance()->getAddressbookChangeRecord(); });
    return made;
  }();
  return instance;
}

// A settled status answers before this returns, on the caller's thread; an undecided one asks the
// user and answers later on the main thread. Callers must cope with both orders.
void QVAddressBookManager::withAccess(std::function<void(bool granted)> fn) {
  using S = svc::AddressBookAuthorizationStatus;
  switch (svc::AddressBook::authorizationStatus()) {
    case S::Authorized: fn(true); return;
    case S::Denied:
    case S::Restricted: fn(false); return;
    case S::NotDetermined:
      svc::AddressBook::requestAccess([fn = std::move(fn)](bool granted) mutable {
        fnd::dispatchMain([fn = std::move(fn), granted] { fn(granted); });
      });
      return;
  }
}

// ---- Helpers ----

std::string QVAddressBookManager::phoneNumberFilter(std::string_view number) {
  std::string s(number);
  for (const char* removed : {"-", "+", " ", "-", "(", ")", "*", "#"}) s = fnd::replaceAll(s, removed, "");
  size_t length = fnd::utf16Length(s);
  // Keeping the last 11 units drops a country prefix: "+86 100-1234-5678" becomes "8610012345678"
  // and then "10012345678". Shorter numbers stay whole.
  if (length >= 11) s = fnd::utf16SubstringFrom(s, length - 11);
  return s;
}

std::optional<std::string> QVAddressBookManager::personName(const svc::AddressBookPerson& person) {
  // Blanks inside the name go too, so "Li Lei" becomes "LiLei"; a name of blanks alone counts as
  // none.
  std::string name = fnd::replaceAll(person.name, " ", "");
  if (name.empty()) return std::nullopt;
  return name;
}

std::vector<std::string> QVAddressBookManager::getPhoneNumbers(const svc::AddressBookPerson& person) {
  return person.phoneNumbers;
}

std::optional<std::set<std::string>> QVAddressBookManager::prepareUploadPhoneNumbers() {
  auto people = svc::AddressBook::allPeople();
  // An unreadable book gives nullopt, a readable one without numbers an empty set.
  if (!people) return std::nullopt;
  std::set<std::string> numbers;
  for (const auto& person : *people) {
    // People without a name are left out of the upload; the set keeps a number shared by two
    // people once.
    if (!personName(person)) continue;
    for (const auto& n : getPhoneNumbers(person)) numbers.insert(n);
  }
  return numbers;
}

bool QVAddressBookManager::validateMobileNum(const std::string& text, const std::string& pattern) {
  try {
    // The whole text must match, not a part of it; a pattern that doesn't compile counts as no
    // match.
    return std::regex_match(text, std::regex(pattern));
  } catch (const std::regex_error&) {
    return false;
  }
}

// Relies on both sets iterating in sorted order. Snapshot {A, B} against current {B, C} gives A
// removed and C added; a number merely written differently shows up in both lists.
QVAddressBookManager::Changes QVAddressBookManager::changedNumbers(const std::set<std::string>& snapshot,
                                                                   const std::set<std::string>& current) {
  Changes changes;
  std::set_difference(snapshot.begin(), snapshot.end(), current.begin(), current.end(),
                      std::back_inserter(changes.removed));
  std::set_difference(current.begin(), current.end(), snapshot.begin(), snapshot.end(),
                      std::back_inserter(changes.added));
  return changes;
}

bool QVAddressBookManager::nameOrderedBefore(const std::string& a, const std::string& b) {
  // Runs of digits compare by value, other runs by the locale's collation
  // without regard to case.
  auto runs = [](const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) {
      const bool digit = c >= '0' && c <= '9';
      // A new run starts where digits and other characters meet: "Ann10" gives "Ann" and "10".
      // Bytes of multi-byte characters are no digits, so such a character is never split.
      if (out.empty() || digit != (out.back()[0] >= '0' && out.back()[0] <= '9')) out.emplace_back();
      out.back() += c;
    }
    return out;
  };
  const auto ra = runs(a), rb = runs(b);
  for (size_t i = 0; i < ra.size() && i < rb.size(); ++i) {
    const bool da = ra[i][0] >= '0' && ra[i][0] <= '9';
    const bool db = rb[i][0] >= '0' && rb[i][0] <= '9';
    // By value "Ann2" comes before "Ann10"; a plain string comparison would put them the other way
    // round.
    int c = (da && db) ? fnd::numericCompare(ra[i], rb[i]) : fnd::localizedCaseInsensitiveCompare(ra[i], rb[i]);
    if (c != 0) return c < 0;
  }
  // With all shared runs equal the name with fewer runs goes first, "Ann" before "Ann2"; equal
  // names give false both ways, as the sort requires.
  return ra.size() < rb.size();
}

// ---- Uploads ----

void QVAddressBookManager::uploadAddressBookWithSuccessBlockFailureBlock(Block success, Block failure) {
  fnd::assertMainThread();
  withAccess(fnd::guard(
      this, [success = std::move(success), failure = std::move(failure)](QVAddressBookManager& self, bool granted) {
        auto numbers = granted ? prepareUploadPhoneNumbers() : std::nullopt;
        // Refused access, an unreadable book and one without numbers all end in failure, and
        // nothing is sent.
        if (!numbers || numbers->empty()) {
          if (failure) failure();
          return;
        }
        self.startFullUpload(success, failure, std::move(*numbers));
      }));
}

void QVAddressBookManager::startFullUpload(Block success, Block failure, std::set<std::string> numbers) {
  auto request = std::make_shared<WSQVHTTPSUploadAddressBookRequestModel>(
      [success, numbers] {
        // Time and snapshot are written only on success, so after a failure uploadAddressBookAgain
        // stays due and the next comparison still uses the old snapshot.
        WSQVUserSettings::getInstance()->setLastUploadAddressTime(fnd::now());
        if (success) success();
        QVUserLogFiles::writeDataToDocumentsLogFile(snapshotValue(numbers), kSnapshotFileName);
      },
      [failure] {
        if (failure) failure();
      });
  uploadRequest_ = request;
  request->setPhoneNumbers(sortedList(numbers));
  request->load();
}

void QVAddressBookManager::uploadAddressBookAgain() {
  fnd::assertMainThread();
  auto last = WSQVUserSettings::getInstance()->lastUploadAddressTime();
  // With no earlier upload on record it goes ahead at once; an age of exactly kFullUploadInterval
  // is still too early.
  if (last && fnd::now() - *last <= kFullUploadInterval) return;
  uploadAddressBookWithSuccessBlockFailureBlock(nullptr, nullptr);
}

void QVAddressBookManager::getAddressbookChangeRecord() {
  fnd::assertMainThread();
  auto uid = WSQVAccountItem::getInstance()->uid();
  if (!uid || uid->empty()) return;
  if (!WSQVUserSettings::getInstance()->connectedToMobile()) return;
  if (!QVLoginManager::getInstance()->isLoggedIn()) return;
  // The path is named here, where the account is read; the file is read off
  // the main thread.
  const std::string path = QVUserLogFiles::documentsLogFilePathWithFileName(kSnapshotFileName);
  auto self = std::static_pointer_cast<QVAddressBookManager>(shared_from_this());
  fnd::dispatchGlobal([self, path] {
    auto snapshot = readSnapshot(path);
    if (!snapshot) {
      // Without a snapshot there is nothing to compare with, so the whole set goes out; that call
      // asserts the main thread.
      fnd::dispatchMain([self] { self->uploadAddressBookWithSuccessBlockFailureBlock(nullptr, nullptr); });
      return;
    }
    svc::AddressBook::requestAccess([self, snapshot = std::move(*snapshot)](bool granted) {
      std::set<std::string> current;
      if (granted) current = prepareUploadPhoneNumbers().value_or(std::set<std::string>{});
      Changes changes = changedNumbers(snapshot, current);
      fnd::dispatchMain([self, current = std::move(current), changes = std::move(changes)] {
        // An empty set may come from refused access or an unreadable book, so it isn't sent:
        // compared with the snapshot it would list every stored number for deletion.
        if (current.empty()) return;
        self->sendDelta(current, changes.added, changes.removed);
      });
    });
  });
}

void QVAddressBookManager::sendDelta(std::set<std::string> current, std::vector<std::string> added,
                                     std::vector<std::string> removed) {
  // The snapshot moves on to the current numbers only when the request succeeds; until then the
  // same changes are found again next time.
  auto request = std::make_shared<WSQVHTTPSUploadAddressBookDiffRequestModel>(
      [current] { QVUserLogFiles::writeDataToDocumentsLogFile(snapshotValue(current), kSnapshotFileName); }, nullptr);
  addressBookDiffUploadrequest_ = request;
  request->setAddPhoneNumbers(std::move(added));
  request->setDeletePhoneNumbers(std::move(removed));
  // Nothing changed: the request fails before anything leaves the phone.
  request->load();
}

// With the snapshot gone the next comparison finds none and falls back to a full upload.
void QVAddressBookManager::removeLocalAddreessbook() {
  const std::string path = QVUserLogFiles::documentsLogFilePathWithFileName(kSnapshotFileName);
  if (path.empty()) return;
  fnd::FileManager::removeItem(path);
}

// ---- Names ----

std::optional<std::string> QVAddressBookManager::addressPersonNameWithPhoneNumber(std::string_view phoneNumber) {
  fnd::assertMainThread();
  if (!personInfoDict_) {
    if (svc::AddressBook::authorizationStatus() == svc::AddressBookAuthorizationStatus::NotDetermined) {
      // Asked once at a time; the table is built by a lookup after the answer.
      if (!askingForNames_) {
        askingForNames_ = true;
        withAccess(fnd::guard(this, [](QVAddressBookManager& self, bool) { self.askingForNames_ = false; }));
      }
      return std::nullopt;
    }
    auto people = svc::AddressBook::allPeople();
    // Returns before the table is made, so an unreadable book is tried again at the next lookup.
    if (!people) return std::nullopt;
    personInfoDict_.emplace();
    for (const auto& person : *people) {
      auto items = needInvitePerson(person, std::nullopt);
      if (!items) continue;
      // front() relies on needInvitePerson giving each item one filtered number; of two people
      // sharing a number the later one's name stays.
      for (const auto& item : *items) (*personInfoDict_)[item->fixedPhoneNumbers().front()] = item->name();
    }
  }
  // The table's keys are filtered numbers, so a number given with blanks or "+" finds nothing.
  auto it = personInfoDict_->find(phoneNumber);
  if (it == personInfoDict_->end()) return std::nullopt;
  return it->second;
}

// ---- Permission ----

bool QVAddressBookManager::accessAddressBookPermission() {
  using S = svc::AddressBookAuthorizationStatus;
  switch (svc::AddressBook::authorizationStatus()) {
    case S::Restricted: showAddressBookPermissonAlert(); return true;
    case S::Denied: showAddressBookPermissonAlert(); return false;
    // An undecided status passes too, without an alert or a prompt from here.
    default: return true;
  }
}

void QVAddressBookManager::showAddressBookPermissonAlert() {
  fnd::dispatchMain([] {
    ui::AlertView::make(fnd::localizedString("允许访问通讯录"),
                        fnd::localizedString("请到 手机设置 -> 隐私 -> 通讯录 中，允许Ruxi访问你的通讯录"),
                        fnd::localizedString("设置"), {})
        ->show();
  });
}

// ---- Invitations ----

std::optional<QVAddressBookManager::PersonItems> QVAddressBookManager::needInvitePerson(
    const svc::AddressBookPerson& person, const std::optional<std::vector<std::string>>& leaveOut) {
  auto name = personName(person);
  if (!name) return std::nullopt;
  PersonItems items;
  for (const auto& raw : getPhoneNumbers(person)) {
    std::string fixed = phoneNumberFilter(raw);
    if (leaveOut && std::find(leaveOut->begin(), leaveOut->end(), fixed) != leaveOut->end()) continue;
    // One item per number, so a person with two numbers appears twice; raw keeps the written form,
    // fixed is the one compared with leaveOut.
    items.push_back(QVAddressBookPersonItem::addressBookPersonWithUserName(*name, {raw}, {fixed}, person.recordId));
  }
  return items;
}

QVAddressBookManager::PersonItems QVAddressBookManager::fliterAddressInfo(
    const std::optional<std::vector<std::string>>& leaveOut) {
  auto people = svc::AddressBook::allPeople();
  if (!people) return {};
  std::set<int32_t> seen;
  PersonItems items;
  for (const auto& record : *people) {
    std::optional<svc::AddressBookPerson> candidate;
    auto linked = svc::AddressBook::linkedPeople(record);
    if (linked.size() == 1) {
      candidate = record;
    } else if (linked.size() == 2) {
      // Two linked records each come up in the loop: the first to come takes linked[0] and marks
      // both, so the second adds nothing.
      if (!seen.count(linked[0].recordId)) candidate = linked[0];
      seen.insert(linked[0].recordId);
      seen.insert(linked[1].recordId);
    }
    if (!candidate) continue;
    if (auto own = needInvitePerson(*candidate, leaveOut)) items.insert(items.end(), own->begin(), own->end());
  }
  // Stable, so the several numbers of one person, which share a name, stay in the book's order.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return nameOrderedBefore(a->name(), b->name()); });
  return items;
}

void QVAddressBookManager::addressPersonNeedInviteSuccessBlock(std::function<void(PersonItems)> block) {
  fnd::assertMainThread();
  auto request = std::make_shared<WSQVBaseInviteMobileRequestModel>();
  inViteMobileRequest_ = request;
  // Weak, because the request holds the block: a strong capture would make it keep itself alive.
  std::weak_ptr<WSQVBaseInviteMobileRequestModel> weak = request;
  // Both outcomes end here: success leaves out the numbers the request brought back, failure
  // passes nullopt and nobody is left out.
  auto listFor = [block](std::optional<std::vector<std::string>> leaveOut) {
    // The book is read once access is known, off the main thread; the list
    // comes back on it.
    withAccess([block, leaveOut = std::move(leaveOut)](bool) {
      fnd::dispatchGlobal([block, leaveOut] {
        // The access answer isn't looked at: when the book can't be read the list is empty and the
        // block still runs.
        auto list = fliterAddressInfo(leaveOut);
        fnd::dispatchMain([block, list = std::move(list)] {
          if (block) block(list);
        });
      });
    });
  };
  request->initWithSuccessBlockFailureBlock(
      [weak, listFor] {
        std::vector<std::string> leaveOut;
        if (auto r = weak.lock()) {
          for (const auto& entry : r->mobileNumbers()) {
            // An entry may be a number itself or a dictionary, of which each string value counts,
            // whatever its key.
            if (const std::string* s = entry.stringPtr()) leaveOut.push_back(*s);
            if (const fnd::Dictionary* d = entry.dictPtr()) {
              for (const auto& [key, value] : *d) {
                if (const std::string* s = value.stringPtr()) leaveOut.push_back(*s);
              }
            }
          }
        }
        listFor(std::move(leaveOut));
      },
      [listFor] { listFor(std::nullopt); });
  request->load();
}

// ---- Pictures ----

ui::ImageRef QVAddressBookManager::personImageWithPersonId(int32_t personId) {
  auto person = svc::AddressBook::personWithRecordId(personId);
  // An unknown record and a person without a picture both give null.
  if (!person || person->imageData.empty()) return nullptr;
  return ui::Image::fromData(person->imageData);
}

void QVAddressBookManager::resetForTesting() {
  personInfoDict_.reset();
  askingForNames_ = false;
  uploadRequest_.reset();
  addressBookDiffUploadrequest_.reset();
  inViteMobileRequest_.reset();
}

RUXI_RESET_HOOK(QVAddressBookManager, 0) { QVAddressBookManager::getInstance()->resetForTesting(); }
