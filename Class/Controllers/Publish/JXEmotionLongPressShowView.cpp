/*
 * Draws an emoji bubble and places it so that its arrow tip meets a given point. The emoji is a
 * label rebuilt on each update, while the box and arrow are painted as one path in drawRect.
 * Positioning and drawing share arroeMiddlePoint_, the tip in the view's own coordinates:
 * showAtPosition moves it opposite to any sideways correction of the frame, then requests a
 * redraw.
 */
#include "Class/Controllers/Publish/JXEmotionLongPressShowView.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

JXEmotionLongPressShowView::JXEmotionLongPressShowView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
}

void JXEmotionLongPressShowView::clean() {
  // Iterates over a copy, because removing a view changes the subview list during the loop.
  const auto views = subviews();
  for (const auto& v : views) v->removeFromSuperview();
  emojiLable_.reset();
}

void JXEmotionLongPressShowView::updateEmojiDescription(const std::string& emoji, const std::string&) {
  clean();
  const double w = bounds().width();
  emojiLable_ = std::make_shared<ui::Label>(ui::Rect{0, 0, w, w});
  emojiLable_->setBackgroundColor(ui::Color::clearColor());
  emojiLable_->setTextAlignment(ui::TextAlignment::Center);
  emojiLable_->setFont(ui::Font::systemFont(40));
  emojiLable_->setText(emoji);
  addSubview(emojiLable_);
}

void JXEmotionLongPressShowView::showAtPosition(ui::Point point) {
  const double w = bounds().width();
  const double h = bounds().height();
  const double screen = UIDeviceTools::screenWidth();
  arroeMiddlePoint_ = {w / 2, h};
  UIViewTools::setLeft(*this, point.x - w / 2);
  UIViewTools::setBottom(*this, point.y);
  // The arrow shift must be computed before the frame moves, since it reads the uncorrected left
  // edge. With w 80 and point.x 20, left is -20, so the tip goes from 40 to 10 and the bubble to
  // 10, which still puts the tip at 20.
  if (point.x < w / 2 + 10) {
    arroeMiddlePoint_.x -= 10 - UIViewTools::left(*this);
    UIViewTools::setLeft(*this, 10);
  }
  if (point.x > screen - w / 2 - 10) {
    arroeMiddlePoint_.x += UIViewTools::right(*this) - screen + 10;
    UIViewTools::setRight(*this, screen - 10);
  }
  setNeedsDisplay();
}

void JXEmotionLongPressShowView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  const double w = bounds().width();
  const double h = bounds().height();
  const double r = 4;
  // The lowest 15 points are kept for the arrow, whose tip lies on the bottom edge.
  const double boxBottom = h - 15;
  ui::Path path;
  // The rounded box, then the arrow under it down to the tip.
  path.moveTo({r, 0});
  path.lineTo({w - r, 0});
  path.addArc({w - r, r}, r, -M_PI / 2, 0);
  path.lineTo({w, boxBottom - r});
  path.addArc({w - r, boxBottom - r}, r, 0, M_PI / 2);
  path.lineTo({arroeMiddlePoint_.x + 10, boxBottom});
  path.lineTo(arroeMiddlePoint_);
  path.lineTo({arroeMiddlePoint_.x - 10, boxBottom});
  path.lineTo({r, boxBottom});
  path.addArc({r, boxBottom - r}, r, M_PI / 2, M_PI);
  path.lineTo({0, r});
  path.addArc({r, r}, r, M_PI, 3 * M_PI / 2);
  path.closePath();
  context.fillPathWithShadow(path, *ui::Color::gray(1, 0.6), {1, 1}, 3, *ui::Color::gray(1.0 / 3, 0.5));
}
