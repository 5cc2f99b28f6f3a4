// QVCharacterButton: the button of one word in a character row; left-aligned,
// its icon sits at x 0 and the title 3 points after it.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVCharacterButton : public ui::Button {
 public:
  explicit QVCharacterButton(const ui::Rect& frame = {}) : ui::Button(frame) {}
  bool alignmentLeft() const { return alignmentLeft_; }
  void setAlignmentLeft(bool a) {
    alignmentLeft_ = a;
    setNeedsLayout();
  }
  void layoutSubviews() override;
  RUXI_CLASS(QVCharacterButton, ui::Button)

 private:
  bool alignmentLeft_ = false;
};
