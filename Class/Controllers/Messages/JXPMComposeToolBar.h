// JXPMComposeToolBar: the conversation's input bar: the compose bar with a
// photo button at the right; from left to right the text field ("输入文字..."),
// the emoji/keyboard switch and the photo button.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Publish/JXComposeToolBar.h"

class JXPMComposeToolBar : public JXComposeToolBar {
 public:
  explicit JXPMComposeToolBar(const ui::Rect& frame);
  RUXI_CLASS(JXPMComposeToolBar, JXComposeToolBar)

  const std::shared_ptr<ui::Button>& imageButton() const { return imageButton_; }

 private:
  std::shared_ptr<ui::Button> imageButton_;
};
