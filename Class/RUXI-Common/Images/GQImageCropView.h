// GQImageCropView: the crop area of the photo cropper: the picture in a
// zooming scroll view that is exactly the crop window, an overlay darkening
// everything outside the window, a tap that toggles the padding colour, and
// the cut of what the window shows (at most 640 pixels a side).
//
// A mirrored photo is made upright first and cut by the upright rule, so a cut
// always gives an image. Threading: main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Images/QVZoomingScrollView.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

// The scroll view of the crop area: keeps its zoomed view centred.
class ScrollView : public QVZoomingScrollView {
 public:
  RUXI_CLASS(ScrollView, QVZoomingScrollView)

  using QVZoomingScrollView::QVZoomingScrollView;
  void layoutSubviews() override;
  std::shared_ptr<ui::View> viewForZooming() override { return zoomedView_.lock(); }
  void setZoomedView(const std::shared_ptr<ui::View>& v) { zoomedView_ = v; }
  void setContentOffset(ui::Point offset) override;
  using QVZoomingScrollView::setContentOffset;

 private:
  std::weak_ptr<ui::View> zoomedView_;
};

// Black at alpha 0.5 around a clear window of the crop size in the middle,
// framed by a 1-point white line.
class GQCropOverlayView : public ui::View {
 public:
  RUXI_CLASS(GQCropOverlayView, ui::View)

  using ui::View::View;
  ui::Size cropSize() const { return cropSize_; }
  void setCropSize(ui::Size s) {
    cropSize_ = s;
    setNeedsDisplay();
  }
  ui::Rect windowRect() const;
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  ui::Size cropSize_;
};

class GQImageCropView : public ui::View {
 public:
  RUXI_CLASS(GQImageCropView, ui::View)

  explicit GQImageCropView(const ui::Rect& frame);
  // Builds the subviews (needs the view to be owned by a shared pointer).
  void setUp();

  const std::shared_ptr<::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<GQCropOverlayView>& cropOverlayView() const { return cropOverlayView_; }
  double origin_minimumZoomScale() const { return originMinimumZoomScale_; }
  double origin_maximumZoomScale() const { return originMaximumZoomScale_; }
  ui::ImageRef imageToCrop() const { return imageView_->image(); }
  void setImageToCrop(const ui::ImageRef& image) { imageView_->setImage(image); }
  ui::Size cropSize() const { return cropOverlayView_->cropSize(); }
  void setCropSize(ui::Size size) { cropOverlayView_->setCropSize(size); }

  // The window's picture: cut, fitted into 640 x 640, made upright; nil only
  // without an image.
  ui::ImageRef croppedImage();
  // 1: the whole picture in the window; 0: the picture fills the window.
  void toggleZoomScaleWithImageType(int type);
  // The tap zoom: out to the minimum when zoomed in, else in to the maximum
  // around the point (in the image view).
  void toggleZoomScale(ui::Point pointInImageView);
  ui::Rect zoomRectForScaleWithCenter(double scale, ui::Point center) const;
  // The padding toggle of a tap.
  void toggleBackground();

  void layoutSubviews() override;
  ui::View* hitTest(ui::Point p, ui::Event* event) override;

 private:
  std::shared_ptr<::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<GQCropOverlayView> cropOverlayView_;
  double originMinimumZoomScale_ = 1;
  double originMaximumZoomScale_ = 1;
  bool laidOut_ = false;
};
