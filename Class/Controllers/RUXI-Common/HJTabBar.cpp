/*
 * Builds a row of equally wide buttons from a list of items, keeps one index selected and turns
 * button events into delegate calls. The factories create the bar, fill it through
 * reloadWithTabBarItems and then select tab 0. A button's tag is its position, which ties a press
 * to currentIndex_ and to the item at the same place, so buttons and items have to be replaced
 * together. The delegate is held weakly and is asked whether it answers an operation before that
 * operation is called.
 */
#include "Class/Controllers/RUXI-Common/HJTabBar.h"

#include "Class/Controllers/RUXI-Common/HJBadgeView.h"
#include "Class/Controllers/RUXI-Common/HJTabBarButton.h"
#include "Class/Controllers/RUXI-Common/HJTabBarItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/LongPressGestureRecognizer.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

HJTabBar::HJTabBar(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<HJTabBar> HJTabBar::initWithTabBarItemsBackgrounImageBottomFrame(const Items& items,
                                                                                 ui::ImageRef background, double bottom,
                                                                                 const ui::Rect& frame) {
  auto bar = std::make_shared<HJTabBar>(frame);
  bar->setBackgroundColor(ui::Color::clearColor());
  bar->setOpaque(false);
  bar->backgroundImageView_ = std::make_shared<ui::ImageView>(bar->bounds());
  bar->backgroundImageView_->setImage(std::move(background));
  bar->addSubview(bar->backgroundImageView_);
  bar->setClipsToBounds(true);
  // With -1 as the start, the reload below highlights nothing and setCurrentIndex(0) counts as a
  // change that lights the first tab. An empty list still leaves the index at 0, so the first
  // later reload with items highlights tab 0.
  bar->currentIndex_ = -1;
  UIViewTools::setBottom(*bar, bottom);
  bar->reloadWithTabBarItems(items);
  bar->setCurrentIndex(0);
  return bar;
}

std::shared_ptr<HJTabBar> HJTabBar::initWithTabBarItemsBackgrounImageBottomHeight(const Items& items,
                                                                                  ui::ImageRef background,
                                                                                  double bottom, double height) {
  return initWithTabBarItemsBackgrounImageBottomFrame(items, std::move(background), bottom,
                                                      {0, 0, UIDeviceTools::screenWidth(), height});
}

std::shared_ptr<HJTabBar> HJTabBar::initWithTabBarItemsBottomHeight(const Items& items, double bottom, double height) {
  return initWithTabBarItemsBackgrounImageBottomHeight(items, nullptr, bottom, height);
}

std::shared_ptr<HJTabBar> HJTabBar::initWithTabBarItemsBackgrounImageBottomHeightTopLineColor(
    const Items& items, ui::ImageRef background, double bottom, double height, ui::ColorRef topLineColor) {
  auto bar = initWithTabBarItemsBackgrounImageBottomHeight(items, std::move(background), bottom, height);
  // Made after the other factory has placed the tabs, so the line starts out above them.
  bar->topLineView_ = std::make_shared<ui::View>(ui::Rect{0, 0, bar->bounds().width(), 1});
  bar->topLineView_->setBackgroundColor(topLineColor ? std::move(topLineColor) : ui::Color::clearColor());
  bar->addSubview(bar->topLineView_);
  return bar;
}

void HJTabBar::reloadWithTabBarItems(const Items& items) {
  if (items.empty()) return;
  // reloadData passes tabBarItems_ itself, in which case there is nothing to copy.
  if (&items != &tabBarItems_) tabBarItems_ = items;
  for (auto& b : tabBarButtons_) b->removeFromSuperview();
  tabBarButtons_.clear();
  size_t n = tabBarItems_.size();
  // Each tab starts at k times this rounded width, so neighbours share an edge and any rounding
  // difference collects at the right end of the bar.
  double tabWidth = ui::roundSingle(bounds().width() / static_cast<double>(n));
  double h = bounds().height();
  for (size_t k = 0; k < n; ++k) {
    const auto& item = tabBarItems_[k];
    auto button = std::make_shared<HJTabBarButton>(ui::Rect{static_cast<double>(k) * tabWidth, 0, tabWidth, h}, item);
    button->setTag(static_cast<long>(k));
    // The event is fixed when the button is built, whereas buttonPressed reads customHandle at
    // each press. After changing that flag on an item, reload so that both agree.
    uint32_t event = item && item->customHandle() ? ui::ControlEvent::TouchUpInside : ui::ControlEvent::TouchDown;
    button->addTarget(nullptr, "buttonPressed:", fnd::guard(this, &HJTabBar::buttonPressed), event);
    // Despite its name, doubleTapHandle decides whether the tab gets a long-press recognizer.
    if (item && item->doubleTapHandle()) {
      auto longPress = std::make_shared<ui::LongPressGestureRecognizer>();
      longPress->addTarget(nullptr, "buttonLongPressed:", fnd::guard(this, &HJTabBar::buttonLongPressed));
      button->addGestureRecognizer(longPress);
    }
    addSubview(button);
    tabBarButtons_.push_back(button);
  }
  // New buttons start unhighlighted, so the kept index must be shown again. If it no longer fits,
  // say index 4 with three new items, the lookup gives null and no tab is lit while currentIndex_
  // stays 4.
  if (auto current = tabBarButtonForIndex(currentIndex_)) current->setTabHighLighted(true);
}

void HJTabBar::reloadData() {
  if (!tabBarItems_.empty()) reloadWithTabBarItems(tabBarItems_);
}

// Moves the highlight without telling the delegate; reports come from buttonPressed. An index
// without a button is accepted too: the old tab goes dark and the value is stored.
void HJTabBar::setCurrentIndex(long index) {
  if (index == currentIndex_) return;
  if (auto old = tabBarButtonForIndex(currentIndex_)) old->setTabHighLighted(false);
  if (auto now = tabBarButtonForIndex(index)) now->setTabHighLighted(true);
  currentIndex_ = index;
}

std::shared_ptr<HJTabBarButton> HJTabBar::tabBarButtonForIndex(long index) const {
  if (index < 0 || static_cast<size_t>(index) >= tabBarButtons_.size()) return nullptr;
  return tabBarButtons_[static_cast<size_t>(index)];
}

std::shared_ptr<HJTabBarItem> HJTabBar::tabBarItemForIndex(long index) const {
  if (index < 0 || static_cast<size_t>(index) >= tabBarButtons_.size() ||
      static_cast<size_t>(index) >= tabBarItems_.size())
    return nullptr;
  return tabBarItems_[static_cast<size_t>(index)];
}

void HJTabBar::setBadgeCountForIndex(long count, long index) {
  auto button = tabBarButtonForIndex(index);
  if (!button || !button->badgeView()) return;
  // A negative count is turned into 0 before the cast, as -1 would otherwise become a huge
  // unsigned number.
  button->badgeView()->setBadgeCount(count > 0 ? static_cast<unsigned long>(count) : 0);
}

void HJTabBar::setBadgeCountForIndexBadgeCenterPoint(long count, long index, ui::Point point) {
  auto button = tabBarButtonForIndex(index);
  if (!button || !button->badgeView()) return;
  auto badge = button->badgeView();
  // In a tab 80 points wide, a point with y 12 puts the centre at (50, 12); the point's x is not
  // used.
  badge->setCenterPoint({button->bounds().width() / 2 + 10, point.y});
  badge->setCenter(badge->centerPoint());
  badge->setBadgeCount(count > 0 ? static_cast<unsigned long>(count) : 0);
}

void HJTabBar::buttonPressed(const fnd::ObjectRef& sender) {
  auto button = std::dynamic_pointer_cast<HJTabBarButton>(sender);
  if (!button) return;
  long k = button->tag();
  // This strong reference keeps the delegate alive until the handler returns.
  auto d = delegate();
  using Op = HJTabBarDelegate::Operation;
  const auto& item = button->tabBarItem();
  // Tested before the index comparison, so an action button never changes the selection on this
  // path. When the delegate is gone or does not answer, the press falls through and is handled as
  // an ordinary tab.
  if (item && item->customHandle() && d && d->tabBarDelegateAnswers(Op::CustomHandleTabDidPressed)) {
    d->tabBarCustomHandleTabDidPressed(*this, k);
    return;
  }
  if (k == currentIndex_) {
    if (d && d->tabBarDelegateAnswers(Op::SameTabDidPressed)) d->tabBarSameTabDidPressed(*this, k);
    return;
  }
  // The selection moves first, so the delegate already reads the new tab from currentIndex()
  // inside its callback.
  setCurrentIndex(k);
  if (d && d->tabBarDelegateAnswers(Op::AnotherTabDidPressed)) d->tabBarAnotherTabDidPressed(*this, k);
}

void HJTabBar::buttonLongPressed(const fnd::ObjectRef& sender) {
  auto g = std::dynamic_pointer_cast<ui::GestureRecognizer>(sender);
  // A long press passes through several states; letting only Began through gives one report per
  // press, while the finger is still down.
  if (!g || g->state() != ui::GestureState::Began || !g->view()) return;
  auto d = delegate();
  if (d && d->tabBarDelegateAnswers(HJTabBarDelegate::Operation::TabDidLongPressed))
    d->tabBarTabDidLongPressed(*this, g->view()->tag());
}
