// QVProfileRootViewController: one person's profile, pushed by every screen
// that shows a person (initWithPersonItem). Two pages share its header rows
// (the profile header and the "Ruxi" / "个人专辑" tab strip): the posts page and
// the albums page. From the header and the bar the user follows or unfollows
// (counts change at once and the person's side rolls back on a failure),
// writes a message, opens followers and followings, switches the new-post
// reminder, blocks, unblocks and reports the person; on the own profile the
// bar opens the profile editor and the header's picture can be replaced.
//
// Header actions arrive by name and run only through this screen's fixed table
// of handlers; an unknown name does nothing.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVProfileRootViewControllerDelegate.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/RUXI-Common/Images/GQImagePicker.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVPersonItem;
class QVPreviewImageButton;
class QVProfileCellItem;
class QVViewPagerCellItem;
class WSQVAddBlacklistRequestModel;
class WSQVBaseRequestModel;
class WSQVDeleteBlacklistRequestModel;
class WSQVFollowPersonRequestModel;
class WSQVFriendPostPushUnWatchedRequestModel;
class WSQVFriendPostPushWatchedRequestModel;
class WSQVPersonInfoRequestModel;
class WSQVReportUserRequestModel;
class WSQVUnFollowPersonRequestModel;
class WSQVUpdateProfileRequestModel;
class WSQVUploadImageRequestModel;

// The notification posted after the new-post reminder for a person was switched.
inline constexpr const char* kQVNotificationFriendPostPushChanged = "QVNotificationFriendPostPushChanged";

class QVProfileRootViewController : public QVRXRootViewController,
                                    public QVProfileRootViewControllerDelegate,
                                    public WebServiceCallerDeletage,
                                    public GQImagePickerDelegate {
 public:
  // The page classes, by position.
  static constexpr const char* kPostsPageClass = "QVProfilePostFeedsViewController";
  static constexpr const char* kAlbumsPageClass = "QVProfilePostAlbumViewController";
  // The reminder states.
  enum : int64_t { kWatchedUnknown = 0, kWatchedOff = 1, kWatchedOn = 2 };

  // How every screen opens a person's profile: push the answer.
  static std::shared_ptr<QVProfileRootViewController> initWithPersonItem(const std::shared_ptr<QVPersonItem>& person);

  QVProfileRootViewController();
  ~QVProfileRootViewController() override;
  RUXI_CLASS(QVProfileRootViewController, QVRXRootViewController)

  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> person) { personItem_ = std::move(person); }
  const std::shared_ptr<QVProfileCellItem>& profileCellItem();
  const std::shared_ptr<QVViewPagerCellItem>& viewPagerCellItem();
  int64_t profileWatchedState() const { return profileWatchedState_; }
  bool isMoreButtonPressed() const { return isMoreButtonPressed_; }
  bool changeAvatar() const { return changeAvatar_; }
  // The large-avatar preview while it is shown, else nil.
  const std::shared_ptr<QVPreviewImageButton>& previewButton() const { return previewButton_; }
  // Closes the avatar preview when it is shown and forgets it.
  void dismissPreviewButton();
  bool isMyProfile() const;

  // The header's actions: a name runs the handler of that name (at the next
  // turn of the run loop); anything else goes by the control's tag (1 unblock,
  // 0 follow or unfollow).
  void actionWithUserInfoControl(const fnd::Value& userInfo, const fnd::ObjectRef& control);
  // The handlers' names, in the table actions are run from.
  static std::vector<std::string> actionNames();

  // ---- Handlers ----
  void avatarButtonPressed(const fnd::ObjectRef& control);
  void bgButtonPressed(const fnd::ObjectRef& control);
  void ruxiVerifiedButtonPressed(const fnd::ObjectRef& control);
  void followingButtonPressed(const fnd::ObjectRef& control);
  void followerButtonPressed(const fnd::ObjectRef& control);
  void pmButtonPressed(const fnd::ObjectRef& control);
  void operationButtonPressed(const fnd::ObjectRef& control);
  void deleteBlacklistButtonPressed(const fnd::ObjectRef& control);
  void settingButtonPressed(const fnd::ObjectRef& control);
  void moreButtonPressed(const fnd::ObjectRef& control);
  void watchPostOfUser(const fnd::Value& person);
  void unwatchPostOfUser(const fnd::Value& person);
  void blockTheUser(const fnd::Value& person);
  void reviveTheUser(const fnd::Value& person);
  void reportTheUser(const fnd::Value& person);
  // [person, reason number 1..4].
  void reportPersonCont(const fnd::Value& personAndReason);
  void showActionSheet();
  void albumPhone(const fnd::Value& unused);
  // The camera is not offered on this platform.
  static bool cameraAvailable() { return false; }
  // The verified-user FAQ page (a setting, "RUXI_VERIFIED_FAQ_URL").
  static std::string verifiedFaqUrl();

  // ---- Pages ----
  void profileFeedsViewControllerSameTabTapped(QVRXBaseViewController& page, long tabIndex) override {}
  void profileFeedsViewControllerAnotherTabTapped(QVRXBaseViewController& page, long tabIndex) override;
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                      const std::shared_ptr<QVRXBaseViewController>& to) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;
  void reloadTableView();
  void setupRightBar();

  // ---- The screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void updateRuxiCount(const fnd::Notification& n);

  // ---- Requests and pictures ----
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  void imagePickerPickedImage(GQImagePicker& picker, const ui::ImageRef& image) override;
  // Uploads the picture as the header's (or, after an avatar tap, the avatar).
  void uploadPicture(const ui::ImageRef& image);
  const std::shared_ptr<WSQVUploadImageRequestModel>& uploadBackgroundImageRequestModel() const {
    return uploadBackgroundImageRequestModel_;
  }

 private:
  std::shared_ptr<WebServiceCallerDeletage> selfDelegate();
  bool gate();
  void confirm(const std::string& message, std::function<void(QVProfileRootViewController&)> action);
  void send(const std::shared_ptr<WSQVBaseRequestModel>& model);
  void refreshHeader();
  void pictureUploadEnded(bool ok);
  void postFriendPostPushChanged(bool watched);
  // Asks the service for the person's facts (the header's counts and relation).
  void sendPersonInfo();

  std::shared_ptr<QVPersonItem> personItem_;
  std::shared_ptr<QVProfileCellItem> profileCellItem_;
  std::shared_ptr<QVViewPagerCellItem> viewPagerCellItem_;
  std::shared_ptr<WSQVPersonInfoRequestModel> personInfoRequestModel_;
  std::shared_ptr<WSQVFollowPersonRequestModel> followRequestModel_;
  std::shared_ptr<WSQVUnFollowPersonRequestModel> unfollowRequestModel_;
  std::shared_ptr<WSQVFriendPostPushWatchedRequestModel> watchPostRequestModel_;
  std::shared_ptr<WSQVFriendPostPushUnWatchedRequestModel> unwatchPostRequestModel_;
  std::shared_ptr<WSQVAddBlacklistRequestModel> addBlacklistRequestModel_;
  std::shared_ptr<WSQVDeleteBlacklistRequestModel> deleteBlacklistRequestModel_;
  std::shared_ptr<WSQVReportUserRequestModel> reportUserRequestModel_;
  std::shared_ptr<WSQVUploadImageRequestModel> uploadBackgroundImageRequestModel_;
  std::shared_ptr<WSQVUpdateProfileRequestModel> updateProfileRequestModel_;
  std::shared_ptr<GQImagePicker> gkImagePicker_;
  std::string pickedPicturePath_;
  bool isMoreButtonPressed_ = false;
  int64_t profileWatchedState_ = kWatchedUnknown;
  bool changeAvatar_ = false;
  bool appeared_ = false;
  // Follows and unfollows the person made here, and those the service answered
  // (or refused). A reply with the person's facts read the relation at some
  // moment: when a change was made after the facts were asked for, or was still
  // on its way then, the reply may predate it and the relation shown stays the
  // person's choice.
  uint64_t relationChangesMade_ = 0;
  uint64_t relationChangesAnswered_ = 0;
  uint64_t relationChangesMadeAtInfo_ = 0;
  bool infoAskedDuringAChange_ = false;
  ui::Point lastContentOffset_;
  std::vector<fnd::NotificationCenter::Token> profileObservers_;
  std::shared_ptr<QVPreviewImageButton> previewButton_;
};
