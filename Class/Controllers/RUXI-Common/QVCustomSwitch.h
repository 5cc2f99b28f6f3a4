// QVCustomSwitch: a switch drawn from images (a knob, on and off strips, a
// border) whose knob follows the finger. While touched it disables the gesture
// recognisers of every ancestor (so no scroll view takes the drag) and restores
// those it disabled at the end. Every release sends value-changed, also when
// the value stayed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"

namespace ui {
class ImageView;
class Label;
class GestureRecognizer;
}  // namespace ui

class QVCustomSwitch : public ui::Control {
 public:
  static constexpr double kAnimationDuration = 0.2;

  QVCustomSwitch(const std::string& onKnobImageName, const std::string& offKnobImageName,
                 const std::string& onThumbImageName, const std::string& offThumbImageName,
                 const std::string& borderImageName, const std::optional<std::string>& onText,
                 const std::optional<std::string>& offText);

  bool isOn() const { return percent_ == 1; }
  void setOn(bool on);
  double percent() const { return percent_; }
  double radius() const { return radius_; }
  bool isTrackingFinger() const { return tracking_; }
  // Hides the strip that cannot be seen at rest.
  void hideNoNeedSubviews();

  const std::shared_ptr<ui::ImageView>& knobImageView() const { return knobImageView_; }
  const std::shared_ptr<ui::ImageView>& onThumbImageView() const { return onThumbImageView_; }
  const std::shared_ptr<ui::ImageView>& offThumbImageView() const { return offThumbImageView_; }
  const std::shared_ptr<ui::ImageView>& borderImageView() const { return borderImageView_; }
  const std::shared_ptr<ui::Label>& onTextLabel() const { return onTextLabel_; }
  const std::shared_ptr<ui::Label>& offTextLabel() const { return offTextLabel_; }

  void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  void touchesMoved(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  void touchesCancelled(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  void layoutSubviews() override;
  RUXI_CLASS(QVCustomSwitch, ui::Control)

 private:
  void placeParts();
  void restoreAncestorGestures();
  std::shared_ptr<ui::ImageView> knobImageView_, onThumbImageView_, offThumbImageView_, borderImageView_;
  std::shared_ptr<ui::Label> onTextLabel_, offTextLabel_;
  ui::ImageRef onKnobImage_, offKnobImage_;
  double percent_ = 0;
  double radius_ = 0;
  bool tracking_ = false;
  bool animated_ = false;
  bool startOn_ = false;
  std::vector<std::weak_ptr<ui::GestureRecognizer>> disabledGesturesInSuperViews_;
  std::vector<std::weak_ptr<ui::GestureRecognizer>> gesturesDisabledByTouch_;
};
