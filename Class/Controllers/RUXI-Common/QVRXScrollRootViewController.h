// QVRXScrollRootViewController: a child-screen container whose children are
// the pages of one horizontally paging scroll view, side by side in index
// order. Only the current page is in the scroll view at rest; a drag puts its
// neighbours in, and the settle (the page nearest the offset, half-way going to
// the later one) makes a page current and takes the ones left behind out.
// Code scrolls to a page with scrollToIndex. A page placed while none is
// current gets the scroll view's height at y 0.
//
// Only the current page's list scrolls to the top on a status-bar tap.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Platform/UI/ScrollView.h"

class QVRootVCScrollView;

class QVRXScrollRootViewController : public QVRXRootViewController, public ui::ScrollViewDelegate {
 public:
  ~QVRXScrollRootViewController() override;
  RUXI_CLASS(QVRXScrollRootViewController, QVRXRootViewController)

  const std::shared_ptr<QVRootVCScrollView>& scrollView() const { return scrollView_; }

  // Records the index only; pages move by scrolling.
  void setCurrentViewControllerIndex(long index) override;
  virtual void scrollToIndexAnimated(long index, bool animated);
  virtual void scrollToIndexAnimatedRefreshAfterScroll(long index, bool animated, bool refresh);
  // Puts the page into its slot (index x width); the zero rectangle for an
  // index outside the children.
  ui::Rect addTableViewWithIndex(long index);
  void removeTableViewWithIndex(long index);
  void switchChildViewControllerToNewIndex(long index);
  void adjustChildrenViewControllerWith(ui::ScrollView& scrollView);

  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  void createContainerView() override;
  void viewWillAppear(bool animated) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;

 protected:
  // The list table of a child, when it is a list child.
  static std::shared_ptr<ui::ScrollView> listTableOf(const std::shared_ptr<QVRXBaseViewController>& child);

 private:
  std::shared_ptr<QVRootVCScrollView> scrollView_;
};
