// ImagePageControl: a row of dots for pages, each drawn with an image (the
// current page's with the current-dot image), centred, kDotSpacing apart. A tap
// on the right half goes one page on, on the left half one page back, sending
// value-changed when the page changed. Without images, grey and dark dots of
// kDotSize are drawn.
#pragma once

#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"

namespace ui {

class ImagePageControl : public Control {
 public:
  static constexpr double kDotSize = 7;
  static constexpr double kDotSpacing = 9;

  explicit ImagePageControl(const Rect& frame);

  long numberOfPages() const { return pages_; }
  void setNumberOfPages(long n);
  long currentPage() const { return current_; }
  // Clamped to the pages.
  void setCurrentPage(long page);
  const ImageRef& dotImage() const { return dot_; }
  void setDotImage(ImageRef i);
  const ImageRef& currentDotImage() const { return currentDot_; }
  void setCurrentDotImage(ImageRef i);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool h);
  // The dot rectangles, left to right, in the control's coordinates.
  std::vector<Rect> dotRects() const;
  Size sizeForNumberOfPages(long pages) const;

  void endTrackingWithTouch(Touch* touch, Event* event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "ImagePageControl"; }

 private:
  Size dotSize() const;
  void updateHidden();
  long pages_ = 0;
  long current_ = 0;
  ImageRef dot_, currentDot_;
  bool hidesForSinglePage_ = false;
};

}  // namespace ui
