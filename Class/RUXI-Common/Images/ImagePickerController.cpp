/*
 * Supplies the picker's first screen and turns what the user does there into the info dictionary
 * for the delegate. setUp() reads the source type once and builds either the thumbnail grid or the
 * camera screen, so the type has to be set before it. The screens call back into pickAsset(),
 * takePicture() or cancel(), and these pass the outcome to the delegate. The controller owns its
 * screens while they refer to it weakly, which avoids an ownership cycle.
 */
#include "Class/RUXI-Common/Images/ImagePickerController.h"

#include <algorithm>
#include <cmath>

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/Services/Camera.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ScrollView.h"

namespace {

// The grid of the library's thumbnails, four to a row.
class PhotoGridViewController : public ui::ViewController {
 public:
  RUXI_CLASS(PhotoGridViewController, ui::ViewController)

  explicit PhotoGridViewController(std::weak_ptr<ImagePickerController> picker) : picker_(std::move(picker)) {}
  void viewDidLoad() override {
    setTitle("Photos");
    auto grid = std::make_shared<ui::ScrollView>(view()->bounds());
    view()->addSubview(grid);
    svc::PhotoLibrary library;
    auto assets = library.assets();
    // Four columns need five gaps, counting both edges. A width of 320 gives (320 - 10) / 4 = 77.5
    // per side.
    const double gap = 2, side = (view()->bounds().width() - 5 * gap) / 4;
    for (size_t i = 0; i < assets.size(); ++i) {
      // The remainder gives the column and the whole quotient the row. At a width of 320, index 5
      // is column 1 of row 1, so x and y are both 2 + 79.5 = 81.5.
      auto button = std::make_shared<ui::Button>(
          ui::Rect{gap + (i % 4) * (side + gap), gap + static_cast<double>(i / 4) * (side + gap), side, side});
      // Each thumbnail is fetched here, while the view loads, so opening the grid takes longer as
      // the library grows.
      button->setBackgroundImage(UIImagesize::thumbnailFromAsset(*assets[i]), ui::ControlState::Normal);
      auto asset = assets[i];
      // The handler keeps its own reference to the asset, because the library object is local to
      // this method.
      button->addTarget(
          nullptr, "pick",
          fnd::guard(picker_, [asset](ImagePickerController& p, const fnd::ObjectRef&) { p.pickAsset(asset); }),
          ui::ControlEvent::TouchUpInside);
      grid->addSubview(button);
    }
    // Adding 3 before dividing rounds up to whole rows: 9 assets give 3 rows, and an empty library
    // gives 0 and leaves just the top gap.
    grid->setContentSize({view()->bounds().width(), gap + ((assets.size() + 3) / 4) * (side + gap)});
    // The grid starts below the bar that stands over the screen's top, as
    // the app's lists do (the first row was half hidden under it).
    grid->setContentInset(ui::EdgeInsets{kBarBottom, 0, 0, 0});
    grid->setContentOffset({0, -kBarBottom});
  }

  static constexpr double kBarBottom = 64;

 private:
  std::weak_ptr<ImagePickerController> picker_;
};

// The camera's screen: the view finder and the shutter.
class CameraViewController : public ui::ViewController {
 public:
  RUXI_CLASS(CameraViewController, ui::ViewController)

  explicit CameraViewController(std::weak_ptr<ImagePickerController> picker) : picker_(std::move(picker)) {}
  void viewDidLoad() override {
    setTitle("Camera");
    view()->setBackgroundColor(ui::Color::blackColor());
    const ui::Size size = view()->bounds().size;
    // Centres the shutter with 20 points below it. On a 320 x 568 view it sits at (125, 478) and
    // ends at 548.
    auto shutter = std::make_shared<ui::Button>(ui::Rect{(size.width - 70) / 2, size.height - 90, 70, 70});
    shutter->setBackgroundColor(ui::Color::whiteColor());
    shutter->setTitle("拍照", ui::ControlState::Normal);
    shutter->setTitleColor(ui::Color::blackColor(), ui::ControlState::Normal);
    shutter->addTarget(nullptr, "takePicture",
                       fnd::guard(picker_, [](ImagePickerController& p, const fnd::ObjectRef&) { p.takePicture(); }),
                       ui::ControlEvent::TouchUpInside);
    view()->addSubview(shutter);
  }

 private:
  std::weak_ptr<ImagePickerController> picker_;
};

}  // namespace

ImagePickerController::ImagePickerController() = default;

void ImagePickerController::setUp() {
  std::shared_ptr<ui::ViewController> grid;
  if (sourceType_ == SourceType::Camera) {
    grid = std::make_shared<CameraViewController>(std::static_pointer_cast<ImagePickerController>(shared_from_this()));
  } else {
    grid =
        std::make_shared<PhotoGridViewController>(std::static_pointer_cast<ImagePickerController>(shared_from_this()));
  }
  grid->navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
      "Cancel", ui::BarButtonItemStyle::Plain, nullptr, "cancel",
      fnd::guard(this, [](ImagePickerController& self, const fnd::ObjectRef&) { self.cancel(); })));
  // Replaces the whole stack, so calling setUp() again also removes screens pushed since, such as
  // a crop screen.
  setViewControllers({grid}, false);
}

void ImagePickerController::pickAsset(const svc::PhotoAssetRef& asset) {
  if (!asset) return;
  fnd::Dictionary info;
  // If no image can be made the key is left out, and the delegate is still told with the reference
  // URL. A delegate must therefore expect the original image to be missing.
  if (auto image = UIImagesize::fullResulutionImageFromAsset(*asset))
    info.set(kImagePickerControllerOriginalImage, fnd::Value(std::static_pointer_cast<fnd::Object>(image)));
  info.set(kImagePickerControllerReferenceURL, fnd::Value(asset->defaultRepresentation()->url()));
  if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
}

bool ImagePickerController::takePicture() {
  const auto shot = svc::Camera::takePicture();
  // With no shot, or a file that does not decode, the delegate hears nothing and the camera screen
  // stays up.
  if (!shot) return false;
  auto image = ui::Image::fromFile(*shot);
  if (!image) return false;
  // Must come before the crop, so that the size and the square below are measured on the upright
  // picture.
  image = UIImageDrawing::fixOrientation(image);
  fnd::Dictionary info;
  info.set(kImagePickerControllerOriginalImage, fnd::Value(std::static_pointer_cast<fnd::Object>(image)));
  if (allowsEditing_) {
    const ui::Size size = image->size();
    const double side = std::min(size.width, size.height);
    // The square is as wide as the shorter side and centred along the longer one. For 1001 x 600
    // the side is 600 and x is 401 / 2 = 200.5, floored to 200 to start on a whole pixel.
    auto edited = UIImageDrawing::subImageAtRect(
        image, {std::floor((size.width - side) / 2), std::floor((size.height - side) / 2), side, side});
    // A failed crop only leaves out the edited image; the original is still delivered. Unlike a
    // library pick, the info here has no reference URL.
    if (edited) info.set(kImagePickerControllerEditedImage, fnd::Value(std::static_pointer_cast<fnd::Object>(edited)));
  }
  if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
  // True means that a picture was taken, even if no delegate was left to receive it.
  return true;
}

void ImagePickerController::cancel() {
  auto d = delegate();
  // A delegate that answers the cancel takes over the dismissal, since nothing is dismissed here
  // in that case.
  if (d && d->respondsToDidCancel())
    d->imagePickerControllerDidCancel(*this);
  else
    dismissViewController(true);
}
