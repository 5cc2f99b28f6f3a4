/*
 * Tints the segmented control on construction and compares the selection before and after the base
 * class handles a touch, to decide whether to send value-changed itself.
 */
#include "Class/Controllers/RUXI-Common/QVSegmentedControl.h"

#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVSegmentedControl::QVSegmentedControl(std::vector<std::string> items) : ui::SegmentedControl(std::move(items)) {
  configApperance();
}

QVSegmentedControl::QVSegmentedControl(const ui::Rect& frame, std::vector<std::string> items)
    : ui::SegmentedControl(frame, std::move(items)) {
  configApperance();
}

void QVSegmentedControl::configApperance() { setTintColor(UIColorRUXI::ruxiMainColor()); }

void QVSegmentedControl::layoutSubviews() {
  ui::SegmentedControl::layoutSubviews();
  rect_ = bounds();
}

void QVSegmentedControl::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  // Keeps the control alive if an action run below drops its last outside reference.
  auto self = shared_from_this();
  long before = selectedSegmentIndex();
  ui::SegmentedControl::touchesEnded(touches, event);
  // With segment 1 selected, a second tap gives 1 and 1, so the event is sent here.
  if (selectedSegmentIndex() == before) sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
}
