// QVRootTableViewScrolling: a container told when one of its pages' lists
// starts being dragged (the search screen lowers the keyboard then; the result
// pager passes the call on to it).
//
// Main thread only.
#pragma once

#include <memory>

namespace ui {
class ScrollView;
class ViewController;
}  // namespace ui

class QVRootTableViewScrolling {
 public:
  virtual ~QVRootTableViewScrolling() = default;
  virtual void tableViewWillScrollViewController(ui::ScrollView& scrollView,
                                                 const std::shared_ptr<ui::ViewController>& viewController) = 0;
  virtual void tableViewDidScrollViewController(ui::ScrollView& scrollView,
                                                const std::shared_ptr<ui::ViewController>& viewController) = 0;

  // Tells the page's parent, when it is a QVRootTableViewScrolling, that the
  // page's list starts being dragged.
  static void tellParentWillScroll(ui::ScrollView& scrollView, const std::shared_ptr<ui::ViewController>& page);
};
