/*
 * Lets the user edit avatar, name and signature on a panel that slides up when the keyboard would
 * cover the signature's caret. A picked picture is cropped, written to a file and uploaded at
 * once, and the file stays until an upload succeeds so that a failed one can be repeated. "完成"
 * checks the texts, starts an upload if one is needed and, after a short delay, either goes on,
 * waits for the running upload or gives the button back. The upload callbacks and that delayed
 * step meet through shared flags: hasPickedAvatar_, uploadingAvatar_, avatarResponseId_,
 * readyToUpdateUserInfo_ and updatingUserInfo_.
 */
#include "Class/Controllers/Profile/QVEditUserInfoViewController.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Profile/QVPickedPictureFile.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVUploadRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// Both tags must differ from 0, which currentEditorTag_ uses for "nothing is being edited".
constexpr long kEditNameTag = 1;
constexpr long kEditSignatureTag = 2;

// Makes albumPhone callable by its name, which is how the action sheet's item refers to it. The
// once flag keeps later screens from registering it again.
void registerEditUserInfoSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(QVEditUserInfoViewController::staticClassName()), "albumPhone",
                                    [](fnd::Object& receiver, const fnd::Array&) {
                                      if (auto* screen = dynamic_cast<QVEditUserInfoViewController*>(&receiver))
                                        screen->albumPhone(fnd::Value());
                                      return fnd::Value();
                                    });
  });
}

// Answers nullopt for anything but a string, such as a number or a null. An empty string is still
// a value, so callers that care test for it themselves.
std::optional<std::string> editUserInfoString(const fnd::Dictionary& info, const char* key) {
  fnd::Value v = NSDictionaryTools::objectForSafeKey(info, key);
  if (!v.isString()) return std::nullopt;
  return v.string();
}

}  // namespace

QVEditUserInfoViewController::QVEditUserInfoViewController(fnd::Dictionary userInfo) : userInfo_(std::move(userInfo)) {
  registerEditUserInfoSelectors();
}

QVEditUserInfoViewController::~QVEditUserInfoViewController() {
  // The step "完成" schedules may still be pending when the screen goes. The file exists only if a
  // picked picture was never uploaded successfully.
  fnd::RunLoop::main().cancelPerforms(this);
  QVPickedPictureFile::remove(pickedAvatarPath_);
}

// ---- Layout -----------------------------------------------------------------------------------------

void QVEditUserInfoViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  const double width = UIDeviceTools::screenWidth();
  const bool tall = UIDeviceTools::screenHeight() >= 568;

  doneButtonItem_ = UIBarButtonItemQVTheme::initWithTitleTargetAction(
      "完成", {nullptr, "doneButtonPressed:", fnd::guard(this, &QVEditUserInfoViewController::doneButtonPressed)});
  setRightBarButtonItem(doneButtonItem_, false);

  // The panel starts under the bars (the screen has no extended layout).
  panelTop_ = navigationController() && !navigationBarHidden() ? 64 : 0;
  const ui::Rect bounds = view()->bounds();
  // panelTop_ stays the panel's resting place: adjustSignatureLocation measures its shifts from
  // it, and the height leaves out the part under the bars.
  panelView_ =
      std::make_shared<ui::View>(ui::Rect{0, panelTop_, bounds.width(), std::max(0.0, bounds.height() - panelTop_)});
  panelView_->setClipsToBounds(true);
  // UIKit's flexible width (2) plus flexible height (16), so the panel follows the view's size.
  panelView_->setAutoresizingMask(18);
  view()->addSubview(panelView_);

  // Each label is sized to its text before it is returned, because the callers align it by its
  // left or right edge.
  auto title = [&](const char* text) {
    auto label = std::make_shared<ui::Label>(ui::Rect{});
    UILabelTheme::setThemeUIType(*label, "|Root|Login|RegisterUserInfoTitle");
    label->setNumberOfLines(1);
    label->setText(text);
    label->sizeToFit();
    panelView_->addSubview(label);
    return label;
  };
  auto avatarTitle = title("头像");
  UIViewTools::setLeft(*avatarTitle, 25);
  UIViewTools::setTop(*avatarTitle, 35);
  auto nameTitle = title("名字");
  UIViewTools::setRight(*nameTitle, UIViewTools::right(*avatarTitle));
  UIViewTools::setTop(*nameTitle, 110);
  auto signatureTitle = title("签名");
  UIViewTools::setLeft(*signatureTitle, UIViewTools::left(*avatarTitle));
  UIViewTools::setTop(*signatureTitle, 170);

  avatarView_ = std::make_shared<QVAvatarView>(
      ui::Rect{85, 20, 45, 45}, std::optional<std::string>("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{0, 0}, 45);
  UIViewVyTouch::addTapActionTarget(
      *avatarView_,
      fnd::guard(this, [](QVEditUserInfoViewController& self, const fnd::ObjectRef&) { self.avatarViewTapped(); }),
      nullptr, "avatarViewTapped");
  panelView_->addSubview(avatarView_);
  avatarUrlStr_ = editUserInfoString(userInfo_, "avatar_url");
  if (avatarUrlStr_ && !avatarUrlStr_->empty()) {
    avatarView_->avatarImageView()->loadImageWithImageUrl(avatarUrlStr_);
  } else if (registerMobile_) {
    avatarView_->avatarImageView()->setImage(ui::Image::imageNamed("HeadPortrait.png"));
    readyToUpdateUserInfo_ = true;
  } else {
    avatarView_->avatarImageView()->setImage(ui::Image::imageNamed("profile_editUserInfo_take_Avatar_Photo.png"));
  }

  nameTextField_ = std::make_shared<ui::TextField>(ui::Rect{85, 108, width - 120, 26});
  nameTextField_->setTag(kEditNameTag);
  nameTextField_->setBackgroundColor(ui::Color::clearColor());
  nameTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  nameTextField_->setFont(UIFontRUXI::ruxiFontHuge());
  nameTextField_->setTextColor(UIColorTheme::textFiledTextColor());
  nameTextField_->setPlaceholder("必填");
  nameTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
  nameTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  nameTextField_->setReturnKeyType(ui::ReturnKeyType::Next);
  nameTextField_->setText(editUserInfoString(userInfo_, "name").value_or(""));
  // shared_from_this needs a shared_ptr that already owns the screen, so this cannot move into the
  // constructor.
  nameTextField_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
  panelView_->addSubview(nameTextField_);

  signatureTextView_ =
      std::make_shared<QVTPublishTextView>(ui::Rect{83, 172, width - 120, tall ? 130.0 : 100.0}, "个性签名");
  signatureTextView_->setTag(kEditSignatureTag);
  signatureTextView_->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
  signatureTextView_->setEditable(true);
  signatureTextView_->setBackgroundColor(ui::Color::clearColor());
  signatureTextView_->setText(editUserInfoString(userInfo_, "signature").value_or(""));
  signatureTextView_->addToSuperView(*panelView_);

  for (double y : {85.0, 150.0}) {
    auto line = std::make_shared<ui::ImageView>(ui::Rect{10, y, width - 10, 1});
    UIImageViewTheme::setThemeUIType(*line, "|Root|TableView|SeperatorLightImageView");
    panelView_->addSubview(line);
  }

  // Registration decides the title first, even if a name is known; the general title serves only
  // when the dictionary has no name string.
  if (registerMobile_)
    setTitle("注册新用户");
  else if (auto name = editUserInfoString(userInfo_, "name"))
    setTitle(*name);
  else
    setTitle("编辑个人信息");

  auto& nc = fnd::NotificationCenter::defaultCenter();
  keyboardObservers_.push_back(
      nc.observe(ui::kKeyboardDidShowNotification, this, &QVEditUserInfoViewController::keyboardChanged));
  // A keyboard can change its height while it is up, for example on a switch of input method, so
  // frame changes are handled like its first appearance.
  keyboardObservers_.push_back(
      nc.observe(ui::kKeyboardDidChangeFrameNotification, this, &QVEditUserInfoViewController::keyboardChanged));
  keyboardObservers_.push_back(
      nc.observe(ui::kKeyboardWillHideNotification, this, &QVEditUserInfoViewController::keyboardWillHide));
}

void QVEditUserInfoViewController::viewWillAppear(bool animated) {
  QVRXBaseViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarHidden(false);
}

void QVEditUserInfoViewController::viewWillDisappear(bool animated) {
  QVRXBaseViewController::viewWillDisappear(animated);
  // The progress display is reached through static calls and does not belong to this screen's
  // views, so it would otherwise stay up over the next screen.
  ui::ProgressHUD::dismiss();
}

// The bar item may wrap a control as its custom view, which has an enabled state of its own; both
// are switched so that look and behaviour agree.
void QVEditUserInfoViewController::setDoneEnabled(bool enabled) {
  if (doneButtonItem_) doneButtonItem_->setEnabled(enabled);
  if (auto button = doneButtonItem_ ? std::dynamic_pointer_cast<ui::Control>(doneButtonItem_->customView()) : nullptr)
    button->setEnabled(enabled);
}

void QVEditUserInfoViewController::alert(const std::string& message) { ui::AlertView::make("", message, "好")->show(); }

// ---- "完成" -------------------------------------------------------------------------------------------

void QVEditUserInfoViewController::doneButtonPressed(const fnd::ObjectRef&) {
  const std::string name = nameTextField_ ? nameTextField_->text() : "";
  const std::string signature = signatureTextView_ ? signatureTextView_->text() : "";
  // These checks return before any state changes, so the button stays usable after an alert.
  // Trimming serves only the test for emptiness: a name of blanks is refused, but blanks around a
  // name count towards its length. Lengths are in UTF-16 units, so an emoji outside the basic
  // plane counts as two.
  if (fnd::trimWhitespaceAndNewlines(name).empty()) return alert("必须填写一个名字");
  if (static_cast<long>(fnd::utf16Length(name)) > kMaxNameLength) return alert("用户名最多30个字");
  if (static_cast<long>(fnd::utf16Length(signature)) > kMaxSignatureLength) return alert("签名最多150个字");
  if (nameTextField_->isFirstResponder()) nameTextField_->resignFirstResponder();
  if (signatureTextView_->isFirstResponder()) signatureTextView_->resignFirstResponder();
  // Stays disabled through the delay and any upload, so that a second tap cannot start the
  // sequence again; failures enable it.
  setDoneEnabled(false);
  // A successful upload clears hasPickedAvatar_, so true means that the picture is still on its
  // way or that its upload failed.
  if (hasPickedAvatar_) {
    // A picture whose upload failed goes up again before the update.
    if (!uploadingAvatar_ && !avatarResponseId_) uploadAvatar(QVPickedPictureFile::read(pickedAvatarPath_));
  } else if (!userInfo_.empty()) {
    avatarView_->avatarImageView()->loadImageWithImageUrl(avatarUrlStr_);
  } else {
    uploadAvatar(ui::Image::imageNamed("HeadPortrait.png"));
  }
  // The decision is left to the delayed step, which reads the flags as they are then: an upload
  // that ends within the 0.3 seconds is already seen as finished or failed.
  fnd::RunLoop::main().performAfterDelay(this, 0.3,
                                         fnd::guard(this, &QVEditUserInfoViewController::doDoneButtonThings));
}

void QVEditUserInfoViewController::doDoneButtonThings() {
  // From here the text fields refuse to begin editing and taps on the avatar are ignored.
  updatingUserInfo_ = true;
  if (uploadingAvatar_) {
    ui::ProgressHUD::show("正在上传头像");
    // Leaves the rest to the upload's success callback, which calls doUpdateUserInfo when it finds
    // this flag set.
    readyToUpdateUserInfo_ = true;
  } else if (hasPickedAvatar_ && !avatarResponseId_) {
    // The picked picture's upload failed meanwhile: no update without it.
    updatingUserInfo_ = false;
    setDoneEnabled(true);
  } else {
    doUpdateUserInfo();
  }
}

void QVEditUserInfoViewController::doUpdateUserInfo() { ui::ProgressHUD::dismiss(); }

// ---- The avatar --------------------------------------------------------------------------------------

const std::shared_ptr<WSQVUploadImageRequestModel>& QVEditUserInfoViewController::uploadAvatarRequest() {
  // Made on first use and then reused; the callbacks recognise the upload by comparing their
  // caller with this object.
  if (!uploadAvatarRequest_) {
    uploadAvatarRequest_ = std::make_shared<WSQVUploadImageRequestModel>();
    uploadAvatarRequest_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  return uploadAvatarRequest_;
}

// Cuts the largest centred square out of the picture and scales it to the avatar's size. An 800 by
// 600 picture gives side 600 cut at x 100, y 0. Answers null for a null picture or a failed cut.
ui::ImageRef QVEditUserInfoViewController::avatarImageFromPickedImage(const ui::ImageRef& image) {
  if (!image) return nullptr;
  ui::ImageRef square = image;
  const ui::Size size = image->size();
  if (size.width != size.height) {
    const double side = std::min(size.width, size.height);
    square = UIImageDrawing::subImageAtRect(image, {(size.width - side) / 2, (size.height - side) / 2, side, side});
  }
  return square ? UIImageDrawing::reSize(square, {kAvatarSide, kAvatarSide}) : nullptr;
}

void QVEditUserInfoViewController::uploadAvatar(const ui::ImageRef& image) {
  // Nothing starts and uploadingAvatar_ stays as it was. If the stored file can no longer be read
  // on a retry, the delayed step therefore finds no upload and no response id, and enables "完成"
  // again.
  if (!image) return;
  auto& model = uploadAvatarRequest();
  // Scaled here as well because the default portrait arrives without passing through
  // avatarImageFromPickedImage.
  model->setImage(UIImageDrawing::reSize(image, {kAvatarSide, kAvatarSide}));
  // Runs after the image is set and before the request is sent, the last point at which the model
  // can still be adjusted.
  willUploadAvatar(*model);
  model->loadWithIsLoadingMore(false);
  registerMobile_ = false;
  uploadingAvatar_ = true;
}

void QVEditUserInfoViewController::avatarPicked(const ui::ImageRef& picked) {
  auto avatar = avatarImageFromPickedImage(picked);
  if (!avatar) return;
  // The earlier file must go before its path is overwritten, or nothing would be left to delete it
  // by.
  QVPickedPictureFile::remove(pickedAvatarPath_);
  pickedAvatarPath_ = QVPickedPictureFile::write(avatar);
  // The picture is read back rather than used from memory, so that what is shown and uploaded is
  // what a retry would read, and a failed write shows up now.
  auto stored = QVPickedPictureFile::read(pickedAvatarPath_);
  if (!stored) {
    UIAlertViewRUXI::postAlertWithMessage("上传图片失败");
    return;
  }
  hasPickedAvatar_ = true;
  // An id left from an earlier picture would make doDoneButtonThings take this one for uploaded
  // even if its upload failed.
  avatarResponseId_.reset();
  avatarView_->avatarImageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
  avatarView_->avatarImageView()->setImage(stored);
  uploadAvatar(stored);
}

void QVEditUserInfoViewController::avatarViewTapped() {
  if (updatingUserInfo_) return;
  nameTextField_->resignFirstResponder();
  signatureTextView_->resignFirstResponder();
  std::vector<std::shared_ptr<QVRXTActionSheet::Item>> items;
  // The second argument is a selector name and must match the one registered in
  // registerEditUserInfoSelectors.
  items.push_back(std::make_shared<QVRXTActionSheet::Item>("从相册上传", "albumPhone"));
  if (cameraAvailable()) items.push_back(std::make_shared<QVRXTActionSheet::Item>("拍照", "imagePickerPhoto"));
  items.push_back(QVRXTActionSheet::Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVEditUserInfoViewController::albumPhone(const fnd::Value&) {
  // The member keeps the picker alive while it is presented; both picker callbacks release it
  // after dismissing.
  imagePicker_ = std::make_shared<ImagePickerController>();
  imagePicker_->setUp();
  imagePicker_->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(shared_from_this()));
  presentViewController(imagePicker_, true);
}

void QVEditUserInfoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&,
                                                                                      const fnd::Dictionary& info) {
  // The picture as the user cropped it is preferred, with the original as fallback. If neither is
  // there, avatarPicked gets null and does nothing, but the picker still closes.
  fnd::Value edited = NSDictionaryTools::objectForSafeKey(info, "UIImagePickerControllerEditedImage");
  auto image = edited.objectAs<ui::Image>();
  if (!image)
    image = NSDictionaryTools::objectForSafeKey(info, kImagePickerControllerOriginalImage).objectAs<ui::Image>();
  avatarPicked(image);
  dismissViewController(true);
  imagePicker_.reset();
}

void QVEditUserInfoViewController::imagePickerControllerDidCancel(ImagePickerController&) {
  ui::Application::shared().setStatusBarHidden(false);
  dismissViewController(true);
  imagePicker_.reset();
}

// ---- Editing ---------------------------------------------------------------------------------------------

bool QVEditUserInfoViewController::textFieldShouldBeginEditing(ui::TextField&) { return !updatingUserInfo_; }
void QVEditUserInfoViewController::textFieldDidBeginEditing(ui::TextField& field) { currentEditorTag_ = field.tag(); }
void QVEditUserInfoViewController::textFieldDidEndEditing(ui::TextField&) { currentEditorTag_ = 0; }

bool QVEditUserInfoViewController::textFieldShouldReturn(ui::TextField&) {
  // Moves the focus from the name on to the signature, as the Next key promises.
  signatureTextView_->becomeFirstResponder();
  return true;
}

bool QVEditUserInfoViewController::textViewShouldBeginEditing(ui::TextView&) { return !updatingUserInfo_; }

void QVEditUserInfoViewController::textViewDidBeginEditing(ui::TextView& view) {
  // The tag is set before the adjustment, which shifts the panel only while the signature is being
  // edited.
  currentEditorTag_ = view.tag();
  adjustSignatureLocation();
}

void QVEditUserInfoViewController::textViewDidEndEditing(ui::TextView&) {
  currentEditorTag_ = 0;
  adjustSignatureLocation();
}

void QVEditUserInfoViewController::textViewDidChange(ui::TextView&) {
  // The content is refitted first, so that the caret and scroll offset used by the adjustment
  // belong to the new text.
  signatureTextView_->reSizeContentSizeWithText(signatureTextView_->text());
  adjustSignatureLocation();
}

// The caret can move to another line without any change of text, which may need another shift.
void QVEditUserInfoViewController::textViewDidChangeSelection(ui::TextView&) { adjustSignatureLocation(); }

void QVEditUserInfoViewController::keyboardChanged(const fnd::Notification& n) {
  // Only the size is kept. The keyboard's notice and the start of editing may come in either
  // order: both end in adjustSignatureLocation, and the later one finds the size and the tag in
  // place.
  keyboardSize_ = ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey).size;
  adjustSignatureLocation();
}

void QVEditUserInfoViewController::keyboardWillHide(const fnd::Notification&) {
  // A height of 0 makes the target 0, which brings the panel back to panelTop_.
  keyboardSize_ = {};
  adjustSignatureLocation();
}

// Finds the shift, zero or negative, that brings the signature's caret line just above the
// keyboard, and animates the panel there. Without a keyboard, or with another editor active, the
// shift is 0 and the panel returns to rest.
void QVEditUserInfoViewController::adjustSignatureLocation() {
  if (!panelView_) return;
  double target = 0;
  if (keyboardSize_.height != 0 && currentEditorTag_ == kEditSignatureTag) {
    auto& field = *signatureTextView_;
    const double line = field.font() ? field.font()->lineHeight() : 0;
    // The caret line's bottom edge within the field, plus 10 points of air above the keyboard.
    const double caret =
        field.caretRectForPosition(field.selectedRange().location).y() + field.contentInset().top + line + 10;
    // With a view 568 high, panelTop_ 64, keyboard 253, field top 172 and height 130, a caret
    // value of 100 gives 568 - 64 - 253 - 172 - 100 = -21, so the panel's top goes to 43. The
    // field's height caps the caret value, because text beyond it scrolls inside the field.
    target = view()->bounds().height() - panelTop_ - keyboardSize_.height - UIViewTools::top(field) -
             std::min(UIViewTools::height(field), caret);
    field.reSetContentOffset();
    // A difference of up to one point is not worth an animation on each keystroke, and a positive
    // target would push the panel below its resting place.
    if (std::abs(panelTop_ + target - UIViewTools::top(*panelView_)) <= 1 || target > 0) return;
  }
  // The animation holds the panel itself instead of this screen, so it does not depend on the
  // screen's lifetime.
  auto panel = panelView_;
  const double top = panelTop_ + target;
  ui::View::animate(0.2, [panel, top] { UIViewTools::setTop(*panel, top); });
}

void QVEditUserInfoViewController::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches,
                                                ui::Event* event) {
  QVRXBaseViewController::touchesEnded(touches, event);
  // A touch that ends on the screen itself closes the keyboard, whichever of the two editors has
  // it.
  if (nameTextField_) nameTextField_->resignFirstResponder();
  if (signatureTextView_) signatureTextView_->resignFirstResponder();
}

// ---- Leaving and requests ------------------------------------------------------------------------------------

void QVEditUserInfoViewController::backButtonPressed(const fnd::ObjectRef&) {
  ui::ProgressHUD::dismiss();
  if (auto nav = navigationController()) nav->popViewController(true);
  // The member is tested directly, since uploadAvatarRequest() would create a model just to cancel
  // it. Clearing the delegate keeps a late result from reaching a screen that is being left.
  if (uploadAvatarRequest_) uploadAvatarRequest_->clearDelegateAndCancel();
  uploadAvatarRequest_.reset();
}

void QVEditUserInfoViewController::cancelAppRequests() {
  if (uploadAvatarRequest_) uploadAvatarRequest_->clearDelegateAndCancel();
  QVRXBaseViewController::cancelAppRequests();
}

void QVEditUserInfoViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                 const fnd::Value&) {
  view()->setUserInteractionEnabled(true);
  // The null test matters: before any upload the member is null too, and a null caller would
  // compare equal to it.
  if (caller && caller == uploadAvatarRequest_) {
    avatarResponseId_ = uploadAvatarRequest_->responseId();
    uploadingAvatar_ = false;
    // The file was kept only for a repeated upload. Clearing the path and the flag together makes
    // the picture count as no longer pending.
    QVPickedPictureFile::remove(pickedAvatarPath_);
    pickedAvatarPath_.clear();
    hasPickedAvatar_ = false;
    // Set when "完成" was pressed while the upload was still running; the waiting sequence continues
    // here.
    if (readyToUpdateUserInfo_) doUpdateUserInfo();
  }
}

void QVEditUserInfoViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef&) {
  // Done for a failure of any request, whereas the flags below belong to the avatar upload alone.
  setDoneEnabled(true);
  ui::ProgressHUD::dismiss();
  if (caller && caller == uploadAvatarRequest_) {
    // The picture stays picked; the next "完成" uploads it again first.
    uploadingAvatar_ = false;
    // Opens the fields and the avatar for editing again. With readyToUpdateUserInfo_ cleared as
    // well, a later upload does not continue into the update until "完成" asks for it again.
    updatingUserInfo_ = false;
    readyToUpdateUserInfo_ = false;
    UIAlertViewRUXI::postAlertWithMessage("上传图片失败");
  }
}
