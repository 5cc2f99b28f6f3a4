// SegmentedControl: a row of equally wide segments with titles, one of them
// selected (-1: none). A touch lifted inside a segment selects it and sends
// value-changed only when the index is new; setting the index from code sends
// nothing. Drawn with the tint colour: an outline, separators, the selected
// segment filled and its title white, the others' titles in the tint.
#pragma once

#include <string>
#include <vector>

#include "Platform/UI/Control.h"

namespace ui {

class SegmentedControl : public Control {
 public:
  static constexpr long kNoSegment = -1;

  explicit SegmentedControl(std::vector<std::string> items);
  SegmentedControl(const Rect& frame, std::vector<std::string> items);

  size_t numberOfSegments() const { return items_.size(); }
  const std::string& titleForSegment(size_t index) const { return items_.at(index); }
  void setTitle(const std::string& title, size_t index);
  long selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(long index);
  // The segment under a point in the control's coordinates (-1: none).
  long segmentAtPoint(Point p) const;
  Rect segmentRect(size_t index) const;

  void endTrackingWithTouch(Touch* touch, Event* event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;
  std::string className() const override { return "UISegmentedControl"; }

 private:
  std::vector<std::string> items_;
  long selected_ = kNoSegment;
};

}  // namespace ui
