// QVSegmentedControl: the platform segmented control in the brand colour that
// also reports a tap on the segment already selected (value-changed once per
// such tap), so its segments can serve as tabs that reload on a second tap.
#pragma once

#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/SegmentedControl.h"

class QVSegmentedControl : public ui::SegmentedControl {
 public:
  explicit QVSegmentedControl(std::vector<std::string> items);
  QVSegmentedControl(const ui::Rect& frame, std::vector<std::string> items);

  void configApperance();
  // The bounds at the last layout.
  const ui::Rect& rect() const { return rect_; }

  void layoutSubviews() override;
  void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  RUXI_CLASS(QVSegmentedControl, ui::SegmentedControl)

 private:
  ui::Rect rect_;
};
