// QVSlider: the track-image slider of the feed cards and the post screens. With
// a thumb the user drags it, and while the finger is down every value set by
// code (the playback progress) is dropped; without a thumb it takes no touches
// and only shows progress. The platform slider is 2 points wider on each side
// than the frame given.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Slider.h"

class QVSlider : public ui::Slider {
 public:
  explicit QVSlider(const ui::Rect& frame) : QVSlider(frame, true, false) {}
  QVSlider(const ui::Rect& frame, bool thumb) : QVSlider(frame, thumb, false) {}
  QVSlider(const ui::Rect& frame, bool thumb, bool white);

  bool isDragging() const { return dragging_; }
  void setDragging(bool d) { dragging_ = d; }
  void dragBegin(const fnd::ObjectRef& sender) { dragging_ = true; }
  void dragEnd(const fnd::ObjectRef& sender) { dragging_ = false; }
  // Dropped while the user drags.
  void setValue(double v, bool animated = false);
  bool hasThumb() const { return thumb_; }

  RUXI_CLASS(QVSlider, ui::Slider)

 private:
  bool thumb_ = true;
  bool dragging_ = false;
};
