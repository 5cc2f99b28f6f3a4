// QVAddressBookManager: the one object through which the system reads the
// phone's address book. It uploads the contacts' phone numbers (in full, then
// as the changes against the signed-in user's snapshot of the last upload),
// names the contact of a phone number, lists the contacts that can be invited
// by text message and gives a contact's picture.
//
// Numbers are uploaded and kept in the snapshot as stored ("raw"); the name
// table, the invite list and the server's leave-out list use the normalised
// form (phoneNumberFilter): the characters "-", "+", " ", "(", ")", "*", "#"
// removed and, from 11 characters on, only the last 11 kept. A contact without
// a name takes part in nothing.
//
// Asking for access never blocks: an operation that finds the permission not
// yet decided asks and goes on in the answer's completion (a name lookup made
// meanwhile finds nothing and tries again next time).
//
// The snapshot is the Documents log file "veveredorod"<uid>; the last full
// upload's time is the user setting lastUploadAddressTime.
//
// Threading: main thread; the delta comparison and the invite list's
// filtering run on a global queue with their own reads and hand their results
// to the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/Image.h"

class QVAddressBookPersonItem;
class WSQVBaseInviteMobileRequestModel;
class WSQVHTTPSUploadAddressBookDiffRequestModel;
class WSQVHTTPSUploadAddressBookRequestModel;

class QVAddressBookManager : public fnd::Object {
 public:
  using Block = std::function<void()>;
  using PersonItems = std::vector<std::shared_ptr<QVAddressBookPersonItem>>;
  static constexpr const char* kSnapshotFileName = "veveredorod";
  // Three days: a full upload goes out again only after more than this.
  static constexpr double kFullUploadInterval = 259200;

  QVAddressBookManager();
  static std::shared_ptr<QVAddressBookManager> getInstance();
  RUXI_CLASS(QVAddressBookManager, fnd::Object)

  // ---- Uploads ----
  // Every named contact's numbers; the failure block at once when there are
  // none. On success the time is stored, the success block runs, and the
  // numbers become the snapshot.
  void uploadAddressBookWithSuccessBlockFailureBlock(Block success, Block failure);
  // A full upload when the last one is more than three days old (or unknown).
  void uploadAddressBookAgain();
  // Signed in with a phone: the first time (no snapshot) a full upload, later
  // the numbers added and removed since the snapshot; nothing when the address
  // book holds no number or nothing changed.
  void getAddressbookChangeRecord();
  // Deletes the signed-in user's snapshot.
  void removeLocalAddreessbook();

  // ---- Names, invitations, pictures ----
  // The contact name of a normalised number; nil when no contact has it or
  // the address book cannot be read (yet). The table is built once.
  std::optional<std::string> addressPersonNameWithPhoneNumber(std::string_view phoneNumber);
  // False when access was denied (the alert shows, as for restricted).
  bool accessAddressBookPermission();
  void showAddressBookPermissonAlert();
  // The contacts to invite: every named contact's numbers less those the
  // service says were invited already (all of them when it cannot say), one
  // item a number, sorted by name; the block runs on the main thread.
  void addressPersonNeedInviteSuccessBlock(std::function<void(PersonItems)> block);
  // The items of every named contact (a pair of linked cards once, three or
  // more linked cards not at all) less the numbers left out, sorted by name.
  // Reads the address book on the calling thread; empty without access.
  static PersonItems fliterAddressInfo(const std::optional<std::vector<std::string>>& leaveOut);
  // One item a number of the contact not left out; nil for a nameless contact.
  static std::optional<PersonItems> needInvitePerson(const svc::AddressBookPerson& person,
                                                     const std::optional<std::vector<std::string>>& leaveOut);
  ui::ImageRef personImageWithPersonId(int32_t personId);

  // ---- Helpers ----
  static std::string phoneNumberFilter(std::string_view number);
  // The composite name with every ASCII space removed; nil when it is empty.
  static std::optional<std::string> personName(const svc::AddressBookPerson& person);
  static std::vector<std::string> getPhoneNumbers(const svc::AddressBookPerson& person);
  // The raw numbers of every named contact, equal strings once; nil without
  // access. Reads on the calling thread.
  static std::optional<std::set<std::string>> prepareUploadPhoneNumbers();
  // True when the whole string matches the pattern.
  static bool validateMobileNum(const std::string& text, const std::string& pattern);
  // The numbers of the snapshot no longer in the book (removed) and those of
  // the book not in the snapshot (added), compared as exact strings.
  struct Changes {
    std::vector<std::string> added;
    std::vector<std::string> removed;
  };
  static Changes changedNumbers(const std::set<std::string>& snapshot, const std::set<std::string>& current);
  // Menu order the invite list sorts names in (digits inside names by value).
  static bool nameOrderedBefore(const std::string& a, const std::string& b);

  const std::shared_ptr<WSQVHTTPSUploadAddressBookRequestModel>& uploadRequest() const { return uploadRequest_; }
  const std::shared_ptr<WSQVHTTPSUploadAddressBookDiffRequestModel>& addressBookDiffUploadrequest() const {
    return addressBookDiffUploadrequest_;
  }
  const std::shared_ptr<WSQVBaseInviteMobileRequestModel>& inViteMobileRequest() const { return inViteMobileRequest_; }

  // Forgets the name table and the requests (tests that change the contacts).
  void resetForTesting();

 private:
  // Runs fn on the main thread once access is known: at once when decided,
  // else after the answer to a request (never waiting on this thread).
  static void withAccess(std::function<void(bool granted)> fn);
  void startFullUpload(Block success, Block failure, std::set<std::string> numbers);
  void sendDelta(std::set<std::string> current, std::vector<std::string> added, std::vector<std::string> removed);

  std::optional<std::map<std::string, std::string, std::less<>>> personInfoDict_;
  std::shared_ptr<WSQVHTTPSUploadAddressBookRequestModel> uploadRequest_;
  std::shared_ptr<WSQVHTTPSUploadAddressBookDiffRequestModel> addressBookDiffUploadrequest_;
  std::shared_ptr<WSQVBaseInviteMobileRequestModel> inViteMobileRequest_;
  bool askingForNames_ = false;
};
