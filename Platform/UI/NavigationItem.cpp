/*
 * Stores what a navigation bar shows for one screen; each setter replaces its part and then calls
 * changed, which only marks the bar, so several changes in a row can share one layout.
 */
#include "Platform/UI/NavigationItem.h"

#include "Platform/UI/View.h"

namespace ui {

void NavigationItem::changed() {
  // An item without a bar, or whose bar is gone, just keeps the new value.
  if (auto bar = bar_.lock()) bar->setNeedsLayout();
}

void NavigationItem::setTitle(std::string t) {
  title_ = std::move(t);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> v) {
  titleView_ = std::move(v);
  changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemRef item, bool) {
  left_.clear();
  if (item) left_.push_back(std::move(item));
  changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemRef item, bool) {
  right_.clear();
  if (item) right_.push_back(std::move(item));
  changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemRef> items, bool) {
  // Null entries are dropped, so a list of only nulls empties the side.
  std::erase(items, nullptr);
  left_ = std::move(items);
  changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemRef> items, bool) {
  std::erase(items, nullptr);
  right_ = std::move(items);
  changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemRef item) {
  back_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool h, bool) {
  hidesBackButton_ = h;
  changed();
}

}  // namespace ui
