// QVInviteFriendsRootViewController: the "查找和邀请好友" screen. It holds the
// phone-contact invite list (QVInviteMobileFriendsViewController) and owns the
// navigation bar's invite button, "邀请(n)" for n picked people, enabled while
// n > 0, which starts the visible list's invitation. At its first display it
// fetches the server's text templates and the unread new-member notices of
// each network; the notices of the shown list's network are marked read on
// the server ("v1/message/read", the ids joined by commas) once known.
//
// Made with std::make_shared, then init (the settings' entry, the push handler
// and the "invite" link make it by name, which does both).
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/Controllers/Share/QVInviteFriendsViewController.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"

namespace ui {
class BarButtonItem;
}
class WSQVMessageReadRequestModel;
class WSQVRecommendInternalUnreadRequestModel;
class WSQVTemplatesRequestModel;

class QVInviteFriendsRootViewController : public QVRXRootViewController,
                                          public QVInviteFriendsViewControllerDelegate,
                                          public WebServiceCallerDeletage {
 public:
  QVInviteFriendsRootViewController();
  ~QVInviteFriendsRootViewController() override;
  RUXI_CLASS(QVInviteFriendsRootViewController, QVRXRootViewController)

  // Attaches the phone-contact list (index 0); once, right after making.
  void init() { initWithTabIndex(0); }
  void initWithTabIndex(size_t index);
  size_t inititalTabIndex() const { return inititalTabIndex_; }

  std::shared_ptr<QVInviteFriendsViewController> visibleInviteList() const;
  const std::shared_ptr<ui::BarButtonItem>& inviteButtonItem() const { return inviteButtonItem_; }
  const std::shared_ptr<WSQVTemplatesRequestModel>& templatesRequestModel() const { return templatesRequestModel_; }
  const std::shared_ptr<WSQVRecommendInternalUnreadRequestModel>& internalUnreadRequestModel() const {
    return internalUnreadRequestModel_;
  }
  const std::shared_ptr<WSQVMessageReadRequestModel>& messageReadRequestModel() const {
    return messageReadRequestModel_;
  }

  void inviteButtonPressed();
  void clearUnreadMessagesOnPlatform(unsigned platform);

  // ---- The lists ----
  void selectedExternalPersonCountChangedFromViewController(size_t count, QVInviteFriendsViewController& list) override;
  void animateIntoSearchModeAnimationOptions(double duration, uint64_t options) override;
  void animateExitSearchModeAnimationOptions(double duration, uint64_t options) override;
  bool answersUnreadInternalItems() const override { return true; }
  std::optional<UnreadItems> unreadInternalItemsForPlatform(unsigned platform) override;
  void oneMessageReadWithPlatform(unsigned platform) override {}

  // ---- Screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  bool isExtendedLayout() const override { return false; }
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  void setInviteCount(size_t count);
  double screenHeight() const;
  size_t inititalTabIndex_ = 0;
  bool unreadFinished_ = false;
  std::shared_ptr<ui::BarButtonItem> inviteButtonItem_;
  std::shared_ptr<WSQVTemplatesRequestModel> templatesRequestModel_;
  std::shared_ptr<WSQVRecommendInternalUnreadRequestModel> internalUnreadRequestModel_;
  std::shared_ptr<WSQVMessageReadRequestModel> messageReadRequestModel_;
};
