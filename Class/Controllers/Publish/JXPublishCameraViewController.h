// JXPublishCameraViewController: the compose step that gives the post its cover
// once the sound is chosen. The preview button over the square plays the chosen
// sound; the centre button takes a photo with the camera or picks one from the
// photo library, which becomes a square cover saved as "image_<w>_<h>.jpg"
// (JPEG, quality 0.92) in the job's folder; the right button moves on to the
// share screen; the left one offers to choose the sound again, to save a draft
// or to cancel publishing.
//
// A cover that cannot be written is not taken: a toast says so, the job keeps
// the cover it named before, and "done" stays off while there is none.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Publish/JXBasePublishViewController.h"
#include "Class/RUXI-Common/Images/GQImagePicker.h"
#include "Class/RUXI-Common/Images/ImagePickerController.h"
#include "Platform/Foundation/Error.h"

namespace ui {
class Button;
}

class JXPublishCameraViewController : public JXBasePublishViewController,
                                      public GQImagePickerDelegate,
                                      public ImagePickerControllerDelegate {
 public:
  RUXI_CLASS(JXPublishCameraViewController, JXBasePublishViewController)
  static constexpr double kCoverSide = 640;
  static constexpr double kCoverQuality = 0.92;

  using JXBasePublishViewController::JXBasePublishViewController;
  static std::shared_ptr<JXPublishCameraViewController> initWithPostSession(std::shared_ptr<QVPostSession> session);
  ~JXPublishCameraViewController() override;

  void viewWillAppear(bool animated) override;

  // JXPublishToolbarComponentProvider
  std::shared_ptr<ui::View> publishToolbarLeftView() override { return backButton(); }
  std::shared_ptr<ui::View> publishToolbarCenterView() override { return captureButton(); }
  std::shared_ptr<ui::View> publishToolbarRightView() override { return doneButon(); }

  void loadPreviewButton();
  void unloadPreviewButton();
  void publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing, bool paused) override;

  void captureButtonPressed();
  void backButtonPressed();
  void doneButtonPressed();
  // The picked image made the cover and saved; false when it could not be.
  bool makeImageSource(const ui::ImageRef& image);
  // Writes sourceImage; on failure nil and the error.
  std::optional<std::string> savePostImage(fnd::ErrorRef* error = nullptr);
  void goShare();
  void toggleCaptureButtonStateHasPhoto(bool hasPhoto);

  // The sheets' choices, as their buttons run them.
  void takePhotoWithCamera();
  void pickPhotoFromLibrary();
  void chooseSoundAgain();
  void saveDraft();
  void cancelPublishing();

  // GQImagePickerDelegate
  void imagePickerPickedImage(GQImagePicker& picker, const ui::ImageRef& image) override;
  bool respondsToDidCancel() const override { return true; }
  void imagePickerDidCancel(GQImagePicker& picker) override;
  // ImagePickerControllerDelegate (the camera)
  void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                          const fnd::Dictionary& info) override;
  void imagePickerControllerDidCancel(ImagePickerController& picker) override;

  const std::shared_ptr<ui::Button>& backButton();
  const std::shared_ptr<ui::Button>& captureButton();
  const std::shared_ptr<ui::Button>& doneButon();
  const std::shared_ptr<GQImagePicker>& imagePicker() const { return imagePicker_; }
  const std::shared_ptr<ImagePickerController>& imagePickerController() const { return imagePickerController_; }

  // The cover of a picked image: fitted into 640 x 640 (never enlarged), then
  // centred on a square of the padding background (white when the cropper
  // chose it, else black).
  static ui::ImageRef coverImageOf(const ui::ImageRef& image);

 private:
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> captureButton_;
  std::shared_ptr<ui::Button> doneButon_;
  std::shared_ptr<GQImagePicker> imagePicker_;
  std::shared_ptr<ImagePickerController> imagePickerController_;
};
