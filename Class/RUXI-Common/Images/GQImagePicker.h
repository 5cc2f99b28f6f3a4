// GQImagePicker: picks a photo from the library and crops it. It drives the
// system image picker, reads the picked photo's GPS position and pixel size
// from the library, and pushes the crop screen onto the picker's navigation
// stack: with the picked image for ordinary photos, from the full-screen image
// for edited ones, and as a library asset with a pixel limit for photos too
// large to decode whole. The caller presents imagePickerController() and
// dismisses it when told of the result.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Class/RUXI-Common/Images/GQImageCropViewController.h"
#include "Class/RUXI-Common/Images/ImagePickerController.h"

class GQImagePicker;

class GQImagePickerDelegate {
 public:
  virtual ~GQImagePickerDelegate() = default;
  virtual void imagePickerPickedImage(GQImagePicker& picker, const ui::ImageRef& image) {}
  // Whether the delegate answers the cancel; when not, the picker dismisses the system picker.
  virtual bool respondsToDidCancel() const { return false; }
  virtual void imagePickerDidCancel(GQImagePicker& picker) {}
};

struct GQCoordinate {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const GQCoordinate&) const = default;
};

class GQImagePicker : public fnd::Object, public ImagePickerControllerDelegate, public GQImageCropControllerDelegate {
 public:
  RUXI_CLASS(GQImagePicker, fnd::Object)

  GQImagePicker();
  ~GQImagePicker() override;
  // Makes the system picker (needs the picker to be owned by a shared pointer).
  void setUp();

  std::shared_ptr<GQImagePickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<GQImagePickerDelegate>& d) { delegate_ = d; }
  ui::Size cropSize() const { return cropSize_; }
  void setCropSize(ui::Size s) { cropSize_ = s; }
  const std::shared_ptr<ImagePickerController>& imagePickerController() const { return imagePickerController_; }
  GQCoordinate locationCoordinate() const { return locationCoordinate_; }
  const std::shared_ptr<svc::PhotoLibrary>& library() const { return library_; }

  // The position of a photo's GPS dictionary: (0, 0) without one or for values
  // out of range; south and west negative.
  static GQCoordinate coordinateFromGPS(const fnd::Value& gps);
  // The longest side in pixels of a picture of the photo's shape that stays
  // within the pixel limit (single precision, floored).
  static double maxSizeForPixelSizeLimit(double width, double height, double pixelLimit);

  // ImagePickerControllerDelegate
  void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                          const fnd::Dictionary& info) override;
  bool respondsToDidCancel() const override { return true; }
  void imagePickerControllerDidCancel(ImagePickerController& picker) override;
  // GQImageCropControllerDelegate
  void imageCropControllerDidFinishWithCroppedImage(GQImageCropViewController& controller,
                                                    const ui::ImageRef& image) override;

 private:
  void pushCropScreen(const std::shared_ptr<GQImageCropViewController>& crop);

  std::weak_ptr<GQImagePickerDelegate> delegate_;
  ui::Size cropSize_{320, 320};
  std::shared_ptr<ImagePickerController> imagePickerController_;
  GQCoordinate locationCoordinate_;
  std::shared_ptr<svc::PhotoLibrary> library_;
};
