// FaceView: a drawn smiling face (a circle, two eyes and a curved mouth) in the
// brand red, as large as scale x the smaller side (scale 0 reads as 0.9); a
// pinch scales it.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class PinchGestureRecognizer;
}

class FaceView : public ui::View {
 public:
  explicit FaceView(const ui::Rect& frame = {});

  // 0.9 while unset (stored 0).
  double scale() const { return scale_ == 0 ? 0.9 : scale_; }
  // Stores and redraws when the value changes.
  void setScale(double scale);
  // While the pinch changes or when it ends, the scale is multiplied by the
  // recogniser's and the recogniser's is reset to 1.
  void pinch(ui::PinchGestureRecognizer& recognizer);

  // The face's radius in the current bounds.
  double faceRadius() const;
  void drawCircleAtPoint(ui::Point p, double radius, ui::GraphicsContext& context);
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  void setBounds(const ui::Rect& bounds) override;
  RUXI_CLASS(FaceView, ui::View)

 private:
  double scale_ = 0;
};
