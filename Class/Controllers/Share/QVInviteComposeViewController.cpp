/*
 * Builds the invitation text for the chosen people, passes it with their ids to the base share
 * screen, and on sending posts whatever the editor then holds. The text comes from templates kept
 * in WSQVUserSettings, so they must be there before the screen is made; without them it starts
 * with no preset text. The request is kept in a member so that cancelAppRequests can reach it.
 */
#include "Class/Controllers/Share/QVInviteComposeViewController.h"

#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Image.h"

namespace {

std::string removeAll(std::string text, const std::string& piece) {
  // Searches again from the same position, because erasing moves the rest of the text there. "%@
  // %@ hi" without "%@ " becomes "hi".
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
  return text;
}

}  // namespace

std::optional<std::string> QVInviteComposeViewController::inviteTextWithPlatformUserNames(
    unsigned platform, const std::vector<std::string>& userNames) {
  auto templates = WSQVUserSettings::getInstance()->templates();
  if (!templates) return std::nullopt;
  if (platform == 2) return removeAll(templates->inviteSinaTemplate().value_or(""), "%@ ");
  if (platform == 4) {
    // The names are joined into one value for the template: "A" and "B" give "@A@B", not two
    // separate values.
    std::string names;
    for (const auto& name : userNames) names += "@" + name;
    return fillTemplate(templates->inviteQQWeiboTemplate().value_or(""), {names});
  }
  return std::nullopt;
}

std::shared_ptr<QVInviteComposeViewController>
QVInviteComposeViewController::initWithPlatformDelegateUserIdsStatIdsUserNames(
    unsigned platform, const std::shared_ptr<QVShareViewControllerDelegate>& delegate, std::vector<std::string> userIds,
    fnd::Array statIds, std::vector<std::string> userNames) {
  auto screen = std::make_shared<QVInviteComposeViewController>();
  // Must come before the call below, which moves userNames away.
  auto text = inviteTextWithPlatformUserNames(platform, userNames);
  screen->initWithTitleDelegatePlatformShareTypeMessageTextImageImageUrlStringSuccessMessageFailureMessagePlaceHolder(
      "查找和邀请好友", delegate, platform, kCustomSend, std::move(text),
      ui::Image::imageNamed("person_weiboshare.jpg"), std::nullopt, "邀请成功", "邀请失败", "查找和邀请好友",
      std::move(userNames), std::move(userIds), std::move(statIds));
  screen->setRightNavigationButtonTitle("邀请");
  return screen;
}

void QVInviteComposeViewController::processShareWithSucessFailure(std::function<void()> success,
                                                                  std::function<void()> failure) {
  view()->setUserInteractionEnabled(true);
  // Each send makes a new request, which takes the place of the one held before.
  inviteRequestModel_ = std::make_shared<WSQVInviteRequestModel>();
  inviteRequestModel_->initWithPlatformContentUserIds(platform(), contentView()->text(), userIds(), std::move(success),
                                                      std::move(failure));
  inviteRequestModel_->load();
}

void QVInviteComposeViewController::cancelAppRequests() {
  // Cancelled before it is dropped; a second call finds null and goes straight to the base class.
  if (inviteRequestModel_) inviteRequestModel_->clearDelegateAndCancel();
  inviteRequestModel_.reset();
  QVShareViewController::cancelAppRequests();
}
