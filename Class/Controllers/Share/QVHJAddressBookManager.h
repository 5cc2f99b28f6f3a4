// QVHJAddressBookManager: the second family's address-book reader. It reads
// every contact off the main thread, keeps a table from 11-digit mobile
// number to contact name and the set of all normalised numbers, and decides
// whether new contacts go to its upload operation, asking the user first when
// more than 20 are new. Nothing in the running client makes it; its upload
// operation sends nothing (the address book goes out through
// QVAddressBookManager).
//
// The list of numbers it compares with is the Documents file
// "iDarovod13800001111", the same for every user; nothing writes it.
//
// Main thread, except the read of the contacts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

class QVHJAddressBookManager : public QVSingletonObject {
 public:
  using Numbers = std::set<std::string>;
  using Block = std::function<void()>;
  static std::shared_ptr<QVHJAddressBookManager> getInstance();
  QVHJAddressBookManager();
  RUXI_CLASS(QVHJAddressBookManager, QVSingletonObject)

  // Drops the table (the application's memory warning).
  void applicationDidReceiveMemoryWarningNotification();
  // True while access is undecided or granted.
  bool checkAddressBookPermission() const;
  // Reads every contact on a global queue; on the main queue the table is set
  // and the block gets the normalised numbers. Nothing without permission.
  void loadWholeAddressBookContactsWithSuccessBlock(std::function<void(Numbers)> block);
  void checkAddressBookDiffWithSuccessBlock(Block success, Block fail);
  // The numbers not in the stored list (all of them when registering) go to
  // the upload operation: directly when nothing is stored, when registering
  // or when fewer than 21 are new, else after the user agrees in an alert.
  void checkAddressBookDiffWithSuccessBlock(Block success, Block fail, bool registering);
  // Sends nothing and calls neither block.
  virtual void uploadContactsWithWholePhoneNumbers(const Numbers& all, const Numbers& diff, Block success, Block fail);
  void purgeLastAddressBook();
  std::string lastAddressBookPath() const;

  // Only the decimal digits, the last 11 of them from 11 on; nil without any.
  static std::optional<std::string> phoneNumberFilter(std::string_view number);
  // Only the decimal digits: 11 starting with 1 as they are, 11 others nil,
  // others without a leading "86" (nil without it).
  static std::optional<std::string> phoneNumberFilterOnlyMobile(std::string_view number);

  const std::optional<std::map<std::string, std::string>>& contactDict() const { return contactDict_; }
  void setContactDict(std::optional<std::map<std::string, std::string>> d) { contactDict_ = std::move(d); }
  // The alert asking before a large upload, while it shows.
  const std::shared_ptr<ui::AlertView>& updateAlert() const { return updateAlert_; }

 private:
  void observeMemoryWarnings();
  std::optional<std::map<std::string, std::string>> contactDict_;
  std::shared_ptr<ui::AlertView> updateAlert_;
  fnd::NotificationCenter::Token memoryToken_;
  bool observingMemory_ = false;
};
