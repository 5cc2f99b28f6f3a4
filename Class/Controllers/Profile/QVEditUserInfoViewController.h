// QVEditUserInfoViewController: the screen base for the three profile fields
// a user sets (avatar, name, signature). It lays out the panel, checks the
// fields on "完成" ("必须填写一个名字", "用户名最多30个字", "签名最多150个字",
// lengths in UTF-16 units), uploads a newly picked avatar first (a centred
// square, at most 640 x 640) and hands the update to its subclass through
// doUpdateUserInfo once no upload runs. While the update runs the fields and
// the avatar do not react.
//
// A picked avatar waits in a private file of its own until its upload ends;
// "a picture was picked" is a flag. A failed upload says "上传图片失败",
// unlocks the screen, keeps the picture and is uploaded again by the next
// "完成" before the update, so an update never goes without the new avatar.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-Common/Images/ImagePickerController.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"

class QVAvatarView;
class QVTPublishTextView;
class WSQVUploadImageRequestModel;

class QVEditUserInfoViewController : public QVRXBaseViewController,
                                     public WebServiceCallerDeletage,
                                     public ui::TextFieldDelegate,
                                     public ui::TextViewDelegate,
                                     public ImagePickerControllerDelegate {
 public:
  static constexpr long kMaxNameLength = 30;
  static constexpr long kMaxSignatureLength = 150;
  static constexpr long kAvatarSide = 640;

  // "name", "signature", "avatar_url" (any may be missing).
  explicit QVEditUserInfoViewController(fnd::Dictionary userInfo = {});
  ~QVEditUserInfoViewController() override;
  RUXI_CLASS(QVEditUserInfoViewController, QVRXBaseViewController)

  const fnd::Dictionary& userInfo() const { return userInfo_; }
  const std::shared_ptr<ui::View>& panelView() const { return panelView_; }
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::TextField>& nameTextField() const { return nameTextField_; }
  const std::shared_ptr<QVTPublishTextView>& signatureTextView() const { return signatureTextView_; }
  const std::optional<std::string>& avatarResponseId() const { return avatarResponseId_; }
  bool uploadingAvatar() const { return uploadingAvatar_; }
  bool readyToUpdateUserInfo() const { return readyToUpdateUserInfo_; }
  void setReadyToUpdateUserInfo(bool v) { readyToUpdateUserInfo_ = v; }
  bool updatingUserInfo() const { return updatingUserInfo_; }
  void setUpdatingUserInfo(bool v) { updatingUserInfo_ = v; }
  bool registerMobile() const { return registerMobile_; }
  void setRegisterMobile(bool v) { registerMobile_ = v; }
  const std::optional<std::string>& accessTokenFrom3thParty() const { return accessTokenFrom3thParty_; }
  void setAccessTokenFrom3thParty(std::optional<std::string> v) { accessTokenFrom3thParty_ = std::move(v); }
  const std::optional<std::string>& refreshToken() const { return refreshToken_; }
  void setRefreshToken(std::optional<std::string> v) { refreshToken_ = std::move(v); }
  // A picture was picked and its upload has not succeeded yet.
  bool hasPickedAvatar() const { return hasPickedAvatar_; }
  const std::shared_ptr<ui::BarButtonItem>& doneButtonItem() const { return doneButtonItem_; }

  // ---- Steps subclasses rely on ----
  virtual void doneButtonPressed(const fnd::ObjectRef& sender);
  void doDoneButtonThings();
  // The base only dismisses the progress HUD; overrides call it first.
  virtual void doUpdateUserInfo();
  // Scales to fit 640 x 640 and uploads (WebP on a background queue).
  void uploadAvatar(const ui::ImageRef& image);
  // Called with the upload request just before it starts (a subclass may add what it needs).
  virtual void willUploadAvatar(WSQVUploadImageRequestModel& model) {}
  // What a picked picture becomes: the centred square, at most 640 x 640.
  static ui::ImageRef avatarImageFromPickedImage(const ui::ImageRef& image);
  // Takes a picked picture as the user's choice: kept in a private file, shown, uploaded.
  void avatarPicked(const ui::ImageRef& image);

  // ---- The avatar ----
  void avatarViewTapped();
  void albumPhone(const fnd::Value& unused);
  static bool cameraAvailable() { return false; }
  void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                          const fnd::Dictionary& info) override;
  bool respondsToDidCancel() const override { return true; }
  void imagePickerControllerDidCancel(ImagePickerController& picker) override;

  // ---- Editing ----
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  bool textViewShouldBeginEditing(ui::TextView& view) override;
  void textViewDidBeginEditing(ui::TextView& view) override;
  void textViewDidEndEditing(ui::TextView& view) override;
  void textViewDidChange(ui::TextView& view) override;
  void textViewDidChangeSelection(ui::TextView& view) override;
  void adjustSignatureLocation();

  // ---- The screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void backButtonPressed(const fnd::ObjectRef& sender) override;
  void cancelAppRequests() override;
  void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 protected:
  void setDoneEnabled(bool enabled);
  void alert(const std::string& message);

 private:
  const std::shared_ptr<WSQVUploadImageRequestModel>& uploadAvatarRequest();
  void keyboardChanged(const fnd::Notification& n);
  void keyboardWillHide(const fnd::Notification& n);

  fnd::Dictionary userInfo_;
  std::shared_ptr<ui::View> panelView_;
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::TextField> nameTextField_;
  std::shared_ptr<QVTPublishTextView> signatureTextView_;
  std::shared_ptr<ui::BarButtonItem> doneButtonItem_;
  std::optional<std::string> avatarUrlStr_;
  std::string pickedAvatarPath_;
  bool hasPickedAvatar_ = false;
  std::shared_ptr<WSQVUploadImageRequestModel> uploadAvatarRequest_;
  std::optional<std::string> avatarResponseId_;
  bool uploadingAvatar_ = false;
  bool readyToUpdateUserInfo_ = false;
  bool updatingUserInfo_ = false;
  bool registerMobile_ = false;
  std::optional<std::string> accessTokenFrom3thParty_;
  std::optional<std::string> refreshToken_;
  long currentEditorTag_ = 0;
  double panelTop_ = 0;
  ui::Size keyboardSize_;
  std::shared_ptr<ImagePickerController> imagePicker_;
  std::vector<fnd::NotificationCenter::Token> keyboardObservers_;
};
