/*
 * Shows one zoomable photo and tells single taps from double taps. A finished single tap starts a
 * timer, and the delegate hears of the tap only when it fires. A second tap that begins earlier
 * stops the timer and toggles the zoom instead. isZoomed_ records which way the next double tap
 * goes and is set again from the real scale when zooming ends. One of the two setup methods has to
 * run after construction, because they create the subviews.
 */
#include "Class/RUXI-Common/Images/JXGalleryPhotoView.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Touch.h"

JXGalleryPhotoView::JXGalleryPhotoView(const ui::Rect& frame) : QVZoomingScrollView(frame) {}

JXGalleryPhotoView::~JXGalleryPhotoView() {
  stopTapTimer();
  if (activity_) activity_->removeFromSuperview();
}

void JXGalleryPhotoView::setUp() {
  setUserInteractionEnabled(true);
  setClipsToBounds(true);
  setContentMode(ui::ContentMode::Center);
  setMinimumZoomScale(1.0);
  setMaximumZoomScale(1.5);
  setDecelerationRate(0.85);
  setContentSize(frame().size);
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, frame().width(), frame().height()});
  imageView_->setImage(ui::Image::imageNamed("img_picture_bg@2x.png"));
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  // Subviews are added from back to front, so the spinner added below stays visible over the
  // picture.
  addSubview(imageView_);
  activity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
  activity_->setCenter({frame().width() / 2, frame().height() / 2});
  activity_->startAnimating();
  addSubview(activity_);
}

void JXGalleryPhotoView::setUpWithTargetAction(const fnd::ObjectRef& target, const std::string& actionName,
                                               ui::ActionFn action) {
  // Runs first because it creates imageView_ and sets the zoom range that the next lines override.
  // Equal minimum and maximum scales leave nothing to zoom.
  setUp();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  setMinimumZoomScale(1.0);
  setMaximumZoomScale(1.0);
  setScrollEnabled(false);
  button_ = std::make_shared<ui::Button>(ui::Rect{0, 0, frame().width(), frame().height()});
  button_->setBackgroundColor(ui::Color::clearColor());
  button_->addTarget(target, actionName, std::move(action), ui::ControlEvent::TouchUpInside);
  // Added last, the clear button covers the picture and the spinner and takes the taps.
  addSubview(button_);
  layer().setShadowRadius(10);
  layer().setShadowColor(ui::Color::blackColor());
  layer().setShadowOffset({1, 1});
  layer().setShadowOpacity(1.0);
}

ui::ImageRef JXGalleryPhotoView::createHighlightImageWithFrame(const ui::Rect& frame) {
  // An empty frame has no pixels to fill, so there is no highlight image for it.
  if (frame.width() == 0 || frame.height() == 0) return nullptr;
  return ui::ImageContext::imageWithColor(*ui::Color::rgb(0, 0, 0, 0.4), frame.size);
}

void JXGalleryPhotoView::setFrame(const ui::Rect& frame) {
  QVZoomingScrollView::setFrame(frame);
  // The frame can be set before setup, when there are no subviews to lay out yet.
  if (!imageView_) return;
  double s = zoomScale();
  // The content and picture follow the current zoom, while the spinner and button keep to the
  // plain frame. At zoom 1.5 a 320 wide frame gives 480 wide content, with the spinner still
  // centred at 160.
  setContentSize({frame.width() * s, frame.height() * s});
  ui::Rect f = imageView_->frame();
  imageView_->setFrame({f.x(), f.y(), frame.width() * s, frame.height() * s});
  if (activity_) activity_->setCenter({frame.width() / 2, frame.height() / 2});
  if (button_) {
    button_->setFrame({0, 0, frame.width(), frame.height()});
    button_->setBackgroundImage(createHighlightImageWithFrame(frame), ui::ControlState::Highlighted);
  }
}

void JXGalleryPhotoView::killActivityIndicator() {
  // Repeated calls do nothing. After the first one the pointer is empty, which setFrame() and the
  // destructor check for.
  if (!activity_) return;
  activity_->stopAnimating();
  activity_->removeFromSuperview();
  activity_.reset();
}

void JXGalleryPhotoView::resetZoom() {
  isZoomed_ = false;
  // A tap still waiting for its delay is dropped, so the delegate is not told of it after the
  // reset.
  stopTapTimer();
  setZoomScale(minimumZoomScale(), false);
  zoomToRect({0, 0, frame().width(), frame().height()}, false);
  // Comes after the scale change because it multiplies by the new scale.
  setContentSize({frame().width() * zoomScale(), frame().height() * zoomScale()});
}

ui::Rect JXGalleryPhotoView::doubleTapZoomRect(ui::Point point) const {
  double w = frame().width() / maximumZoomScale(), h = frame().height() / maximumZoomScale();
  // Centres the area on the tap but keeps it inside the frame. For a 320 x 480 frame and a maximum
  // of 1.5 it measures 213.3 x 320; a tap at (300, 100) would put it at (193.3, -60), which is
  // clamped to (106.7, 0). The inner max keeps the upper bound from falling below 0, as std::clamp
  // requires.
  double x = std::clamp(point.x - w / 2, 0.0, std::max(0.0, frame().width() - w));
  double y = std::clamp(point.y - h / 2, 0.0, std::max(0.0, frame().height() - h));
  return {x, y, w, h};
}

void JXGalleryPhotoView::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  // Acts as soon as the second touch begins, and returns without passing that touch to the base
  // class.
  if (!touches.empty() && touches[0]->tapCount() == 2) {
    stopTapTimer();
    if (isZoomed_) {
      isZoomed_ = false;
      setZoomScale(minimumZoomScale(), true);
    } else {
      isZoomed_ = true;
      zoomToRect(doubleTapZoomRect(touches[0]->locationInView(this)), true);
    }
    return;
  }
  QVZoomingScrollView::touchesBegan(touches, event);
}

void JXGalleryPhotoView::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  if (touches.size() == 1 && touches[0]->tapCount() == 1) {
    // Stops an earlier timer first, since starting a new one overwrites the only handle to it.
    stopTapTimer();
    startTapTimer();
  }
  QVZoomingScrollView::touchesEnded(touches, event);
}

void JXGalleryPhotoView::startTapTimer() {
  tapTimer_ = fnd::RunLoop::current().scheduleTimer(
      kSingleTapDelay, false, fnd::guard(this, [](JXGalleryPhotoView& self, fnd::Timer&) { self.handleTap(); }),
      fnd::kDefaultRunLoopMode);
}

void JXGalleryPhotoView::stopTapTimer() {
  if (tapTimer_) tapTimer_->invalidate();
  tapTimer_.reset();
}

void JXGalleryPhotoView::handleTap() {
  // Cleared before the delegate is called, so a delegate that calls resetZoom() finds no timer
  // left to stop.
  tapTimer_.reset();
  if (auto d = photoDelegate()) d->didTapPhotoView(*this);
}

void JXGalleryPhotoView::testClick() { std::fprintf(stderr, "testClick.\n"); }

// Covers pinches too, which do not go through the double-tap code. Ending at 1.2 with a minimum of
// 1.0 counts as zoomed, so the next double tap zooms out.
void JXGalleryPhotoView::didEndZooming(double scale) { isZoomed_ = scale != minimumZoomScale(); }
