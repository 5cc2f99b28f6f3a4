// ActivityIndicatorView: a spinner. It shows only while animating when
// hidesWhenStopped is on (the default): stopping hides it, starting shows it.
// Styles keep the platform's numbers (grey = 2, 20 x 20 points; white large 37).
#pragma once

#include "Platform/UI/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

  ActivityIndicatorStyle style() const { return style_; }
  void setStyle(ActivityIndicatorStyle s);
  const ColorRef& color() const { return color_; }
  void setColor(ColorRef c);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool h);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;
  std::string className() const override { return "UIActivityIndicatorView"; }

 private:
  ActivityIndicatorStyle style_;
  ColorRef color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace ui
