// QVTextView: the growing multi-line input of the comment and compose tool
// bars: clear, not scrolling (it grows to its line limit), 5 points of inset
// left and right, the return key on only while there is text. Its twin
// HJTextView takes the same settings (setUpToolBarInput).
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/GrowingTextView.h"

class QVTextView : public ui::GrowingTextView {
 public:
  explicit QVTextView(const ui::Rect& frame);
  RUXI_CLASS(QVTextView, ui::GrowingTextView)

  // The tool bars' input settings on a growing text view.
  static void setUpToolBarInput(ui::GrowingTextView& view);
};
