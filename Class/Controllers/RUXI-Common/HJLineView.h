// HJLineView: a view that fills one rectangle (the line) with a colour; by
// default a 0.5-point line along its bottom in the system light grey on white.
// Changing the colour or the rectangle later does not redraw by itself.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class HJLineView : public ui::View {
 public:
  explicit HJLineView(const ui::Rect& frame);
  HJLineView(const ui::Rect& frame, ui::ColorRef bgColor, ui::ColorRef lineColor);
  HJLineView(const ui::Rect& frame, ui::ColorRef bgColor, ui::ColorRef lineColor, const ui::Rect& lineRect);

  const ui::ColorRef& lineColor() const { return lineColor_; }
  void setLineColor(ui::ColorRef c) { lineColor_ = std::move(c); }
  const ui::Rect& lineRect() const { return lineRect_; }
  void setLineRect(const ui::Rect& r) { lineRect_ = r; }

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  RUXI_CLASS(HJLineView, ui::View)

 private:
  ui::ColorRef lineColor_;
  ui::Rect lineRect_;
};
