/*
 * Builds the label and the tap recognizer once, leaves the label's place to the layout pass, and
 * hands a tap on to the stored block.
 */
#include "Class/Controllers/Account/JXEmbedUrlEmptyView.h"

#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"

void JXEmbedUrlEmptyView::initSettings() {
  setBackgroundColor(ui::Color::clearColor());
  setUserInteractionEnabled(true);
  tipLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  tipLabel_->setBackgroundColor(ui::Color::clearColor());
  tipLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipLabel_->setNumberOfLines(0);
  tipLabel_->setText(kTipText);
  addSubview(tipLabel_);
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      nullptr,
      "viewPressed:", fnd::guard(this, [](JXEmbedUrlEmptyView& view, const fnd::ObjectRef&) { view.viewPressed(); })));
  setNeedsLayout();
}

void JXEmbedUrlEmptyView::layoutSubviews() {
  HJView::layoutSubviews();
  if (!tipLabel_) return;
  const ui::Rect b = bounds();
  // A view 480 points high puts the label at (480 - 50) / 2 = 215.
  tipLabel_->setFrame({0, (b.height() - kTipHeight) / 2, b.width(), kTipHeight});
}

void JXEmbedUrlEmptyView::viewPressed() {
  if (viewPressedBlock_) {
    // The local copy keeps the block alive while it runs, even if it replaces viewPressedBlock_ or
    // releases this view.
    auto block = viewPressedBlock_;
    block();
  }
}
