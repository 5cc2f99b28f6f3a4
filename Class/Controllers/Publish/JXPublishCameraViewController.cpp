/*
 * Runs the cover step of publishing: a person takes or picks a picture, which becomes the square
 * cover of the post session, and then goes on to the share screen. Both pickers end in
 * makeImageSource, which squares the picture, writes it as a JPEG into the session's folder and
 * updates the screen if that succeeds. The session's image path decides the capture button's title
 * and whether the done button is enabled when the screen appears. The back button offers to choose
 * the sound again, save a draft or cancel.
 */
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/Controllers/Publish/QVPublishSetting.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/JXAuthorizationManager.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// Tests the recorded path, not whether the file exists on disk. A null session counts as having no
// cover.
bool hasCover(const std::shared_ptr<QVPostSession>& session) {
  return session && session->imageFilePath() && !session->imageFilePath()->empty();
}

}  // namespace

std::shared_ptr<JXPublishCameraViewController> JXPublishCameraViewController::initWithPostSession(
    std::shared_ptr<QVPostSession> session) {
  return std::make_shared<JXPublishCameraViewController>(std::move(session));
}

JXPublishCameraViewController::~JXPublishCameraViewController() = default;

const std::shared_ptr<ui::Button>& JXPublishCameraViewController::backButton() {
  return toolbarButton(backButton_, "|Root|Publish|ToolbarBackButton", true, ToolbarPress::TouchUpInside,
                       "backButtonPressed", &JXPublishCameraViewController::backButtonPressed);
}

const std::shared_ptr<ui::Button>& JXPublishCameraViewController::captureButton() {
  // Built on first use and kept, so later calls return the same button and its action is added
  // once.
  if (!captureButton_) {
    captureButton_ = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
    captureButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontLarge());
    captureButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    dressCentreButton(*captureButton_, "添加封面", "publish_toolbar_capture_button", "publish_toolbar_capture_button_h",
                      30);
    captureButton_->addTarget(nullptr, "captureButtonPressed",
                              fnd::guard(this, [](JXPublishCameraViewController& self,
                                                  const fnd::ObjectRef&) { self.captureButtonPressed(); }),
                              ui::ControlEvent::TouchUpInside);
  }
  return captureButton_;
}

const std::shared_ptr<ui::Button>& JXPublishCameraViewController::doneButon() {
  return toolbarButton(doneButon_, "|Root|Publish|ToolbarDoneButton", false, ToolbarPress::Tap, "doneButtonPressed",
                       &JXPublishCameraViewController::doneButtonPressed);
}

void JXPublishCameraViewController::viewWillAppear(bool animated) {
  JXBasePublishViewController::viewWillAppear(animated);
  // Must come before loadPreviewButton, which reads the duration and title from the last selected
  // filter.
  setLastSelectedFilter(session() ? session()->audioFilterItem() : nullptr);
  loadPreviewButton();
  // Refreshed on each appearance, since the session's cover may have changed while another screen
  // was in front.
  toggleCaptureButtonStateHasPhoto(hasCover(session()));
  doneButon()->setEnabled(hasCover(session()));
}

void JXPublishCameraViewController::loadPreviewButton() {
  auto button = placePreviewButton(2, session() ? session()->audioRegionListAsArray() : fnd::Value());
  const auto& choice = lastSelectedFilter();
  // Without a chosen filter the button gets length 0 and no title, which also clears what an
  // earlier choice left on it.
  button->setDuration(choice ? choice->audioDuration() : 0);
  button->injectMiniTitle(choice ? choice->audioTitle() : std::nullopt);
}

void JXPublishCameraViewController::unloadPreviewButton() { removePreviewButton(); }

void JXPublishCameraViewController::publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing,
                                                                                                         bool paused) {
  playOrPausePreview(playing, paused, false);
}

void JXPublishCameraViewController::captureButtonPressed() {
  // The two lists run in parallel: a title and its method share the same position, so reorder them
  // together.
  showSheet({"拍照", "从手机相册选择"}, {&JXPublishCameraViewController::takePhotoWithCamera,
                                         &JXPublishCameraViewController::pickPhotoFromLibrary});
}

void JXPublishCameraViewController::takePhotoWithCamera() {
  if (!JXAuthorizationManager::getInstance()->checkAuthorizationWithType(
          JXAuthorizationManager::kAuthorizationTypeCamera))
    return;
  // A new camera picker is made for each shot. The member holds it while it is up, and both the
  // finish and the cancel callback release it.
  imagePickerController_ = std::make_shared<ImagePickerController>();
  imagePickerController_->setSourceType(ImagePickerController::SourceType::Camera);
  imagePickerController_->setAllowsEditing(true);
  imagePickerController_->setDelegate(std::dynamic_pointer_cast<JXPublishCameraViewController>(shared_from_this()));
  imagePickerController_->setUp();
  // Presented from the parent controller when there is one, otherwise from this controller.
  std::shared_ptr<ui::ViewController> presenter = parentViewController();
  if (!presenter) presenter = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  presenter->presentViewController(imagePickerController_, true);
}

void JXPublishCameraViewController::pickPhotoFromLibrary() {
  if (!JXAuthorizationManager::getInstance()->checkAuthorizationWithType(
          JXAuthorizationManager::kAuthorizationTypePhotoLibrary))
    return;
  // A picker still held from an earlier call is reused; normally the picked and cancel callbacks
  // have released it. Crop size and delegate are set again either way.
  if (!imagePicker_) {
    imagePicker_ = std::make_shared<GQImagePicker>();
    imagePicker_->setUp();
  }
  imagePicker_->setCropSize({320, 320});
  imagePicker_->setDelegate(std::dynamic_pointer_cast<JXPublishCameraViewController>(shared_from_this()));
  presentViewController(imagePicker_->imagePickerController(), true);
}

void JXPublishCameraViewController::backButtonPressed() {
  showSheet({"重选音频", "保存草稿", "取消发布"},
            {&JXPublishCameraViewController::chooseSoundAgain, &JXPublishCameraViewController::saveDraft,
             &JXPublishCameraViewController::cancelPublishing});
}

void JXPublishCameraViewController::chooseSoundAgain() {
  // The session's audio is cleaned up here when a saved draft is being edited; for a new post it
  // is left alone. This has to happen before the pop, which may release this controller.
  if (session() && session()->editingDraft()) session()->cleanUpAudio();
  if (auto navigation = navigationController()) navigation->popViewController(true);
}

void JXPublishCameraViewController::saveDraft() { saveDraftAtHome(); }

void JXPublishCameraViewController::cancelPublishing() {
  if (auto home = JXPublishManager::getInstance()->publishIndexViewController()) home->cancelPublishAction();
}

void JXPublishCameraViewController::doneButtonPressed() {
  // Goes on when a cover image is held in memory; otherwise the person is asked to add one.
  if (sourceImage()) {
    goShare();
  } else {
    UIAlertViewRUXI::postAlertWithMessage("请添加封面。");
  }
}

// Resizes the picture to the cover side first and then squares it over a background image, white
// or the standard one depending on the publish setting. A null picture gives null, which
// makeImageSource treats as failure.
ui::ImageRef JXPublishCameraViewController::coverImageOf(const ui::ImageRef& image) {
  if (!image) return nullptr;
  const std::string background =
      QVPublishSetting::getInstance()->imageBgType() == 1 ? "pub_post_image_bg_white.png" : "pub_post_image_bg.jpg";
  auto fitted = UIImageDrawing::reSize(image, {kCoverSide, kCoverSide});
  return UIImagesize::squaredWithBackgroundImageName(fitted, background);
}

bool JXPublishCameraViewController::makeImageSource(const ui::ImageRef& image) {
  auto cover = coverImageOf(image);
  if (!cover) return false;
  // savePostImage takes its picture from sourceImage, so the new cover has to be set before
  // saving. The previous one is remembered to undo that if the save fails.
  const ui::ImageRef previous = sourceImage();
  setSourceImage(cover);
  fnd::ErrorRef error;
  if (!savePostImage(&error)) {
    // The job keeps the cover it had; a person sees why nothing changed.
    setSourceImage(previous);
    UIAlertViewRUXI::postAlertWithMessage("封面保存失败，请重试");
    // The session path is unchanged after a failed save, so the button stays enabled if an earlier
    // cover was saved and disabled if there was none.
    doneButon()->setEnabled(hasCover(session()));
    return false;
  }
  // The visible picture changes after the file is written, so the screen doesn't show a cover the
  // session lacks.
  photoImageView()->setImage(cover);
  doneButon()->setEnabled(true);
  return true;
}

// Writes the current source image into the session's folder and returns its path, or nullopt on
// failure. With no image or no session it returns without filling error; encoding failures fill it
// here, and the file manager is handed the same pointer for write failures.
std::optional<std::string> JXPublishCameraViewController::savePostImage(fnd::ErrorRef* error) {
  const auto& image = sourceImage();
  if (!image || !session()) return std::nullopt;
  const ui::Size size = image->size();
  // The name comes from the size alone, with fractions dropped: 640 x 640 gives image_640_640.jpg.
  // Two covers of equal size in one session therefore share a path, and the later one takes the
  // place of the earlier.
  const std::string name = fnd::format("image_%d_%d.jpg", static_cast<int>(size.width), static_cast<int>(size.height));
  const std::string path = session()->fileDir() + "/" + name;
  const auto bytes = image->jpegData(kCoverQuality);
  if (bytes.empty()) {
    if (error) *error = fnd::Error::make("RUXIPublish", 1, {{"ErrorDescription", fnd::Value("JPEG encoding failed")}});
    return std::nullopt;
  }
  if (!fnd::FileManager::writeFile(path, fnd::Bytes(bytes.begin(), bytes.end()), true, error)) {
    LOG::error("Publish", "cover not written: %@", fnd::Value(path));
    return std::nullopt;
  }
  // Recorded after the write has succeeded, so a failed write leaves the session pointing at its
  // earlier cover.
  session()->setImageFilePath(path);
  toggleCaptureButtonStateHasPhoto(true);
  return path;
}

void JXPublishCameraViewController::goShare() {
  if (!session()) return;
  // Tags and caption are passed from the session along with the session itself; the list of
  // mentions starts empty.
  auto share = JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
      {}, session()->tags(), photoImageView()->image(), session()->captionEx(), session());
  if (auto navigation = navigationController()) navigation->pushViewController(share, true);
}

void JXPublishCameraViewController::toggleCaptureButtonStateHasPhoto(bool hasPhoto) {
  // Goes through the accessor, so the button is created here if it doesn't exist yet.
  captureButton()->setTitle(hasPhoto ? "更换封面" : "添加封面", ui::ControlState::Normal);
}

void JXPublishCameraViewController::imagePickerPickedImage(GQImagePicker& picker, const ui::ImageRef& image) {
  // Fetched before the reset below, because dropping the member may destroy the picker. The local
  // reference keeps the controller available for the dismissal.
  auto controller = picker.imagePickerController();
  imagePicker_.reset();
  ui::ImageRef picked = image;
  if (controller) {
    // The cover is made in the completion of the dismissal, so a failure alert comes up after the
    // picker has gone. Without a controller there is nothing to wait for and it is made at once.
    controller->dismissViewController(
        true, fnd::guard(this, [picked](JXPublishCameraViewController& self) { self.makeImageSource(picked); }));
  } else {
    makeImageSource(picked);
  }
}

void JXPublishCameraViewController::imagePickerDidCancel(GQImagePicker& picker) {
  // When no picker is held, for instance after a picture was already delivered, a cancel does
  // nothing.
  if (!imagePicker_) return;
  if (auto controller = picker.imagePickerController()) controller->dismissViewController(true);
  imagePicker_.reset();
}

void JXPublishCameraViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                                       const fnd::Dictionary& info) {
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  // The edited picture is preferred, and the original is the fallback when the info has no edited
  // one.
  auto edited = fnd::objectCast<ui::Image>(info[kImagePickerControllerEditedImage].object());
  if (!edited) edited = fnd::objectCast<ui::Image>(info[kImagePickerControllerOriginalImage].object());
  ui::ImageRef scaled;
  if (edited) {
    const ui::Size size = edited->size();
    // Limits the width to 640 and keeps the proportions: 1280 x 960 becomes 640 x 480, while 300 x
    // 500 stays as it is. Rounding up keeps both sides whole.
    const double width = std::min(640.0, std::ceil(size.width));
    const double height = std::ceil(width * size.height / size.width);
    scaled = UIImageDrawing::reSize(edited, {width, height});
  }
  // The picker is dismissed even when no image was found; in that case the current cover stays.
  picker.dismissViewController(true, fnd::guard(this, [scaled](JXPublishCameraViewController& self) {
                                 if (scaled) self.makeImageSource(scaled);
                               }));
  // Released last, because picker refers to the object this member holds and is still used just
  // above.
  imagePickerController_.reset();
}

void JXPublishCameraViewController::imagePickerControllerDidCancel(ImagePickerController& picker) {
  // The light status bar style is set on cancel too, so both ways out of the camera leave the same
  // look.
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  picker.dismissViewController(true);
  imagePickerController_.reset();
}
