// QVRXButton: the push button of the main screen family. It fires only when the
// finger is lifted inside its frame, then ignores taps for a quiet interval
// (0.2 s unless set), so a double tap cannot start an action twice.
#pragma once

#include <memory>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRXButton : public ui::Button {
 public:
  QVRXButton() = default;
  explicit QVRXButton(const ui::Rect& frame) : ui::Button(frame) {}
  ~QVRXButton() override;

  double touchInterval() const { return touchInterval_; }
  // Ends any quiet interval, stores the interval; a non-zero one turns the throttle on.
  void setTouchInterval(double interval);
  bool touchIntervalEnabled() const { return touchIntervalEnabled_; }
  void setTouchIntervalEnabled(bool enabled);
  bool disableWhenTouchDisabled() const { return disableWhenTouchDisabled_; }
  void setDisableWhenTouchDisabled(bool d) { disableWhenTouchDisabled_ = d; }
  bool shouldProcessTouch() const { return shouldProcessTouch_; }
  bool previouslyEnabled() const { return previouslyEnabled_; }
  // Ends the quiet interval: touches count again, the enabled state is restored.
  void enableTouch();

  void setEnabled(bool e) override;
  void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  RUXI_CLASS(QVRXButton, ui::Button)

 private:
  void stopTimer();
  double touchInterval_ = 0;
  bool touchIntervalEnabled_ = false;
  bool disableWhenTouchDisabled_ = false;
  bool shouldProcessTouch_ = false;
  bool previouslyEnabled_ = false;
  std::shared_ptr<fnd::Timer> touchIntervalTimer_;
};
