// One person's profile screen: the header's actions by name, the header's
// picture, the posts and albums pages, the screen's life and its requests.
#include "Class/Controllers/Profile/QVProfileRootViewController.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/PostDetail/QVPreviewImageButton.h"
#include "Class/Controllers/Profile/QVPickedPictureFile.h"
#include "Class/Controllers/Profile/QVProfileCellItem.h"
#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileFollowersViewController.h"
#include "Class/Controllers/Profile/QVProfileFollowingsViewController.h"
#include "Class/Controllers/Profile/QVUpdateProfileViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Images/ImagePickerController.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVWavePartnerBarButtonItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVUploadRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

// Observed in addGlobalNotification; updateRuxiCount expects the deleted post as the
// notification's object.
constexpr const char* kProfilePostDeletedNotification = "kN_Post_Delete";

using ProfileControlHandler = void (QVProfileRootViewController::*)(const fnd::ObjectRef&);

// The header's and the bar's actions by name: the only names actionWithUserInfo runs.
const std::map<std::string, ProfileControlHandler>& profileControlHandlers() {
  // The keys are matched as whole strings, trailing colon included, so a header action needs its
  // exact name here before it can run.
  static const std::map<std::string, ProfileControlHandler> table = {
      {"avatarButtonPressed:", &QVProfileRootViewController::avatarButtonPressed},
      {"bgButtonPressed:", &QVProfileRootViewController::bgButtonPressed},
      {"ruxiVerifiedButtonPressed:", &QVProfileRootViewController::ruxiVerifiedButtonPressed},
      {"followingButtonPressed:", &QVProfileRootViewController::followingButtonPressed},
      {"followerButtonPressed:", &QVProfileRootViewController::followerButtonPressed},
      {"pmButtonPressed:", &QVProfileRootViewController::pmButtonPressed},
      {"operationButtonPressed:", &QVProfileRootViewController::operationButtonPressed},
      {"deleteBlacklistButtonPressed:", &QVProfileRootViewController::deleteBlacklistButtonPressed},
  };
  return table;
}

RUXI_STATELESS(profileControlHandlers, "a constant table of the screen's handlers, built once");

// The menus' items, performed by the screen base through the selector registry.
void registerProfileRootSelectors() {
  // The constructor calls this for each new screen, while the registry is shared by the process,
  // so the names are registered on the first call alone.
  static std::once_flag once;
  std::call_once(once, [] {
    using R = QVProfileRootViewController;
    NSObjectTools::registerRoute<R>("watchPostOfUser:", &R::watchPostOfUser);
    NSObjectTools::registerRoute<R>("unwatchPostOfUser:", &R::unwatchPostOfUser);
    NSObjectTools::registerRoute<R>("blockTheUser:", &R::blockTheUser);
    NSObjectTools::registerRoute<R>("reviveTheUser:", &R::reviveTheUser);
    NSObjectTools::registerRoute<R>("reportTheUser:", &R::reportTheUser);
    NSObjectTools::registerRoute<R>("reportPersonCont:", &R::reportPersonCont);
    // Takes no colon, unlike its neighbours. The string has to equal the one the picture sheet
    // puts in its item, or the menu row would find no method.
    NSObjectTools::registerRoute<R>("albumPhone", &R::albumPhone);
  });
}

// The info value travels with the item and becomes the handler's argument, which is how
// reportPersonCont receives its person and reason pair.
std::shared_ptr<QVRXTActionSheet::Item> profileSheetItem(const std::string& title, const std::string& selector,
                                                         const fnd::Value& info) {
  return std::make_shared<QVRXTActionSheet::Item>(title, selector, info);
}

}  // namespace

std::shared_ptr<QVProfileRootViewController> QVProfileRootViewController::initWithPersonItem(
    const std::shared_ptr<QVPersonItem>& person) {
  auto screen = std::make_shared<QVProfileRootViewController>();
  // The person is set before the page classes are handed over, so pages and header items built
  // from then on find it. The class order fixes the page indexes: posts 0, albums 1.
  screen->setPersonItem(person);
  screen->initWithViewControllerClasses({kPostsPageClass, kAlbumsPageClass});
  return screen;
}

QVProfileRootViewController::QVProfileRootViewController() {
  registerProfileRootSelectors();
  setDefaultTableContentInset({64, 0, 0, 0});
  setSupportMusicWave(true);
}

QVProfileRootViewController::~QVProfileRootViewController() {
  // Drops header actions that actionWithUserInfoControl queued for this object and that have not
  // run yet.
  fnd::RunLoop::main().cancelPerforms(this);
  // A screen closed in the middle of an upload would otherwise leave its picture file behind.
  QVPickedPictureFile::remove(pickedPicturePath_);
}

std::vector<std::string> QVProfileRootViewController::actionNames() {
  std::vector<std::string> names;
  for (const auto& [name, handler] : profileControlHandlers()) names.push_back(name);
  return names;
}

bool QVProfileRootViewController::isMyProfile() const {
  auto uid = WSQVAccountItem::getInstance()->uid();
  // A missing uid ends the test before the comparison, so a person without an id is not taken for
  // the account's owner while nobody is signed in.
  return personItem_ && uid && personItem_->qvId() == uid;
}

// Built on first use from the person known at that moment; later changes reach it through
// refreshHeader. Both pages are given this same object, so they show one header state.
const std::shared_ptr<QVProfileCellItem>& QVProfileRootViewController::profileCellItem() {
  if (!profileCellItem_) {
    profileCellItem_ = std::make_shared<QVProfileCellItem>();
    profileCellItem_->setRawObject(fnd::Value(personItem_));
  }
  return profileCellItem_;
}

const std::shared_ptr<QVViewPagerCellItem>& QVProfileRootViewController::viewPagerCellItem() {
  if (!viewPagerCellItem_) {
    viewPagerCellItem_ = std::make_shared<QVViewPagerCellItem>();
    viewPagerCellItem_->setType(1);
    // The titles stand in the order of the page classes given in initWithPersonItem, since the
    // strip's current index is also used to look up the page.
    viewPagerCellItem_->setRawObject(fnd::Value(fnd::Array{fnd::Value("Ruxi"), fnd::Value("个人专辑")}));
  }
  return viewPagerCellItem_;
}

// Relies on the screen being owned by a shared_ptr, so it cannot be used from the constructor or
// the destructor.
std::shared_ptr<WebServiceCallerDeletage> QVProfileRootViewController::selfDelegate() {
  return std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this());
}

void QVProfileRootViewController::send(const std::shared_ptr<WSQVBaseRequestModel>& model) {
  // The delegate is set on each send and not just when a model is built, because cancelAppRequests
  // clears it and kept models are sent again. It comes before the load so that the reply has a
  // receiver.
  model->setDelegate(selfDelegate());
  model->loadWithIsLoadingMore(false);
}

// The login gate: true when somebody is signed in and the action may run. A
// sign-in it presents only refreshes the bar button afterwards.
bool QVProfileRootViewController::gate() {
  // Without a navigation controller no sign-in can be presented from here, so the access token
  // alone decides. Otherwise the manager answers whether a login is needed, and that answer is
  // negated. An action stopped by the gate is not resumed after the sign-in; the user has to tap
  // again.
  auto nav = navigationController();
  if (!nav) return WSQVAccountItem::getInstance()->accessToken().has_value();
  return !QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
      nav, fnd::guard(this, [](QVProfileRootViewController& self, const fnd::ObjectRef&) { self.setupRightBar(); }));
}

// Runs the action for the button that is not the cancel button, and does nothing on cancel. The
// action gets the screen as its argument, so callers pass lambdas that capture nothing.
void QVProfileRootViewController::confirm(const std::string& message,
                                          std::function<void(QVProfileRootViewController&)> action) {
  auto alert = ui::AlertView::make("", message, "取消", {"确定"});
  auto run = fnd::guard(this, std::move(action));
  alert->setCallback([run](ui::AlertView& a, int index) mutable {
    if (index != a.cancelButtonIndex()) run();
  });
  alert->show();
}

void QVProfileRootViewController::refreshHeader() {
  // Hands the person over again after its fields changed. If the header item does not exist yet
  // there is nothing to do, as profileCellItem reads the current person when it builds one.
  if (profileCellItem_) profileCellItem_->setRawObject(fnd::Value(personItem_));
}

// ---- Actions by name --------------------------------------------------------------------------

void QVProfileRootViewController::actionWithUserInfoControl(const fnd::Value& userInfo, const fnd::ObjectRef& control) {
  // A string names a handler in the table, and an unknown name is ignored. Any other value falls
  // through to the control's tag: 1 lifts the block, 0 follows or unfollows, and another tag or a
  // control that is no view does nothing.
  if (userInfo.isString()) {
    const auto& table = profileControlHandlers();
    auto found = table.find(userInfo.string());
    if (found == table.end()) return;
    const ProfileControlHandler handler = found->second;
    // The handler runs in a later pass of the run loop, after the tap has been dealt with, because
    // it may push a screen or reload the list that holds the tapped control. The lambda's copy of
    // the control keeps it alive until then.
    fnd::RunLoop::main().performAfterDelay(
        this, 0, fnd::guard(this, [handler, control](QVProfileRootViewController& self) { (self.*handler)(control); }));
    return;
  }
  auto view = std::dynamic_pointer_cast<ui::View>(control);
  if (view && view->tag() == 1)
    deleteBlacklistButtonPressed(control);
  else if (view && view->tag() == 0)
    operationButtonPressed(nullptr);
}

void QVProfileRootViewController::avatarButtonPressed(const fnd::ObjectRef& control) {
  FWStat::getInstance()->addStatObjectForType(fnd::Value("viewLargeAvatarCount"), 14);
  // Set ahead of the early return below. It decides, once an upload has ended, whether the picture
  // becomes the avatar or the background.
  changeAvatar_ = true;
  auto avatar = std::dynamic_pointer_cast<ui::View>(control);
  auto window = view()->window();
  if (!avatar || !window || !personItem_) return;
  auto preview = QVPreviewImageButton::initWithFrame(window->bounds());
  // Added to the window rather than to this screen's view, so it can cover the navigation bar too.
  // The member keeps hold of it so that dismissPreviewButton can close it later.
  window->addSubview(preview);
  previewButton_ = preview;
  preview->startAnimationWithButtonImageUrlBiggerImageUrlSmallerCaller(
      avatar, personItem_->avatarUrlH(), personItem_->avatarUrlL(),
      std::static_pointer_cast<QVProfileRootViewController>(shared_from_this()));
}

void QVProfileRootViewController::dismissPreviewButton() {
  // The member is emptied before the dismissal starts, so a second call, even one made during the
  // dismissal, finds nothing to close.
  if (auto preview = std::exchange(previewButton_, nullptr)) preview->dismissFullscreen();
}

void QVProfileRootViewController::bgButtonPressed(const fnd::ObjectRef&) {
  // Must come before the sheet, since the upload it leads to reads the flag. On another person's
  // profile showActionSheet returns at once and no sheet appears.
  changeAvatar_ = false;
  showActionSheet();
}

std::string QVProfileRootViewController::verifiedFaqUrl() {
  // A variable that is set but empty counts as unset, and the address is then built from the web
  // host.
  if (const char* setting = std::getenv("RUXI_VERIFIED_FAQ_URL"); setting && *setting) return setting;
  return fnd::format("http://%@/faq/verified", NSStringRUXI::webHost());
}

void QVProfileRootViewController::ruxiVerifiedButtonPressed(const fnd::ObjectRef&) {
  // The page's address travels as one query value, so it is escaped.
  const std::string inner = NSStringRuXiOriginTools::urlEncode(verifiedFaqUrl()).value_or("");
  ui::Application::shared().openURL(fnd::format("ruxizezazed://embedurl?url=%@", inner));
}

void QVProfileRootViewController::followingButtonPressed(const fnd::ObjectRef&) {
  if (!navigationController()) return;
  navigationController()->pushViewController(QVProfileFollowingsViewController::initWithPersonItem(personItem_), true);
}

void QVProfileRootViewController::followerButtonPressed(const fnd::ObjectRef&) {
  if (!navigationController()) return;
  navigationController()->pushViewController(QVProfileFollowersViewController::initWithPersonItem(personItem_), true);
}

void QVProfileRootViewController::pmButtonPressed(const fnd::ObjectRef&) {
  // The gate comes first, so a tap that only leads to the sign-in is not counted in the
  // statistics.
  if (!gate()) return;
  FWStat::getInstance()->addStatObjectForType(fnd::Value("profilePrivateMessageCount"), 8);
  // The chat screen is made by its class name, which spares this code a dependency on its header.
  // If the registry yields no view controller of that name, nothing is pushed.
  auto chat = std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make("QVPMSessionDetailViewController"));
  if (!chat || !navigationController()) return;
  if (NSObjectTools::respondsToSelector(*chat, "setPersonItem:"))
    NSObjectTools::performSelector(*chat, "setPersonItem:", fnd::Array{fnd::Value(personItem_)});
  navigationController()->pushViewController(chat, true);
}

// Changes the relation on screen at once, without waiting for the reply; a failed request takes
// the person's side back. Following somebody with 10 followers shows 11 immediately, and a failure
// brings back 10.
void QVProfileRootViewController::operationButtonPressed(const fnd::ObjectRef&) {
  if (!personItem_ || !gate()) return;
  isMoreButtonPressed_ = false;
  auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
  // Counts follow and unfollow requests sent. Compared with relationChangesAnswered_, it tells
  // whether a person info reply may be older than what the user has just done.
  ++relationChangesMade_;
  if (personItem_->followed()) {
    unfollowRequestModel_ = std::make_shared<WSQVUnFollowPersonRequestModel>();
    unfollowRequestModel_->setPersonId(personItem_->qvId());
    unfollowRequestModel_->setPersonItem(personItem_);
    send(unfollowRequestModel_);
    // A stored count may lag behind the real relation, so both counts stop at 0 instead of turning
    // negative.
    personItem_->setFollowerCount(std::max<int64_t>(0, personItem_->followerCount() - 1));
    if (me) me->setFollowingCount(std::max<int64_t>(0, me->followingCount() - 1));
  } else {
    followRequestModel_ = std::make_shared<WSQVFollowPersonRequestModel>();
    followRequestModel_->setPersonId(personItem_->qvId());
    followRequestModel_->setPersonItem(personItem_);
    send(followRequestModel_);
    personItem_->setFollowerCount(personItem_->followerCount() + 1);
    if (me) me->setFollowingCount(me->followingCount() + 1);
  }
  // Flipped after the branch above, which reads the old value. The failure handler depends on the
  // flipped flag to know which way to correct the follower count.
  personItem_->setFollowed(!personItem_->followed());
  // The header item is refreshed before the reload so that the rows are drawn from the new values.
  refreshHeader();
  reloadTableView();
}

void QVProfileRootViewController::deleteBlacklistButtonPressed(const fnd::ObjectRef&) {
  confirm("确定解除黑名单吗？", [](QVProfileRootViewController& self) {
    // The model is kept for repeated use and gets its person id just once, when it is built. That
    // holds as long as the screen keeps showing the same person; the watch, unwatch and block
    // requests work the same way.
    if (!self.deleteBlacklistRequestModel_) {
      self.deleteBlacklistRequestModel_ = std::make_shared<WSQVDeleteBlacklistRequestModel>();
      self.deleteBlacklistRequestModel_->setPersonId(self.personItem_->qvId());
    }
    self.send(self.deleteBlacklistRequestModel_);
  });
}

void QVProfileRootViewController::settingButtonPressed(const fnd::ObjectRef&) {
  if (!navigationController()) return;
  navigationController()->pushViewController(QVUpdateProfileViewController::initWithPersonItem(personItem_), true);
}

void QVProfileRootViewController::moreButtonPressed(const fnd::ObjectRef&) {
  if (!personItem_) return;
  // Lets a successful watch or unwatch show its alert. Appearing again or tapping the follow
  // button clears the flag, and a reply after that changes the state silently.
  isMoreButtonPressed_ = true;
  fnd::Value person(personItem_);
  std::vector<std::shared_ptr<QVRXTActionSheet::Item>> items;
  // The reminder rows are for followed people and need a known state. Until the person info reply
  // has set profileWatchedState_ to on or off, neither row is offered.
  if (personItem_->followed()) {
    if (profileWatchedState_ == kWatchedOn)
      items.push_back(profileSheetItem("取消动态提醒", "unwatchPostOfUser:", person));
    else if (profileWatchedState_ == kWatchedOff)
      items.push_back(profileSheetItem("Ta有新动态时提醒我", "watchPostOfUser:", person));
  }
  if (personItem_->blocking())
    items.push_back(profileSheetItem("解除黑名单", "reviveTheUser:", person));
  else
    items.push_back(profileSheetItem("加入黑名单", "blockTheUser:", person));
  items.push_back(profileSheetItem("举报该用户", "reportTheUser:", person));
  items.push_back(QVRXTActionSheet::Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  // The chosen row's selector is performed on this delegate, so it has to be set before the sheet
  // is shown.
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

// Unlike a follow, nothing changes on screen yet: the watched state moves when the reply succeeds,
// so a failure needs no undoing. Turning the reminder on asks for no confirmation, while turning
// it off does.
void QVProfileRootViewController::watchPostOfUser(const fnd::Value&) {
  if (!gate()) return;
  if (!watchPostRequestModel_) {
    watchPostRequestModel_ = std::make_shared<WSQVFriendPostPushWatchedRequestModel>();
    watchPostRequestModel_->setPersonId(personItem_->qvId());
  }
  send(watchPostRequestModel_);
}

void QVProfileRootViewController::unwatchPostOfUser(const fnd::Value&) {
  if (!gate()) return;
  confirm("确定取消动态提醒吗？", [](QVProfileRootViewController& self) {
    if (!self.unwatchPostRequestModel_) {
      self.unwatchPostRequestModel_ = std::make_shared<WSQVFriendPostPushUnWatchedRequestModel>();
      self.unwatchPostRequestModel_->setPersonId(self.personItem_->qvId());
    }
    self.send(self.unwatchPostRequestModel_);
  });
}

void QVProfileRootViewController::blockTheUser(const fnd::Value&) {
  if (!gate()) return;
  // The person's blocking and follow flags stay as they are until the server confirms, so
  // cancelling the alert or a failed request leaves the header right.
  confirm("确定加入黑名单吗？", [](QVProfileRootViewController& self) {
    if (!self.addBlacklistRequestModel_) {
      self.addBlacklistRequestModel_ = std::make_shared<WSQVAddBlacklistRequestModel>();
      self.addBlacklistRequestModel_->setPersonId(self.personItem_->qvId());
      self.addBlacklistRequestModel_->setPersonItem(self.personItem_);
    }
    self.send(self.addBlacklistRequestModel_);
  });
}

void QVProfileRootViewController::reviveTheUser(const fnd::Value&) {
  if (!gate()) return;
  // The question to the user is asked in there, so it is not asked here as well. The handler
  // ignores its control, which is why null will do.
  deleteBlacklistButtonPressed(nullptr);
}

void QVProfileRootViewController::reportTheUser(const fnd::Value& person) {
  if (!gate()) return;
  std::vector<std::shared_ptr<QVRXTActionSheet::Item>> items;
  const char* reasons[] = {"广告垃圾或色情淫秽信息", "骚扰或人身攻击", "疑似侵权内容", "激进时政、敏感内容"};
  // Reasons are numbered from 1 in the order of the array: the second title, at index 1, sends 2.
  // A further reason needs this loop's bound and the range check in reportPersonCont changed
  // together.
  for (int i = 0; i < 4; ++i)
    items.push_back(profileSheetItem(
        reasons[i], "reportPersonCont:", fnd::Value(fnd::Array{person, fnd::Value(static_cast<int64_t>(i + 1))})));
  items.push_back(QVRXTActionSheet::Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVProfileRootViewController::reportPersonCont(const fnd::Value& personAndReason) {
  // Asked again because the sign-in can have ended while the second sheet was open.
  if (!gate()) return;
  const fnd::Array* pair = personAndReason.arrayPtr();
  if (!pair || pair->size() < 2) return;
  auto person = (*pair)[0].objectAs<QVPersonItem>();
  // A reason that is no integer becomes 0, which the range check below rejects together with a
  // missing person.
  const int64_t reason = (*pair)[1].isInteger() ? (*pair)[1].int64Value() : 0;
  if (!person || reason < 1 || reason > 4) return;
  if (!reportUserRequestModel_) reportUserRequestModel_ = std::make_shared<WSQVReportUserRequestModel>();
  // The id is set on each report, since here the person comes from the menu's argument and not
  // from the screen's own field.
  reportUserRequestModel_->setPersonId(person->qvId());
  reportUserRequestModel_->setType(fnd::format("%ld", reason));
  send(reportUserRequestModel_);
}

// ---- The header's picture ----------------------------------------------------------------------

void QVProfileRootViewController::showActionSheet() {
  // Only the owner can change pictures. The sheet serves both the avatar and the background, so
  // changeAvatar_ must already be right when it opens.
  if (!isMyProfile()) return;
  std::vector<std::shared_ptr<QVRXTActionSheet::Item>> items;
  items.push_back(profileSheetItem("从相册上传", "albumPhone", fnd::Value()));
  // The camera row is left out on a device without a usable camera, leaving the album as the one
  // source.
  if (cameraAvailable()) items.push_back(profileSheetItem("拍照", "imagePickerPhoto", fnd::Value()));
  items.push_back(QVRXTActionSheet::Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVProfileRootViewController::albumPhone(const fnd::Value&) {
  // The picker is built once and kept, while setUp runs before each presentation. The crop is a
  // square as wide as the screen, so a 375 wide screen gives 375 by 375.
  if (!gkImagePicker_) {
    gkImagePicker_ = std::make_shared<GQImagePicker>();
    const double side = UIDeviceTools::screenWidth();
    gkImagePicker_->setCropSize({side, side});
    gkImagePicker_->setDelegate(std::dynamic_pointer_cast<GQImagePickerDelegate>(shared_from_this()));
  }
  gkImagePicker_->setUp();
  presentViewController(gkImagePicker_->imagePickerController(), true);
}

void QVProfileRootViewController::imagePickerPickedImage(GQImagePicker& picker, const ui::ImageRef& image) {
  // The picker closes even if no image came; uploadPicture then returns without starting anything.
  if (auto presented = presentedViewController()) dismissViewController(true);
  uploadPicture(image);
}

// Starts a two-step change: the upload yields an id, then a profile update assigns that id. The
// HUD and the locked view last over both steps, so each way out of either step has to end them.
void QVProfileRootViewController::uploadPicture(const ui::ImageRef& image) {
  if (!image) return;
  ui::ProgressHUD::show();
  view()->setUserInteractionEnabled(false);
  // An earlier upload loses its delegate, so its late reply cannot end this one or assign the
  // wrong picture.
  if (uploadBackgroundImageRequestModel_) uploadBackgroundImageRequestModel_->clearDelegateAndCancel();
  // The picture waits in a private file of its own until its upload ends.
  QVPickedPictureFile::remove(pickedPicturePath_);
  pickedPicturePath_ = QVPickedPictureFile::write(image);
  auto stored = QVPickedPictureFile::read(pickedPicturePath_);
  uploadBackgroundImageRequestModel_ = std::make_shared<WSQVUploadImageRequestModel>();
  // If the file could not be written or read back, the picture in memory is uploaded instead, so a
  // storage failure does not stop the change.
  uploadBackgroundImageRequestModel_->setImage(stored ? stored : image);
  send(uploadBackgroundImageRequestModel_);
}

void QVProfileRootViewController::pictureUploadEnded(bool ok) {
  QVPickedPictureFile::remove(pickedPicturePath_);
  pickedPicturePath_.clear();
  // After a good upload the HUD and the lock stay, because the profile update follows directly.
  // Only a failed one gives the screen back here.
  if (ok) return;
  ui::ProgressHUD::dismiss();
  view()->setUserInteractionEnabled(true);
  reloadTableView();
}

// ---- Pages ----------------------------------------------------------------------------------------

void QVProfileRootViewController::profileFeedsViewControllerAnotherTabTapped(QVRXBaseViewController&, long tabIndex) {
  setCurrentViewControllerIndex(tabIndex);
}

void QVProfileRootViewController::childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child,
                                                                  size_t index) {
  QVRXRootViewController::childViewControllerViewWillLoad(child, index);
  auto page = std::dynamic_pointer_cast<QVProfileFeedsViewController>(child);
  if (!page) return;
  // Wired before the page's view loads, so its first build already has the person and the shared
  // header and strip items. Through the delegate the page reports taps on the tab strip, which
  // switch pages here.
  page->setDelegate(std::dynamic_pointer_cast<QVProfileRootViewControllerDelegate>(shared_from_this()));
  page->setProfileCellItem(profileCellItem());
  page->setViewPagerCellItem(viewPagerCellItem());
  page->setPersonItem(personItem_);
}

void QVProfileRootViewController::viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                 const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersWillTransitFrom(from, to);
  // Uses the page's tag as its index. The strip is updated before the switch, and reloadTableView
  // later relies on this index to find the visible page.
  if (to) viewPagerCellItem()->setCurrentIndex(static_cast<long>(to->tag()));
  auto list = std::dynamic_pointer_cast<QVProfileFeedsViewController>(from);
  // The leaving list's scroll position is kept for the arriving one, so the shared header does not
  // jump between tabs. Before the first appearance there is no position worth keeping, and the
  // switch to the initial tab passes through here too.
  if (appeared_ && list && list->isViewLoaded()) lastContentOffset_ = list->tableView()->contentOffset();
}

void QVProfileRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  auto list = std::dynamic_pointer_cast<QVProfileFeedsViewController>(to);
  if (!appeared_ || !list) return;
  // The rows are rebuilt first, because an offset set on a list with old or no content could be
  // cut to that content's height.
  list->tableView()->reloadData();
  list->tableView()->setContentOffset(lastContentOffset_);
}

void QVProfileRootViewController::reloadTableView() {
  auto page = std::dynamic_pointer_cast<QVProfileFeedsViewController>(
      viewControllerForIndex(viewPagerCellItem()->currentIndex()));
  if (!page) return;
  // The person is handed over even if the page has no view yet, so that a later load starts from
  // the current one. Just a loaded view has a table to rebuild.
  page->setPersonItem(personItem_);
  if (page->isViewLoaded()) page->tableView()->reloadData();
}

// Called on each appearance and after a sign-in from the gate, since signing in can turn this
// profile into the user's own. The own profile gets the settings button. Another person's reuses
// the partner item already set, so repeated calls do not build a new more button.
void QVProfileRootViewController::setupRightBar() {
  std::shared_ptr<QVWavePartnerBarButtonItem> item;
  if (isMyProfile()) {
    item = QVWavePartnerBarButtonItem::initWithThemeTargetAction(
        "|Root|NavigationBar|ProfileSettingButton", nullptr,
        "settingButtonPressed:", fnd::guard(this, &QVProfileRootViewController::settingButtonPressed));
  } else {
    item = nowPlayingPartnerItem();
    if (!item)
      item = QVWavePartnerBarButtonItem::initWithThemeTargetAction(
          "|Root|NavigationBar|ProfileMoreButton", nullptr,
          "moreButtonPressed:", fnd::guard(this, &QVProfileRootViewController::moreButtonPressed));
  }
  setNowPlayingPartnerItem(item);
  setRightBarButtonItem(item, false);
}

// ---- The screen -------------------------------------------------------------------------------------

void QVProfileRootViewController::viewDidLoad() {
  QVRXRootViewController::viewDidLoad();
  // Puts the strip on the initial tab before it is drawn; the page itself is switched in
  // viewWillAppear.
  viewPagerCellItem()->setCurrentIndex(initialTabIndex());
  setTitle(isMyProfile() ? "我的主页" : "个人主页");
}

void QVProfileRootViewController::viewWillAppear(bool animated) {
  QVRXRootViewController::viewWillAppear(animated);
  // The jump to the initial tab belongs to the first appearance alone. Coming back from a pushed
  // screen keeps the tab the user had chosen.
  if (!appeared_ && currentViewControllerIndex() != initialTabIndex()) setCurrentViewControllerIndex(initialTabIndex());
  isMoreButtonPressed_ = false;
  refreshHeader();
  reloadTableView();
  setupRightBar();
}

void QVProfileRootViewController::viewDidAppear(bool animated) {
  // Person info is asked for once, on the first appearance; after that only a finished profile
  // update asks again. The flag set below also switches on the scroll position hand-over between
  // pages.
  if (!appeared_ && personItem_) {
    personInfoRequestModel_ = std::make_shared<WSQVPersonInfoRequestModel>();
    personInfoRequestModel_->setUserId(personItem_->qvId());
    sendPersonInfo();
  }
  appeared_ = true;
  QVRXRootViewController::viewDidAppear(animated);
}

void QVProfileRootViewController::sendPersonInfo() {
  // Notes where the follow changes stand as the question goes out. With 2 made and 1 answered, the
  // reply may miss the second. With 2 made and 2 answered the reply can be trusted on the
  // relation, unless a tap raises the count to 3 before it arrives.
  relationChangesMadeAtInfo_ = relationChangesMade_;
  infoAskedDuringAChange_ = relationChangesAnswered_ != relationChangesMade_;
  send(personInfoRequestModel_);
}

void QVProfileRootViewController::cancelAppRequests() {
  // A request model added to this screen has to be listed here too, or its reply could still
  // arrive after the cancel. Models not built yet are null and skipped.
  for (const std::shared_ptr<WSQVBaseRequestModel>& model : std::vector<std::shared_ptr<WSQVBaseRequestModel>>{
           personInfoRequestModel_, followRequestModel_, unfollowRequestModel_, watchPostRequestModel_,
           unwatchPostRequestModel_, addBlacklistRequestModel_, deleteBlacklistRequestModel_, reportUserRequestModel_,
           uploadBackgroundImageRequestModel_, updateProfileRequestModel_})
    if (model) model->clearDelegateAndCancel();
  QVRXRootViewController::cancelAppRequests();
}

void QVProfileRootViewController::addGlobalNotification() {
  QVRXRootViewController::addGlobalNotification();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // The tokens are kept because removeGlobalNotification ends these observations by clearing the
  // list.
  profileObservers_.push_back(
      nc.observe(kProfilePostDeletedNotification, this, &QVProfileRootViewController::updateRuxiCount));
  // The full screen picture lies on the window, outside this screen's view, so it is closed
  // explicitly when the app leaves the foreground.
  profileObservers_.push_back(
      nc.observe(fnd::kApplicationDidEnterBackgroundNotification, this,
                 [](QVProfileRootViewController& self, const fnd::Notification&) { self.dismissPreviewButton(); }));
}

void QVProfileRootViewController::removeGlobalNotification() {
  profileObservers_.clear();
  QVRXRootViewController::removeGlobalNotification();
}

void QVProfileRootViewController::updateRuxiCount(const fnd::Notification& n) {
  // Only a post by the shown person lowers the shown count, never below 0.
  auto post = std::dynamic_pointer_cast<QVPostItem>(n.object);
  if (!personItem_ || !post || !post->author() || post->author()->qvId() != personItem_->qvId()) return;
  personItem_->setPostCount(std::max<int64_t>(0, personItem_->postCount() - 1));
  refreshHeader();
}

// Called after a confirmed watch or unwatch, with the person as the object and the new state under
// "watched", so that other observers can follow the change.
void QVProfileRootViewController::postFriendPostPushChanged(bool watched) {
  fnd::NotificationCenter::defaultCenter().post(kQVNotificationFriendPostPushChanged, personItem_,
                                                fnd::Dictionary{{"watched", fnd::Value(watched)}});
}

// ---- Requests ---------------------------------------------------------------------------------------

void QVProfileRootViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                const fnd::Value&) {
  if (!caller) return;
  // Counted by type and not by comparing with the members, since a second tap replaces the member
  // while the first reply is still on its way.
  if (std::dynamic_pointer_cast<WSQVFollowPersonRequestModel>(caller) ||
      std::dynamic_pointer_cast<WSQVUnFollowPersonRequestModel>(caller))
    ++relationChangesAnswered_;
  // From here on replies are told apart by object identity, so one from a model that has since
  // been replaced matches no branch.
  if (caller == personInfoRequestModel_) {
    profileWatchedState_ = personInfoRequestModel_->watched() ? kWatchedOn : kWatchedOff;
    if (auto fresh = personInfoRequestModel_->personItem(); fresh && personItem_) {
      if (fresh.get() != personItem_.get()) {
        // A follow or unfollow the reply may not know of keeps the relation and the count it changed.
        const bool keepRelation = infoAskedDuringAChange_ || relationChangesMade_ != relationChangesMadeAtInfo_;
        // Read before the copy below overwrites them. Say 10 followers became 11 through a tap
        // while the info request was out: the reply still says 10 and not followed, and these two
        // values bring back 11 and followed.
        const bool followed = personItem_->followed();
        const int64_t followers = personItem_->followerCount();
        personItem_->copyValuesFromItem(*fresh);
        personItem_->setFollowedMe(fresh->followedMe());
        if (keepRelation) {
          personItem_->setFollowed(followed);
          personItem_->setFollowerCount(followers);
        }
      }
    }
    refreshHeader();
    if (personInfoRequestModel_->albumCount() > 0) viewPagerCellItem()->setShowAlbumNewView(true);
    // The own profile's fresh values are also stored, so the account's saved copy does not fall
    // behind.
    if (isMyProfile()) WSQVAccountItem::getInstance()->updateMyselfInfo2DB();
    reloadTableView();
  } else if (caller == watchPostRequestModel_) {
    if (isMoreButtonPressed_) UIAlertViewRUXI::postAlertWithMessage("设置成功");
    profileWatchedState_ = kWatchedOn;
    postFriendPostPushChanged(true);
  } else if (caller == unwatchPostRequestModel_) {
    if (isMoreButtonPressed_) UIAlertViewRUXI::postAlertWithMessage("已取消");
    profileWatchedState_ = kWatchedOff;
    postFriendPostPushChanged(false);
  } else if (caller == deleteBlacklistRequestModel_) {
    UIAlertViewRUXI::postAlertWithMessage("已解除黑名单");
    personItem_->setBlocking(false);
    // Lifting a block does not bring back an earlier follow: both directions are cleared, just as
    // they are when the block is set.
    personItem_->setFollowed(false);
    personItem_->setFollowedMe(false);
    refreshHeader();
    reloadTableView();
  } else if (caller == addBlacklistRequestModel_) {
    personItem_->setFollowed(false);
    personItem_->setBlocking(true);
    personItem_->setFollowedMe(false);
    UIAlertViewRUXI::postAlertWithMessage("已加入黑名单");
    refreshHeader();
    reloadTableView();
  } else if (caller == reportUserRequestModel_) {
    UIAlertViewRUXI::postAlertWithMessage("举报成功！会尽快处理");
  } else if (caller == uploadBackgroundImageRequestModel_) {
    // Deletes the picture's file but leaves the HUD up and the view locked for the update sent
    // below.
    pictureUploadEnded(true);
    if (updateProfileRequestModel_) updateProfileRequestModel_->clearDelegateAndCancel();
    updateProfileRequestModel_ = std::make_shared<WSQVUpdateProfileRequestModel>();
    // The id goes to one field alone, chosen by which picture was tapped last.
    if (changeAvatar_)
      updateProfileRequestModel_->setAvatarId(uploadBackgroundImageRequestModel_->responseId());
    else
      updateProfileRequestModel_->setBackgroundId(uploadBackgroundImageRequestModel_->responseId());
    // Let go only after its response id has been read above.
    uploadBackgroundImageRequestModel_.reset();
    send(updateProfileRequestModel_);
  } else if (caller == updateProfileRequestModel_) {
    view()->setUserInteractionEnabled(true);
    updateProfileRequestModel_.reset();
    ui::ProgressHUD::dismiss();
    // The same info model is sent again, so its reply brings the new picture into the header and
    // the lists.
    if (personInfoRequestModel_) sendPersonInfo();
  }
}

void QVProfileRootViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef&) {
  if (!caller) return;
  if (std::dynamic_pointer_cast<WSQVFollowPersonRequestModel>(caller) ||
      std::dynamic_pointer_cast<WSQVUnFollowPersonRequestModel>(caller))
    ++relationChangesAnswered_;
  // Failed watch, block and report requests have no branch here, because they change nothing
  // before success.
  if (caller == followRequestModel_ || caller == unfollowRequestModel_) {
    // The person's side goes back; the own following count keeps its change.
    if (personItem_->followed())
      personItem_->setFollowerCount(std::max<int64_t>(0, personItem_->followerCount() - 1));
    else
      personItem_->setFollowerCount(personItem_->followerCount() + 1);
    personItem_->setFollowed(!personItem_->followed());
    refreshHeader();
    reloadTableView();
  } else if (caller == uploadBackgroundImageRequestModel_) {
    // Ends the HUD and the lock before the alert appears, so the user can try again right after
    // closing it.
    pictureUploadEnded(false);
    UIAlertViewRUXI::postAlertWithMessage("上传图片失败");
  } else if (caller == updateProfileRequestModel_) {
    // A failed update after the upload: the HUD and the locked view end too.
    updateProfileRequestModel_.reset();
    ui::ProgressHUD::dismiss();
    view()->setUserInteractionEnabled(true);
    reloadTableView();
  }
}
