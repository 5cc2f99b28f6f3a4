/*
 * Runs the cropping screen from loading the photo to handing the cut to the delegate. A caller
 * gives a ready image, an asset or an asset URL. With an asset or URL, viewDidLoad builds the
 * screen with its buttons off, and the first viewDidAppear loads the full photo and builds the
 * crop view again over the first one. Success and failure both end by setting the buttons and
 * dismissing the progress HUD. The crop view does the geometry; this class owns the toolbar, the
 * framing state and the status bar.
 */
#include "Class/RUXI-Common/Images/GQImageCropViewController.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "QVCore/VyCore/Core/QVToastPoster.h"
#include "Class/RUXI-Common/Images/GQImageCropView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {

// The asset's preview: upright, longer side at most 256 pixels.
ui::ImageRef cropAspectRatioThumbnail(const svc::PhotoAsset& asset) {
  return UIImagesize::resizeImageToMaxSize(asset.defaultRepresentation()->path(), 256);
}

std::shared_ptr<ui::Button> cropTextButton(const std::string& title) {
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 50, 30});
  button->setTitle(title, ui::ControlState::Normal);
  button->titleLabel()->setFont(UIFontRUXI::ruxiFontHuge());
  button->setTitleColor(UIColorRUXI::ruxiWhiteColor(), ui::ControlState::Normal);
  return button;
}

}  // namespace

GQImageCropViewController::GQImageCropViewController() = default;

GQImageCropViewController::GQImageCropViewController(const svc::PhotoAssetRef& asset) : asset_(asset) {
  if (asset_) assetURL_ = asset_->defaultRepresentation()->url();
}

void GQImageCropViewController::viewDidLoad() {
  setTitle(fnd::localizedString("选择照片"));
  if (asset_) sourceImage_ = cropAspectRatioThumbnail(*asset_);
  buildCropViewAndToolbar();
  // Even cancel is off until the load ends, so each way out of loading has to turn it on again. A
  // ready source image skips this and can be used at once.
  if (asset_ || assetURL_) {
    ui::ProgressHUD::show();
    setButtonsEnabled(false, false);
  }
}

void GQImageCropViewController::viewWillAppear(bool animated) {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, animated);
  auto& app = ui::Application::shared();
  // Remembered so that viewWillDisappear can put the status bar back as the previous screen had
  // it.
  lastStatusBarHidden_ = app.isStatusBarHidden();
  app.setStatusBarHidden(false);
  statusBarStyle_ = static_cast<int>(app.statusBarStyle());
}

void GQImageCropViewController::viewWillDisappear(bool) {
  ui::Application::shared().setStatusBarHidden(lastStatusBarHidden_);
}

void GQImageCropViewController::viewDidAppear(bool) {
  // The view can appear again, for instance after another screen covered it; loading again would
  // replace the crop view and lose the user's framing.
  if (loadedOnce_) return;
  loadedOnce_ = true;
  if (asset_) {
    finishLoading(asset_);
    return;
  }
  if (!assetURL_) return;
  auto library = std::make_shared<svc::PhotoLibrary>();
  // Both callbacks capture the library, since the local pointer is gone once this method returns
  // while the lookup may still be running.
  library->assetForURL(
      *assetURL_,
      fnd::guard(this,
                 [library](GQImageCropViewController& self, const svc::PhotoAssetRef& asset) {
                   self.asset_ = asset;
                   self.finishLoading(asset);
                 }),
      fnd::guard(this, [library](GQImageCropViewController& self, const fnd::ErrorRef&) { self.showFailure(); }));
}

ui::ImageRef GQImageCropViewController::loadFullImageFromAsset(const svc::PhotoAsset& asset) {
  // Low-memory devices take a screen-sized image and skip the temporary file.
  if (UIDeviceFWAdditions::isLowMemory()) return UIImagesize::fullscreenImageFromAsset(asset);
  const auto& representation = asset.defaultRepresentation();
  std::string path = NSStringVyPath::filePathOfCachesFolderWithName(kTemporaryFileName);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return nullptr;
  std::vector<uint8_t> block(kCopyBlockSize);
  uint64_t offset = 0;
  bool failed = false;
  for (;;) {
    fnd::ErrorRef error;
    // Reads go on from the offset until one returns 0 bytes: a 10000-byte photo comes as 4096,
    // 4096, 1808 and then 0. The error is tested first, so a failed read that returns 0 is not
    // taken for the end.
    size_t got = representation->getBytes(block.data(), offset, block.size(), &error);
    if (error) {
      failed = true;
      break;
    }
    if (got == 0) break;
    if (std::fwrite(block.data(), 1, got, file) != got) {
      failed = true;
      break;
    }
    offset += got;
  }
  // fclose stands first so that it runs even after a failure; the other way round, the short
  // circuit would leave the file open. Its result counts because buffered bytes may only be
  // written, and fail, at closing.
  failed = std::fclose(file) != 0 || failed;
  // A photo that was not read whole is never used: no picture from a partial file.
  ui::ImageRef image = failed ? nullptr : UIImagesize::resizeImageToMaxSize(path, maxSize_);
  // Deleted after decoding, and after a failed copy too.
  fnd::FileManager::removeItem(path);
  return image;
}

void GQImageCropViewController::finishLoading(const svc::PhotoAssetRef& asset) {
  // A nil asset takes the same failure path as a photo that could not be read.
  auto image = asset ? loadFullImageFromAsset(*asset) : nullptr;
  if (!image) {
    showFailure();
    return;
  }
  sourceImage_ = image;
  buildCropViewAndToolbar();
  // Must follow the rebuild, which makes a new use button that copies the disabled state of the
  // old one.
  setButtonsEnabled(true, true);
  ui::ProgressHUD::dismiss();
}

void GQImageCropViewController::showFailure() {
  QVToastPoster::post(kFailureText);
  // Cancel comes back on while the switch and use stay off, so a preview cannot be handed over as
  // the photo.
  setButtonsEnabled(true, false);
  ui::ProgressHUD::dismiss();
}

void GQImageCropViewController::setButtonsEnabled(bool cancel, bool others) {
  if (cancelButton_) cancelButton_->setEnabled(cancel);
  if (switchShowTotalButton_) switchShowTotalButton_->setEnabled(others);
  if (useButton_) useButton_->setEnabled(others);
}

// Runs once for the preview or ready image and again for the loaded photo. The crop view is new
// each time, because it works out its zoom limits only once, for the image it holds at its first
// layout.
void GQImageCropViewController::buildCropViewAndToolbar() {
  auto root = view();
  double height = UIDeviceFWAdditions::screenHeightWithStatusBarHiddenNavigationBarHidden(true, false);
  auto crop = std::make_shared<GQImageCropView>(ui::roundedRect(0, 0, root->bounds().width(), height));
  // setUp creates the image view and overlay that the next two calls write to.
  crop->setUp();
  crop->setImageToCrop(sourceImage_);
  crop->setCropSize(cropSize_);
  root->addSubview(crop);  // above the preview's crop view, when there is one
  // The framing switch and the use button act on this pointer, so from here on they work on the
  // new picture.
  imageCropView_ = crop;

  if (!cancelButton_) {
    cancelButton_ = cropTextButton("取消");
    cancelButton_->addTarget(
        nullptr, "cancelAction",
        fnd::guard(this, [](GQImageCropViewController& self, const fnd::ObjectRef&) { self.cancelAction(); }),
        ui::ControlEvent::TouchUpInside);
  }
  if (!switchShowTotalButton_) {
    switchShowTotalButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 42, 44});
    switchShowTotalButton_->setImage(ui::Image::imageNamed("button_bg_origin.png"), ui::ControlState::Normal);
    switchShowTotalButton_->setTitleColor(UIColorRUXI::ruxiMainColor(), ui::ControlState::Normal);
    switchShowTotalButton_->addTarget(
        nullptr, "switchAction",
        fnd::guard(this, [](GQImageCropViewController& self, const fnd::ObjectRef&) { self.switchAction(); }),
        ui::ControlEvent::TouchUpInside);
  }
  // The use button is made anew each time.
  bool useWasEnabled = !useButton_ || useButton_->isEnabled();
  useButton_ = cropTextButton("使用");
  useButton_->setEnabled(useWasEnabled);
  useButton_->addTarget(
      nullptr, "useAction",
      fnd::guard(this, [](GQImageCropViewController& self, const fnd::ObjectRef&) { self.useAction(); }),
      ui::ControlEvent::TouchUpInside);

  ui::Size screen = ui::Screen::main().size();
  if (!toolbar_) toolbar_ = std::make_shared<ui::Toolbar>(ui::Rect{0, screen.height - 54, screen.width, 54});
  toolbar_->setBarTintColor(UIColorRUXI::ruxiBlackColor());
  toolbar_->setItems({std::make_shared<ui::BarButtonItem>(cancelButton_),
                      std::make_shared<ui::BarButtonItem>(switchShowTotalButton_),
                      std::make_shared<ui::BarButtonItem>(useButton_)});
  // Added after the crop view so that the bar lies above it.
  root->addSubview(toolbar_);
  // The crop area ends where the bar begins: a 568-point screen leaves 514. This changes the
  // height given above, and with it the place of the centred window.
  crop->setFrame({0, 0, root->bounds().width(), screen.height - toolbar_->frame().height()});
  crop->setNeedsLayout();
  // A new crop view starts with the picture filling the window, which is type 0.
  gqImageType_ = 0;
}

void GQImageCropViewController::cancelAction() {
  // Popping may release the last outside owner; this reference keeps the controller alive until
  // the delegate has been called with it.
  auto keep = shared_from_this();
  if (auto nav = navigationController()) nav->popViewController(true);
  if (auto d = delegate()) d->imageCropControllerDidCanceled(*this);
}

void GQImageCropViewController::switchAction() {
  switchShowTotalButton_->setImage(
      ui::Image::imageNamed(gqImageType_ == 0 ? "button_bg_square.png" : "button_bg_origin.png"),
      ui::ControlState::Normal);
  // Switches between 0 and 1. The icon above is chosen from the old value, while the crop view
  // below gets the new one.
  gqImageType_ = 1 - gqImageType_;
  if (imageCropView_) imageCropView_->toggleZoomScaleWithImageType(static_cast<int>(gqImageType_));
}

void GQImageCropViewController::useAction() {
  FWStat::getInstance()->setLastOperation(5);
  auto image = imageCropView_ ? imageCropView_->croppedImage() : nullptr;
  // A picked image is never nil.
  if (!image) return;
  // Unlike cancel, this does not pop the screen; closing it is left to the delegate.
  if (auto d = delegate()) d->imageCropControllerDidFinishWithCroppedImage(*this, image);
}
