// ProgressHUD: the one busy indicator of the key window: a dark rounded box in
// the middle with a spinner and, when given, a status line under it. While it
// shows it covers the window and takes its touches. show() puts it up (or
// changes its status); dismiss() makes it invisible at once and takes it out of
// the window after a kFadeDuration fade on the clock. showError() shows a
// cross in place of the spinner with the status and goes by itself after the
// given time; showSuccess() the same with a tick.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/View.h"

namespace ui {

class ActivityIndicatorView;
class Label;

class ProgressHUD : public View {
 public:
  static constexpr double kFadeDuration = 0.15;
  static constexpr double kBoxSize = 100;

  static void show(const std::string& status = {});
  // The same without a status, the box centred at a point of the window (until
  // the next show or dismiss).
  static void showAtPoint(Point center);
  static void dismiss();
  static void showError(const std::string& status, double duration);
  // The HUD shows an error (a cross, no spinner).
  static bool isShowingError();
  static void showSuccess(const std::string& status, double duration);
  // The HUD shows a success (a tick, no spinner).
  static bool isShowingSuccess();
  static bool isVisible();
  static std::string status();
  // The HUD view (made on first use).
  static std::shared_ptr<ProgressHUD> shared();
  // Takes a HUD left shown off its window at once (reset hooks); makes none.
  static void resetForTesting();

  ProgressHUD();
  const std::shared_ptr<View>& box() const { return box_; }
  const std::shared_ptr<Label>& statusLabel() const { return label_; }
  void layoutSubviews() override;
  std::string className() const override { return "ProgressHUD"; }

 private:
  static void showMark(const std::string& status, double duration, bool success);
  std::shared_ptr<View> box_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Label> errorMark_;
  std::shared_ptr<Label> successMark_;
  bool visible_ = false;
  std::optional<Point> boxCenter_;
  unsigned generation_ = 0;
};

}  // namespace ui
