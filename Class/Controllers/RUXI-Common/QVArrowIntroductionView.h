// QVArrowIntroductionView: the hint as a speech bubble with an arrow pointing
// at a control. The bubble rectangle (squareRect, arrow included) is drawn
// in the overlay: its body, rounded by 4, and the arrow (10 points deep, 20
// wide) on one edge: 1 top pointing up, 2 left, 3 right, 4 bottom pointing
// down, any other value none. The offset is kept as a coordinate along that
// edge (the rectangle's left or top plus the value given). The label lies over
// the body; the whole overlay is one tap target, and a left or right swipe
// dismisses it too.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVIntroductionView.h"
#include "Platform/UI/Color.h"

class QVArrowIntroductionView : public QVIntroductionView {
 public:
  static constexpr double kArrowDepth = 10;
  static std::shared_ptr<QVArrowIntroductionView> initWithFrameDrectFrameArrowDirectArrowOffset(
      const ui::Rect& frame, const ui::Rect& squareRect, long arrowDirect, double arrowOffset);
  explicit QVArrowIntroductionView(const ui::Rect& frame);
  RUXI_CLASS(QVArrowIntroductionView, QVIntroductionView)

  const ui::Rect& squareRect() const { return squareRect_; }
  void setSquareRect(const ui::Rect& r) { squareRect_ = r; }
  long arrowDirect() const { return arrowDirect_; }
  void setArrowDirect(long d) { arrowDirect_ = d; }
  double arrowOffSet() const { return arrowOffSet_; }
  // Stored along the arrow's edge: left + v (directions 1, 4), top + v (2, 3), else v.
  void setArrowOffSet(double v);
  const ui::ColorRef& fillColor() const { return fillColor_; }
  // The bubble's body: the rectangle less the arrow's depth on its edge.
  ui::Rect bodyRect() const;
  // The arrow's three corners (base, tip, base); empty without an arrow.
  std::vector<ui::Point> arrowPoints() const;

  void layoutSubviews() override;
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  ui::Rect squareRect_;
  long arrowDirect_ = 0;
  double arrowOffSet_ = 0;
  ui::ColorRef fillColor_;
};
