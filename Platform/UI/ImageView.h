// ImageView: shows an image (or its highlighted image while highlighted) placed
// by the content mode. Takes no touches by default. sizeThatFits answers the
// image's size.
#pragma once

#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"

namespace ui {

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  // Frame (0, 0, image size).
  explicit ImageView(ImageRef image, ImageRef highlightedImage = nullptr);

  const ImageRef& image() const { return image_; }
  virtual void setImage(ImageRef image);
  const ImageRef& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(ImageRef image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }
  // The image drawn now (the highlighted one when highlighted and present).
  ImageRef displayedImage() const;
  // Where the image lands in bounds under the content mode.
  Rect imageRect() const;

  // Frame animations (image sequences) are kept, not played.
  const std::vector<ImageRef>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<ImageRef> images) { animationImages_ = std::move(images); }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double d) { animationDuration_ = d; }
  void startAnimating() { animating_ = !animationImages_.empty(); }
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

  // State the networking extension of image views keeps per view (its running
  // request operation and its response decoder); the view never reads it.
  const std::shared_ptr<fnd::Object>& networkingOperation() const { return networkingOperation_; }
  void setNetworkingOperation(std::shared_ptr<fnd::Object> op) { networkingOperation_ = std::move(op); }
  const std::shared_ptr<void>& networkingDecoder() const { return networkingDecoder_; }
  void setNetworkingDecoder(std::shared_ptr<void> decoder) { networkingDecoder_ = std::move(decoder); }

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UIImageView"; }

  // Touch-area insets kept with the view: while not all zero and the view is
  // visible, a point is inside when it lies in the bounds moved inward by them
  // (negative insets enlarge the area); otherwise the bounds decide.
  const EdgeInsets& hitTestEdgeInsets() const { return hitTestInsets_; }
  void setHitTestEdgeInsets(const EdgeInsets& e) { hitTestInsets_ = e; }
  bool pointInside(Point p, Event* event) override;

 private:
  EdgeInsets hitTestInsets_;
  ImageRef image_;
  ImageRef highlightedImage_;
  bool highlighted_ = false;
  std::vector<ImageRef> animationImages_;
  double animationDuration_ = 0;
  bool animating_ = false;
  std::shared_ptr<fnd::Object> networkingOperation_;
  std::shared_ptr<void> networkingDecoder_;
};

// Where an image of `content` size lands in `bounds` under a content mode.
Rect contentModeRect(ContentMode mode, Size content, const Rect& bounds);

}  // namespace ui
