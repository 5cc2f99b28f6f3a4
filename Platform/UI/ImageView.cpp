/*
 * Picks the image to show and places it in the view's bounds. Sizing, placement and drawing all
 * ask displayedImage, so they agree on the highlighted state. The placement arithmetic is a free
 * function that needs no view.
 */
#include "Platform/UI/ImageView.h"

#include <algorithm>

#include "Platform/UI/GraphicsContext.h"

namespace ui {

ImageView::ImageView() : ImageView(Rect{}) {}

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

ImageView::ImageView(ImageRef image, ImageRef highlightedImage)
    : ImageView(image ? Rect{0, 0, image->size().width, image->size().height} : Rect{}) {
  // The image is moved only now because the delegated constructor call above still had to read its
  // size.
  image_ = std::move(image);
  highlightedImage_ = std::move(highlightedImage);
}

void ImageView::setImage(ImageRef image) {
  image_ = std::move(image);
  setNeedsDisplay();
  // The new image may differ in size, so the superview is asked to lay out its subviews again.
  if (View* p = superviewPtr()) p->setNeedsLayout();
}

ImageRef ImageView::displayedImage() const {
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

Rect ImageView::imageRect() const {
  auto img = displayedImage();
  if (!img) return {};
  // A resizable image fills the bounds whatever the content mode says.
  if (img->isResizable()) return bounds();
  return contentModeRect(contentMode(), img->size(), bounds());
}

Size ImageView::sizeThatFits(Size) const {
  auto img = displayedImage();
  return img ? img->size() : Size{0, 0};
}

void ImageView::drawRect(GraphicsContext& context, const Rect&) {
  auto img = displayedImage();
  if (!img) return;
  context.drawImage(*img, imageRect());
}

Rect contentModeRect(ContentMode mode, Size c, const Rect& b) {
  double x = b.x(), y = b.y(), w = c.width, h = c.height;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // An empty image has no ratio, and the divisions below would be by zero.
      if (c.width <= 0 || c.height <= 0) return b;
      double sx = b.width() / c.width, sy = b.height() / c.height;
      // The smaller ratio shows the whole image, the larger covers the bounds. A 200 by 100 image
      // in 100 by 100 has ratios 0.5 and 1: fit gives 100 by 50 at y 25, fill gives 200 by 100 at
      // x -50.
      double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      w = c.width * s;
      h = c.height * s;
      return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
    }
    // The modes from here on keep the image's own size, so a large image overhangs: 40 points
    // centred in 30 start at -5.
    case ContentMode::Center: return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
    case ContentMode::Top: return {b.x() + (b.width() - w) / 2, y, w, h};
    case ContentMode::Bottom: return {b.x() + (b.width() - w) / 2, b.maxY() - h, w, h};
    case ContentMode::Left: return {x, b.y() + (b.height() - h) / 2, w, h};
    case ContentMode::Right: return {b.maxX() - w, b.y() + (b.height() - h) / 2, w, h};
    case ContentMode::TopLeft: return {x, y, w, h};
    case ContentMode::TopRight: return {b.maxX() - w, y, w, h};
    case ContentMode::BottomLeft: return {x, b.maxY() - h, w, h};
    case ContentMode::BottomRight: return {b.maxX() - w, b.maxY() - h, w, h};
  }
  // A mode without a case above fills the bounds.
  return b;
}

bool ImageView::pointInside(Point p, Event* event) {
  if (hitTestInsets_.isZero() || isHidden()) return View::pointInside(p, event);
  return hitTestInsets_.inset(bounds()).contains(p);
}

}  // namespace ui
