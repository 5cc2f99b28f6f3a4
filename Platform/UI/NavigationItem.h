// NavigationItem: what a navigation bar shows for one controller: a title (or a
// title view), items on the left and right, the item the next controller's back
// button copies, and whether the back button hides.
//
// A change marks the bar that shows the item for layout (the bar registers
// itself through setBar).
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/BarButtonItem.h"

namespace ui {

class View;
using BarButtonItemRef = std::shared_ptr<BarButtonItem>;

class NavigationItem : public fnd::Object {
 public:
  NavigationItem() = default;
  explicit NavigationItem(std::string title) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string t);
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> v);

  // The first of each side's items (nil when none).
  BarButtonItemRef leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  BarButtonItemRef rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setLeftBarButtonItem(BarButtonItemRef item, bool animated = false);
  void setRightBarButtonItem(BarButtonItemRef item, bool animated = false);
  // Several items: the left ones from the left edge inward, the right ones from
  // the right edge inward.
  const std::vector<BarButtonItemRef>& leftBarButtonItems() const { return left_; }
  const std::vector<BarButtonItemRef>& rightBarButtonItems() const { return right_; }
  void setLeftBarButtonItems(std::vector<BarButtonItemRef> items, bool animated = false);
  void setRightBarButtonItems(std::vector<BarButtonItemRef> items, bool animated = false);

  // The item whose title the back button shows when this item is below the top.
  const BarButtonItemRef& backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(BarButtonItemRef item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool h, bool animated = false);

  // The bar showing this item (marked for layout on every change).
  void setBar(const std::shared_ptr<View>& bar) { bar_ = bar; }

  std::string className() const override { return "UINavigationItem"; }

 private:
  void changed();
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::vector<BarButtonItemRef> left_;
  std::vector<BarButtonItemRef> right_;
  BarButtonItemRef back_;
  bool hidesBackButton_ = false;
  std::weak_ptr<View> bar_;
};

}  // namespace ui
