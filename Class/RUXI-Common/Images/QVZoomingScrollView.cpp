/*
 * Turns a requested scale or rectangle into the zoomed view's frame, the content size and the
 * scroll offset. Both public zooms pass through applyZoom, which derives each frame from one
 * remembered unzoomed size, so repeated zooms do not accumulate error. zoomToRect needs the new
 * scale and content size in place before it computes its offset.
 */
#include "Class/RUXI-Common/Images/QVZoomingScrollView.h"

#include <algorithm>

void QVZoomingScrollView::applyZoom(double scale) {
  auto view = viewForZooming();
  if (!view) return;
  // Dividing by the current scale undoes it: a frame 600 wide at scale 2 gives 300.
  if (!haveUnzoomedSize_) {
    unzoomedSize_ = {view->frame().width() / zoomScale_, view->frame().height() / zoomScale_};
    // A view not laid out yet has no size to keep: it is measured again at the
    // next zoom instead of staying empty at every scale.
    haveUnzoomedSize_ = unzoomedSize_.width > 0 && unzoomedSize_.height > 0;
  }
  zoomScale_ = scale;
  ui::Size size{unzoomedSize_.width * scale, unzoomedSize_.height * scale};
  view->setFrame({0, 0, size.width, size.height});
  setContentSize(size);
  // The offset stays within the new content.
  ui::Point offset = contentOffset(), low = minimumContentOffset(), high = maximumContentOffset();
  // std::clamp needs its low bound not above its high one, hence the max.
  ui::Point kept{std::clamp(offset.x, low.x, std::max(low.x, high.x)),
                 std::clamp(offset.y, low.y, std::max(low.y, high.y))};
  if (kept.x != offset.x || kept.y != offset.y) setContentOffset(kept);
  setNeedsLayout();
}

void QVZoomingScrollView::setZoomScale(double scale, bool animated) {
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  auto weak = std::static_pointer_cast<QVZoomingScrollView>(shared_from_this());
  std::weak_ptr<QVZoomingScrollView> self = weak;
  ui::View::animate(
      animated ? kAnimationDuration : 0, [this, scale] { applyZoom(scale); },
      [self](bool) {
        // The view may be gone by now; the scale reported is the one current at the end.
        if (auto view = self.lock()) view->didEndZooming(view->zoomScale_);
      });
}

void QVZoomingScrollView::zoomToRect(const ui::Rect& rect, bool animated) {
  lastZoomRect_ = rect;
  if (rect.width() <= 0 || rect.height() <= 0) return;
  double scale = std::min(bounds().width() / rect.width(), bounds().height() / rect.height());
  setZoomScale(scale, animated);
  // Read back because the limits may have changed it: 3 wanted with a maximum of 2 gives 2.
  double s = zoomScale_;
  ui::Point centre{(rect.x() + rect.width() / 2) * s, (rect.y() + rect.height() / 2) * s};
  ui::Point offset{centre.x - bounds().width() / 2, centre.y - bounds().height() / 2};
  ui::Point low = minimumContentOffset(), high = maximumContentOffset();
  offset.x = std::clamp(offset.x, low.x, std::max(low.x, high.x));
  offset.y = std::clamp(offset.y, low.y, std::max(low.y, high.y));
  setContentOffset(offset);
}
