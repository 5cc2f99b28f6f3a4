/*
 * Shows bar button items as a row of views starting at the left edge. setItems rebuilds the row,
 * using an item's custom view or making a button for it, and layoutSubviews later places the views
 * in that order by their own widths. drawRect paints only the background and the thin line along
 * the top.
 */
#include "Platform/UI/Toolbar.h"

#include <cmath>

#include "Platform/UI/Button.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Label.h"

namespace ui {

Toolbar::Toolbar(const Rect& frame) : View(frame) { setOpaque(false); }

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  // A custom view may have moved to another parent since; it is then left there.
  for (auto& v : itemViews_)
    if (v->superviewPtr() == this) v->removeFromSuperview();
  itemViews_.clear();
  // Null entries go first because the loop dereferences each item.
  std::erase(items, nullptr);
  items_ = std::move(items);
  for (auto& item : items_) {
    std::shared_ptr<View> v = item->customView();
    if (!v) {
      auto button = Button::buttonWithType(ButtonType::Custom);
      if (item->image()) button->setImage(item->image(), ControlState::Normal);
      button->setTitle(item->title(), ControlState::Normal);
      button->setTitleColor(tintColor() ? tintColor() : Color::rgb(0, 122 / 255.0, 1), ControlState::Normal);
      button->sizeToFit();
      // An item given a width takes it, its picture and title centred in it.
      if (item->width() > 0) button->setFrame({0, 0, item->width(), button->frame().height()});
      button->setEnabled(item->isEnabled());
      item->setDrawnButton(button);
      // Weak, so the handler does not keep the item alive; a tap after the item is gone does
      // nothing.
      std::weak_ptr<BarButtonItem> weak = item;
      button->addTarget(
          nullptr, "toolbarItemTapped",
          [weak](const fnd::ObjectRef&) {
            if (auto i = weak.lock()) i->sendAction();
          },
          ControlEvent::TouchUpInside);
      v = button;
    }
    itemViews_.push_back(v);
    addSubview(v);
  }
}

void Toolbar::setBarTintColor(ColorRef c) {
  barTintColor_ = std::move(c);
  setNeedsDisplay();
}

void Toolbar::layoutSubviews() {
  double x = kItemMargin;
  for (auto& v : itemViews_) {
    Rect f = v->frame();
    // Rounded down to a whole point: a 29-high view in a 44-high bar sits at 7, not 7.5.
    Rect want{x, std::floor((bounds().height() - f.height()) / 2), f.width(), f.height()};
    if (!(want == f)) v->setFrame(want);
    x += f.width() + kItemSpacing;
  }
}

void Toolbar::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  context.fillRect(b, *(barTintColor_ ? barTintColor_ : Color::gray(0.97, translucent_ ? 0.94 : 1)));
  context.fillRect({0, 0, b.width(), 0.5}, *Color::gray(0, 0.3));
}

}  // namespace ui
