/*
 * Runs the container around the invite list: it attaches the list, keeps the button's count in
 * step with it, resizes the container for search mode and handles the new-member notices. Setup
 * goes through init and viewDidLoad to the first viewWillAppear, which starts the template and
 * notice requests. The notice request is shared with the lists. Its reply or failure sets
 * unreadFinished_ and starts the visible list's loading, and no notice is marked read before that.
 */
#include "Class/Controllers/Share/QVInviteFriendsRootViewController.h"

#include "Class/Controllers/Messages/QVInternalUnreadItem.h"
#include "Class/Controllers/Share/QVInviteMobileFriendsViewController.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

// Status bar and navigation bar.
constexpr double kNavigationBarBottom = 64;

}  // namespace

QVInviteFriendsRootViewController::QVInviteFriendsRootViewController() = default;
QVInviteFriendsRootViewController::~QVInviteFriendsRootViewController() = default;

double QVInviteFriendsRootViewController::screenHeight() const { return ui::Screen::main().bounds().height(); }

void QVInviteFriendsRootViewController::initWithTabIndex(size_t index) {
  // viewDidLoad calls init again, so a screen that was already set up must come through here
  // unchanged.
  if (!childViewControllers().empty()) return;
  // The children get the space below the bars: on a screen 568 high they start at 64 and are 504
  // high.
  initWithViewControllerClasses({"QVInviteMobileFriendsViewController"}, kNavigationBarBottom,
                                screenHeight() - kNavigationBarBottom);
  setTitle("查找和邀请好友");
  inititalTabIndex_ = index;
}

std::shared_ptr<QVInviteFriendsViewController> QVInviteFriendsRootViewController::visibleInviteList() const {
  // Gives null when the visible child isn't an invite list, so callers test the result.
  return std::dynamic_pointer_cast<QVInviteFriendsViewController>(visibleViewController());
}

// ---- The screen ---------------------------------------------------------------------------------

void QVInviteFriendsRootViewController::viewDidLoad() {
  // Made by name (plain constructor): the list is attached now.
  init();
  QVRXRootViewController::viewDidLoad();
  templatesRequestModel_ = std::make_shared<WSQVTemplatesRequestModel>();
  // The model keeps its success block, so a strong capture of the model would stop it from ever
  // being freed.
  std::weak_ptr<WSQVTemplatesRequestModel> weak = templatesRequestModel_;
  templatesRequestModel_->initWithSuccessBlockFailureBlock(
      [weak] {
        // A reply without templates leaves those already in the settings alone.
        if (auto model = weak.lock(); model && model->templates())
          WSQVUserSettings::getInstance()->setTemplates(model->templates());
      },
      [] {});
  // Puts a disabled "邀请(0)" in the bar before any list has reported a count.
  setInviteCount(0);
}

void QVInviteFriendsRootViewController::viewWillAppear(bool animated) {
  // Read before the base call, so nothing done there can change the answer.
  const bool first = isFirstDisplay();
  QVRXRootViewController::viewWillAppear(animated);
  // Coming back from a pushed screen doesn't fetch the templates and notices again.
  if (!first) return;
  templatesRequestModel_->load();
  if (!internalUnreadRequestModel_) {
    internalUnreadRequestModel_ = std::make_shared<WSQVRecommendInternalUnreadRequestModel>();
    internalUnreadRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
    // A list whose view loaded before this point was given a null request by
    // childViewControllerViewWillLoad, so it gets the real one here. Lists that load later get it
    // there.
    for (long i = 0; isValidIndex(i); ++i)
      if (auto list = std::dynamic_pointer_cast<QVInviteFriendsViewController>(viewControllerForIndex(i)))
        list->setInternalUnreadRequestModel(internalUnreadRequestModel_);
  }
  // Started last, when the delegate and the lists are in place for the reply.
  internalUnreadRequestModel_->load();
}

void QVInviteFriendsRootViewController::cancelAppRequests() {
  // The request exists from viewDidLoad on, so the test covers a cancel before the view has
  // loaded.
  if (templatesRequestModel_) templatesRequestModel_->clearDelegateAndCancel();
  QVRXRootViewController::cancelAppRequests();
}

void QVInviteFriendsRootViewController::childViewControllerViewWillLoad(
    const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {
  QVRXRootViewController::childViewControllerViewWillLoad(child, index);
  if (auto list = std::dynamic_pointer_cast<QVInviteFriendsViewController>(child)) {
    list->setDelegate(std::dynamic_pointer_cast<QVInviteFriendsViewControllerDelegate>(shared_from_this()));
    list->setInternalUnreadRequestModel(internalUnreadRequestModel_);
    child->setShouldNotOverrideParentNavigationItems(true);
  }
}

void QVInviteFriendsRootViewController::viewControllersDidTransitFrom(
    const std::shared_ptr<QVRXBaseViewController>& from, const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  // A list that comes into view has its network's notices marked read; before the notice request
  // has ended this does nothing.
  if (auto list = std::dynamic_pointer_cast<QVInviteFriendsViewController>(to))
    clearUnreadMessagesOnPlatform(list->platform());
}

// ---- The invite button ------------------------------------------------------------------------------

void QVInviteFriendsRootViewController::setInviteCount(size_t count) {
  // The cast makes the argument match %ld: a count of 3 gives "邀请(3)".
  const std::string title = fnd::format("%@(%ld)", std::string("邀请"), static_cast<long>(count));
  // A new item is made for each count, so a pointer taken earlier from inviteButtonItem() may no
  // longer be the one in the bar.
  inviteButtonItem_ = UIBarButtonItemQVTheme::initWithDoneTitleTargetAction(
      title, {nullptr, "inviteButtonPressed:",
              fnd::guard(this, [](QVInviteFriendsRootViewController& self, const fnd::ObjectRef&) {
                self.inviteButtonPressed();
              })});
  inviteButtonItem_->setEnabled(count > 0);
  setRightBarButtonItem(inviteButtonItem_, false);
}

void QVInviteFriendsRootViewController::inviteButtonPressed() {
  if (auto list = visibleInviteList()) list->shareToSelectedPerson();
}

void QVInviteFriendsRootViewController::selectedExternalPersonCountChangedFromViewController(
    size_t count, QVInviteFriendsViewController& list) {
  auto visible = visibleInviteList();
  // Counts from a list that isn't showing are ignored, since the button acts on the visible list.
  if (visible.get() != &list) return;
  setInviteCount(count);
}

// ---- Search mode ----------------------------------------------------------------------------------------

void QVInviteFriendsRootViewController::animateIntoSearchModeAnimationOptions(double duration, uint64_t options) {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  auto container = containerView();
  if (!container) return;
  // A screen 568 high gives a container 588 high, with its top moved from 64 to 0.
  const double height = screenHeight() + 20;
  ui::View::animate(duration, 0, options, [container, height] {
    UIViewTools::setHeight(*container, height);
    UIViewTools::setTop(*container, 0);
  });
}

void QVInviteFriendsRootViewController::animateExitSearchModeAnimationOptions(double duration, uint64_t options) {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  auto container = containerView();
  if (!container) return;
  // Must give the same frame as initWithTabIndex, or the list would come back from search in
  // another place.
  const double height = screenHeight() - kNavigationBarBottom;
  ui::View::animate(duration, 0, options, [container, height] {
    UIViewTools::setHeight(*container, height);
    UIViewTools::setTop(*container, kNavigationBarBottom);
  });
}

// ---- New-member notices ----------------------------------------------------------------------------------

std::optional<QVInviteFriendsViewControllerDelegate::UnreadItems>
QVInviteFriendsRootViewController::unreadInternalItemsForPlatform(unsigned platform) {
  // No value means there is no request yet or the network is unknown.
  if (!internalUnreadRequestModel_) return std::nullopt;
  switch (platform) {
    case 2: return internalUnreadRequestModel_->weiboUnreadItems();
    case 4: return internalUnreadRequestModel_->qqConnectUnreadItems();
    case 256: return internalUnreadRequestModel_->mobileUnreadItems();
    default: return std::nullopt;
  }
}

void QVInviteFriendsRootViewController::clearUnreadMessagesOnPlatform(unsigned platform) {
  // Marking waits for the notice request to end; with no notices the method stops below without
  // sending anything.
  if (!unreadFinished_) return;
  auto unread = unreadInternalItemsForPlatform(platform);
  if (!unread || unread->empty()) return;
  if (!messageReadRequestModel_) messageReadRequestModel_ = std::make_shared<WSQVMessageReadRequestModel>();
  for (const auto& entry : *unread) {
    if (!entry) continue;
    messageReadRequestModel_->setMessageType(entry->messageType());
    const std::string id = entry->messageId().value_or("");
    const auto& ids = messageReadRequestModel_->messageIds();
    // The first id stands alone and later ones follow a comma: 5 and then 7 give "5", then "5,7".
    messageReadRequestModel_->setMessageIds(ids && !ids->empty() ? fnd::format("%@,%@", *ids, id) : id);
  }
  // Loaded once after the loop, so the notices go out in one request and not one each.
  messageReadRequestModel_->load();
}

void QVInviteFriendsRootViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                      const fnd::Value&) {
  if (caller != internalUnreadRequestModel_) return;
  // Must be set before clearUnreadMessagesOnPlatform, which returns at once while it is false.
  unreadFinished_ = true;
  if (auto list = visibleInviteList()) {
    // The list's loading is held until now, when its delegate can answer with the notices.
    list->startLoadingRequestModel();
    clearUnreadMessagesOnPlatform(list->platform());
  }
}

void QVInviteFriendsRootViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef&) {
  if (caller != internalUnreadRequestModel_) return;
  unreadFinished_ = true;
  // A failed notice request doesn't hold the list back; it loads without them, and nothing is
  // marked read here.
  if (auto list = visibleInviteList()) list->startLoadingRequestModel();
}
