// HJCustomLayoutButton: a button whose layout a block finishes: after the
// standard layout the block (when set) is called with the button.
#pragma once

#include <functional>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class HJCustomLayoutButton : public ui::Button {
 public:
  using LayoutBlock = std::function<void(HJCustomLayoutButton& button)>;
  explicit HJCustomLayoutButton(const ui::Rect& frame = {}) : ui::Button(frame) {}
  const LayoutBlock& customLayoutBlock() const { return customLayoutBlock_; }
  void setCustomLayoutBlock(LayoutBlock block) {
    customLayoutBlock_ = std::move(block);
    setNeedsLayout();
  }
  void layoutSubviews() override {
    ui::Button::layoutSubviews();
    if (customLayoutBlock_) customLayoutBlock_(*this);
  }
  RUXI_CLASS(HJCustomLayoutButton, ui::Button)

 private:
  LayoutBlock customLayoutBlock_;
};
