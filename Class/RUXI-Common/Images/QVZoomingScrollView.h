// QVZoomingScrollView: the zooming part of the platform's scroll view, for the
// photo screens: one zoomed view (the answer of viewForZooming), a zoom scale
// between minimumZoomScale and maximumZoomScale, setZoomScale and zoomToRect
// (rectangles in the zoomed view's own, unzoomed coordinates). Zooming sets the
// zoomed view's frame to its unzoomed size times the scale at the content's
// origin and the content size to that frame's size; zoomToRect then scrolls so
// the rectangle's centre is in the middle, within the limits. Animated zooms
// are recorded by the view animation log and end with didEndZooming.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ScrollView.h"

class QVZoomingScrollView : public ui::ScrollView {
 public:
  RUXI_CLASS(QVZoomingScrollView, ui::ScrollView)

  using ui::ScrollView::ScrollView;

  double zoomScale() const { return zoomScale_; }
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double s) { minimumZoomScale_ = s; }
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double s) { maximumZoomScale_ = s; }
  void setZoomScale(double scale, bool animated = false);
  void zoomToRect(const ui::Rect& rect, bool animated);
  // The last rectangle given to zoomToRect (for screens and tests that check it).
  const ui::Rect& lastZoomRect() const { return lastZoomRect_; }

  // The view that zooms; nil: nothing zooms.
  virtual std::shared_ptr<ui::View> viewForZooming() { return nullptr; }
  // After a zoom (animated ones when the animation has ended).
  virtual void didEndZooming(double scale) {}

 private:
  void applyZoom(double scale);

  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  ui::Size unzoomedSize_;
  bool haveUnzoomedSize_ = false;
  ui::Rect lastZoomRect_;
};
