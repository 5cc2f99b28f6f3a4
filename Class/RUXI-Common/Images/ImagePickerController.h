// ImagePickerController: the system image picker of this host: a navigation
// controller whose first screen shows the photo library's assets as a grid of
// square thumbnails; choosing one tells the delegate with the picked image (the
// whole picture with its orientation) and the asset's reference URL, the info
// keys the platform uses. The delegate pushes further screens (the cropper)
// onto this navigation stack and dismisses the picker itself.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/Value.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/NavigationController.h"

inline constexpr const char* kImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* kImagePickerControllerReferenceURL = "UIImagePickerControllerReferenceURL";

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
  // Builds the grid screen (needs the controller to be owned by a shared pointer).
  void setUp();

  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ImagePickerControllerDelegate>& d) { delegate_ = d; }

  // What a tap on a thumbnail does: the delegate hears of the asset.
  void pickAsset(const svc::PhotoAssetRef& asset);
  // What the cancel button does.
  void cancel();

 private:
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};
