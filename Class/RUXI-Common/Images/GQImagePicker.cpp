/*
 * Turns one pick in the system picker into one crop screen and passes the cropped picture on to
 * the delegate. A pick starts a lookup in the photo library, and its reply sets the coordinate and
 * decides what the crop screen works from. If the lookup fails, the picked image itself is used.
 * The ways that yield a picture to crop meet in pushCropScreen(), which makes this object the crop
 * screen's delegate. setUp() has to come first, because pushing a screen uses the controller it
 * creates.
 */
#include "Class/RUXI-Common/Images/GQImagePicker.h"

#include <cmath>

#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Platform/Services/ImageMetadata.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

GQImagePicker::GQImagePicker() = default;

GQImagePicker::~GQImagePicker() {
  if (imagePickerController_) imagePickerController_->setDelegate(nullptr);
}

void GQImagePicker::setUp() {
  imagePickerController_ = std::make_shared<ImagePickerController>();
  imagePickerController_->setUp();
  // Registers this object as delegate, which needs shared_from_this() and so cannot be done in the
  // constructor. The controller keeps only a weak pointer, so the two do not own each other.
  imagePickerController_->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(shared_from_this()));
}

GQCoordinate GQImagePicker::coordinateFromGPS(const fnd::Value& gps) {
  if (!gps.dictPtr()) return {};
  double latitude = gps[svc::kImagePropertyGPSLatitude].doubleValue();
  double longitude = gps[svc::kImagePropertyGPSLongitude].doubleValue();
  // The values are checked as magnitudes, since the hemisphere comes from the separate reference
  // letters below: 33.9 with "S" becomes -33.9. A caller cannot tell a rejected position from a
  // real one at (0, 0).
  if (std::fabs(latitude) > 90 || std::fabs(longitude) > 180) return {};
  if (gps[svc::kImagePropertyGPSLatitudeRef].string() == "S") latitude = -latitude;
  if (gps[svc::kImagePropertyGPSLongitudeRef].string() == "W") longitude = -longitude;
  return {latitude, longitude};
}

double GQImagePicker::maxSizeForPixelSizeLimit(double width, double height, double pixelLimit) {
  float longer = static_cast<float>(std::max(width, height));
  float shorter = static_cast<float>(std::min(width, height));
  if (shorter <= 0) return 0;
  // Keeping the shape while longer * shorter equals the limit gives longer² = limit * longer /
  // shorter. For 8000 x 6000 and a limit of 12,000,000 that is the root of 16,000,000, so 4000,
  // and the picture becomes 4000 x 3000.
  return std::floor(std::sqrt(longer * static_cast<float>(pixelLimit) / shorter));
}

void GQImagePicker::imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&,
                                                                       const fnd::Dictionary& info) {
  ui::ProgressHUD::show();
  library_ = std::make_shared<svc::PhotoLibrary>();
  auto picked = std::dynamic_pointer_cast<ui::Image>(info[kImagePickerControllerOriginalImage].object());
  std::string url = info[kImagePickerControllerReferenceURL].string();
  // The picker keeps itself alive until the lookup ends.
  auto self = std::static_pointer_cast<GQImagePicker>(shared_from_this());
  library_->assetForURL(
      url,
      [self, picked](const svc::PhotoAssetRef& asset) {
        ui::ProgressHUD::dismiss();
        const auto& representation = asset->defaultRepresentation();
        const fnd::Dictionary& metadata = representation->metadata();
        self->locationCoordinate_ = coordinateFromGPS(metadata[svc::kImagePropertyGPSDictionary]);
        double width = metadata[svc::kImagePropertyPixelWidth].doubleValue();
        double height = metadata[svc::kImagePropertyPixelHeight].doubleValue();
        ui::ImageRef image;
        // Adjustment metadata is tested before the size, so an edited photo takes the full-screen
        // image however many pixels it has.
        if (metadata.contains(svc::kImagePropertyAdjustmentXMP)) {
          image = UIImagesize::fullscreenImageFromAsset(*asset);
        } else if (width * height <= static_cast<double>(UIDeviceFWAdditions::screenShotPixels())) {
          image = picked;
        } else {
          auto crop = std::make_shared<GQImageCropViewController>(asset);
          // This limit is not the one that chose the branch. With a limit of 48,000,000, a 4000 x
          // 3000 photo gets a maximum of 8000, more than its own longer side.
          crop->setMaxSize(
              maxSizeForPixelSizeLimit(width, height, static_cast<double>(UIDeviceFWAdditions::maxPixelsCanProcess())));
          crop->setOriginImageSize({width, height});
          self->pushCropScreen(crop);
          return;
        }
        // Without a picture no crop screen is pushed, and the picker stays open on its current
        // screen.
        if (!image) return;
        auto crop = std::make_shared<GQImageCropViewController>();
        crop->setSourceImage(image);
        self->pushCropScreen(crop);
      },
      [self, picked](const fnd::ErrorRef&) {
        ui::ProgressHUD::dismiss();
        if (!picked) return;
        auto crop = std::make_shared<GQImageCropViewController>();
        crop->setSourceImage(picked);
        self->pushCropScreen(crop);
      });
}

void GQImagePicker::pushCropScreen(const std::shared_ptr<GQImageCropViewController>& crop) {
  crop->setCropSize(cropSize_);
  crop->setDelegate(std::dynamic_pointer_cast<GQImageCropControllerDelegate>(shared_from_this()));
  auto top = imagePickerController_->topViewController();
  // Two quick picks can each finish a lookup. The second then finds a crop screen on top and its
  // own is dropped instead of being stacked over the first.
  if (std::dynamic_pointer_cast<GQImageCropViewController>(top)) return;
  imagePickerController_->pushViewController(crop, true);
}

void GQImagePicker::imagePickerControllerDidCancel(ImagePickerController& picker) {
  // The system picker always sends its cancel here, since respondsToDidCancel() is true for this
  // class. The picker is dismissed here only if no delegate is left or the delegate does not
  // answer cancels.
  auto d = delegate();
  if (d && d->respondsToDidCancel())
    d->imagePickerDidCancel(*this);
  else
    picker.dismissViewController(true);
}

void GQImagePicker::imageCropControllerDidFinishWithCroppedImage(GQImageCropViewController&,
                                                                 const ui::ImageRef& image) {
  // A null result is dropped without telling the delegate. Nothing is popped or dismissed here
  // either way.
  if (!image) return;
  if (auto d = delegate()) d->imagePickerPickedImage(*this, image);
}
