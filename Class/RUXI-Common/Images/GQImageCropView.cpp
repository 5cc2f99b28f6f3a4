/*
 * Lets the user pan and zoom a picture behind a fixed window and cuts out what the window shows.
 * setUp stacks the scroll view, the picture and the overlay; the owner then gives the image and
 * crop size, and the first layout with an image works out the fitted frame and the zoom limits.
 * Those limits are kept aside because the framing switch changes the scroll view's own. The cut
 * turns the scroll offset and the zoomed frame back into image coordinates. The padding colour's
 * state lives in the shared QVPublishSetting, not in the view.
 */
#include "Class/RUXI-Common/Images/GQImageCropView.h"

#include <cmath>

#include "Class/Controllers/Publish/QVPublishSetting.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Screen.h"

void ScrollView::layoutSubviews() {
  QVZoomingScrollView::layoutSubviews();
  auto view = viewForZooming();
  if (!view) return;
  ui::Rect f = view->frame();
  // A picture narrower than the view is centred: 240 wide in 320 gives x = 40. One that fills or
  // exceeds the view starts at 0 and is reached by scrolling.
  double x = f.width() < bounds().width() ? (bounds().width() - f.width()) / 2 : 0;
  double y = f.height() < bounds().height() ? (bounds().height() - f.height()) / 2 : 0;
  view->setFrame({x, y, f.width(), f.height()});
}

void ScrollView::setContentOffset(ui::Point offset) {
  // The picture cannot be pulled down past its top.
  if (offset.y < 0) offset.y = 0;
  QVZoomingScrollView::setContentOffset(offset);
}

// In bounds of 320 x 514, a 320 x 320 crop gives a window at y = 97.
ui::Rect GQCropOverlayView::windowRect() const {
  return {(bounds().width() - cropSize_.width) / 2, (bounds().height() - cropSize_.height) / 2, cropSize_.width,
          cropSize_.height};
}

void GQCropOverlayView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  ui::Rect w = windowRect();
  auto shade = ui::Color::rgb(0, 0, 0, 0.5);
  context.fillRect({0, 0, bounds().width(), w.y()}, *shade);
  context.fillRect({0, w.y() + w.height(), bounds().width(), bounds().height() - w.y() - w.height()}, *shade);
  // The side strips are only as tall as the window. If they overlapped the top and bottom strips,
  // the half-transparent black would be painted twice and the corners would look darker.
  context.fillRect({0, w.y(), w.x(), w.height()}, *shade);
  context.fillRect({w.x() + w.width(), w.y(), bounds().width() - w.x() - w.width(), w.height()}, *shade);
  context.strokeRect(w, 1, *ui::Color::whiteColor());
}

GQImageCropView::GQImageCropView(const ui::Rect& frame) : ui::View(frame) {}

// Must run before the image or crop size is set or read, as those accessors use the image view and
// the overlay unchecked.
void GQImageCropView::setUp() {
  setUserInteractionEnabled(true);
  setBackgroundColor(ui::Color::blackColor());
  // Type 1 goes with the white background set on the scroll view below; toggleBackground relies on
  // the two agreeing.
  QVPublishSetting::getInstance()->setImageBgType(1);
  scrollView_ = std::make_shared<::ScrollView>(bounds());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  // The scroll view is only as large as the crop window, so clipping is off to keep the rest of
  // the picture visible under the shade.
  scrollView_->setClipsToBounds(false);
  scrollView_->setDecelerationRate(0);
  scrollView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(scrollView_);
  imageView_ = std::make_shared<ui::ImageView>(bounds());
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView_->setBackgroundColor(ui::Color::blackColor());
  imageView_->setUserInteractionEnabled(true);
  scrollView_->addSubview(imageView_);
  scrollView_->setZoomedView(imageView_);
  cropOverlayView_ = std::make_shared<GQCropOverlayView>(bounds());
  cropOverlayView_->setUserInteractionEnabled(false);
  addSubview(cropOverlayView_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "toggleBackground",
      fnd::guard(this, [](GQImageCropView& self, const fnd::ObjectRef&) { self.toggleBackground(); }));
  scrollView_->addGestureRecognizer(tap);
}

ui::View* GQImageCropView::hitTest(ui::Point p, ui::Event* event) {
  // Every touch of the crop area goes to the scroll view.
  ui::View* hit = ui::View::hitTest(p, event);
  // The scroll view covers only the window, so handing it every hit lets a drag that starts in the
  // shaded area move the picture too.
  return hit ? scrollView_.get() : nullptr;
}

void GQImageCropView::layoutSubviews() {
  // Runs once, and not before there is an image; a later layout would otherwise throw away the
  // user's zoom and position. The crop size must be set by then.
  if (laidOut_ || !imageToCrop()) return;
  laidOut_ = true;
  ui::Size crop = cropSize();
  double cw = crop.width, ch = crop.height;
  ui::Size image = imageToCrop()->size();
  double w = image.width, h = image.height, s = ui::Screen::main().scale();
  cropOverlayView_->setFrame(bounds());
  scrollView_->setFrame({std::floor((bounds().width() - cw) / 2), std::floor((bounds().height() - ch) / 2), cw, ch});
  scrollView_->setContentSize({cw, ch});
  bool portrait = h >= w;
  // The longer side fills the window: a 3000 x 4000 photo in a 320 x 320 window becomes 240 x 320.
  ui::Size fitted = portrait ? ui::Size{w * ch / h, ch} : ui::Size{cw, h * cw / w};
  imageView_->setFrame({0, portrait ? 0 : std::floor((ch - fitted.height) / 2), fitted.width, fitted.height});
  // That photo on a 2x screen may be zoomed to 4000 / 320 / 2 = 6.25; a small picture may still be
  // zoomed to 2.
  double maximum = std::max((portrait ? h / ch : w / cw) / s, 2.0);
  // The least zoom at which the shorter side also covers the window, here 320 / 240 = 1.33.
  double minimum = std::max(portrait ? cw / fitted.width : ch / fitted.height, 1.0);
  scrollView_->setMaximumZoomScale(maximum);
  scrollView_->setMinimumZoomScale(minimum);
  originMinimumZoomScale_ = minimum;
  originMaximumZoomScale_ = maximum;
  ui::Rect f = imageView_->frame();
  ui::Point centre{f.x() + f.width() / 2, f.y() + f.height() / 2};
  scrollView_->zoomToRect(zoomRectForScaleWithCenter(minimum, centre), false);
}

// The area that fills the scroll view at the given scale: a 320-point view at scale 2 shows 160 x
// 160 points around the centre.
ui::Rect GQImageCropView::zoomRectForScaleWithCenter(double scale, ui::Point center) const {
  double w = scrollView_->frame().width() / scale, h = scrollView_->frame().height() / scale;
  return {center.x - w / 2, center.y - h / 2, w, h};
}

void GQImageCropView::toggleZoomScaleWithImageType(int type) {
  // The saved limits are still 1 until the first layout has run.
  layoutIfNeeded();
  if (type == 1) {
    // Scale 1 is the fitted size with the whole picture in the window; equal limits leave no room
    // for zooming.
    scrollView_->setMinimumZoomScale(1);
    scrollView_->setMaximumZoomScale(1);
    scrollView_->setZoomScale(originMinimumZoomScale_, true);
  } else {
    scrollView_->setMinimumZoomScale(originMinimumZoomScale_);
    scrollView_->setMaximumZoomScale(originMaximumZoomScale_);
    ui::Rect f = imageView_->frame();
    ui::Point centre{f.x() + f.width() / 2, f.y() + f.height() / 2};
    scrollView_->zoomToRect(zoomRectForScaleWithCenter(originMinimumZoomScale_, centre), true);
  }
}

void GQImageCropView::toggleZoomScale(ui::Point pointInImageView) {
  if (scrollView_->zoomScale() > scrollView_->minimumZoomScale()) {
    scrollView_->setZoomScale(scrollView_->minimumZoomScale(), true);
  } else {
    scrollView_->zoomToRect(zoomRectForScaleWithCenter(scrollView_->maximumZoomScale(), pointInImageView), true);
  }
}

void GQImageCropView::toggleBackground() {
  auto setting = QVPublishSetting::getInstance();
  // The colour is chosen from the old type, so it must be set before the type flips: 1 is white, 0
  // is black.
  scrollView_->setBackgroundColor(setting->imageBgType() == 1 ? ui::Color::blackColor() : ui::Color::whiteColor());
  setting->setImageBgType(setting->imageBgType() == 1 ? 0 : 1);
}

ui::ImageRef GQImageCropView::croppedImage() {
  // The cut is of the window as laid out.
  layoutIfNeeded();
  ui::ImageRef image = imageToCrop();
  if (!image) return nullptr;
  using O = ui::Image::Orientation;
  O orientation = image->orientation();
  // A mirrored photo is made upright first and cut by the upright rule.
  if (orientation == O::UpMirrored || orientation == O::DownMirrored || orientation == O::LeftMirrored ||
      orientation == O::RightMirrored) {
    image = UIImageDrawing::fixOrientation(image);
    orientation = O::Up;
  }
  double frameWidth = imageView_->frame().width();
  // Guards the division below when the picture has not been laid out.
  if (frameWidth <= 0) return nullptr;
  double w = image->size().width, h = image->size().height;
  // Image units per point on screen, with the zoom included because the frame is the zoomed one.
  // The 3000 x 4000 photo zoomed to a 320-point width gives 9.375, so an offset of (0, 40) starts
  // the cut at (0, 375) with a side of 3000.
  double g = w / frameWidth;
  double ox = scrollView_->contentOffset().x, oy = scrollView_->contentOffset().y;
  double cw = cropSize().width;
  double side = g * cw;
  ui::Point origin;
  // The offset is measured on the upright picture but the cut is made in the stored one, so the
  // axes are turned here. For Right, the same offset of (0, 40) becomes (375, 0), as the distance
  // from the top runs along the stored x axis.
  switch (orientation) {
    case O::Down: origin = {w - side - g * ox, g * oy}; break;
    case O::Left: origin = {h - side - g * oy, g * ox}; break;
    case O::Right: origin = {g * oy, w - side - g * ox}; break;
    default: origin = {g * ox, g * oy}; break;
  }
  ui::Rect r = ui::roundedRect(origin.x, origin.y, side, side);
  r = {std::floor(r.x()), std::floor(r.y()), std::floor(r.width()), std::floor(r.height())};
  auto cut = UIImageDrawing::subImageAtRect(image, r);
  auto fitted = UIImageDrawing::reSize(cut, {640, 640});
  // Turning comes last, because the cut rectangle was worked out for the unturned picture.
  return UIImagesize::imageRotatedWithOrientation(fitted);
}
