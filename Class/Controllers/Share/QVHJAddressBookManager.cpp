/*
 * Turns raw phone numbers into comparable digits, reads the contacts into a number set and a
 * mobile-to-name table, and weighs that set against a list stored on disk. A diff check reads the
 * stored list first, then starts the contact load, whose block gets the numbers on the main thread
 * once the table is set. Callbacks that run later hold the manager weakly, so a pending read or an
 * open alert doesn't keep it alive. The table can be dropped and is filled again by the next load.
 */
#include "Class/Controllers/Share/QVHJAddressBookManager.h"

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/Application.h"

namespace {

// Spaces, dashes, a plus sign and non-ASCII characters fall out: "+86 138-0000-1111" becomes
// "8613800001111".
std::string digitsOf(std::string_view number) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

}  // namespace

std::shared_ptr<QVHJAddressBookManager> QVHJAddressBookManager::getInstance() {
  return sharedInstance<QVHJAddressBookManager>();
}

QVHJAddressBookManager::QVHJAddressBookManager() = default;

// Runs on each permitted load, so the flag keeps repeated loads from registering more handlers.
void QVHJAddressBookManager::observeMemoryWarnings() {
  if (observingMemory_) return;
  observingMemory_ = true;
  memoryToken_ =
      fnd::NotificationCenter::defaultCenter().observe(fnd::kApplicationDidReceiveMemoryWarningNotification, this,
                                                       [](QVHJAddressBookManager& self, const fnd::Notification&) {
                                                         self.applicationDidReceiveMemoryWarningNotification();
                                                       });
}

// Resets to no table, which readers can tell from the empty table a load without mobile numbers
// leaves.
void QVHJAddressBookManager::applicationDidReceiveMemoryWarningNotification() { contactDict_.reset(); }

bool QVHJAddressBookManager::checkAddressBookPermission() const {
  using S = svc::AddressBookAuthorizationStatus;
  const S status = svc::AddressBook::authorizationStatus();
  // NotDetermined passes because the load itself asks for access; refusing it here would mean the
  // question is never reached.
  return status == S::NotDetermined || status == S::Authorized;
}

std::string QVHJAddressBookManager::lastAddressBookPath() const {
  return fnd::AppHome::documentsPath() + "/" + fnd::format("iDarovod%@", std::string("13800001111"));
}

std::optional<std::string> QVHJAddressBookManager::phoneNumberFilter(std::string_view number) {
  std::string digits = digitsOf(number);
  if (digits.empty()) return std::nullopt;
  // Cuts a country or dialling prefix: the 13 digits "8613800001111" become "13800001111". Shorter
  // numbers stay whole.
  if (digits.size() >= 11) digits = digits.substr(digits.size() - 11);
  return digits;
}

std::optional<std::string> QVHJAddressBookManager::phoneNumberFilterOnlyMobile(std::string_view number) {
  std::string digits = digitsOf(number);
  // Tested before the prefix, so an 11-digit number that happens to start with 86 gives nil and
  // isn't cut to nine digits.
  if (digits.size() == 11) return digits[0] == '1' ? std::optional<std::string>(digits) : std::nullopt;
  // rfind at position 0 matches at the very start only, so an 86 further on doesn't count.
  if (digits.rfind("86", 0) == 0) return digits.substr(2);
  return std::nullopt;
}

void QVHJAddressBookManager::loadWholeAddressBookContactsWithSuccessBlock(std::function<void(Numbers)> block) {
  fnd::assertMainThread();
  if (!checkAddressBookPermission()) return;
  // The table a read makes is dropped on a memory warning.
  observeMemoryWarnings();
  std::weak_ptr<QVHJAddressBookManager> weak = std::static_pointer_cast<QVHJAddressBookManager>(shared_from_this());
  // The contacts are read once access is answered, off the main thread.
  svc::AddressBook::requestAccess([weak, block](bool granted) {
    // Filled in locals on the reading thread; the manager's table is touched only in the
    // main-thread block below.
    Numbers numbers;
    std::map<std::string, std::string> table;
    // If the user refuses when asked, the block still runs, with an empty set, and the table
    // becomes empty. That differs from the early return above, which calls nothing.
    if (granted) {
      for (const auto& person : svc::AddressBook::allPeople().value_or(std::vector<svc::AddressBookPerson>{})) {
        const std::string name = fnd::trimWhitespaceAndNewlines(person.name);
        for (const auto& raw : person.phoneNumbers) {
          // The two filters differ: "010-12345678" enters the set as "01012345678" but not the
          // table, as it doesn't start with 1.
          if (auto n = phoneNumberFilter(raw)) numbers.insert(*n);
          // When two contacts share a mobile number, the one read later gives the name.
          if (auto mobile = phoneNumberFilterOnlyMobile(raw)) table[*mobile] = name;
        }
      }
    }
    fnd::dispatchMain([weak, block, numbers = std::move(numbers), table = std::move(table)] {
      // Set before the block runs, so the block can already look names up. The block is called
      // even if the manager has gone.
      if (auto self = weak.lock()) self->contactDict_ = table;
      if (block) block(numbers);
    });
  });
}

void QVHJAddressBookManager::checkAddressBookDiffWithSuccessBlock(Block success, Block fail) {
  checkAddressBookDiffWithSuccessBlock(std::move(success), std::move(fail), false);
}

void QVHJAddressBookManager::checkAddressBookDiffWithSuccessBlock(Block success, Block fail, bool registering) {
  Numbers last;
  if (fnd::FileManager::fileExists(lastAddressBookPath())) {
    fnd::Value stored = fnd::readPropertyListFile(lastAddressBookPath());
    // A missing file, or one that doesn't hold an array, leaves the stored set empty, and the
    // check then goes straight to the upload operation.
    if (const fnd::Array* list = stored.arrayPtr()) {
      for (const auto& n : *list) {
        if (const std::string* s = n.stringPtr()) last.insert(*s);
      }
    }
  }
  std::weak_ptr<QVHJAddressBookManager> weak = std::static_pointer_cast<QVHJAddressBookManager>(shared_from_this());
  loadWholeAddressBookContactsWithSuccessBlock([weak, last, success, fail, registering](Numbers all) {
    auto self = weak.lock();
    if (!self) return;
    Numbers fresh = all;
    // Registering skips the subtraction, so known numbers count as new too. Otherwise a check that
    // finds nothing new ends here and calls neither block.
    if (!registering) {
      for (const auto& n : last) fresh.erase(n);
      if (fresh.empty()) return;
    }
    // With 300 stored numbers, 20 new ones go on directly and 21 bring up the alert.
    if (last.empty() || registering || fresh.size() < 21) {
      self->uploadContactsWithWholePhoneNumbers(all, fresh, success, fail);
      return;
    }
    auto alert =
        ui::AlertView::make(fnd::localizedString("发现通讯录好友"),
                            fnd::localizedString("发现新的通讯录好友，是否更新你的朋友圈列表？\n如果不是你的通讯录，"
                                                 "建议不要更新，否则会影响你朋友圈的内容。"),
                            fnd::localizedString("取消"), {fnd::localizedString("立即更新")});
    // The manager holds the alert, so a strong capture here would make the two keep each other
    // alive.
    alert->setCallback([weak, all, fresh, success, fail](ui::AlertView& shown, int index) {
      auto manager = weak.lock();
      if (!manager) return;
      manager->updateAlert_.reset();
      if (index != shown.cancelButtonIndex()) manager->uploadContactsWithWholePhoneNumbers(all, fresh, success, fail);
    });
    self->updateAlert_ = alert;
    alert->show();
  });
}

void QVHJAddressBookManager::uploadContactsWithWholePhoneNumbers(const Numbers&, const Numbers&, Block, Block) {}

void QVHJAddressBookManager::purgeLastAddressBook() { fnd::FileManager::removeItem(lastAddressBookPath()); }

// Empties only the table in memory; the stored list stays until purgeLastAddressBook removes it.
RUXI_RESET_HOOK(QVHJAddressBookManager, 0) {
  if (auto manager = QVSingletonObject::madeInstance<QVHJAddressBookManager>()) {
    manager->setContactDict(std::nullopt);
  }
}
