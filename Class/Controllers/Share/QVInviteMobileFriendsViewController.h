// QVInviteMobileFriendsViewController: the invite list of the phone's address
// book (platform 256). It shows the service's members among the contacts
// ("待关注好友" and "已关注的好友", a member whose number has no contact in
// the address book left out) and the contacts that may be invited
// ("可邀请好友"), each a row the user ticks. The invitation is a text message
// through the platform's composer to the ticked contacts' numbers, in tick
// order, with the invitation text of the templates; once it is sent the
// numbers are reported to the service ("v1/invite/create") and the ticks
// cleared. A cancelled or failed message keeps them.
//
// Without a bound phone number only the bind tip shows.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Share/QVInviteFriendsViewController.h"
#include "Platform/UI/MessageComposeViewController.h"

class QVAddressbookPersonCellItem;
class WSQVInviteABFriendRequestModel;
class WSQVRecommendMobileInternalRequestModel;

class QVInviteMobileFriendsViewController : public QVInviteFriendsViewController,
                                            public ui::MessageComposeViewControllerDelegate {
 public:
  static constexpr unsigned kPlatform = 256;

  QVInviteMobileFriendsViewController();
  ~QVInviteMobileFriendsViewController() override;
  RUXI_CLASS(QVInviteMobileFriendsViewController, QVInviteFriendsViewController)

  const std::shared_ptr<WSQVRecommendMobileInternalRequestModel>& internalMobilePersonsRequestModel() const {
    return internalMobilePersonsRequestModel_;
  }
  const std::shared_ptr<WSQVInviteABFriendRequestModel>& invitedMobileRequestModel() const {
    return invitedMobileRequestModel_;
  }
  // The picked contacts, in tick order.
  const std::vector<std::shared_ptr<QVAddressbookPersonCellItem>>& addressSelectInvitePersons() const {
    return addressSelectInvitePersons_;
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  bool startLoadingRequestModel() override;
  void displayBindCellItem(bool show) override;
  void bindCallback() override { startLoadingRequestModel(); }
  bool shouldSkipThisPersonItemFromRelationItem(const std::shared_ptr<QVRelationItem>& relation) override;
  void internalPersonRequestDidProcessed(const std::shared_ptr<WSQVRelationsRequestModel>& model) override;
  void autoSearchTimerFired(const std::string& text) override;
  void searchBarSearchButtonClicked() override;
  void filterLocalFriendsDataWithKeywordCompletion(const std::string& keyword, std::function<void()> done) override;
  void tableViewDidSelectCellItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void updateInvitePersonCount() override;
  void shareToSelectedPerson() override;

  void loadPersonItemsFromAddressBook();
  void sendSMSWithNumber(const std::vector<std::string>& numbers);
  void messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& controller,
                                                       ui::MessageComposeResult result) override;

 private:
  bool memberHasContact(const std::shared_ptr<QVRelationItem>& relation) const;
  std::shared_ptr<WSQVRecommendMobileInternalRequestModel> internalMobilePersonsRequestModel_;
  std::shared_ptr<WSQVInviteABFriendRequestModel> invitedMobileRequestModel_;
  std::vector<std::shared_ptr<QVAddressbookPersonCellItem>> addressSelectInvitePersons_;
  bool loadingContacts_ = false;
};
