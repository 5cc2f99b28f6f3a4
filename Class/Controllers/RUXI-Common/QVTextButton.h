// QVTextButton: a button with two lines of text: a bold black first title over
// a grey subtitle, each half the height, left-aligned.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class Label;
}

class QVTextButton : public QVRXButton {
 public:
  explicit QVTextButton(const ui::Rect& frame = {});
  static std::shared_ptr<QVTextButton> buttonWithTitle(const std::string& title, const std::string& subTitle,
                                                       const ui::Rect& frame);
  void setFirstTitle(const std::string& title);
  const std::shared_ptr<ui::Label>& firstTitleLabel() const { return firstTitleLabel_; }
  const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
  RUXI_CLASS(QVTextButton, QVRXButton)

 private:
  std::shared_ptr<ui::Label> firstTitleLabel_;
  std::shared_ptr<ui::Label> subTitleLabel_;
};
