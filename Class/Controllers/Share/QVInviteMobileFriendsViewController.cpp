/*
 * Builds the phone-contact invite list and sends the invitations by SMS. On first display it
 * requests the members. Once they are processed, it appends the address-book contacts who can be
 * invited, and after them the members already followed. Contact rows ticked by the user collect in
 * addressSelectInvitePersons_, which supplies the count reported to the container, the message
 * recipients and the rows to untick after sending. Search reads the contact rows of the full list
 * and the loaded member relations, so it depends on both having arrived and is repeated when the
 * contacts come in later.
 */
#include "Class/Controllers/Share/QVInviteMobileFriendsViewController.h"

#include <algorithm>
#include <set>

#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AlertView.h"

namespace {

void countInvite(const char* counter) { FWStat::getInstance()->addStatObjectForType(fnd::Value(counter), 14); }

}  // namespace

QVInviteMobileFriendsViewController::QVInviteMobileFriendsViewController() = default;
QVInviteMobileFriendsViewController::~QVInviteMobileFriendsViewController() = default;

void QVInviteMobileFriendsViewController::viewDidLoad() {
  QVInviteFriendsViewController::viewDidLoad();
  setSupportGestruePop(false);
  setPlatform(kPlatform);
}

void QVInviteMobileFriendsViewController::viewWillAppear(bool animated) {
  // Read before the base call, so the setup below does not depend on what the base does with the
  // flag while appearing.
  const bool first = isFirstDisplay();
  QVInviteFriendsViewController::viewWillAppear(animated);
  if (first) {
    searchBar()->setPlaceholder("搜索手机通讯录好友");
    addressSelectInvitePersons_.clear();
    if (!internalMobilePersonsRequestModel_) {
      internalMobilePersonsRequestModel_ = std::make_shared<WSQVRecommendMobileInternalRequestModel>();
      internalMobilePersonsRequestModel_->setIncludeAlreadyFollowed(true);
    }
    setInternalPersonRequestModel(internalMobilePersonsRequestModel_);
    // Contacts come from the device and search runs locally, so these two request slots stay
    // empty.
    setExternalPersonRequestModel(nullptr);
    setSearchRequestModel(nullptr);
    // connectedPlatform is a bit mask. With 256 for phone contacts, a value of 258 (256 + 2)
    // passes and loads the members, while 2 alone leads to the bind tip.
    if (WSQVUserSettings::getInstance()->connectedPlatform() & kPlatform) {
      displayBindCellItem(false);
      startLoadingRequestModel();
    } else {
      displayBindCellItem(true);
    }
  }
  // Runs on each appearance, not just the first, so the container hears the current count again
  // when the user returns to this list.
  updateInvitePersonCount();
}

void QVInviteMobileFriendsViewController::cancelAppRequests() {
  // The invite request is created at the first SMS attempt, so it may still be null here.
  if (invitedMobileRequestModel_) invitedMobileRequestModel_->clearDelegateAndCancel();
  QVInviteFriendsViewController::cancelAppRequests();
}

bool QVInviteMobileFriendsViewController::startLoadingRequestModel() { return loadMembersIfBound(); }

void QVInviteMobileFriendsViewController::displayBindCellItem(bool show) {
  QVInviteFriendsViewController::displayBindCellItem(show);
  if (!show) return;
  bindCellItem()->setButtonTitle(std::string("立即绑定"));
  bindCellItem()->setTipLabelTitle(std::string("绑定手机号，邀请更多好友"));
  FWTableRows rows(personDataSource());
  // The tip replaces the whole list. This also removes the invitable header, whose presence would
  // otherwise make loadPersonItemsFromAddressBook return early.
  rows.clear();
  rows.addCellItem(bindCellItem());
  tableView()->reloadData();
}

// Tells whether a member's phone number belongs to someone in the address book. The number goes
// through phoneNumberFilter before the lookup. A null relation, a missing person and a missing or
// empty number all count as no contact.
bool QVInviteMobileFriendsViewController::memberHasContact(const std::shared_ptr<QVRelationItem>& relation) const {
  auto person = relation ? relation->personItem() : nullptr;
  const auto& mobile = person ? person->mobile() : std::nullopt;
  if (!mobile || mobile->empty()) return false;
  return QVAddressBookManager::getInstance()
      ->addressPersonNameWithPhoneNumber(QVAddressBookManager::phoneNumberFilter(*mobile))
      .has_value();
}

bool QVInviteMobileFriendsViewController::shouldSkipThisPersonItemFromRelationItem(
    const std::shared_ptr<QVRelationItem>& relation) {
  return !memberHasContact(relation);
}

void QVInviteMobileFriendsViewController::internalPersonRequestDidProcessed(
    const std::shared_ptr<WSQVRelationsRequestModel>&) {
  loadPersonItemsFromAddressBook();
}

void QVInviteMobileFriendsViewController::loadPersonItemsFromAddressBook() {
  FWTableRows rows(personDataSource());
  // The header doubles as the mark that the contacts are already in the list, and loadingContacts_
  // covers the time until the block runs. Without both checks a repeated call could append the
  // contact section twice.
  if (rows.containsCellItem(invitableHeaderCellItem()) || loadingContacts_) return;
  auto manager = QVAddressBookManager::getInstance();
  manager->accessAddressBookPermission();
  // Set before the request: if the block ran at once, setting it afterwards would leave it true
  // and stop later loads.
  loadingContacts_ = true;
  manager->addressPersonNeedInviteSuccessBlock(
      fnd::guard(this, [](QVInviteMobileFriendsViewController& self, QVAddressBookManager::PersonItems contacts) {
        self.loadingContacts_ = false;
        FWTableRows rows(self.personDataSource());
        // Checked again because the list may have changed between the request and this block.
        if (rows.containsCellItem(self.invitableHeaderCellItem())) return;
        // Trailing loading, tip and placeholder rows must go first, or they would end up between
        // the member rows and the contact section.
        self.removePlaceHolderAndEmptyCellFromDataSource(*self.personDataSource());
        if (!contacts.empty()) {
          // The spacer is needed only when no rows precede the section; after member rows the
          // header follows directly.
          if (rows.isEmpty()) rows.addCellItem(self.topSpacerCellItem());
          rows.addCellItem(self.invitableHeaderCellItem());
        }
        const double width = self.tableView()->bounds().width();
        for (const auto& contact : contacts) {
          auto row = std::make_shared<QVAddressbookPersonCellItem>(contact);
          row->setCellWidth(width);
          rows.addCellItem(row);
        }
        // Followed members are held apart until now so that they land below the contacts. If there
        // were no contacts, this section may be the first and then brings the spacer itself.
        if (!self.alreadyFollowedPersons().empty()) {
          if (rows.isEmpty()) rows.addCellItem(self.topSpacerCellItem());
          rows.addCellItem(self.alreadyFollowedHeaderCellItem());
          for (const auto& row : self.alreadyFollowedPersons()) rows.addCellItem(row);
        }
        if (rows.cellItemsCount() == 1) FWTableRows(self.dataSource()).addCellItem(self.noFriendsCellItem());
        rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
        self.tableView()->reloadData();
        self.delayLoadImagesForOnscreenRows();
        // A search made meanwhile finds the contacts too.
        if (self.isSearching()) self.filterLocalFriendsDataWithKeywordCompletion(self.searchKeyword(), {});
      }));
}

// ---- Search ----------------------------------------------------------------------------------------

void QVInviteMobileFriendsViewController::autoSearchTimerFired(const std::string& text) {
  filterLocalFriendsDataWithKeywordCompletion(text, [] {});
}

void QVInviteMobileFriendsViewController::searchBarSearchButtonClicked() {
  QVInviteFriendsViewController::searchBarSearchButtonClicked();
  if (!searchKeyword().empty()) filterLocalFriendsDataWithKeywordCompletion(searchKeyword(), [] {});
}

// Rebuilds the search results from two sources: contact rows already in the full list, and member
// relations. An empty keyword leaves the earlier results untouched. The done callback runs only
// when the members reply is available; otherwise this call just starts or awaits that reply.
void QVInviteMobileFriendsViewController::filterLocalFriendsDataWithKeywordCompletion(const std::string& keyword,
                                                                                      std::function<void()> done) {
  if (keyword.empty()) return;
  FWTableRows results(searchDataSource());
  results.clear();
  const std::string lower = fnd::toLower(keyword);
  std::vector<std::shared_ptr<FWTableCellItem>> matches;
  for (const auto& row : FWTableRows(personDataSource())) {
    auto contactRow = std::dynamic_pointer_cast<QVAddressbookPersonCellItem>(row);
    auto contact = contactRow ? contactRow->contact() : nullptr;
    // The result reuses the row object of the full list. Ticks therefore agree in both lists, and
    // unticking a search result finds the same pointer among the picks.
    if (contact && nameMatchesKeyword(contact->name(), lower)) matches.push_back(contactRow);
  }
  if (internalRequestHasAlreayGetResult()) {
    std::set<std::string> seen;
    for (const auto& relation : memberRelations()) {
      auto person = relation ? relation->personItem() : nullptr;
      if (!person || !nameMatchesKeyword(person->name().value_or(""), lower)) continue;
      // memberRelations also holds members the list skipped, so the contact test is repeated here.
      // It comes before the insert, so a member without a contact does not use up an id. For ids
      // 7, 7, 9, all with contacts, two rows result.
      if (!memberHasContact(relation) || !seen.insert(person->qvId().value_or("")).second) continue;
      matches.push_back(searchRowForRelation(relation));
    }
    if (!matches.empty()) {
      results.addCellItems(matches);
      results.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
    } else {
      searchingCellItem()->setTitleString(std::string("没有搜索到任何结果"));
      searchingCellItem()->setShowSpinner(false);
      results.addCellItem(searchingCellItem());
    }
    showSearchDataSource();
    if (done) done();
    return;
  }
  // The members are still missing, so the contact matches get a loading row beneath them. When the
  // reply has been processed and the contacts are loaded, the block in
  // loadPersonItemsFromAddressBook repeats the search if one is still active.
  results.addCellItems(matches);
  results.addCellItem(FWTableMoreCellItem::fakeLoadMoreCellItem());
  tableView()->reloadData();
  if (const auto& model = internalPersonRequestModel(); model && !model->inProgress()) loadRequestModel(model, false);
}

// ---- Ticks and the invitation ------------------------------------------------------------------------

void QVInviteMobileFriendsViewController::tableViewDidSelectCellItem(const std::shared_ptr<FWTableCellItem>& item) {
  // Only contact rows can be ticked here; a tap on another kind of row just reports the unchanged
  // count. Picks keep ticking order and are removed by pointer identity.
  if (auto row = std::dynamic_pointer_cast<QVAddressbookPersonCellItem>(item)) {
    row->setTicked(!row->ticked());
    if (row->ticked()) {
      addressSelectInvitePersons_.push_back(row);
    } else {
      std::erase(addressSelectInvitePersons_, row);
    }
  }
  reportPickCount(addressSelectInvitePersons_.size());
}

void QVInviteMobileFriendsViewController::updateInvitePersonCount() {
  reportPickCount(addressSelectInvitePersons_.size());
}

// Gathers every number of each picked contact. Two contacts with 2 and 1 numbers give 3
// recipients, two user counts and one begin count, since the user counter goes by row and the
// begin counter by invitation.
void QVInviteMobileFriendsViewController::shareToSelectedPerson() {
  std::vector<std::string> numbers;
  for (const auto& row : addressSelectInvitePersons_) {
    if (auto contact = row->contact())
      numbers.insert(numbers.end(), contact->phoneNumbers().begin(), contact->phoneNumbers().end());
    countInvite("inviteSMSUserCount");
  }
  countInvite("inviteSMSBeginCount");
  sendSMSWithNumber(numbers);
}

void QVInviteMobileFriendsViewController::sendSMSWithNumber(const std::vector<std::string>& numbers) {
  if (!invitedMobileRequestModel_) invitedMobileRequestModel_ = std::make_shared<WSQVInviteABFriendRequestModel>();
  // The numbers are stored now but the request is loaded only after the composer reports Sent. A
  // new attempt replaces them.
  invitedMobileRequestModel_->setInvitee(numbers);
  if (!ui::MessageComposeViewController::canSendText()) {
    ui::AlertView::make("", "无法操作,该设备不能发短信", "确定")->show();
    return;
  }
  auto composer = std::make_shared<ui::MessageComposeViewController>();
  composer->setRecipients(numbers);
  // shared_from_this requires this controller to be owned by a shared_ptr already.
  composer->setMessageComposeDelegate(
      std::dynamic_pointer_cast<ui::MessageComposeViewControllerDelegate>(shared_from_this()));
  composer->setBody(WSQVUserSettings::getInstance()->templates()->inviteMobileTemplate().value_or(""));
  presentViewController(composer, true);
}

void QVInviteMobileFriendsViewController::messageComposeViewControllerDidFinishWithResult(
    ui::MessageComposeViewController& controller, ui::MessageComposeResult result) {
  controller.dismissViewController(true);
  // Failed and Cancelled leave the ticks and picks as they are, so the user can try again with the
  // same people.
  switch (result) {
    case ui::MessageComposeResult::Failed:
      UIAlertViewRUXI::postAlertWithMessage("短信发送失败, 请检查网络后重试");
      break;
    case ui::MessageComposeResult::Sent:
      // Untick before clearing, because the pick list is what tells which rows are ticked.
      for (const auto& row : addressSelectInvitePersons_) row->setTicked(false);
      addressSelectInvitePersons_.clear();
      if (invitedMobileRequestModel_) invitedMobileRequestModel_->load();
      reportPickCount(0);
      if (isViewLoaded()) tableView()->reloadData();
      break;
    case ui::MessageComposeResult::Cancelled: break;
  }
}
