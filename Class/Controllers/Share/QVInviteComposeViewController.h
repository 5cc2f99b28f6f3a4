// QVInviteComposeViewController: the share compose screen for inviting chosen
// friends of the microblog service (2) or QQ microblog (4): the invitation
// template as text (the microblog's without its "%@ " slots; QQ microblog's
// filled with the people's names, each as "@name", one after the other), the
// invitation picture, "邀请" on the send button. Sending posts the text with
// one id per person; the invite list that pushed it is its share delegate.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Share/QVShareViewController.h"

class WSQVInviteRequestModel;

class QVInviteComposeViewController : public QVShareViewController {
 public:
  RUXI_CLASS(QVInviteComposeViewController, QVShareViewController)

  static std::shared_ptr<QVInviteComposeViewController> initWithPlatformDelegateUserIdsStatIdsUserNames(
      unsigned platform, const std::shared_ptr<QVShareViewControllerDelegate>& delegate,
      std::vector<std::string> userIds, fnd::Array statIds, std::vector<std::string> userNames);

  // The invitation text of a network for these names (nil for a network without one).
  static std::optional<std::string> inviteTextWithPlatformUserNames(unsigned platform,
                                                                    const std::vector<std::string>& userNames);

  const std::shared_ptr<WSQVInviteRequestModel>& inviteRequestModel() const { return inviteRequestModel_; }
  void processShareWithSucessFailure(std::function<void()> success, std::function<void()> failure) override;
  void cancelAppRequests() override;

 private:
  std::shared_ptr<WSQVInviteRequestModel> inviteRequestModel_;
};
