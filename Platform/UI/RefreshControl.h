// RefreshControl: the pull-to-refresh control of a scroll view (a table or a
// collection view adds it as a subview; it sits just above the content, and
// may be sent to the back).
//
// A drag that pulls the content kTriggerDistance points past its resting top
// begins refreshing and sends ValueChanged once for that drag. While
// refreshing the control keeps kHeight points of extra top inset on its scroll
// view, so the content rests below the spinner; endRefreshing removes it (an
// animation of 0.3 s on the clock) and scrolls back when the content was
// resting there. beginRefreshing by code sends nothing, as on the platform.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Platform/UI/Control.h"

namespace ui {

class ScrollView;
class ActivityIndicatorView;

class RefreshControl : public Control {
 public:
  static constexpr double kHeight = 60;
  static constexpr double kTriggerDistance = 80;
  static constexpr double kEndDuration = 0.3;

  RefreshControl();
  ~RefreshControl() override;

  bool isRefreshing() const { return refreshing_; }
  void beginRefreshing();
  void endRefreshing();

  // Called by the scroll views that host refresh controls on every offset
  // change: each refresh control among the view's subviews follows the pull.
  static void scrollViewDidScroll(ScrollView& scrollView);

  void didMoveToSuperview() override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UIRefreshControl"; }

 private:
  ScrollView* host() const;
  void follow(ScrollView& scrollView);
  void setExtraInset(bool on);
  std::shared_ptr<ActivityIndicatorView> spinner_;
  double pull_ = 0;
  bool refreshing_ = false;
  bool firedThisDrag_ = false;
  bool insetAdded_ = false;
};

}  // namespace ui
