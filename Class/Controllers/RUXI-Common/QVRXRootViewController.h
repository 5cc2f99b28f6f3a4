// QVRXRootViewController: a screen that owns several child screens and shows
// one of them at a time in a container view below an optional header band.
// Switching is by index, at once, with a fixed series of hooks around it (the
// index still holds the old value while they run). One extra child can slide
// down over the current one (an overlay) and away again; views listed as
// always-on-top are brought to the front after every switch. List children
// (those implementing ListChild) follow the container's size, take its default
// content inset and refresh or load their visible images when they become
// current.
//
// Children are attached by the init... operations, called once right after
// the container is made (std::make_shared, then init...), since attaching
// needs the container's shared ownership.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/UI/Geometry.h"

namespace ui {
class ScrollView;
}

class QVRXRootViewController : public QVRXBaseViewController {
 public:
  // What the container needs of a list child (the list screen base).
  class ListChild {
   public:
    virtual ~ListChild();
    virtual std::shared_ptr<ui::ScrollView> listTableView() const = 0;
    virtual void refresh() = 0;
    virtual void delayLoadImagesForOnscreenRows() = 0;
    virtual bool allowAdjustTableViewWhenIsChildViewController() const { return true; }
    virtual void setDefaultTableContentInset(const ui::EdgeInsets& inset) = 0;
  };

  static constexpr unsigned kDefaultChildMask = 18;  // flexible width and height
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  QVRXRootViewController();
  RUXI_CLASS(QVRXRootViewController, QVRXBaseViewController)

  // ---- Creation (call one, once) --------------------------------------------------------
  // Each class (by registered name) is made with its plain constructor and gets
  // its position as its tag; a name that makes no base screen is skipped.
  void initWithViewControllerClasses(const std::vector<std::string>& classNames, unsigned mask = kDefaultChildMask);
  void initWithViewControllerClasses(const std::vector<std::string>& classNames, double containerTop,
                                     double containerHeight);
  void initWithViewControllers(const std::vector<std::shared_ptr<QVRXBaseViewController>>& children,
                               unsigned mask = kDefaultChildMask);
  void initWithViewControllers(const std::vector<std::shared_ptr<QVRXBaseViewController>>& children,
                               double containerTop, double containerHeight, unsigned mask);

  // ---- Switching and lookup ------------------------------------------------------------
  long currentViewControllerIndex() const { return currentViewControllerIndex_; }
  virtual void setCurrentViewControllerIndex(long index);
  std::shared_ptr<QVRXBaseViewController> currentChildViewController() const;
  virtual std::shared_ptr<QVRXBaseViewController> viewControllerForIndex(long index) const;
  std::shared_ptr<QVRXBaseViewController> listViewControllerForIndex(long index) const;
  size_t indexOfViewController(const std::shared_ptr<ui::ViewController>& child) const;
  bool isValidIndex(long index) const;
  std::shared_ptr<QVRXBaseViewController> visibleViewController() const;
  void addAlwaysOnTopView(const std::shared_ptr<ui::View>& view);
  const std::vector<std::shared_ptr<ui::View>>& alwaysOnTopViews() const { return alwaysOnTopViews_; }
  // Calls the child's setDelegate when it answers it (NSObjectTools).
  void setViewControllerDelegate(const std::shared_ptr<ui::ViewController>& child, const fnd::ObjectRef& delegate);

  // ---- Overlay and replacement --------------------------------------------------------------
  void presentChildViewController(const std::shared_ptr<QVRXBaseViewController>& child, bool animated);
  void dismissChildViewController(const std::shared_ptr<QVRXBaseViewController>& child, bool animated);
  // An index at or past the end changes nothing.
  void replaceChildViewControllerAtIndex(long index, const std::shared_ptr<QVRXBaseViewController>& child);

  // ---- Hooks, in the order a switch calls them ------------------------------------------------
  virtual void viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                              const std::shared_ptr<QVRXBaseViewController>& to) {}
  virtual bool adjustView() { return false; }
  virtual double fixHeightWithContentHeight(double height) { return height; }
  virtual void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {}
  virtual void childViewControllerViewDidLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index);
  virtual void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                             const std::shared_ptr<QVRXBaseViewController>& to);
  virtual void adjustTableView(const std::shared_ptr<QVRXBaseViewController>& child);
  virtual void createContainerView();
  virtual bool isExtendedLayout() const { return true; }

  // ---- Fields ---------------------------------------------------------------------------------------
  long initialTabIndex() const { return initialTabIndex_; }
  void setInitialTabIndex(long i) { initialTabIndex_ = i; }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  void setContainerView(std::shared_ptr<ui::View> v) { containerView_ = std::move(v); }
  double containerTop() const { return containerTop_; }
  void setContainerTop(double v) { containerTop_ = v; }
  double containerHeight() const { return containerHeight_; }
  void setContainerHeight(double v) { containerHeight_ = v; }
  double containerHeightDelta() const { return containerHeightDelta_; }
  void setContainerHeightDelta(double v) { containerHeightDelta_ = v; }
  unsigned childrenViewControllerViewAutoresizingMask() const { return childMask_; }
  void setChildrenViewControllerViewAutoresizingMask(unsigned m) { childMask_ = m; }
  const std::shared_ptr<QVRXBaseViewController>& presentingChildViewController() const { return presentingChild_; }
  const ui::EdgeInsets& defaultTableContentInset() const { return defaultTableContentInset_; }
  void setDefaultTableContentInset(const ui::EdgeInsets& i) { defaultTableContentInset_ = i; }
  bool hideNavigationBarHairLine() const { return hideNavigationBarHairLine_; }
  void setHideNavigationBarHairLine(bool v) { hideNavigationBarHairLine_ = v; }
  bool refreshFlag() const { return refreshFlag_; }
  void setRefreshFlag(bool v) { refreshFlag_ = v; }
  bool transitActiveFromUserTouch() const { return transitActiveFromUserTouch_; }
  void setTransitActiveFromUserTouch(bool v) { transitActiveFromUserTouch_ = v; }

  // ---- Platform overrides ------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void dismissViewController(bool animated, std::function<void()> completion = {}) override;

 protected:
  // The container's frame for the current screen view: below containerTop, as
  // high as the view minus the top plus the delta (fixHeight may change it; 0
  // or less means the whole view's height), in whole points.
  ui::Rect containerFrame();
  // Brings the always-on-top views to the front, in list order.
  void bringAlwaysOnTopViewsToFront();
  // Sets the stored index only (the scroll containers record pages with it).
  void recordCurrentIndex(long index) { currentViewControllerIndex_ = index; }
  void setPresentingChild(std::shared_ptr<QVRXBaseViewController> c) { presentingChild_ = std::move(c); }

 private:
  void setHairlineHidden(bool hidden);
  long currentViewControllerIndex_ = -1;
  long initialTabIndex_ = 0;
  std::shared_ptr<ui::View> containerView_;
  double containerTop_ = 0;
  double containerHeight_ = 0;
  double containerHeightDelta_ = 0;
  unsigned childMask_ = kDefaultChildMask;
  std::vector<std::shared_ptr<ui::View>> alwaysOnTopViews_;
  std::shared_ptr<QVRXBaseViewController> presentingChild_;
  ui::EdgeInsets defaultTableContentInset_;
  bool hideNavigationBarHairLine_ = false;
  bool refreshFlag_ = false;
  bool transitActiveFromUserTouch_ = false;
};
