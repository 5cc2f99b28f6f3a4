// ImagePickerController: the system image picker of this host: a navigation
// controller whose first screen shows the photo library's assets as a grid of
// square thumbnails; choosing one tells the delegate with the picked image (the
// whole picture with its orientation) and the asset's reference URL, the info
// keys the platform uses. The delegate pushes further screens (the cropper)
// onto this navigation stack and dismisses the picker itself.
//
// With the camera as source its first screen is the camera's: the shutter
// takes the camera's shot (svc::Camera) and tells the delegate with the
// upright picture and, when editing is allowed, the platform's square crop of
// its middle as the edited image. No shot leaves the screen as it is.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/Value.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/NavigationController.h"

inline constexpr const char* kImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* kImagePickerControllerReferenceURL = "UIImagePickerControllerReferenceURL";
inline constexpr const char* kImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";

class ImagePickerController;

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                  const fnd::Dictionary& info) {}
  // Whether the delegate answers the cancel; when not, the picker dismisses itself.
  virtual bool respondsToDidCancel() const { return false; }
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker) {}
};

class ImagePickerController : public ui::NavigationController {
 public:
  ImagePickerController();
  std::string className() const override { return "UIImagePickerController"; }
  enum class SourceType { PhotoLibrary, Camera };
  SourceType sourceType() const { return sourceType_; }
  void setSourceType(SourceType type) { sourceType_ = type; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

  // Builds the grid screen, or the camera's screen for the camera (needs the
  // controller to be owned by a shared pointer).
  void setUp();

  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ImagePickerControllerDelegate>& d) { delegate_ = d; }

  // What a tap on a thumbnail does: the delegate hears of the asset.
  void pickAsset(const svc::PhotoAssetRef& asset);
  // What the camera's shutter does: false when the camera has no shot.
  bool takePicture();
  // What the cancel button does.
  void cancel();

 private:
  SourceType sourceType_ = SourceType::PhotoLibrary;
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};
