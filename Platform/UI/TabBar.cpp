/*
 * Shows one button per title in equal columns and reports taps by index. A tap only calls
 * selectAction_; the highlight changes when setSelectedIndex() is called. New titles replace all
 * the buttons, which are then styled and laid out afresh.
 */
#include "Platform/UI/TabBar.h"

#include <cmath>

#include "Platform/UI/Button.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Label.h"

namespace ui {

TabBar::TabBar(const Rect& frame) : View(frame) {}

void TabBar::setTitles(std::vector<std::string> titles) {
  // Clearing buttons_ alone would leave the old buttons in the view tree, so they are taken out
  // first.
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  titles_ = std::move(titles);
  for (size_t i = 0; i < titles_.size(); ++i) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setTitle(titles_[i], ControlState::Normal);
    b->titleLabel()->setFont(Font::systemFont(10));
    // Captured by value, so each button keeps its own position after the loop.
    long index = static_cast<long>(i);
    b->addTarget(
        nullptr, "tabTapped",
        [this, index](const fnd::ObjectRef&) {
          if (selectAction_) selectAction_(index);
        },
        ControlEvent::TouchUpInside);
    buttons_.push_back(b);
    addSubview(b);
  }
  restyle();
  setNeedsLayout();
}

void TabBar::setSelectedIndex(long index) {
  // An index that matches no button, such as -1, leaves them all unselected.
  selected_ = index;
  restyle();
}

void TabBar::setBarTintColor(ColorRef c) {
  barTintColor_ = std::move(c);
  setNeedsDisplay();
}

void TabBar::restyle() {
  ColorRef on = tintColor() ? tintColor() : Color::rgb(0, 122 / 255.0, 1);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setSelected(static_cast<long>(i) == selected_);
    buttons_[i]->setTitleColor(static_cast<long>(i) == selected_ ? on : Color::gray(0.57), ControlState::Normal);
  }
}

void TabBar::layoutSubviews() {
  if (buttons_.empty()) return;
  // Positions and widths are rounded down to whole points: 320 over three tabs gives x = 0, 106
  // and 213, each 106 wide.
  double w = bounds().width() / static_cast<double>(buttons_.size());
  for (size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setFrame({std::floor(w * static_cast<double>(i)), 0, std::floor(w), bounds().height()});
}

void TabBar::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  context.fillRect(b, *(barTintColor_ ? barTintColor_ : Color::gray(0.97)));
  // A half-point line along the top edge, drawn after the fill so that it stays visible.
  context.fillRect({0, 0, b.width(), 0.5}, *Color::gray(0, 0.3));
}

}  // namespace ui
