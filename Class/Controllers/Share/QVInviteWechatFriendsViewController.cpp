/*
 * Offers a single invitation button in place of a friend list. The first appearance puts up the
 * tip row without checking any connected platform, and the inherited bind action is overridden to
 * send a text message request to WeChat instead of binding an account.
 */
#include "Class/Controllers/Share/QVInviteWechatFriendsViewController.h"

#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Kits/WeChatKit.h"

void QVInviteWechatFriendsViewController::viewDidLoad() {
  QVInviteFriendsViewController::viewDidLoad();
  setSupportGestruePop(false);
  setPlatform(kPlatform);
}

void QVInviteWechatFriendsViewController::viewWillAppear(bool animated) {
  const bool first = isFirstDisplay();
  QVInviteFriendsViewController::viewWillAppear(animated);
  if (first) displayBindCellItem(true);
}

void QVInviteWechatFriendsViewController::displayBindCellItem(bool show) {
  QVInviteFriendsViewController::displayBindCellItem(show);
  if (!show) return;
  bindCellItem()->setButtonTitle(std::string("邀请微信好友"));
  bindCellItem()->setTipLabelTitle(std::string("邀请微信好友一起玩Ruxi"));
  // Old rows go first, so repeated calls still leave one tip row.
  FWTableRows rows(personDataSource());
  rows.clear();
  rows.addCellItem(bindCellItem());
  tableView()->reloadData();
}

void QVInviteWechatFriendsViewController::bindToCurrentPlatform() {
  // Counted before the request is made, so the figure covers invitations begun, whether or not a
  // message is sent.
  FWStat::getInstance()->addStatObjectForType(fnd::Value("inviteWechatFriendsBeginCount"), 14);
  kits::WeChatMessageRequest request;
  request.textOnly = true;
  // An unset template becomes an empty text; the request is still sent.
  request.text = WSQVUserSettings::getInstance()->templates()->inviteMobileTemplate().value_or("");
  request.scene = kits::WeChatKit::kSceneSession;
  // The kit's answer is not awaited.
  kits::WeChatKit::sendMessageRequest(request);
  setShouldDoKeyboardAnimate(true);
}
