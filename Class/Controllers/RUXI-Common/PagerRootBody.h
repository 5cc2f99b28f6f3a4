// The one body of the two containers with a tab strip:
// QVRXPagerRootViewController (the plain container: a tab switches the child at
// once) and QVRXPagerScrollRootViewController (the scroll container: a tab
// jumps one page wide).
//
// PagerRootBody<Root>: the tab titles, the strip (QVViewPager) and where it
// goes (top, height, display option), the children's list inset below it, the
// strip made at that place with the container as its delegate, and the strip's
// active tab following every current index. Each container derives from it
// and keeps only what differs: its name and base, its initialisers' defaults,
// the display option its strip takes, when the strip is put on the view, and
// what a tab tap does.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVViewPager.h"

template <class Root>
class PagerRootBody : public Root, public QVViewPagerDelegate {
 public:
  // One child per class, one title per child; the strip's place stays 0.
  virtual void initWithViewControllerClassesTabItems(const std::vector<std::string>& classNames,
                                                     std::vector<std::string> tabItems) {
    initWithChildrenAndTabItems(classNames, std::move(tabItems));
  }
  // The children and titles, then the strip's place and display option.
  void initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(
      const std::vector<std::string>& classNames, long top, long height, unsigned option,
      std::vector<std::string> tabItems) {
    initWithChildrenAndTabItems(classNames, std::move(tabItems));
    placeViewPager(top, height, option);
  }

  // The base's, then the strip's active tab.
  void setCurrentViewControllerIndex(long index) override {
    Root::setCurrentViewControllerIndex(index);
    if (viewPager_) viewPager_->setActiveTabIndex(static_cast<unsigned long>(index));
  }

  const std::vector<std::string>& tabItems() const { return tabItems_; }
  const std::shared_ptr<QVViewPager>& viewPager() const { return viewPager_; }
  long initialViewPagerTop() const { return initialViewPagerTop_; }
  long initialViewPagerHeight() const { return initialViewPagerHeight_; }
  unsigned initialViewPagerDisplayOption() const { return initialViewPagerDisplayOption_; }

 protected:
  // One child per class, one title per child.
  void initWithChildrenAndTabItems(const std::vector<std::string>& classNames, std::vector<std::string> tabItems) {
    this->initWithViewControllerClasses(classNames);
    tabItems_ = std::move(tabItems);
  }
  // Where the strip goes; the list children start their content below it.
  virtual void placeViewPager(long top, long height, unsigned option) {
    initialViewPagerTop_ = top;
    initialViewPagerHeight_ = height;
    initialViewPagerDisplayOption_ = option;
    this->setDefaultTableContentInset({static_cast<double>(top + height), 0, 0, 0});
  }
  // The strip at (0, top, the view's width, height) with the titles, the
  // container its delegate, kept above the pages.
  void makeViewPager(unsigned option) {
    viewPager_ = std::make_shared<QVViewPager>(
        ui::Rect{0, static_cast<double>(initialViewPagerTop_), this->view()->bounds().width(),
                 static_cast<double>(initialViewPagerHeight_)},
        tabItems_, option);
    viewPager_->setDelegate(std::static_pointer_cast<QVViewPagerDelegate>(
        std::static_pointer_cast<PagerRootBody>(this->shared_from_this())));
    this->addAlwaysOnTopView(viewPager_);
  }

  std::shared_ptr<QVViewPager> viewPager_;

 private:
  std::vector<std::string> tabItems_;
  long initialViewPagerTop_ = 0;
  long initialViewPagerHeight_ = 0;
  unsigned initialViewPagerDisplayOption_ = 0;
};
