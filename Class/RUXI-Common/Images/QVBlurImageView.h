// QVBlurImageView: a network image view that shows a blurred copy of every
// image it is given (fitted into 50 x 50 points, radius 3, black at alpha 0.6,
// saturation 1.8), made on a global queue; with ignoreBlur the image is shown
// as given. A nil image is ignored unless ignoreBlur is set. When blurs end out
// of order, only the copy of the latest image given is shown.
//
// Threading: main thread only.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"

class QVBlurImageView : public QVTImageView {
 public:
  RUXI_CLASS(QVBlurImageView, QVTImageView)

  using QVTImageView::QVTImageView;

  void setImage(ui::ImageRef image) override;
  bool ignoreBlur() const { return ignoreBlur_; }
  void setIgnoreBlur(bool v) { ignoreBlur_ = v; }

  // The blurred copy the view shows for an image.
  static ui::ImageRef blurredBackdrop(const ui::ImageRef& image);

 private:
  bool ignoreBlur_ = false;
  uint64_t blurGeneration_ = 0;
};
