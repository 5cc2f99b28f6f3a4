// ActivityIndicatorView: a spinner. It shows only while animating when
// hidesWhenStopped is on (the default): stopping hides it, starting shows it.
// While it animates in a window it turns: the brightest of its twelve spokes
// moves on by one every kStepInterval on the main loop's clock (a full turn a
// second), driven by a timer that runs only then.
// Styles keep the platform's numbers (grey = 2, 20 x 20 points; white large 37).
#pragma once

#include <memory>

#include "Platform/UI/View.h"

namespace fnd {
class Timer;
}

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

  static constexpr double kStepInterval = 1.0 / 12;
  // The spoke that is brightest now (0-11, clockwise from the right).
  int step() const { return step_; }

  ~ActivityIndicatorView() override;
  void didMoveToWindow() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;
  std::string className() const override { return "UIActivityIndicatorView"; }

 private:
  ActivityIndicatorStyle style_;
  ColorRef color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
  int step_ = 11;
  double startedAt_ = 0;
  std::shared_ptr<fnd::Timer> timer_;
  void updateTimer();
  void turn();
};

}  // namespace ui
