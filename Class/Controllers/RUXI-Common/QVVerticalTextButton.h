// QVVerticalTextButton: a button with its picture above a centred title of
// textHeight points, with margins above, between and below.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVVerticalTextButton : public QVRXButton {
 public:
  explicit QVVerticalTextButton(const ui::Rect& frame = {});
  // The operation buttons that swipe rows reveal: text 20 high, 8 from the top.
  static std::shared_ptr<QVVerticalTextButton> swipeOperationButtonWithFrame(const ui::Rect& frame);

  double textHeight() const { return textHeight_; }
  void setTextHeight(double v) {
    textHeight_ = v;
    setNeedsLayout();
  }
  double topMargin() const { return topMargin_; }
  void setTopMargin(double v) {
    topMargin_ = v;
    setNeedsLayout();
  }
  double middleMargin() const { return middleMargin_; }
  void setMiddleMargin(double v) {
    middleMargin_ = v;
    setNeedsLayout();
  }
  double bottomMargin() const { return bottomMargin_; }
  void setBottomMargin(double v) {
    bottomMargin_ = v;
    setNeedsLayout();
  }

  void layoutSubviews() override;
  RUXI_CLASS(QVVerticalTextButton, QVRXButton)

 private:
  double textHeight_ = 0, topMargin_ = 0, middleMargin_ = 0, bottomMargin_ = 0;
};
