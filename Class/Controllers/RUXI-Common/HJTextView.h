// HJTextView: the second family's growing multi-line input of the comment and
// compose tool bars, with the settings of its twin QVTextView.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/GrowingTextView.h"

class HJTextView : public ui::GrowingTextView {
 public:
  explicit HJTextView(const ui::Rect& frame);
  RUXI_CLASS(HJTextView, ui::GrowingTextView)
};
