/*
 * Draws a centred row of page dots and turns a tap into a step of one page. The setters keep the
 * current page within the count and ask for a redraw, while layout and drawing share one cell
 * size. Only a tap that changes the page sends an action; setting the page from code sends none.
 */
#include "Platform/UI/ImagePageControl.h"

#include <algorithm>

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Touch.h"

namespace ui {

ImagePageControl::ImagePageControl(const Rect& frame) : Control(frame) { setOpaque(false); }

void ImagePageControl::setNumberOfPages(long n) {
  // The count must be stored first because setCurrentPage clamps against it: going from 5 pages to
  // 3 with page 4 current leaves page 2.
  pages_ = std::max(0L, n);
  setCurrentPage(current_);
  updateHidden();
  setNeedsDisplay();
}

void ImagePageControl::setCurrentPage(long page) {
  current_ = pages_ > 0 ? std::clamp(page, 0L, pages_ - 1) : 0;
  setNeedsDisplay();
}

void ImagePageControl::setDotImage(ImageRef i) {
  dot_ = std::move(i);
  setNeedsDisplay();
}

void ImagePageControl::setCurrentDotImage(ImageRef i) {
  currentDot_ = std::move(i);
  setNeedsDisplay();
}

void ImagePageControl::setHidesForSinglePage(bool h) {
  hidesForSinglePage_ = h;
  updateHidden();
}

void ImagePageControl::updateHidden() {
  // While the option is off the hidden flag is left alone, so a caller's own setHidden stands.
  if (hidesForSinglePage_) setHidden(pages_ <= 1);
}

Size ImagePageControl::dotSize() const {
  Size s{kDotSize, kDotSize};
  if (dot_) s = dot_->size();
  // One cell size covering both images keeps the dots from shifting when the current page changes.
  if (currentDot_) s = {std::max(s.width, currentDot_->size().width), std::max(s.height, currentDot_->size().height)};
  return s;
}

Size ImagePageControl::sizeForNumberOfPages(long pages) const {
  Size d = dotSize();
  if (pages <= 0) return {0, d.height};
  // Gaps lie only between dots: three default dots need 7 * 3 + 9 * 2 = 39 points.
  return {d.width * static_cast<double>(pages) + kDotSpacing * static_cast<double>(pages - 1), d.height};
}

std::vector<Rect> ImagePageControl::dotRects() const {
  std::vector<Rect> out;
  Size d = dotSize();
  Size all = sizeForNumberOfPages(pages_);
  Rect b = bounds();
  // In a control 100 points wide, those 39 points start at 30.5.
  double x = b.x() + (b.width() - all.width) / 2;
  double y = b.y() + (b.height() - d.height) / 2;
  for (long i = 0; i < pages_; ++i) {
    out.push_back({x, y, d.width, d.height});
    x += d.width + kDotSpacing;
  }
  return out;
}

void ImagePageControl::endTrackingWithTouch(Touch* touch, Event*) {
  if (!touch || pages_ <= 1) return;
  Point p = touch->locationInView(this);
  if (!bounds().contains(p)) return;
  long before = current_;
  // setCurrentPage clamps the step, so a tap on the right half at the last page changes nothing
  // and no action follows.
  setCurrentPage(p.x >= bounds().midX() ? current_ + 1 : current_ - 1);
  if (current_ != before) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void ImagePageControl::drawRect(GraphicsContext& context, const Rect&) {
  auto rects = dotRects();
  for (long i = 0; i < static_cast<long>(rects.size()); ++i) {
    const Rect& r = rects[static_cast<size_t>(i)];
    const ImageRef& img = i == current_ ? (currentDot_ ? currentDot_ : dot_) : dot_;
    if (img) {
      Size s = img->size();
      context.drawImage(*img, {r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height});
    } else {
      context.fillEllipse(r, *(i == current_ ? Color::gray(0.2) : Color::gray(0.75)));
    }
  }
}

}  // namespace ui
