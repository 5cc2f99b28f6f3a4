// GQImageCropViewController: the photo cropper's screen: the crop area, and on
// phones a bottom bar with cancel, the framing switch and "use". Given a
// library asset (a photo too large to decode whole), it first shows the asset's
// preview and then, on its first appearance, copies the photo into the Caches
// file "tmp-img.jpg" in 4096-byte blocks and decodes a thumbnail of at most
// maxSize pixels a side; the file is deleted after use. A photo that cannot be
// found or read whole shows "无法访问该照片，请重试" and leaves only cancel.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/ViewController.h"

class GQImageCropView;
class GQImageCropViewController;

class GQImageCropControllerDelegate {
 public:
  virtual ~GQImageCropControllerDelegate() = default;
  virtual void imageCropControllerDidFinishWithCroppedImage(GQImageCropViewController& controller,
                                                            const ui::ImageRef& image) = 0;
  virtual void imageCropControllerDidCanceled(GQImageCropViewController& controller) {}
};

class GQImageCropViewController : public ui::ViewController {
 public:
  RUXI_CLASS(GQImageCropViewController, ui::ViewController)

  inline static const std::string kFailureText = "无法访问该照片，请重试";
  inline static const std::string kTemporaryFileName = "tmp-img.jpg";
  static constexpr size_t kCopyBlockSize = 4096;

  GQImageCropViewController();
  explicit GQImageCropViewController(const svc::PhotoAssetRef& asset);

  const ui::ImageRef& sourceImage() const { return sourceImage_; }
  void setSourceImage(const ui::ImageRef& v) { sourceImage_ = v; }
  ui::Size cropSize() const { return cropSize_; }
  void setCropSize(ui::Size s) { cropSize_ = s; }
  std::shared_ptr<GQImageCropControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<GQImageCropControllerDelegate>& d) { delegate_ = d; }
  const svc::PhotoAssetRef& asset() const { return asset_; }
  const std::optional<std::string>& assetURL() const { return assetURL_; }
  void setAssetURL(const std::optional<std::string>& url) { assetURL_ = url; }
  double maxSize() const { return maxSize_; }
  void setMaxSize(double v) { maxSize_ = v; }
  ui::Size originImageSize() const { return originImageSize_; }
  void setOriginImageSize(ui::Size s) { originImageSize_ = s; }
  const std::shared_ptr<GQImageCropView>& imageCropView() const { return imageCropView_; }
  const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<ui::Button>& switchShowTotalButton() const { return switchShowTotalButton_; }
  const std::shared_ptr<ui::Button>& useButton() const { return useButton_; }
  unsigned gqImageType() const { return gqImageType_; }
  bool lastStatusBarHidden() const { return lastStatusBarHidden_; }

  bool prefersStatusBarHidden() const override { return true; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;

  void cancelAction();
  void switchAction();
  void useAction();

  // The full image of an asset as this screen loads it (see above); nil when
  // the photo could not be read whole.
  ui::ImageRef loadFullImageFromAsset(const svc::PhotoAsset& asset);

 private:
  void buildCropViewAndToolbar();
  void setButtonsEnabled(bool cancel, bool others);
  void showFailure();
  void finishLoading(const svc::PhotoAssetRef& asset);

  ui::ImageRef sourceImage_;
  ui::Size cropSize_{320, 320};
  std::weak_ptr<GQImageCropControllerDelegate> delegate_;
  svc::PhotoAssetRef asset_;
  std::optional<std::string> assetURL_;
  double maxSize_ = 0;
  ui::Size originImageSize_;
  std::shared_ptr<GQImageCropView> imageCropView_;
  std::shared_ptr<ui::Toolbar> toolbar_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> switchShowTotalButton_;
  std::shared_ptr<ui::Button> useButton_;
  bool lastStatusBarHidden_ = false;
  int statusBarStyle_ = 0;
  bool loadedOnce_ = false;
  unsigned gqImageType_ = 0;
};
