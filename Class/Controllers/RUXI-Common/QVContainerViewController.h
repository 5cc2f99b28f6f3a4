// QVContainerViewController: the second family's container: a fixed list of
// child screens of which one shows in a container view (inset by
// containerEdgeInset), switched by index at once. Unless the container builds
// its bar itself (customHandleNavigatonBar, set before the children are added)
// each child rebuilds the container's bar whenever it appears. Views listed as
// always-on-top are brought to the front after every switch; a child can be
// replaced in place. The container logs no page of its own.
//
// Children are attached by initWithViewControllers, called once right after
// the container is made. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"
#include "Platform/UI/Geometry.h"

class QVContainerViewController : public QVHJBaseViewController {
 public:
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  QVContainerViewController();
  RUXI_CLASS(QVContainerViewController, QVHJBaseViewController)

  void initWithViewControllers(const std::vector<std::shared_ptr<ui::ViewController>>& children);
  void initSettings() override;
  void initSettingsWithViewControllers(const std::vector<std::shared_ptr<ui::ViewController>>& children);

  void switchToIndex(long index) {
    adjustCurrentChildrenViewControllerFromIndexToIndex(currentViewControllerIndex_, index);
  }
  void adjustCurrentChildrenViewControllerFromIndexToIndex(long from, long to);
  void replaceChildViewControllerAtIndex(long index, const std::shared_ptr<ui::ViewController>& child);
  size_t indexOfViewController(const std::shared_ptr<ui::ViewController>& child) const;
  std::shared_ptr<ui::ViewController> viewControllerForIndex(long index) const;
  bool isValidIndex(long index) const;
  void addAlwaysOnTopView(const std::shared_ptr<ui::View>& view);
  void adjustAlwaysOnTopViews();

  virtual void adjustToViewController(const std::shared_ptr<ui::ViewController>& to) {}
  virtual void viewControllersWillTransitFrom(const std::shared_ptr<ui::ViewController>& from,
                                              const std::shared_ptr<ui::ViewController>& to) {}
  virtual void viewControllersDidTransitFrom(const std::shared_ptr<ui::ViewController>& from,
                                             const std::shared_ptr<ui::ViewController>& to) {}

  // Asks the visible child to dismiss what it presents, then the container.
  void dismissModalViewControllerAnimated(bool animated);

  long currentViewControllerIndex() const { return currentViewControllerIndex_; }
  void setCurrentViewControllerIndex(long i) { currentViewControllerIndex_ = i; }
  const ui::EdgeInsets& containerEdgeInset() const { return containerEdgeInset_; }
  void setContainerEdgeInset(const ui::EdgeInsets& e) { containerEdgeInset_ = e; }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  bool customHandleNavigatonBar() const { return customHandleNavigatonBar_; }
  void setCustomHandleNavigatonBar(bool v) { customHandleNavigatonBar_ = v; }
  const std::vector<std::shared_ptr<ui::View>>& alwaysOnTopViews() const { return alwaysOnTopViews_; }
  std::shared_ptr<ui::ViewController> currentChildViewController() const {
    return viewControllerForIndex(currentViewControllerIndex_);
  }
  std::shared_ptr<ui::ViewController> visibleViewController() const;

  void viewDidLoad() override;

 private:
  long currentViewControllerIndex_ = 0;
  ui::EdgeInsets containerEdgeInset_;
  std::shared_ptr<ui::View> containerView_;
  bool customHandleNavigatonBar_ = false;
  std::vector<std::shared_ptr<ui::View>> alwaysOnTopViews_;
};
